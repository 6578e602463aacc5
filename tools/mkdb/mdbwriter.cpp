#include "mdbwriter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace MdbWriter {
namespace {

constexpr int PageSize = 4096;
constexpr int DataPageHeader = 14;
constexpr int MaxRowsPerPage = 255;
constexpr int MaxRowSize = 4060;
constexpr int UsageMapSize = 69;
constexpr int InlineMapPages = 64 * 8;
constexpr int RefMapEntries = 17;
constexpr int RefPagesPerBitmap = (PageSize - 4) * 8;
constexpr qint64 MaxFileSize = 0x7FFFFFFF;
constexpr quint32 SystemFlag = 0x80000000u;

// Jet type codes.
enum : quint8 { JetByte = 0x02, JetInteger = 0x03, JetLong = 0x04, JetSingle = 0x06, JetDouble = 0x07,
                JetText = 0x0A, JetOle = 0x0B };

struct JetColumn
{
    QString name;
    quint8 type = JetText;
    int length = 0; // bytes in the row; 0 for OLE
    bool fixed = false;
    int fixedOffset = 0;
    int varIndex = 0;
};

struct JetTable
{
    QString name;
    quint8 tableType = 0x4E;
    QList<JetColumn> columns;
    int fixedLength = 0;
    int varCount = 0;
    QList<QByteArray> rows;
    int tdefPage = 0;
    QList<int> pageRowCounts; // rows on each data page, in page order
    int firstDataPage = 0;
    QList<int> bitmapPages; // reference usage map: bitmap page per entry, 0 = none
};

void put16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }
void append16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
QByteArray utf16le(const QString &s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// Jet 4 compressed text: FF FE, then one byte per character. Used only when every
// character fits a byte and the result is shorter, as Access does for plain texts.
QByteArray encodeText(const QString &s)
{
    bool compressible = s.size() > 2;
    for (QChar c : s) {
        if (c.unicode() == 0 || c.unicode() > 0xFF) {
            compressible = false;
            break;
        }
    }
    if (!compressible)
        return utf16le(s);
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : s)
        out.append(char(c.unicode()));
    return out;
}

// The 128 bytes at 0x18 of the header page are stored XORed with RC4 keyed C7 DA 39 6B.
std::array<quint8, 128> headerKeyStream()
{
    const quint8 key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::array<quint8, 128> out{};
    for (int n = 0, i = 0, j = 0; n < 128; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = s[(s[i] + s[j]) & 0xFF];
    }
    return out;
}

bool isNumericType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QLocale strictC()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}

QString shown(const QVariant &v)
{
    QString s = v.toString();
    if (s.size() > 40)
        s = s.left(40) + u"..."_s;
    return u"'"_s + s + u"'"_s;
}

// A whole number from an integer, an integral double or a decimal text.
bool toWhole(const QVariant &v, qint64 *out)
{
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        *out = strictC().toLongLong(v.toString().trimmed(), &ok);
        return ok;
    }
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
            return false;
        *out = qint64(d);
        return true;
    }
    if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong) {
        const quint64 u = v.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return false;
        *out = qint64(u);
        return true;
    }
    if (!isNumericType(v))
        return false;
    *out = v.toLongLong();
    return true;
}

bool toReal(const QVariant &v, double *out)
{
    bool ok = false;
    if (v.metaType().id() == QMetaType::QString)
        *out = strictC().toDouble(v.toString().trimmed(), &ok);
    else if (isNumericType(v))
        *out = v.toDouble(&ok);
    return ok && std::isfinite(*out);
}

