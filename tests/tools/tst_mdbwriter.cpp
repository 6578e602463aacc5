#include <array>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "jet4/header.h"
#include "tools/mkdb/fixtures.h"
#include "tools/mkdb/mdbwriter.h"
#include "limitsdb/passworddigest.h"
#include "limitsdb/settings.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using MdbWriter::Column;
using MdbWriter::ColumnType;
using MdbWriter::Database;
using MdbWriter::Table;

Q_DECLARE_METATYPE(MdbWriter::Table)
Q_DECLARE_METATYPE(MdbWriter::Database)

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// inChild, when given, runs in the new process before the program starts (a limit to set).
Run run(const QString &program, const QStringList &args, const std::function<void()> &inChild = {})
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    if (program.startsWith(u"mdb-"_s)) {
        // The mdbtools commands refuse non-ASCII arguments (table names) under the C locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = "cannot start " + program.toUtf8();
        return r;
    }
    p.closeWriteChannel();
    p.waitForFinished(60000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString toolPath() { return QStringLiteral(MORENDA_BIN_DIR "/morenda-mkdb"); }

// A table for the tool to write: Password.csv in dir, with one password.
QString writePasswordCsv(const QTemporaryDir &dir)
{
    QFile csv(dir.filePath(u"Password.csv"_s));
    if (!csv.open(QIODevice::WriteOnly) || csv.write("HeslaProgram:text(50)\ntelocvik\n") < 0)
        qWarning("cannot write %s", qPrintable(csv.fileName()));
    return csv.fileName();
}

// The header key stream exactly as observed in files Access made; the writer computes its own.
constexpr std::array<quint8, 128> KeyStream = {
    0xB5, 0x6F, 0x03, 0x62, 0x61, 0x08, 0xC2, 0x55, 0xEB, 0xA9, 0x67, 0x72, 0x43, 0x3F, 0x00, 0x9C,
    0x7A, 0x9F, 0x90, 0xFF, 0x80, 0x9A, 0x31, 0xC5, 0x79, 0xBA, 0xED, 0x30, 0xBC, 0xDF, 0xCC, 0x9D,
    0x63, 0xD9, 0xE4, 0xC3, 0x7B, 0x42, 0xFB, 0x8A, 0xBC, 0x4E, 0x86, 0xFB, 0xEC, 0x37, 0x5D, 0x44,
    0x9C, 0xFA, 0xC6, 0x5E, 0x28, 0xE6, 0x13, 0xB6, 0x8A, 0x60, 0x54, 0x94, 0x7B, 0x36, 0xF5, 0x72,
    0xDF, 0xB1, 0x77, 0xF4, 0x13, 0x43, 0xCF, 0xAF, 0xB1, 0x33, 0x34, 0x61, 0x79, 0x5B, 0x92, 0xB5,
    0x7C, 0x2A, 0x05, 0xF1, 0x7C, 0x99, 0x01, 0x1B, 0x98, 0xFD, 0x12, 0x4F, 0x4A, 0x94, 0x6C, 0x3E,
    0x60, 0x26, 0x5F, 0x95, 0xF8, 0xD0, 0x89, 0x24, 0x85, 0x67, 0xC6, 0x1F, 0x27, 0x44, 0xD2, 0xEE,
    0xCF, 0x65, 0xED, 0xFF, 0x07, 0xC7, 0x46, 0xA1, 0x78, 0x16, 0x0C, 0xED, 0xE9, 0x2D, 0x62, 0xD4,
};

struct StoredPassword
{
    bool ok = false; // a Jet 4 header with a clear page key
    QString password; // null when the database has none
};

// Decodes the database password from the header: unmask 0x18..0x97, then undo the date mask.
StoredPassword decodePassword(const QByteArray &file)
{
    StoredPassword r;
    if (file.size() < 4096 || file.size() % 4096 != 0 || file[0] != 0 || file[0x14] != 1)
        return r;
    QByteArray clear = file.left(0x98);
    for (int i = 0; i < 128; ++i)
        clear[0x18 + i] = char(quint8(clear[0x18 + i]) ^ KeyStream[i]);
    r.ok = qFromLittleEndian<quint32>(clear.constData() + 0x3E) == 0;
    const double date = qFromLittleEndian<double>(clear.constData() + 0x72);
    quint8 m[4];
    qToLittleEndian(qint32(std::trunc(date)), m);
    QByteArray pw(40, '\0');
    for (int i = 0; i < 40; ++i)
        pw[i] = char(quint8(clear[0x42 + i]) ^ m[i % 4]);
    if (pw.count('\0') == 40)
        return r;
    QString s;
    for (int i = 0; i < 40; i += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(pw.constData() + i);
        if (unit == 0)
            break;
        s.append(QChar(unit));
    }
    r.password = s;
    return r;
}

QString readerType(ColumnType t)
{
    switch (t) {
    case ColumnType::Text: return u"text"_s;
    case ColumnType::Long: return u"long"_s;
    case ColumnType::Integer: return u"integer"_s;
    case ColumnType::Byte: return u"byte"_s;
    case ColumnType::Double: return u"double"_s;
    case ColumnType::Single: return u"float"_s;
    case ColumnType::Currency: return u"currency"_s;
    case ColumnType::YesNo: return u"boolean"_s;
    case ColumnType::DateTime: return u"datetime"_s;
    case ColumnType::Memo: return u"memo"_s;
    case ColumnType::Decimal: return u"numeric"_s;
    }
    return {};
}

QString mdbtoolsType(const Column &c)
{
    switch (c.type) {
    case ColumnType::Text: return u"Text (%1)"_s.arg(c.textLength);
    case ColumnType::Long: return u"Long Integer"_s;
    case ColumnType::Integer: return u"Integer"_s;
    case ColumnType::Byte: return u"Byte"_s;
    case ColumnType::Double: return u"Double"_s;
    case ColumnType::Single: return u"Single"_s;
    case ColumnType::Currency:
    case ColumnType::YesNo:
    case ColumnType::DateTime:
    case ColumnType::Memo:
    case ColumnType::Decimal:
        break; // mdbtools' own forms of these are not compared
    }
    return {};
}

// The value a reader should hand back for what was written.
QJsonValue expectedValue(const Column &c, const QVariant &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (c.type) {
    case ColumnType::Text: return v.toString();
    case ColumnType::Long:
    case ColumnType::Integer:
    case ColumnType::Byte: return double(v.toLongLong());
    case ColumnType::Double: return v.toDouble();
    case ColumnType::Single: return double(float(v.toDouble()));
    case ColumnType::Currency: return QString::number(v.toDouble(), 'f', 4);
    case ColumnType::YesNo: return v.toBool();
    case ColumnType::DateTime: return v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case ColumnType::Memo: return v.toString();
    case ColumnType::Decimal: return QString::number(v.toDouble(), 'f', c.scale);
    }
    return {};
}

bool sameNumber(double a, double b, ColumnType t)
{
    if (a == b)
        return true;
    // mdbtools prints floating-point values with a limited number of digits.
    if (t == ColumnType::Single)
        return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
    if (t == ColumnType::Double)
        return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
    return false;
}

QString describe(const QJsonValue &v) { return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)); }

