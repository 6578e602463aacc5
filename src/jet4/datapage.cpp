#include "jet4/datapage.h"

#include <cstring>

#include "jet4/format.h"

namespace Jet4 {

namespace {

constexpr int FreeSpaceOffset = 2;
constexpr int OwnerOffset = 4;
constexpr int RowCountOffset = 12;

int entryAt(int row)
{
    return DataPageHeaderSize + 2 * row;
}

} // namespace

quint32 dataPageOwner(QByteArrayView page)
{
    return get32(page, OwnerOffset);
}

int dataPageRowCount(QByteArrayView page)
{
    return get16(page, RowCountOffset);
}

std::optional<RowSlot> rowSlot(QByteArrayView page, int row)
{
    const int count = dataPageRowCount(page);
    if (row < 0 || row >= count || entryAt(count) > page.size())
        return std::nullopt;
    const quint16 entry = get16(page, entryAt(row));
    RowSlot slot;
    slot.flags = entry & ~RowOffsetMask;
    slot.start = entry & RowOffsetMask;
    slot.end = row == 0 ? int(page.size()) : get16(page, entryAt(row - 1)) & RowOffsetMask;
    if (slot.start < entryAt(count) || slot.end > page.size() || slot.end < slot.start)
        return std::nullopt;
    return slot;
}

quint32 movedRowTarget(QByteArrayView page, const RowSlot &slot)
{
    return rowPointer(get24(page, slot.start + 1), byteAt(page, slot.start));
}

QByteArray encodeDataPage(quint32 owner, const QList<PageRow> &rows)
{
    QByteArray page(PageSize, '\0');
    page[0] = char(DataPage);
    page[1] = 0x01;
    put32(page, OwnerOffset, owner);
    put16(page, RowCountOffset, quint16(rows.size()));
    int end = PageSize;
    int used = DataPageHeaderSize;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray &row = rows[r].bytes;
        const int start = end - int(row.size());
        std::memcpy(page.data() + start, row.constData(), size_t(row.size()));
        put16(page, entryAt(int(r)), quint16(start | rows[r].flags));
        end = start;
        used += rowSpace(row.size());
    }
    put16(page, FreeSpaceOffset, quint16(PageSize - used));
    return page;
}

} // namespace Jet4