// Encodes one value: fixed types into *fixed (their slot), Text into *var.
// Returns why the value cannot be stored, or an empty text.
QString encodeValue(const Column &column, const QVariant &value, QByteArray *fixed, QByteArray *var)
{
    switch (column.type) {
    case ColumnType::Text: {
        const int id = value.metaType().id();
        if (id != QMetaType::QString && id != QMetaType::QByteArray && id != QMetaType::QChar && !isNumericType(value))
            return u"a value of type %1 cannot be stored as text"_s.arg(QString::fromLatin1(value.typeName()));
        const QString s = value.toString();
        if (s.size() > column.textLength)
            return u"the text is %1 characters long, more than the column's %2"_s.arg(s.size()).arg(column.textLength);
        if (s.contains(QChar(0)))
            return u"the text contains the character U+0000"_s;
        if (s.startsWith(QChar(0xFEFF)))
            return u"the text begins with U+FEFF, which marks a compressed text in the file"_s;
        *var = encodeText(s);
        return {};
    }
    case ColumnType::Long:
    case ColumnType::Integer:
    case ColumnType::Byte: {
        qint64 n = 0;
        if (!toWhole(value, &n))
            return u"%1 is not a whole number"_s.arg(shown(value));
        qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (column.type == ColumnType::Integer) {
            lo = -32768;
            hi = 32767;
        } else if (column.type == ColumnType::Byte) {
            lo = 0;
            hi = 255;
        }
        if (n < lo || n > hi)
            return u"%1 does not fit a %2 column (%3 to %4)"_s.arg(shown(value), typeName(column)).arg(lo).arg(hi);
        if (column.type == ColumnType::Long)
            put32(*fixed, 0, quint32(qint32(n)));
        else if (column.type == ColumnType::Integer)
            put16(*fixed, 0, quint16(qint16(n)));
        else
            (*fixed)[0] = char(quint8(n));
        return {};
    }
    case ColumnType::Double:
    case ColumnType::Single: {
        double d = 0;
        if (!toReal(value, &d))
            return u"%1 is not a finite number"_s.arg(shown(value));
        if (column.type == ColumnType::Double) {
            quint64 bits;
            std::memcpy(&bits, &d, 8);
            qToLittleEndian(bits, fixed->data());
            return {};
        }
        const float f = float(d);
        if (!std::isfinite(f) || (d != 0 && f == 0))
            return u"%1 does not fit a single column"_s.arg(shown(value));
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        put32(*fixed, 0, bits);
        return {};
    }
    }
    return u"unknown column type"_s;
}

int jetLength(const Column &c)
{
    switch (c.type) {
    case ColumnType::Text: return c.textLength * 2;
    case ColumnType::Long: return 4;
    case ColumnType::Integer: return 2;
    case ColumnType::Byte: return 1;
    case ColumnType::Double: return 8;
    case ColumnType::Single: return 4;
    }
    return 0;
}

quint8 jetType(ColumnType t)
{
    switch (t) {
    case ColumnType::Text: return JetText;
    case ColumnType::Long: return JetLong;
    case ColumnType::Integer: return JetInteger;
    case ColumnType::Byte: return JetByte;
    case ColumnType::Double: return JetDouble;
    case ColumnType::Single: return JetSingle;
    }
    return JetText;
}

void assignPositions(JetTable &t)
{
    t.fixedLength = 0;
    t.varCount = 0;
    for (JetColumn &c : t.columns) {
        if (c.fixed) {
            c.fixedOffset = t.fixedLength;
            t.fixedLength += c.length;
        } else {
            c.varIndex = t.varCount++;
        }
    }
}

int tdefLength(const JetTable &t)
{
    int len = 63 + 25 * int(t.columns.size()) + 2;
    for (const JetColumn &c : t.columns)
        len += 2 + 2 * int(c.name.size());
    return len;
}

// values: per column either a null QByteArray (NULL) or the encoded bytes (fixed slot or var data).
QByteArray encodeRow(const JetTable &t, const QList<QByteArray> &values)
{
    const int n = int(t.columns.size());
    QByteArray row;
    append16(row, quint16(n));
    row.append(QByteArray(t.fixedLength, '\0'));
    QByteArray mask((n + 7) / 8, '\0');
    QList<int> varStart(t.varCount, 0);
    for (int i = 0; i < n; ++i) {
        const JetColumn &c = t.columns[i];
        if (!values[i].isNull())
            mask[i / 8] = char(quint8(mask[i / 8]) | (1u << (i % 8)));
        if (c.fixed && !values[i].isNull())
            std::memcpy(row.data() + 2 + c.fixedOffset, values[i].constData(), c.length);
    }
    for (int v = 0; v < t.varCount; ++v) {
        for (int i = 0; i < n; ++i) {
            const JetColumn &c = t.columns[i];
            if (!c.fixed && c.varIndex == v) {
                varStart[v] = int(row.size());
                if (!values[i].isNull())
                    row.append(values[i]);
            }
        }
    }
    if (t.varCount > 0) {
        append16(row, quint16(row.size()));
        for (int v = t.varCount - 1; v >= 0; --v)
            append16(row, quint16(varStart[v]));
        append16(row, quint16(t.varCount));
    }
    row.append(mask);
    return row;
}