QString nodeModules() { return QStringLiteral(MORENDA_SOURCE_DIR "/tests/tools/node_modules/mdb-reader"); }

} // namespace

class TestMdbWriter final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void passwordStorage_data();
    void passwordStorage();
    void passwordTestVector();
    void refusals_data();
    void refusals();
    void refusalKeepsExistingFile();
    void csvReading();
    void csvBlanks_data();
    void csvBlanks();
    void csvRefusals_data();
    void csvRefusals();
    void commandLine_data();
    void commandLine();
    void outputsNeverReplaced_data();
    void outputsNeverReplaced();
    void demoDatabase();

private:
    QJsonObject readWithMdbReader(const QString &path);
    void compareWithMdbReader(const QString &path, const Database &db);
    void compareWithMdbtools(const QString &path, const Database &db);
};

void TestMdbWriter::initTestCase()
{
    QVERIFY2(QFileInfo::exists(nodeModules()),
             "mdb-reader is missing: run npm install --prefix tests/tools (scripts/test.sh does it)");
    QVERIFY2(QFileInfo::exists(toolPath()), "morenda-mkdb is not built");
}

QJsonObject TestMdbWriter::readWithMdbReader(const QString &path)
{
    const Run r = run(u"node"_s, {QStringLiteral(MORENDA_SOURCE_DIR "/tests/tools/dumpmdb.mjs"), path});
    if (r.exitCode != 0) {
        qWarning("%s", r.err.constData());
        return {};
    }
    return QJsonDocument::fromJson(r.out).object();
}

void TestMdbWriter::compareWithMdbReader(const QString &path, const Database &db)
{
    const QJsonObject dump = readWithMdbReader(path);
    QVERIFY2(!dump.isEmpty(), "mdb-reader refused the file");
    const QJsonArray tables = dump[u"tables"_s].toArray();
    QCOMPARE(tables.size(), db.tables.size());
    for (qsizetype t = 0; t < db.tables.size(); ++t) {
        const Table &want = db.tables[t];
        const QJsonObject got = tables[t].toObject();
        QCOMPARE(got[u"name"_s].toString(), want.name);
        QCOMPARE(got[u"rowCount"_s].toInt(), want.rows.size());
        const QJsonArray columns = got[u"columns"_s].toArray();
        QCOMPARE(columns.size(), want.columns.size());
        for (qsizetype c = 0; c < want.columns.size(); ++c) {
            const QJsonObject col = columns[c].toObject();
            QCOMPARE(col[u"name"_s].toString(), want.columns[c].name);
            QCOMPARE(col[u"type"_s].toString(), readerType(want.columns[c].type));
            if (want.columns[c].type == ColumnType::Text)
                QCOMPARE(col[u"size"_s].toInt(), 2 * want.columns[c].textLength);
        }
        const QJsonArray rows = got[u"rows"_s].toArray();
        QCOMPARE(rows.size(), want.rows.size());
        for (qsizetype r = 0; r < want.rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            for (qsizetype c = 0; c < want.columns.size(); ++c) {
                const QJsonValue expected = expectedValue(want.columns[c], want.rows[r][c]);
                QVERIFY2(row[c] == expected, qPrintable(u"%1 row %2 column %3: read %4, wrote %5"_s.arg(want.name).arg(r + 1)
                                                           .arg(want.columns[c].name, describe(row[c]), describe(expected))));
            }
        }
    }
}

