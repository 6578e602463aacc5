#include "jet4/values.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "jet4/format.h"
#include "jet4/tabledef.h"

namespace Jet4 {

namespace {

const QByteArray CompressionMark("\xFF\xFE", 2);

bool fitsOneByte(QChar c)
{
    return c.unicode() >= 0x01 && c.unicode() <= 0xFF;
}

QByteArray utf16(const QString &text)
{
    QByteArray out;
    out.reserve(2 * text.size());
    for (const QChar c : text)
        append16(out, c.unicode());
    return out;
}

QVariant oleDate(double days)
{
    // Beyond the years 100 to 9999 Access has no dates.
    if (!std::isfinite(days) || std::fabs(days) > 2958466.0)
        return QVariant(QDateTime());
    const double whole = std::trunc(days);
    const qint64 msecs = qint64(std::llround(std::fabs(days - whole) * 86400000.0));
    const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    return QVariant(QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(msecs));
}

} // namespace

QByteArray encodeText(const QString &text, TextForm form)
{
    if (form == TextForm::Compressed) {
        if (text.size() <= 2 || !std::all_of(text.begin(), text.end(), fitsOneByte))
            return utf16(text);
        QByteArray out = CompressionMark;
        for (const QChar c : text)
            out.append(char(c.unicode()));
        return out;
    }
    if (form == TextForm::Mixed) {
        // A two-byte character whose low byte is 0 would read as a switch of mode.
        const bool encodable = std::none_of(text.begin(), text.end(),
                                            [](QChar c) { return (c.unicode() & 0xFF) == 0; });
        if (encodable) {
            QByteArray out = CompressionMark;
            bool oneByte = true;
            for (const QChar c : text) {
                if (fitsOneByte(c) != oneByte) {
                    out.append('\0');
                    oneByte = !oneByte;
                }
                if (oneByte)
                    out.append(char(c.unicode()));
                else
                    append16(out, c.unicode());
            }
            if (out.size() < 2 * text.size())
                return out;
        }
    }
    return utf16(text);
}

QString decodeText(QByteArrayView bytes)
{
    QString text;
    if (bytes.size() >= 2 && bytes.first(2) == CompressionMark) {
        text.reserve(bytes.size());
        bool oneByte = true;
        for (qsizetype i = 2; i < bytes.size();) {
            if (bytes[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                text.append(QChar(char16_t(quint8(bytes[i]))));
                ++i;
            } else if (i + 1 < bytes.size()) {
                text.append(QChar(char16_t(get16(bytes, i))));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(get16(bytes, i))));
    return text;
}

int fixedSize(quint8 type)
{
    switch (type) {
    case BoolType:
        return 0;
    case ByteType:
        return 1;
    case IntegerType:
        return 2;
    case LongType:
    case SingleType:
        return 4;
    case CurrencyType:
    case DoubleType:
    case DateTimeType:
        return 8;
    case GuidType:
        return 16;
    case NumericType:
        return 17;
    default:
        return -1;
    }
}

QVariant decodeFixed(quint8 type, QByteArrayView bytes)
{
    const int size = fixedSize(type);
    if (size > 0 && bytes.size() < size)
        return {};
    switch (type) {
    case ByteType:
        return QVariant(int(byteAt(bytes, 0)));
    case IntegerType:
        return QVariant(int(qint16(get16(bytes, 0))));
    case LongType:
        return QVariant(int(qint32(get32(bytes, 0))));
    case CurrencyType:
        return QVariant(double(qFromLittleEndian<qint64>(bytes.data())) / 10000.0);
    case SingleType: {
        const quint32 bits = get32(bytes, 0);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return QVariant(double(value));
    }
    case DoubleType:
    case DateTimeType: {
        const quint64 bits = qFromLittleEndian<quint64>(bytes.data());
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return type == DoubleType ? QVariant(value) : oleDate(value);
    }
    case GuidType: {
        const auto b = [&bytes](int i) { return uchar(byteAt(bytes, i)); };
        const QUuid id(get32(bytes, 0), get16(bytes, 4), get16(bytes, 6), b(8), b(9), b(10), b(11), b(12), b(13),
                       b(14), b(15));
        return QVariant(id.toString(QUuid::WithBraces).toUpper());
    }
    default:
        return QVariant(bytes.toByteArray());
    }
}

QVariant decodeNumeric(QByteArrayView bytes, int scale)
{
    if (bytes.size() < fixedSize(NumericType))
        return {};
    double value = 0;
    for (int word = 0; word < 4; ++word)
        value += double(get32(bytes, 13 - 4 * word)) * std::ldexp(1.0, 32 * word);
    value /= std::pow(10.0, scale);
    return QVariant((byteAt(bytes, 0) & 0x80) ? -value : value);
}

std::optional<LongValue> decodeLongValue(QByteArrayView field)
{
    if (field.size() < LongValueHeaderSize)
        return std::nullopt;
    const quint32 word = get32(field, 0);
    LongValue value;
    value.length = word & 0x3FFFFFFFu;
    value.pointer = get32(field, 4);
    switch (word >> 24 & 0xC0) {
    case 0x80:
        value.kind = LongValueKind::Inline;
        if (value.length > quint32(field.size() - LongValueHeaderSize))
            return std::nullopt;
        value.inlineData = field.sliced(LongValueHeaderSize, value.length);
        return value;
    case 0x40:
        value.kind = LongValueKind::OneRow;
        return value;
    case 0x00:
        value.kind = LongValueKind::RowChain;
        return value;
    default:
        return std::nullopt;
    }
}

QByteArray encodeLongValueReference(LongValueKind kind, quint32 length, quint32 pointer)
{
    QByteArray out(LongValueHeaderSize, '\0');
    put32(out, 0, length | quint32(kind) << 24);
    put32(out, 4, pointer);
    return out;
}

QByteArray encodeInlineLongValue(QByteArrayView data)
{
    QByteArray out(LongValueHeaderSize, '\0');
    put32(out, 0, quint32(data.size()) | 0x80000000u);
    out.append(data.data(), data.size());
    return out;
}

} // namespace Jet4