QList<int> packRows(const QList<QByteArray> &rows)
{
    QList<int> counts;
    int used = DataPageHeader, count = 0;
    for (const QByteArray &r : rows) {
        const int need = int(r.size()) + 2;
        if (count == MaxRowsPerPage || used + need > PageSize) {
            counts.append(count);
            used = DataPageHeader;
            count = 0;
        }
        used += need;
        ++count;
    }
    if (count > 0)
        counts.append(count);
    return counts;
}

void writeDataPage(QByteArray &image, int page, quint32 owner, const QList<QByteArray> &rows, int first, int count)
{
    const int base = page * PageSize;
    image[base] = 0x01;
    image[base + 1] = 0x01;
    put32(image, base + 4, owner);
    put16(image, base + 12, quint16(count));
    int end = PageSize, used = DataPageHeader;
    for (int r = 0; r < count; ++r) {
        const QByteArray &row = rows[first + r];
        const int start = end - int(row.size());
        std::memcpy(image.data() + base + start, row.constData(), row.size());
        put16(image, base + DataPageHeader + 2 * r, quint16(start));
        end = start;
        used += int(row.size()) + 2;
    }
    put16(image, base + 2, quint16(PageSize - used));
}

QByteArray inlineMap(const QList<int> &pages)
{
    QByteArray map(UsageMapSize, '\0');
    if (pages.isEmpty())
        return map;
    const int start = pages.first() & ~7;
    put32(map, 1, quint32(start));
    for (int p : pages) {
        const int bit = p - start;
        map[5 + bit / 8] = char(quint8(map[5 + bit / 8]) | (1u << (bit % 8)));
    }
    return map;
}

QList<int> dataPagesOf(const JetTable &t)
{
    QList<int> pages;
    for (int i = 0; i < t.pageRowCounts.size(); ++i)
        pages.append(t.firstDataPage + i);
    return pages;
}

bool needsReferenceMap(const JetTable &t)
{
    return !t.pageRowCounts.isEmpty() && (t.firstDataPage & ~7) + InlineMapPages <= t.firstDataPage + int(t.pageRowCounts.size()) - 1;
}

void writeTdef(QByteArray &image, const JetTable &t, quint32 ownedMap, quint32 freeMap)
{
    const int base = t.tdefPage * PageSize;
    const int len = tdefLength(t);
    QByteArray d(PageSize, '\0');
    d[0] = 0x02;
    d[1] = 0x01;
    put16(d, 2, quint16(PageSize - len - 8));
    put32(d, 8, quint32(len));
    put32(d, 12, 0x659);
    put32(d, 16, quint32(t.rows.size()));
    d[24] = 0x01;
    d[40] = char(t.tableType);
    put16(d, 41, quint16(t.columns.size()));
    put16(d, 43, quint16(t.varCount));
    put16(d, 45, quint16(t.columns.size()));
    put32(d, 55, ownedMap);
    put32(d, 59, freeMap);
    int at = 63;
    for (int i = 0; i < t.columns.size(); ++i) {
        const JetColumn &c = t.columns[i];
        d[at] = char(c.type);
        put32(d, at + 1, 0x659);
        put16(d, at + 5, quint16(i));
        put16(d, at + 7, quint16(c.fixed ? 0 : c.varIndex));
        put16(d, at + 9, quint16(i));
        if (c.type == JetText)
            put16(d, at + 11, 0x0409);
        d[at + 15] = char(c.fixed ? 0x03 : 0x02);
        d[at + 16] = char(c.type == JetText ? 0x01 : 0x00);
        put16(d, at + 21, quint16(c.fixed ? c.fixedOffset : 0));
        put16(d, at + 23, quint16(c.length));
        at += 25;
    }
    for (const JetColumn &c : t.columns) {
        const QByteArray name = utf16le(c.name);
        put16(d, at, quint16(name.size()));
        std::memcpy(d.data() + at + 2, name.constData(), name.size());
        at += 2 + int(name.size());
    }
    d[at] = char(0xFF);
    d[at + 1] = char(0xFF);
    std::memcpy(image.data() + base, d.constData(), PageSize);
}