void TestMdbWriter::compareWithMdbtools(const QString &path, const Database &db)
{
    const Run list = run(u"mdb-tables"_s, {u"-1"_s, path});
    QCOMPARE(list.exitCode, 0);
    QCOMPARE(list.err, QByteArray());
    QStringList names;
    for (const Table &t : db.tables)
        names << t.name;
    QCOMPARE(QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts), names);

    const Run schema = run(u"mdb-schema"_s, {path});
    QCOMPARE(schema.exitCode, 0);
    const QString schemaText = QString::fromUtf8(schema.out);
    for (const Table &t : db.tables) {
        for (const Column &c : t.columns) {
            if (mdbtoolsType(c).isEmpty())
                continue;
            const QString line = u"[%1]\t\t\t%2"_s.arg(c.name, mdbtoolsType(c));
            QVERIFY2(schemaText.contains(line), qPrintable(t.name + u": no "_s + line));
        }
    }

    // mdb-json leaves NULL values out, and with them empty texts (it cannot tell the two apart).
    for (const Table &t : db.tables) {
        const Run json = run(u"mdb-json"_s, {path, t.name});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.err, QByteArray());
        const QList<QByteArray> lines = json.out.split('\n');
        QCOMPARE(lines.size() - 1, t.rows.size()); // the last line ends with a newline
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            QJsonParseError parseError;
            const QJsonObject got = QJsonDocument::fromJson(lines[r], &parseError).object();
            QVERIFY2(parseError.error == QJsonParseError::NoError, lines[r].constData());
            for (qsizetype c = 0; c < t.columns.size(); ++c) {
                const Column &col = t.columns[c];
                if (mdbtoolsType(col).isEmpty())
                    continue;
                const QJsonValue want = expectedValue(col, t.rows[r][c]);
                const QJsonValue have = got.value(col.name);
                const QString where = u"%1 row %2 column %3: read %4, wrote %5"_s.arg(t.name).arg(r + 1).arg(col.name, describe(have), describe(want));
                if (want.isNull() || want == QJsonValue(QString()))
                    QVERIFY2(have.isUndefined(), qPrintable(where));
                else if (want.isString())
                    QVERIFY2(have == want, qPrintable(where));
                else
                    QVERIFY2(have.isDouble() && sameNumber(have.toDouble(), want.toDouble(), col.type), qPrintable(where));
            }
        }
    }
}

void TestMdbWriter::roundTrip_data()
{
    QTest::addColumn<Database>("db");

    const QVariant null;
    Database everyType;
    everyType.tables = {Table{u"Typy"_s,
                              {{u"Text"_s, ColumnType::Text, 50},
                               {u"Long"_s, ColumnType::Long},
                               {u"Integer"_s, ColumnType::Integer},
                               {u"Byte"_s, ColumnType::Byte},
                               {u"Double"_s, ColumnType::Double},
                               {u"Single"_s, ColumnType::Single}},
                              {{u"60"_s, 2, 3, 4, 9.6, 10.2},
                               {u"najmenšie"_s, std::numeric_limits<qint32>::min(), -32768, 0, -1e308, -3.4e38},
                               {u"najväčšie"_s, std::numeric_limits<qint32>::max(), 32767, 255, 1e308, 3.4e38},
                               {u"drobné"_s, -1, -1, 1, 5e-324, 1e-45},
                               {null, null, null, null, null, null},
                               {u"text, s \"úvodzovkami\"; a čiarkou"_s, 0, 0, 0, 0.0, 0.0},
                               {QString(50, QChar(0x010C)), 7, null, 200, 3.52, 35.2}}}};
    QTest::newRow("every type, its limits and NULL") << everyType;

    Database moreTypes;
    const QDateTime noon(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC);
    moreTypes.tables = {Table{u"Ďalšie"_s,
                              {{u"Peniaze"_s, ColumnType::Currency},
                               {u"Áno"_s, ColumnType::YesNo},
                               {u"Dátum"_s, ColumnType::DateTime},
                               {u"Poznámka"_s, ColumnType::Memo},
                               {u"Presne"_s, ColumnType::Decimal}},
                              {{12.34, true, noon, u"dlhá poznámka o behu na 60 m, ktorá sa do textu nezmestí"_s, 10.25},
                               {-0.5, false, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC), QString(), -1.5},
                               {null, false, null, null, 123456789012.34}}}};
    QTest::newRow("currency, yes/no, date, memo and decimal") << moreTypes;

    Database slovak;
    slovak.tables = {Table{u"Žiaci ôsmeho ročníka"_s,
                           {{u"Priezvisko a meno"_s, ColumnType::Text, 255}, {u"Výška v cm"_s, ColumnType::Integer}},
                           {{u"Ľubomír Šťastný"_s, 152}, {u"Dáša Ňuňuková-Čierna"_s, null}, {u"ÄäÔô ŕĺ"_s, 140}, {QString(), 1}}},
                     MdbWriter::limitTable(u"LimityPiataci"_s, {{u"HodKriketkou"_s, 1, 35.0, 99.9}, {u"60"_s, 2, 9.6, 10.2}}),
                     MdbWriter::passwordTable({{u"telocvik"_s}, {null}}),
                     MdbWriter::limitTable(u"Prázdna"_s, {})};
    QTest::newRow("Slovak names and texts, an empty table, an empty text") << slovak;

    QList<Column> wide;
    QVariantList wideRow, wideNulls;
    for (int i = 0; i < 10; ++i) {
        wide.append({u"Stĺpec%1"_s.arg(i), i % 2 ? ColumnType::Long : ColumnType::Text, 20});
        wideRow.append(i % 2 ? QVariant(i) : QVariant(u"hodnota %1"_s.arg(i)));
        wideNulls.append(i == 9 || i == 2 ? null : wideRow.last());
    }
    Database tenColumns;
    tenColumns.tables = {Table{u"Desať"_s, wide, {wideRow, wideNulls}}};
    QTest::newRow("ten columns: a two-byte null mask") << tenColumns;

    for (const int count : {1000, 40000}) {
        QList<QVariantList> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append({u"riadok číslo %1"_s.arg(i), i, i % 7 ? QVariant(i / 8.0) : null, i % 5 ? QVariant(i - 20000.5) : null});
        Database many;
        many.tables = {MdbWriter::limitTable(u"Pred"_s, {{u"prvá"_s, 1, 1.0, 2.0}}),
                       MdbWriter::limitTable(u"Veľa"_s, rows),
                       MdbWriter::passwordTable({{u"po"_s}})};
        QTest::addRow("%d rows on %s", count, count > 30000 ? "more pages than an inline usage map covers" : "many pages") << many;
    }
}

