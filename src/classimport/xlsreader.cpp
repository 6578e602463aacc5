// The binary workbook of Excel 97 to 2003 (BIFF in a compound file), read by FreeXL in a child
// process of its own. FreeXL reads past its buffers on some damaged files (found by fuzzing
// Debian 12's 1.0.6): whatever it does on such a file ends with the child, and the program only
// hears that the file could not be read. The child sends the sheets' names and the cells of
// one sheet through a pipe and ends; it is given a few seconds and a bounded amount of memory.
#include "classimport/tablereaders.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "texts/textnumbers.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace ImportTable::Detail {

namespace {

constexpr int ChildSeconds = 10;
// What the child may hold: the file, FreeXL's cells of a sheet of 65,536 rows of 256 columns.
constexpr rlim_t ChildMemory = rlim_t(1536) * 1024 * 1024;

// What the child sends, each record a tag byte and its fields in this machine's byte order:
//   'S' u16 length, name     a sheet's name, in the workbook's order
//   'A' u16 sheet            the sheet whose cells follow
//   'I' u32 row, u16 column, i32 value
//   'D' u32 row, u16 column, f64 value
//   'T' u32 row, u16 column, u8 FreeXL type, u32 length, UTF-8 text (a text, a date, a time)
//   'E' u8 reason            the end; 0 when the cells are all there, else a text number's code
enum Reason : quint8 { Whole = 0, Damaged = 1, NoSheet = 2 };

class Writer
{
public:
    explicit Writer(int fd)
        : m_fd(fd)
    {
    }
    template <typename T>
    void put(T value)
    {
        append(&value, sizeof value);
    }
    void append(const void *data, size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), qsizetype(size));
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }
    bool flush()
    {
        qsizetype written = 0;
        while (written < m_buffer.size()) {
            const ssize_t n = ::write(m_fd, m_buffer.constData() + written, size_t(m_buffer.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            written += n;
        }
        m_buffer.clear();
        return true;
    }

private:
    int m_fd;
    QByteArray m_buffer;
};

// Whether the active sheet holds a value anywhere.
bool holdsValue(const void *handle)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return false;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns && c < MaxColumns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK && value.type != FREEXL_CELL_NULL)
                return true;
        }
    }
    return false;
}

// The child's whole work; returns the reason it ends with.
Reason readInChild(const char *path, int sheet, Writer &out)
{
    const void *handle = nullptr;
    if (freexl_open(path, &handle) != FREEXL_OK)
        return Damaged;
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info != FREEXL_BIFF_PLAIN)
        return Damaged;
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
        return NoSheet;
    count = std::min(count, 1024u);
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return Damaged;
        const quint16 length = quint16(std::min<size_t>(name ? std::strlen(name) : 0, 1024));
        out.put('S');
        out.put(length);
        out.append(name, length);
    }
    // Without a choice, the first sheet that holds a value; the first one when none does.
    int active = sheet >= 0 && unsigned(sheet) < count ? sheet : -1;
    for (unsigned int i = 0; active < 0 && i < count; ++i) {
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) != FREEXL_OK)
            return Damaged;
        if (holdsValue(handle))
            active = int(i);
    }
    active = std::max(active, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(active)) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return Damaged;
    out.put('A');
    out.put(quint16(active));
    const unsigned short used = std::min<unsigned short>(columns, MaxColumns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < used; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                return Damaged;
            switch (value.type) {
            case FREEXL_CELL_INT:
                out.put('I');
                out.put(quint32(r));
                out.put(quint16(c));
                out.put(qint32(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                out.put('D');
                out.put(quint32(r));
                out.put(quint16(c));
                out.put(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const char *text = value.value.text_value;
                const quint32 length = quint32(text ? std::strlen(text) : 0);
                out.put('T');
                out.put(quint32(r));
                out.put(quint16(c));
                out.put(quint8(value.type));
                out.put(length);
                out.append(text, length);
                break;
            }
            default:
                break;
            }
        }
    }
    freexl_close(handle);
    return Whole;
}

// Reads what the child sends into bytes, until it closes the pipe, sends more than a table
// can hold, or runs out of time; false for the last two.
bool readAll(int fd, QByteArray &bytes)
{
    const QDeadlineTimer deadline(ChildSeconds * 1000);
    char chunk[64 * 1024];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(chunk, n);
        if (bytes.size() > MaxUnpackedBytes)
            return false;
    }
}