JetTable catalogDefinition()
{
    JetTable t;
    t.name = u"MSysObjects"_s;
    t.tableType = 0x53;
    t.columns = {
        {u"Id"_s, JetLong, 4, true, 0, 0},
        {u"ParentId"_s, JetLong, 4, true, 0, 0},
        {u"Name"_s, JetText, 510, false, 0, 0},
        {u"Type"_s, JetInteger, 2, true, 0, 0},
        {u"Flags"_s, JetLong, 4, true, 0, 0},
        {u"LvProp"_s, JetOle, 0, false, 0, 0},
    };
    assignPositions(t);
    return t;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}

QByteArray catalogRow(const JetTable &catalog, quint32 id, quint32 parent, const QString &name, quint16 type, quint32 flags)
{
    return encodeRow(catalog, {le32(id), le32(parent), encodeText(name), le16(type), le32(flags), QByteArray()});
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Checks one user table and encodes its rows.
bool buildTable(const Table &in, JetTable *out, QString *error)
{
    const QString where = u"table '%1'"_s.arg(in.name);
    if (const QString p = nameProblem(in.name); !p.isEmpty())
        return fail(error, u"The table name '%1' %2."_s.arg(in.name, p));
    if (in.name.startsWith(u"MSys"_s, Qt::CaseInsensitive))
        return fail(error, u"The table name '%1' begins with MSys, which is kept for system tables."_s.arg(in.name));
    if (in.columns.isEmpty())
        return fail(error, u"%1 has no columns."_s.arg(where));
    if (in.columns.size() > 255)
        return fail(error, u"%1 has %2 columns, more than 255."_s.arg(where).arg(in.columns.size()));
    out->name = in.name;
    QSet<QString> seen;
    for (const Column &c : in.columns) {
        if (const QString p = nameProblem(c.name); !p.isEmpty())
            return fail(error, u"%1: the column name '%2' %3."_s.arg(where, c.name, p));
        if (seen.contains(c.name.toCaseFolded()))
            return fail(error, u"%1: the column '%2' is there twice."_s.arg(where, c.name));
        seen.insert(c.name.toCaseFolded());
        if (c.type == ColumnType::Text && (c.textLength < 1 || c.textLength > 255))
            return fail(error, u"%1: the text column '%2' has length %3; it must be 1 to 255."_s.arg(where, c.name).arg(c.textLength));
        out->columns.append({c.name, jetType(c.type), jetLength(c), c.type != ColumnType::Text, 0, 0});
    }
    assignPositions(*out);
    if (tdefLength(*out) > PageSize)
        return fail(error, u"%1: the definition of its %2 columns does not fit one page; use fewer columns or shorter names."_s.arg(where).arg(in.columns.size()));

    out->rows.reserve(in.rows.size());
    QList<QByteArray> values(in.columns.size());
    for (int r = 0; r < in.rows.size(); ++r) {
        const QVariantList &row = in.rows[r];
        if (row.size() != in.columns.size())
            return fail(error, u"%1, row %2: %3 values, but the table has %4 columns."_s.arg(where).arg(r + 1).arg(row.size()).arg(in.columns.size()));
        for (int i = 0; i < row.size(); ++i) {
            const Column &c = in.columns[i];
            if (row[i].isNull()) {
                values[i] = QByteArray();
                continue;
            }
            QByteArray fixed(out->columns[i].fixed ? out->columns[i].length : 0, '\0');
            QByteArray var;
            const QString p = encodeValue(c, row[i], &fixed, &var);
            if (!p.isEmpty())
                return fail(error, u"%1, row %2, column '%3': %4."_s.arg(where).arg(r + 1).arg(c.name, p));
            values[i] = out->columns[i].fixed ? fixed : (var.isNull() ? QByteArray("") : var);
        }
        QByteArray encoded = encodeRow(*out, values);
        if (encoded.size() > MaxRowSize)
            return fail(error, u"%1, row %2: the row takes %3 bytes, more than the %4 a row can hold."_s.arg(where).arg(r + 1).arg(encoded.size()).arg(MaxRowSize));
        out->rows.append(std::move(encoded));
    }
    return true;
}

} // namespace

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return u"is empty"_s;
    if (name.size() > MaxNameLength)
        return u"is %1 characters long, more than %2"_s.arg(name.size()).arg(MaxNameLength);
    if (name.startsWith(u' '))
        return u"begins with a space"_s;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return u"contains a control character"_s;
        if (u".!`[]"_s.contains(c))
            return u"contains '%1', which a name may not contain"_s.arg(c);
    }
    return {};
}

