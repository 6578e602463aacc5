#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// A data page: a 14-byte header (type, free space, the owning table's definition page,
// the number of rows), then one 2-byte entry per row. The rows are packed from the end
// of the page downwards: row 0 ends at the page's end, row r where row r - 1 starts.
// An entry holds the row's start in its low 13 bits and two flags above them.
namespace Jet4 {

inline constexpr int DataPageHeaderSize = 14;
inline constexpr quint16 RowOffsetMask = 0x1FFF;
// The row is deleted; alone or together with MovedRowFlag.
inline constexpr quint16 DeletedRowFlag = 0x8000;
// Alone: the row grew in an update and its data moved to another row. The row's first
// byte is that row's number, the next three its page; the row it points to carries the
// delete flag, so that a scan of the pages does not read it a second time.
inline constexpr quint16 MovedRowFlag = 0x4000;
inline constexpr int MovedRowPointerSize = 4;

inline constexpr int MaxRowsPerPage = 255;
inline constexpr int MaxRowSize = 4060;

struct RowSlot
{
    int start = 0;
    int end = 0; // one past its last byte
    quint16 flags = 0;

    bool deleted() const { return flags & DeletedRowFlag; }
    bool moved() const { return !deleted() && (flags & MovedRowFlag); }
};

quint32 dataPageOwner(QByteArrayView page);
int dataPageRowCount(QByteArrayView page);
// Row `row` of the page; nullopt when the entry is past the page's row count or the
// bounds it gives lie outside the page or run backwards.
std::optional<RowSlot> rowSlot(QByteArrayView page, int row);
// The row a moved row points to, as a row pointer.
quint32 movedRowTarget(QByteArrayView page, const RowSlot &slot);

// A row as the writer puts it on a page.
struct PageRow
{
    QByteArray bytes;
    quint16 flags = 0;
};
// The bytes a row takes on a page: its own and its entry.
inline int rowSpace(qsizetype rowBytes) { return int(rowBytes) + 2; }
QByteArray encodeDataPage(quint32 owner, const QList<PageRow> &rows);

} // namespace Jet4