void TestMdbWriter::roundTrip()
{
    QFETCH(Database, db);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"skuska.mdb"_s);
    QString error;
    QVERIFY2(MdbWriter::writeDatabase(db, path, &error), qPrintable(error));
    QCOMPARE(QFileInfo(path).size() % 4096, 0);
    if (QByteArray(QTest::currentDataTag()).contains("inline"))
        QVERIFY(QFileInfo(path).size() > 600 * 4096);
    compareWithMdbReader(path, db);
    if (QTest::currentTestFailed())
        return;
    compareWithMdbtools(path, db);
}

void TestMdbWriter::passwordStorage_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<double>("date");
    QTest::newRow("none") << QString() << 45000.5;
    QTest::newRow("plain") << u"tajne123"_s << 45000.5;
    QTest::newRow("Slovak letters") << u"Heslo_Čš1"_s << 45000.5;
    QTest::newRow("twenty characters, every mask byte in use") << u"Ľubo-Šťúr_2024-ôäé!"_s << 70000.75;
    QTest::newRow("demo") << u"morenda26"_s << 45000.5;
}

void TestMdbWriter::passwordStorage()
{
    QFETCH(QString, password);
    QFETCH(double, date);
    Database db;
    db.password = password;
    db.creationDate = date;
    db.tables = {MdbWriter::passwordTable({{u"telocvik"_s}})};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"heslo.mdb"_s);
    QString error;
    QVERIFY2(MdbWriter::writeDatabase(db, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const StoredPassword stored = decodePassword(file.readAll());
    QVERIFY(stored.ok);
    QCOMPARE(stored.password, password.isEmpty() ? QString() : password);
    QCOMPARE(stored.password.isNull(), password.isEmpty());

    const QJsonObject dump = readWithMdbReader(path);
    QVERIFY(!dump.isEmpty());
    if (password.isEmpty())
        QVERIFY(dump[u"password"_s].isNull());
    else
        QCOMPARE(dump[u"password"_s].toString(), password);
}

void TestMdbWriter::passwordTestVector()
{
    Database db;
    db.password = u"tajne123"_s;
    db.tables = {MdbWriter::passwordTable({})};
    const QByteArray image = MdbWriter::databaseImage(db);
    QCOMPARE(image.mid(0x42, 40).toHex(), QByteArray("3a548d37ffebf2fa6bf119e6e919b9609c3b7b363ddddfb1bf5b13430700b133fcce795b5a1a7c2a"));
    QCOMPARE(image.mid(0x72, 8).toHex(), QByteArray("124f4a947cc78566"));
    QCOMPARE(image.mid(0x3E, 4).toHex(), QByteArray("fb8abc4e")); // a clear key of 0, masked
    QCOMPARE(Jet4::headerKeyStream(), KeyStream); // the format module derives the stream itself
}

void TestMdbWriter::refusals_data()
{
    QTest::addColumn<Database>("db");
    QTest::addColumn<QString>("message");

    const auto one = [](const Table &t) {
        Database db;
        db.tables = {t};
        return db;
    };
    const auto single = [&](ColumnType type, const QVariant &v, int textLength = 50) {
        return one(Table{u"T"_s, {{u"Hodnota"_s, type, textLength}}, {{v}}});
    };
    QTest::newRow("duplicate column") << one(Table{u"T"_s, {{u"Od"_s, ColumnType::Double}, {u"od"_s, ColumnType::Long}}, {}})
                                      << u"column 'od' is there twice"_s;
    QTest::newRow("column name too long") << one(Table{u"T"_s, {{QString(65, u'x'), ColumnType::Long}}, {}})
                                          << u"is 65 characters long, more than 64"_s;
    QTest::newRow("table name too long") << one(Table{QString(65, u'š'), {{u"A"_s, ColumnType::Long}}, {}})
                                         << u"is 65 characters long, more than 64"_s;
    QTest::newRow("table name with a dot") << one(Table{u"Limity.5"_s, {{u"A"_s, ColumnType::Long}}, {}}) << u"contains '.'"_s;
    QTest::newRow("system table name") << one(Table{u"MSysACEs"_s, {{u"A"_s, ColumnType::Long}}, {}}) << u"begins with MSys"_s;
    QTest::newRow("no columns") << one(Table{u"T"_s, {}, {}}) << u"has no columns"_s;
    QTest::newRow("text length 256") << single(ColumnType::Text, u"a"_s, 256) << u"must be 1 to 255"_s;
    QTest::newRow("text longer than its column") << single(ColumnType::Text, QString(51, u'a')) << u"51 characters long, more than the column's 50"_s;
    QTest::newRow("text beginning with U+FEFF") << single(ColumnType::Text, QString(QChar(0xFEFF)) + u"x"_s) << u"U+FEFF"_s;
    QTest::newRow("long over range") << single(ColumnType::Long, qint64(1) << 31) << u"does not fit a long column"_s;
    QTest::newRow("integer over range") << single(ColumnType::Integer, 32768) << u"does not fit a integer column"_s;
    QTest::newRow("byte below range") << single(ColumnType::Byte, -1) << u"does not fit a byte column"_s;
    QTest::newRow("byte over range") << single(ColumnType::Byte, 256) << u"does not fit a byte column"_s;
    QTest::newRow("fraction in a long") << single(ColumnType::Long, 2.5) << u"'2.5' is not a whole number"_s;
    QTest::newRow("text in a long") << single(ColumnType::Long, u"dva"_s) << u"is not a whole number"_s;
    QTest::newRow("NaN in a double") << single(ColumnType::Double, std::nan("")) << u"is not a finite number"_s;
    QTest::newRow("single over range") << single(ColumnType::Single, 1e39) << u"does not fit a single column"_s;
    QTest::newRow("list in a text") << single(ColumnType::Text, QVariantList{1}) << u"cannot be stored as text"_s;
    QTest::newRow("row with too few values") << one(MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 1, 2.0, 3.0}, {u"60"_s, 2, 9.6}}))
                                             << u"row 2: 3 values, but the table has 4 columns"_s;
    Database twice;
    twice.tables = {MdbWriter::passwordTable({}), MdbWriter::passwordTable({})};
    QTest::newRow("the same table twice") << twice << u"table 'Password' is there twice"_s;
    Database longPassword;
    longPassword.tables = {MdbWriter::passwordTable({})};
    longPassword.password = QString(21, u'h');
    QTest::newRow("password of 21 characters") << longPassword << u"21 characters long, more than 20"_s;
    QList<Column> many;
    for (int i = 0; i < 256; ++i)
        many.append({u"S%1"_s.arg(i), ColumnType::Long});
    QTest::newRow("more than 255 columns") << one(Table{u"T"_s, many, {}}) << u"256 columns, more than 255"_s;
    QList<Column> texts;
    QVariantList fullRow;
    for (int i = 0; i < 9; ++i) {
        texts.append({u"T%1"_s.arg(i), ColumnType::Text, 255});
        fullRow.append(QString(255, QChar(0x017E)));
    }
    QTest::newRow("row larger than a page can hold") << one(Table{u"T"_s, texts, {fullRow}}) << u"more than the 4060 a row can hold"_s;
}

