// The binary workbook of Excel 97 to 2003 (BIFF in a compound file), read by FreeXL.
#include "classimport/tablereaders.h"

#include <QByteArray>

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "texts/textnumbers.h"

namespace ImportTable::Detail {

namespace {

// FreeXL opens a file by its name. The bytes go into a file that lives in memory only and
// is gone when closed: nothing is written to any disk.
class MemoryFile
{
public:
    explicit MemoryFile(const QByteArray &bytes)
        : m_fd(::memfd_create("morenda-xls", MFD_CLOEXEC))
    {
        qsizetype written = 0;
        while (m_fd >= 0 && written < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n <= 0) {
                ::close(m_fd);
                m_fd = -1;
                break;
            }
            written += n;
        }
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // A name that opens it, or empty when it could not be made.
    QByteArray path() const { return m_fd < 0 ? QByteArray() : "/proc/self/fd/" + QByteArray::number(m_fd); }

private:
    int m_fd;
};

class Workbook
{
public:
    explicit Workbook(const QByteArray &path)
    {
        if (path.isEmpty() || freexl_open(path.constData(), &m_handle) != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
        }
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString cellText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return value.value.text_value ? isoDate(QString::fromUtf8(value.value.text_value)) : QString();
    default:
        return QString();
    }
}

// The cells of the active sheet; false when FreeXL cannot read them.
bool readSheet(const void *handle, Cells &cells)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return false;
    const unsigned short usedColumns = std::min<unsigned short>(columns, MaxColumns);
    for (unsigned int row = 0; row < rows && !cells.full(); ++row) {
        for (unsigned short column = 0; column < usedColumns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                return false;
            cells.set(int(row) + 1, column, cellText(value));
        }
    }
    return true;
}

} // namespace

Read readXls(const QByteArray &bytes, int sheet)
{
    const MemoryFile file(bytes);
    const Workbook workbook(file.path());
    const void *handle = workbook.handle();
    if (!handle)
        return fault(TextNo::XlsDamaged);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info != FREEXL_BIFF_PLAIN)
        return fault(TextNo::XlsDamaged);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
        return fault(TextNo::XlsxNoSheet);

    Table table;
    table.format = Format::Xls;
    count = std::min(count, 1024u);
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return fault(TextNo::XlsDamaged);
        table.sheets.append(name ? QString::fromUtf8(name) : QString());
    }
    const auto readOne = [&](int index, Cells &cells) {
        return freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) == FREEXL_OK
               && readSheet(handle, cells);
    };
    if (sheet >= 0 && sheet < table.sheets.size()) {
        Cells cells;
        if (!readOne(sheet, cells))
            return fault(TextNo::XlsDamaged);
        table.sheet = sheet;
        return finished(std::move(table), cells);
    }
    // The first sheet that holds a value.
    for (int i = 0; i < table.sheets.size(); ++i) {
        Cells cells;
        if (!readOne(i, cells))
            return fault(TextNo::XlsDamaged);
        Read read = finished(table, cells);
        if (!read.table || !read.table->rows.isEmpty()) {
            if (read.table)
                read.table->sheet = i;
            return read;
        }
    }
    return {std::move(table), QString()};
}

} // namespace ImportTable::Detail