// The table the child's records describe; a damaged stream is a damaged file.
Read tableOf(const QByteArray &stream)
{
    Table table;
    table.format = Format::Xls;
    Cells cells;
    qsizetype at = 0;
    const auto take = [&](void *value, qsizetype size) {
        if (at + size > stream.size())
            return false;
        std::memcpy(value, stream.constData() + at, size_t(size));
        at += size;
        return true;
    };
    for (;;) {
        char tag = 0;
        if (!take(&tag, 1))
            return fault(TextNo::XlsDamaged);
        if (tag == 'E') {
            quint8 reason = Damaged;
            if (!take(&reason, 1))
                return fault(TextNo::XlsDamaged);
            if (reason != Whole)
                return fault(reason == NoSheet ? TextNo::XlsxNoSheet : TextNo::XlsDamaged);
            return finished(std::move(table), cells);
        }
        quint32 row = 0;
        quint16 column = 0;
        if (tag == 'S') {
            quint16 length = 0;
            if (!take(&length, 2) || at + length > stream.size())
                return fault(TextNo::XlsDamaged);
            table.sheets.append(QString::fromUtf8(stream.constData() + at, length));
            at += length;
        } else if (tag == 'A') {
            quint16 active = 0;
            if (!take(&active, 2) || active >= table.sheets.size())
                return fault(TextNo::XlsDamaged);
            table.sheet = active;
        } else if (tag == 'I' || tag == 'D' || tag == 'T') {
            if (!take(&row, 4) || !take(&column, 2) || row >= quint32(INT_MAX))
                return fault(TextNo::XlsDamaged);
            QString text;
            if (tag == 'I') {
                qint32 value = 0;
                if (!take(&value, 4))
                    return fault(TextNo::XlsDamaged);
                text = QString::number(value);
            } else if (tag == 'D') {
                double value = 0;
                if (!take(&value, 8))
                    return fault(TextNo::XlsDamaged);
                text = numberText(value);
            } else {
                quint8 type = 0;
                quint32 length = 0;
                if (!take(&type, 1) || !take(&length, 4) || qsizetype(length) > stream.size() - at)
                    return fault(TextNo::XlsDamaged);
                text = QString::fromUtf8(stream.constData() + at, qsizetype(length));
                at += qsizetype(length);
                if (type == FREEXL_CELL_DATE || type == FREEXL_CELL_DATETIME)
                    text = isoDate(text);
            }
            cells.set(int(row) + 1, column, text);
        } else {
            return fault(TextNo::XlsDamaged);
        }
    }
}

// FreeXL opens a file by its name: the bytes go into a file that lives in memory only, which
// the child inherits and which is gone when both have closed it. Nothing is written to a disk.
int memoryFile(const QByteArray &bytes)
{
    const int fd = ::memfd_create("morenda-xls", MFD_CLOEXEC);
    qsizetype written = 0;
    while (fd >= 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        written += n;
    }
    return fd;
}

#if defined(__SANITIZE_ADDRESS__)
#define MORENDA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORENDA_ADDRESS_SANITIZER 1
#endif
#endif

// In a build with AddressSanitizer (the fuzz targets): the sanitizer reserves far more address
// space than any limit allows, and a fault of FreeXL that it finds in the child is the child's
// end, not a crash of the process that forked it.
void childUnderSanitizer(bool &limitMemory)
{
#if defined(MORENDA_ADDRESS_SANITIZER)
    limitMemory = false;
    __sanitizer_set_death_callback(nullptr);
#else
    limitMemory = true;
#endif
}

} // namespace

Read readXls(const QByteArray &bytes, int sheet)
{
    const int file = memoryFile(bytes);
    int pipeFds[2];
    if (file < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (file >= 0)
            ::close(file);
        return fault(TextNo::XlsDamaged);
    }
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(file);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child: FreeXL, the pipe and nothing else; it never returns into the program.
        ::close(pipeFds[0]);
        ::signal(SIGPIPE, SIG_DFL);
        bool limitMemory = true;
        childUnderSanitizer(limitMemory);
        if (limitMemory) {
            const rlimit memory{ChildMemory, ChildMemory};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        const rlimit seconds{ChildSeconds, ChildSeconds};
        ::setrlimit(RLIMIT_CPU, &seconds);
        Writer out(pipeFds[1]);
        const Reason reason = readInChild(path.constData(), sheet, out);
        out.put('E');
        out.put(quint8(reason));
        out.flush();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray stream;
    const bool whole = child > 0 && readAll(pipeFds[0], stream);
    ::close(pipeFds[0]);
    ::close(file);
    if (child < 0)
        return fault(TextNo::XlsDamaged);
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fault(TextNo::XlsDamaged);
    return tableOf(stream);
}

} // namespace ImportTable::Detail