void TestMdbWriter::refusals()
{
    QFETCH(Database, db);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString error;
    QVERIFY(!MdbWriter::writeDatabase(db, dir.filePath(u"zle.mdb"_s), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(MdbWriter::databaseImage(db).isEmpty());
}

void TestMdbWriter::refusalKeepsExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"morenda.mdb"_s);
    Database good;
    good.tables = {MdbWriter::passwordTable({{u"telocvik"_s}})};
    QVERIFY(MdbWriter::writeDatabase(good, path));
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();

    Database bad = good;
    bad.tables.first().rows.append({QString(51, u'x')});
    QString error;
    QVERIFY(!MdbWriter::writeDatabase(bad, path, &error));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{u"morenda.mdb"_s});

    // Writing into a folder that does not exist fails with the reason and leaves nothing.
    QVERIFY(!MdbWriter::writeDatabase(good, dir.filePath(u"chyba/morenda.mdb"_s), &error));
    QVERIFY2(error.contains(u"chyba/morenda.mdb"_s), qPrintable(error));
}

void TestMdbWriter::csvReading()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"Žiaci.csv"_s);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF" "Meno:text(30), Poznámka:text,Rok : byte,Body:integer,Čas:double,Hod:single,Id:long\r\n"
               "Ľuboš,\"s čiarkou, \"\"úvodzovkami\"\"\r\na novým riadkom\",5,-12,10.2,35.25,1\r\n"
               ",\"\",,,,,\r\n"
               "\r\n"
               "Žofia,obyčajný,9,32767,1e-3,-0.5,-2147483648"); // no newline at the end
    file.close();

    Table table;
    QString error;
    QVERIFY2(MdbWriter::readCsvTable(csv, &table, &error), qPrintable(error));
    QCOMPARE(table.name, u"Žiaci"_s);
    QStringList types;
    for (const Column &c : table.columns)
        types << c.name + u':' + MdbWriter::typeName(c);
    QCOMPARE(types, (QStringList{u"Meno:text(30)"_s, u"Poznámka:text(255)"_s, u"Rok:byte"_s, u"Body:integer"_s,
                                 u"Čas:double"_s, u"Hod:single"_s, u"Id:long"_s}));
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows[0][1].toString(), u"s čiarkou, \"úvodzovkami\"\r\na novým riadkom"_s);
    QVERIFY(table.rows[1][0].isNull());
    QVERIFY(!table.rows[1][1].isNull());
    QCOMPARE(table.rows[1][1].toString(), QString());
    for (int c = 2; c < 7; ++c)
        QVERIFY(table.rows[1][c].isNull());

    // Through the tool: the same values come out of the independent reader, '' and NULL apart.
    const QString out = dir.filePath(u"ziaci.mdb"_s);
    const Run r = run(toolPath(), {u"-o"_s, out, csv});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject dump = readWithMdbReader(out);
    const QJsonArray rows = dump[u"tables"_s].toArray().at(0).toObject()[u"rows"_s].toArray();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toArray(), (QJsonArray{u"Ľuboš"_s, u"s čiarkou, \"úvodzovkami\"\r\na novým riadkom"_s, 5, -12, 10.2, 35.25, 1}));
    QCOMPARE(rows[1].toArray(), (QJsonArray{QJsonValue::Null, u""_s, QJsonValue::Null, QJsonValue::Null, QJsonValue::Null,
                                            QJsonValue::Null, QJsonValue::Null}));
    QCOMPARE(rows[2].toArray(), (QJsonArray{u"Žofia"_s, u"obyčajný"_s, 9, 32767, 0.001, -0.5, -2147483648.0}));
    QVERIFY(dump[u"password"_s].isNull());
}

void TestMdbWriter::csvBlanks_data()
{
    QTest::addColumn<QByteArray>("field"); // in the text column
    QTest::addColumn<QVariant>("value");
    QTest::newRow("trailing blank") << QByteArray("Beh 60m ") << QVariant(u"Beh 60m "_s);
    QTest::newRow("leading blank") << QByteArray(" Beh") << QVariant(u" Beh"_s);
    QTest::newRow("tab") << QByteArray("\tBeh") << QVariant(u"\tBeh"_s);
    QTest::newRow("blanks only: a text, not NULL") << QByteArray("   ") << QVariant(u"   "_s);
    QTest::newRow("empty: NULL") << QByteArray() << QVariant();
    QTest::newRow("quoted empty: an empty text") << QByteArray("\"\"") << QVariant(u""_s);
    QTest::newRow("quoted with blanks") << QByteArray("\" a \"") << QVariant(u" a "_s);
}

