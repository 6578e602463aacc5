#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "jet4/result.h"

// A table definition: a header, one descriptor per column, the column names, and the
// indexes. It starts on a page of type 2 and may go on over further pages, each with an
// 8-byte header and a pointer to the next one at offset 4; its content is that of the
// first page whole followed by each further page from offset 8.
namespace Jet4 {

enum ColumnType : quint8 {
    BoolType = 0x01,     // Yes/No: the value is the column's bit of the null mask
    ByteType = 0x02,
    IntegerType = 0x03,
    LongType = 0x04,
    CurrencyType = 0x05, // 64-bit, in ten-thousandths
    SingleType = 0x06,
    DoubleType = 0x07,
    DateTimeType = 0x08, // days since 1899-12-30 as a double
    BinaryType = 0x09,
    TextType = 0x0A,
    OleType = 0x0B,      // a long value, like Memo
    MemoType = 0x0C,
    GuidType = 0x0F,
    NumericType = 0x10,
};

enum TableType : quint8 { UserTable = 0x4E, SystemTable = 0x53 };

// Descriptor byte 15.
inline constexpr quint8 FixedLengthColumn = 0x01;
inline constexpr quint8 UpdatableColumn = 0x02;
// Descriptor byte 16, on Text and Memo columns.
inline constexpr quint8 CompressedTextColumn = 0x01;

inline constexpr int TableDefinitionHeaderSize = 63;
inline constexpr int RealIndexEntrySize = 12;
inline constexpr int ColumnDescriptorSize = 25;
inline constexpr int RealIndexDefinitionSize = 52;
inline constexpr int LogicalIndexDefinitionSize = 28;
inline constexpr int ContinuationHeaderSize = 8;
inline constexpr int MaxNameLength = 64;
// Access's limit, deleted columns included until the database is compacted.
inline constexpr int MaxColumns = 255;

struct ColumnDef
{
    QString name;
    quint8 type = TextType;
    quint16 number = 0;      // its bit in the null mask, and the order of the data
    quint16 varIndex = 0;    // variable columns: its place in the row's offset table
    quint16 fixedOffset = 0; // fixed columns: its place in the row's fixed area
    quint16 length = 0;      // in bytes; Text: two per character; Memo and OLE: 0
    quint8 flags = 0;
    quint8 extraFlags = 0;
    quint16 sortOrder = 0;   // Text and Memo
    quint8 scale = 0;        // Numeric: digits after the decimal point

    bool fixed() const { return flags & FixedLengthColumn; }
};

// What the writer says of an index; the reader only steps over them.
struct IndexDef
{
    QString name;
    QList<quint16> columns; // column numbers, at most 10
    bool primaryKey = false;
};

struct TableDef
{
    quint8 tableType = UserTable;
    quint32 rowCount = 0;
    quint16 maxColumns = 0;   // columns a row holds, deleted ones included
    quint16 varColumns = 0;   // entries of a row's offset table, deleted columns included
    QList<ColumnDef> columns; // in the order of the definition, the order Access shows them in
    QList<IndexDef> indexes;  // one real and one logical index each
    quint32 ownedPages = 0;   // row pointer to the usage map of the table's data pages
    quint32 freeSpacePages = 0;
};

// The defaults a column of this type gets: length, flags (fixed or not, updatable) and
// for Text the compression flag and the General sort order. textLength is in characters.
ColumnDef columnOfType(const QString &name, quint8 type, int textLength = 0);

// The content of a definition, before it is cut into pages.
QByteArray encodeTableDef(const TableDef &table);
// Pages holding the content: the first with `next` pointing to the second, and so on.
// Every page is PageSize bytes; `firstPage` is the number of the first one.
QList<QByteArray> tableDefPages(const QByteArray &content, const QList<quint32> &pageNumbers);

// The definition in `content` (the joined pages); a failure when its counts go past
// Access's limits or its descriptors do not fit the bytes.
Result<TableDef> decodeTableDef(QByteArrayView content);

} // namespace Jet4
