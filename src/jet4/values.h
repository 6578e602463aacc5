#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <optional>

// How values are stored in a row.
namespace Jet4 {

// Text is UTF-16LE, or "compressed": the bytes FF FE, then one byte per character, where
// a 0 byte switches to two bytes per character and back.
enum class TextForm {
    Plain,      // UTF-16LE
    Compressed, // one byte per character when every one fits a byte and the text gets shorter
    Mixed,      // as Access writes it: runs of one-byte characters between runs of two-byte ones
};
QByteArray encodeText(const QString &text, TextForm form);
QString decodeText(QByteArrayView bytes);

// Bytes of a fixed-size type in the row's fixed area; -1 for a variable-length type.
// Yes/No takes none: its value is the column's bit in the null mask.
int fixedSize(quint8 type);

// A fixed-size value: whole numbers as int (Long, Integer, Byte) or qlonglong, fractions
// and Currency as double, Date/Time as QDateTime (UTC, no zone of its own), a GUID as its
// text in braces; any other type as its bytes. A null QVariant when the bytes are too few.
QVariant decodeFixed(quint8 type, QByteArrayView bytes);
// A Numeric (Decimal) value as a double: a sign byte, then a 128-bit whole number in four
// 32-bit little-endian words, the most significant first, divided by 10^scale.
QVariant decodeNumeric(QByteArrayView bytes, int scale);

// Memo and OLE values are "long values": 12 bytes in the row, the length with the kind in
// its top two bits, a pointer to a row elsewhere and 4 unused bytes; an inline value follows
// them in the row.
enum class LongValueKind { Inline = 0x80, OneRow = 0x40, RowChain = 0x00 };
inline constexpr int LongValueHeaderSize = 12;
struct LongValue
{
    LongValueKind kind = LongValueKind::Inline;
    quint32 length = 0;
    quint32 pointer = 0;      // OneRow and RowChain: the row that holds the data (or its first part)
    QByteArrayView inlineData; // Inline: the bytes after the header
};
std::optional<LongValue> decodeLongValue(QByteArrayView field);
QByteArray encodeInlineLongValue(QByteArrayView data);
// The 12 bytes of a long value kept in other rows: OneRow, or RowChain where each row
// starts with the pointer to the next one (0 in the last).
QByteArray encodeLongValueReference(LongValueKind kind, quint32 length, quint32 pointer);
// What Access keeps in the row itself, and what one row elsewhere holds at most.
inline constexpr int MaxInlineLongValue = 64;
inline constexpr int MaxLongValueRow = 4076;
// Pages holding the rows of long values carry this in place of an owning table.
inline constexpr quint32 LongValuePageOwner = 0x4C41564C; // "LVAL"

} // namespace Jet4