// Every character of an unquoted field is kept; only an empty one is NULL. A number may
// still stand between blanks.
void TestMdbWriter::csvBlanks()
{
    QFETCH(QByteArray, field);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"Medzery.csv"_s);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Text:text(20),Cislo:long\n" + field + ", 7 \n");
    file.close();

    Table table;
    QString error;
    QVERIFY2(MdbWriter::readCsvTable(csv, &table, &error), qPrintable(error));
    QCOMPARE(table.rows.size(), 1);
    QCOMPARE(table.rows[0][0].isNull(), value.isNull());
    QCOMPARE(table.rows[0][0].toString(), value.toString());
    QCOMPARE(table.rows[0][1].toLongLong(), 7);

    const QString out = dir.filePath(u"medzery.mdb"_s);
    const Run r = run(toolPath(), {u"-o"_s, out, csv});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray rows = readWithMdbReader(out)[u"tables"_s].toArray().at(0).toObject()[u"rows"_s].toArray();
    QCOMPARE(rows.at(0).toArray().at(0), value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString()));
}

void TestMdbWriter::csvRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // after "<file>:"
    QTest::addColumn<QString>("fileName");

    const QString csv = u"LimityPiataci.csv"_s;
    const QByteArray header = "Disciplina:text(5),Znamka:long,Od:double,Do:double\n";
    QTest::newRow("unknown type") << QByteArray("Disciplina:text,Znamka:number\n") << u"1: column 2 (Znamka): unknown type 'number'"_s << csv;
    QTest::newRow("text of length 0") << QByteArray("A:text(0)\n") << u"1: column 1 (A): unknown type 'text(0)'"_s << csv;
    QTest::newRow("no type") << QByteArray("Disciplina,Znamka:long\n") << u"1: column 1: 'Disciplina' has no type"_s << csv;
    QTest::newRow("duplicate column") << QByteArray("Od:double,Do:double,OD:long\n") << u"1: column 3: the column 'OD' is there twice"_s << csv;
    QTest::newRow("name too long") << QByteArray(65, 'n') + ":long\n" << u"1: column 1: the column name '"_s + QString(65, u'n') + u"' is 65 characters long"_s << csv;
    QTest::newRow("empty file") << QByteArray() << u" the file is empty"_s << csv;
    QTest::newRow("too few fields") << header + "60,1,0.0,9.5\n60,2,9.6\n" << u"3: 3 fields, but the first line names 4 columns"_s << csv;
    QTest::newRow("too many fields") << header + "60,1,0.0,9.5,1\n" << u"2: 5 fields, but the first line names 4 columns"_s << csv;
    QTest::newRow("decimal comma") << header + "60,2,\"9,6\",10.2\n" << u"2: column 3 (Od): '9,6' is not a number"_s << csv;
    QTest::newRow("fraction in a long") << header + "60,2.5,9.6,10.2\n" << u"2: column 2 (Znamka): '2.5' is not a whole number"_s << csv;
    QTest::newRow("long over range") << header + "60,2147483648,9.6,10.2\n" << u"2: column 2 (Znamka): '2147483648' does not fit a long column"_s << csv;
    QTest::newRow("text longer than its column") << header + "\"a\nb\",1,1,2\nSkokDoVysky,1,1,2\n"
                                                 << u"4: column 1 (Disciplina): the text is 11 characters long"_s << csv;
    QTest::newRow("line numbers after a quoted line break") << header + "\"a\nb\",1,1,2\n60,x,1,2\n" << u"4: column 2 (Znamka): 'x' is not a whole number"_s << csv;
    QTest::newRow("invalid UTF-8") << header + "6\xff" "0,1,1,2\n" << u"2: column 1 (Disciplina): not valid UTF-8"_s << csv;
    QTest::newRow("quote inside a field") << header + "6\"0,1,1,2\n" << u"2: not valid CSV"_s << csv;
    QTest::newRow("unclosed quote") << header + "60,1,1,2\n\"60,1,1,2\n" << u"3: a quoted field is not closed"_s << csv;
    QTest::newRow("table name with a dot") << QByteArray("A:long\n1\n") << u" the table name 'Limity.5' (the file's name) contains '.'"_s << u"Limity.5.csv"_s;
}

void TestMdbWriter::csvRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString csv = dir.filePath(fileName);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const QString out = dir.filePath(u"out.mdb"_s);
    const Run r = run(toolPath(), {u"-o"_s, out, csv});
    const QString err = QString::fromUtf8(r.err);
    QVERIFY(r.exitCode != 0);
    QVERIFY2(err.contains(csv + u':' + message), qPrintable(err));
    QVERIFY(!QFileInfo::exists(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QFileInfo(csv).fileName()});

    Table table;
    QString error;
    QVERIFY(!MdbWriter::readCsvTable(csv, &table, &error));
    QCOMPARE(error, err.trimmed().mid(u"morenda-mkdb: "_s.size()));
}