QString valueProblem(const Column &column, const QVariant &value)
{
    if (value.isNull())
        return {};
    QByteArray fixed(8, '\0'), var;
    return encodeValue(column, value, &fixed, &var);
}

QString typeName(const Column &column)
{
    switch (column.type) {
    case ColumnType::Text: return u"text(%1)"_s.arg(column.textLength);
    case ColumnType::Long: return u"long"_s;
    case ColumnType::Integer: return u"integer"_s;
    case ColumnType::Byte: return u"byte"_s;
    case ColumnType::Double: return u"double"_s;
    case ColumnType::Single: return u"single"_s;
    }
    return {};
}

QByteArray databaseImage(const Database &db, QString *error)
{
    if (db.password.size() > MaxPasswordLength) {
        fail(error, u"The database password is %1 characters long, more than %2."_s.arg(db.password.size()).arg(MaxPasswordLength));
        return {};
    }
    if (db.password.contains(QChar(0))) {
        fail(error, u"The database password contains the character U+0000."_s);
        return {};
    }
    if (!std::isfinite(db.creationDate) || db.creationDate < 0 || db.creationDate >= 2958466) {
        fail(error, u"The creation date %1 is not a date between 1899 and 9999."_s.arg(db.creationDate));
        return {};
    }

    QList<JetTable> tables;
    QSet<QString> names;
    for (const Table &t : db.tables) {
        JetTable jt;
        if (!buildTable(t, &jt, error))
            return {};
        if (names.contains(t.name.toCaseFolded())) {
            fail(error, u"The table '%1' is there twice."_s.arg(t.name));
            return {};
        }
        names.insert(t.name.toCaseFolded());
        tables.append(std::move(jt));
    }

    // Page plan: 0 header, 1 global usage map, 2 catalog definition, then the pages holding
    // two usage maps per table (catalog first), each user table's definition followed by its
    // data pages, the catalog's data pages, and last any bitmap pages of reference maps.
    JetTable catalog = catalogDefinition();
    catalog.tdefPage = 2;
    const int mapRows = 2 * int(tables.size() + 1);
    const int mapsPerPage = std::min(MaxRowsPerPage, (PageSize - DataPageHeader) / (UsageMapSize + 2));
    const int mapPages = (mapRows + mapsPerPage - 1) / mapsPerPage;
    qint64 next = 3 + mapPages;
    for (JetTable &t : tables) {
        t.tdefPage = int(next++);
        t.pageRowCounts = packRows(t.rows);
        t.firstDataPage = int(next);
        next += t.pageRowCounts.size();
        if (next * PageSize > MaxFileSize) {
            fail(error, u"The database would be larger than the 2 GB a file can hold."_s);
            return {};
        }
    }
    catalog.rows.append(catalogRow(catalog, 0x0F000001, 0x0F000000, u"Tables"_s, 3, SystemFlag));
    catalog.rows.append(catalogRow(catalog, 0x0F000002, 0x0F000000, u"Databases"_s, 3, SystemFlag));
    catalog.rows.append(catalogRow(catalog, 0x0F000003, 0x0F000000, u"Relationships"_s, 3, SystemFlag));
    catalog.rows.append(catalogRow(catalog, 2, 0x0F000001, u"MSysObjects"_s, 1, SystemFlag));
    for (const JetTable &t : tables)
        catalog.rows.append(catalogRow(catalog, quint32(t.tdefPage), 0x0F000001, t.name, 1, 0));
    catalog.pageRowCounts = packRows(catalog.rows);
    catalog.firstDataPage = int(next);
    next += catalog.pageRowCounts.size();

    QList<JetTable *> all{&catalog};
    for (JetTable &t : tables)
        all.append(&t);
    for (JetTable *t : all) {
        if (!needsReferenceMap(*t))
            continue;
        t->bitmapPages = QList<int>(RefMapEntries, 0);
        const int firstEntry = t->firstDataPage / RefPagesPerBitmap;
        const int lastEntry = (t->firstDataPage + int(t->pageRowCounts.size()) - 1) / RefPagesPerBitmap;
        for (int e = firstEntry; e <= lastEntry; ++e) {
            if (e >= RefMapEntries) {
                fail(error, u"The database would be larger than the 2 GB a file can hold."_s);
                return {};
            }
            t->bitmapPages[e] = int(next++);
        }
    }
    if (next * PageSize > MaxFileSize) {
        fail(error, u"The database would be larger than the 2 GB a file can hold."_s);
        return {};
    }

    QByteArray image(next * PageSize, '\0');

    // Header page.
    image[0x00] = 0x00;
    image[0x01] = 0x01;
    std::memcpy(image.data() + 0x04, "Standard Jet DB", 16);
    image[0x14] = 0x01;
    QByteArray masked(128, '\0'); // file offsets 0x18..0x97
    auto at = [](int fileOffset) { return fileOffset - 0x18; };
    put16(masked, at(0x3C), 1252);
    const qint32 whole = qint32(std::trunc(db.creationDate));
    quint8 m[4];
    qToLittleEndian(whole, m);
    QByteArray pw = utf16le(db.password);
    pw.resize(40, '\0');
    for (int i = 0; i < 40; ++i)
        masked[at(0x42) + i] = char(quint8(pw[i]) ^ m[i % 4]);
    put16(masked, at(0x6E), 0x0409);
    quint64 dateBits;
    std::memcpy(&dateBits, &db.creationDate, 8);
    qToLittleEndian(dateBits, masked.data() + at(0x72));
    const std::array<quint8, 128> keys = headerKeyStream();
    for (int i = 0; i < 128; ++i)
        image[0x18 + i] = char(quint8(masked[i]) ^ keys[i]);

    // Global usage map: no free pages.
    writeDataPage(image, 1, 0, {QByteArray(UsageMapSize, '\0')}, 0, 1);

    QList<QByteArray> maps;
    for (const JetTable *t : all) {
        const QList<int> pages = dataPagesOf(*t);
        if (t->bitmapPages.isEmpty()) {
            maps.append(inlineMap(pages));
        } else {
            QByteArray ref(UsageMapSize, '\0');
            ref[0] = 0x01;
            for (int e = 0; e < RefMapEntries; ++e)
                put32(ref, 1 + 4 * e, quint32(t->bitmapPages[e]));
            maps.append(ref);
            for (int p : pages) {
                const int e = p / RefPagesPerBitmap, bit = p % RefPagesPerBitmap;
                const int base = t->bitmapPages[e] * PageSize;
                image[base] = 0x05;
                image[base + 1] = 0x01;
                image[base + 4 + bit / 8] = char(quint8(image[base + 4 + bit / 8]) | (1u << (bit % 8)));
            }
        }
        maps.append(inlineMap(pages.isEmpty() ? QList<int>() : QList<int>{pages.last()}));
    }
    for (int p = 0; p < mapPages; ++p) {
        const int first = p * mapsPerPage;
        writeDataPage(image, 3 + p, 0, maps, first, std::min(mapsPerPage, int(maps.size()) - first));
    }

    for (int k = 0; k < all.size(); ++k) {
        const JetTable &t = *all[k];
        const auto mapPointer = [&](int row) {
            return quint32(((3 + row / mapsPerPage) << 8) | (row % mapsPerPage));
        };
        writeTdef(image, t, mapPointer(2 * k), mapPointer(2 * k + 1));
        int first = 0;
        for (int i = 0; i < t.pageRowCounts.size(); ++i) {
            writeDataPage(image, t.firstDataPage + i, quint32(t.tdefPage), t.rows, first, t.pageRowCounts[i]);
            first += t.pageRowCounts[i];
        }
    }
    return image;
}

bool writeDatabase(const Database &db, const QString &path, QString *error)
{
    const QByteArray image = databaseImage(db, error);
    if (image.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, u"Cannot write %1: %2"_s.arg(path, file.errorString()));
    if (file.write(image) != image.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(error, u"Cannot write %1: %2"_s.arg(path, why));
    }
    if (!file.commit())
        return fail(error, u"Cannot write %1: %2"_s.arg(path, file.errorString()));
    return true;
}

} // namespace MdbWriter