void TestMdbWriter::commandLine_data()
{
    QTest::addColumn<QStringList>("options"); // @DIR@ is the folder, @OUT@ the database, @CSV@ a good table
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("message");

    const QString pw = u"Tajné-Heslo7"_s;
    QTest::newRow("password on the command line") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password"_s, pw, u"@CSV@"_s} << 0 << pw << QString();
    QTest::newRow("password from a file") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password-file"_s, u"@DIR@/heslo.txt"_s, u"@CSV@"_s} << 0 << pw << QString();
    QTest::newRow("no password") << QStringList{u"-o"_s, u"@OUT@"_s, u"@CSV@"_s} << 0 << QString() << QString();
    QTest::newRow("password too long") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password"_s, pw + pw, u"@CSV@"_s} << 1 << QString() << u"24 characters long, more than 20"_s;
    QTest::newRow("both password options") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password"_s, pw, u"--password-file"_s, u"@DIR@/heslo.txt"_s, u"@CSV@"_s}
                                           << 1 << QString() << u"either --password or --password-file"_s;
    QTest::newRow("missing password file") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password-file"_s, u"@DIR@/nie.txt"_s, u"@CSV@"_s} << 1 << QString()
                                           << u"cannot read the password file @DIR@/nie.txt"_s;
    QTest::newRow("missing table file") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password"_s, pw, u"@DIR@/Chyba.csv"_s} << 1 << QString()
                                        << u"@DIR@/Chyba.csv: cannot read the file"_s;
    QTest::newRow("no table") << QStringList{u"-o"_s, u"@OUT@"_s, u"--password"_s, pw} << 1 << QString() << u"no table"_s;
    QTest::newRow("settings in the database's place")
        << QStringList{u"-o"_s, u"@OUT@"_s, u"--settings"_s, u"@OUT@"_s, u"--password"_s, pw, u"@CSV@"_s} << 1 << QString()
        << u"-o and --settings name the same file"_s;
    // No database holds a longer password, so settings with its digest would open none.
    QTest::newRow("password too long for the settings")
        << QStringList{u"--settings"_s, u"@DIR@/morenda.ini"_s, u"--password"_s, pw + pw} << 1 << QString()
        << u"24 characters long, more than 20"_s;
    QTest::newRow("unknown option") << QStringList{u"-o"_s, u"@OUT@"_s, u"--heslo"_s, pw, u"@CSV@"_s} << 1 << QString() << u"unknown option --heslo"_s;
}

void TestMdbWriter::commandLine()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, storedPassword);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString csv = writePasswordCsv(dir);
    QFile pwFile(dir.filePath(u"heslo.txt"_s));
    QVERIFY(pwFile.open(QIODevice::WriteOnly));
    pwFile.write(u"Tajné-Heslo7\r\n"_s.toUtf8());
    pwFile.close();

    const QString out = dir.filePath(u"out.mdb"_s);
    QStringList args;
    for (QString o : std::as_const(options))
        args << o.replace(u"@DIR@"_s, dir.path()).replace(u"@OUT@"_s, out).replace(u"@CSV@"_s, csv);
    const Run r = run(toolPath(), args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(!r.out.contains("Tajn") && !r.err.contains("Tajn"), "the password was printed");
    if (exitCode != 0) {
        QVERIFY2(QString::fromUtf8(r.err).contains(QString(message).replace(u"@DIR@"_s, dir.path())), r.err.constData());
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"morenda.ini"_s)));
        return;
    }
    QCOMPARE(r.err, QByteArray());
    QFile db(out);
    QVERIFY(db.open(QIODevice::ReadOnly));
    const StoredPassword stored = decodePassword(db.readAll());
    QVERIFY(stored.ok);
    QCOMPARE(stored.password, storedPassword);
}

void TestMdbWriter::outputsNeverReplaced_data()
{
    QTest::addColumn<QString>("option"); // -o or --settings
    QTest::addColumn<QString>("there");  // what stands at the output's name: fifo, folder, device, file
    QTest::addColumn<bool>("diskFull");  // no file of the tool may grow past 16 bytes
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString notAFile = u"it is a folder, FIFO or device, not a regular file"_s;
    for (const QString &option : {u"-o"_s, u"--settings"_s}) {
        const QString failed = u"the write failed"_s;
        QTest::addRow("%s onto a FIFO", qPrintable(option)) << option << u"fifo"_s << false << 1 << notAFile;
        QTest::addRow("%s onto a folder", qPrintable(option)) << option << u"folder"_s << false << 1 << notAFile;
        QTest::addRow("%s onto a device", qPrintable(option)) << option << u"device"_s << false << 1 << notAFile;
        QTest::addRow("%s over a file, the disk full", qPrintable(option))
            << option << u"file"_s << true << 1 << failed;
        QTest::addRow("%s over a file", qPrintable(option)) << option << u"file"_s << false << 0 << QString();
    }
    // As Windows' editors save UTF-8: the group is still the file's first line.
    QTest::newRow("--settings over a file with a byte order mark") << u"--settings"_s << u"marked file"_s << false << 0
                                                                  << QString();
}

void TestMdbWriter::outputsNeverReplaced()
{
    QFETCH(QString, option);
    QFETCH(QString, there);
    QFETCH(bool, diskFull);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString csv = writePasswordCsv(dir);
    const QString target = dir.filePath(u"vystup"_s);
    const QByteArray native = QFile::encodeName(target);
    // The settings of a school: the database's group, then the school's own, which --settings
    // keeps as it is.
    const QByteArray before = QByteArray(there == u"marked file" ? "\xEF\xBB\xBF" : "")
                              + "[database]\r\nuser=admin\r\npassword=stare\r\n\r\n[school]\r\nname=\"Z\xC5\xA0 "
                                "Mierov\xC3\xA1\"\r\n";
    if (there == u"fifo") {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (there == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"vystup"_s));
    } else if (there == u"device") {
        // A null device of its own, so that a fault of the tool replaces nothing of the system's.
        if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no right to make a device node here");
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    struct stat was {};
    QCOMPARE(::lstat(native.constData(), &was), 0);

    QStringList args{option, target, u"--password"_s, u"heslo"_s};
    if (option == u"-o")
        args << csv;
    const Run r = run(toolPath(), args, diskFull ? std::function<void()>([] {
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    }) : std::function<void()>());
    QCOMPARE(r.exitCode, exitCode);
    // Nothing beside it either: no temporary file left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"Password.csv"_s, u"vystup"_s}));
    struct stat is {};
    QCOMPARE(::lstat(native.constData(), &is), 0);
    if (exitCode == 0) {
        QVERIFY(S_ISREG(is.st_mode));
        if (option == u"--settings") {
            QCOMPARE(is.st_mode & 0777, mode_t(0600));
            QSettings settings(target, QSettings::IniFormat);
            QVERIFY(PasswordDigest::matches(settings.value(u"database/password"_s).toString(), u"heslo"_s));
            QCOMPARE(settings.value(u"database/user"_s).toString(), u"admin"_s);
            QCOMPARE(settings.value(u"school/name"_s).toString(), u"ZŠ Mierová"_s);
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            QVERIFY(bytes.endsWith("\r\n\r\n[school]\r\nname=\"Z\xC5\xA0 Mierov\xC3\xA1\"\r\n"));
            // Only the two lines of [database] changed, in the group where they were.
            QVERIFY(bytes.startsWith(before.first(before.indexOf("user="))));
            QCOMPARE(bytes.count("[database]"), 1);
            QVERIFY(!bytes.contains("stare"));
        }
        return;
    }
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QCOMPARE(is.st_mode & S_IFMT, was.st_mode & S_IFMT);
    QCOMPARE(is.st_ino, was.st_ino);
    if (there == u"file") {
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
    }
}

void TestMdbWriter::demoDatabase()
{
    const QString path = QStringLiteral(MORENDA_BIN_DIR "/morenda.mdb");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), "the demo database is not built");
    const StoredPassword stored = decodePassword(file.readAll());
    QVERIFY(stored.ok);
    QCOMPARE(stored.password, u"morenda26"_s);

    // The settings file opens it, yet holds no password in the clear.
    QFile ini(QStringLiteral(MORENDA_BIN_DIR "/morenda.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("morenda26"));
    QCOMPARE(ini.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const DbSettings settings = DbSettings::load(QStringLiteral(MORENDA_BIN_DIR));
    QCOMPARE(settings.user, u"admin"_s);
    QVERIFY(PasswordDigest::isDigest(settings.password));
    QVERIFY(PasswordDigest::matches(settings.password, stored.password));

    const QJsonObject dump = readWithMdbReader(path);
    QCOMPARE(dump[u"password"_s].toString(), u"morenda26"_s);
    const QJsonArray tables = dump[u"tables"_s].toArray();
    QStringList names;
    for (const QJsonValue &t : tables)
        names << t[u"name"_s].toString();
    const QStringList years{u"LimityPiataci"_s, u"LimitySiestaci"_s, u"LimitySiedmaci"_s, u"LimityOsmaci"_s, u"LimityDeviataci"_s};
    QCOMPARE(names, years + QStringList{u"Password"_s});
    QCOMPARE(tables[5][u"rows"_s].toArray(), (QJsonArray{QJsonArray{u"telocvik"_s}}));
    QCOMPARE(run(u"mdb-tables"_s, {u"-1"_s, path}).out, (years + QStringList{u"Password"_s, QString()}).join(u'\n').toUtf8());

    // Step a teacher types, and whether a smaller performance is the better one.
    struct Discipline { QString code; double step; bool lessIsBetter; };
    const QList<Discipline> disciplines{
        {u"60"_s, 0.1, true}, {u"100"_s, 0.1, true}, {u"1000"_s, 0.01, true}, {u"4x10"_s, 0.1, true},
        {u"HodKriketkou"_s, 0.1, false}, {u"HodMedicinb"_s, 1, false}, {u"SkokZMiesta"_s, 1, false},
        {u"SkokDoDialky"_s, 1, false}, {u"LahSed"_s, 1, false}, {u"PipTest"_s, 1, false},
        {u"VrhGulou"_s, 0.1, false}, {u"SkokDoVysky"_s, 1, false}};
    QHash<QString, QList<double>> previousBounds; // per code: the bounds between marks, the year before
    for (int y = 0; y < years.size(); ++y) {
        const QJsonObject table = tables[y].toObject();
        QStringList columns;
        for (const QJsonValue &c : table[u"columns"_s].toArray())
            columns << c[u"name"_s].toString() + u':' + c[u"type"_s].toString();
        QCOMPARE(columns, (QStringList{u"Disciplina:text"_s, u"Znamka:long"_s, u"Od:double"_s, u"Do:double"_s}));
        QHash<QString, QMap<double, QPair<int, double>>> byCode; // Od -> (mark, Do)
        for (const QJsonValue &row : table[u"rows"_s].toArray())
            byCode[row[0].toString()].insert(row[2].toDouble(), {row[1].toInt(), row[3].toDouble()});
        QCOMPARE(byCode.size(), disciplines.size());
        for (const Discipline &d : disciplines) {
            const QString where = years[y] + u' ' + d.code;
            const auto &ranges = byCode.value(d.code);
            QVERIFY2(ranges.size() == 5, qPrintable(where));
            QList<int> marks;
            QList<double> bounds;
            double lastDo = -1;
            for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
                marks << it->first;
                QVERIFY2(it.key() <= it->second, qPrintable(where));
                if (lastDo >= 0) {
                    QVERIFY2(std::fabs(it.key() - lastDo - d.step) < 1e-9 || (d.code == u"1000"_s && std::fabs(it.key() - std::floor(lastDo) - 1) < 1e-9),
                             qPrintable(u"%1: %2 after %3"_s.arg(where).arg(it.key()).arg(lastDo)));
                    bounds << it.key();
                }
                if (d.step == 1)
                    QVERIFY2(it.key() == std::trunc(it.key()) && it->second == std::trunc(it->second), qPrintable(where));
                lastDo = it->second;
            }
            QCOMPARE(marks, d.lessIsBetter ? (QList<int>{1, 2, 3, 4, 5}) : (QList<int>{5, 4, 3, 2, 1}));
            if (y > 0) {
                const QList<double> before = previousBounds.value(d.code);
                for (int i = 0; i < 4; ++i)
                    QVERIFY2(d.lessIsBetter ? bounds[i] < before[i] : bounds[i] > before[i], qPrintable(where + u" is not harder"_s));
            }
            previousBounds.insert(d.code, bounds);
        }
    }
}

QTEST_GUILESS_MAIN(TestMdbWriter)
#include "tst_mdbwriter.moc"
