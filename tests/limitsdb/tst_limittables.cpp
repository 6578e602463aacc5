#include "limitsdb/adodb.h"
#include "limitsdb/limittables.h"
#include "tools/mkdb/fixtures.h"
#include "texts/texttable.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using MdbWriter::Column;
using MdbWriter::ColumnType;

namespace {

const QVariant kNull;

// Znamka as a number with fraction, for the rounding rule.
MdbWriter::Table fractionalMarks(const QString &name, QList<QVariantList> rows)
{
    return MdbWriter::Table{name,
                            {Column{u"Disciplina"_s, ColumnType::Text, 50}, Column{u"Znamka"_s, ColumnType::Double},
                             Column{u"Od"_s, ColumnType::Double}, Column{u"Do"_s, ColumnType::Double}},
                            std::move(rows)};
}

} // namespace

class TestLimitTables final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void disciplineCodes_data();
    void disciplineCodes();
    void limitTableNames();
    void performanceTexts_data();
    void performanceTexts();
    void lookupMark_data();
    void lookupMark();
    void queryText();
    void queryFailsWithoutNoise();
    void passwordTable();
    void limitColumns_data();
    void limitColumns();
    void missingTable();

private:
    QTemporaryDir m_dir;
    Adodb::Connection m_conn;
};

void TestLimitTables::initTestCase()
{
    MdbWriter::Database db;
    db.password = u"tajne1234"_s;
    db.tables = {
        MdbWriter::limitTable(u"LimityPiataci"_s,
                              {
                                  {u"60"_s, 1, 0.0, 9.5},
                                  {u"60"_s, 2, 9.6, 10.2},
                                  {u"60"_s, 3, 10.3, 11.0},
                                  // 10.2 read as 10 would land in the first of these
                                  {u"100"_s, 5, 9.0, 10.1},
                                  {u"100"_s, 2, 9.6, 10.2},
                                  {u"1000"_s, 2, 3.0, 4.0},
                                  {u"1000"_s, 4, 3.5, 5.0}, // overlaps the row before
                                  {u"4x10"_s, 2, 11.0, 12.0},
                                  {u"SkokDoDialky"_s, 3, 300.0, 350.0},
                                  {u"LahSed"_s, 1, 40.0, 60.0},
                                  {u"VrhGulou"_s, 2, 6.0, 7.5},
                                  {u"PipTest"_s, kNull, 0.0, 100.0},
                                  {u"Vlastna"_s, 4, kNull, 3.0},
                              }),
        fractionalMarks(u"LimitySiestaci"_s,
                        {
                            {u"60"_s, 2.5, 0.0, 10.0},
                            {u"100"_s, 3.5, 0.0, 10.0},
                            {u"1000"_s, 255.4, 0.0, 10.0},
                            {u"4x10"_s, 255.5, 0.0, 10.0},
                            {u"HodKriketkou"_s, -0.6, 0.0, 10.0},
                        }),
        MdbWriter::Table{u"LimitySiedmaci"_s,
                         {Column{u"Disciplina"_s, ColumnType::Text, 50}, Column{u"Mark"_s, ColumnType::Long},
                          Column{u"Od"_s, ColumnType::Double}, Column{u"Do"_s, ColumnType::Double}},
                         {{u"60"_s, 2, 0.0, 20.0}}},
        MdbWriter::Table{u"LimityDeviataci"_s,
                         {Column{u"Disciplina"_s, ColumnType::Text, 50}, Column{u"Znamka"_s, ColumnType::Long},
                          Column{u"Low"_s, ColumnType::Double}, Column{u"High"_s, ColumnType::Double}},
                         {{u"60"_s, 2, 0.0, 20.0}}},
        MdbWriter::limitTable(u"LimityOsmaci"_s, {}),
        MdbWriter::passwordTable({{u"heslo1"_s}, {kNull}, {u"žiak2"_s}}),
    };
    QString error;
    QVERIFY2(MdbWriter::writeDatabase(db, m_dir.filePath(u"morenda.mdb"_s), &error), qPrintable(error));
    QVERIFY(m_conn.Open(u"Driver={Microsoft Access Driver (*.mdb)};dbq="_s + m_dir.filePath(u"morenda.mdb"_s),
                        u"admin"_s, u"tajne1234"_s));
}

void TestLimitTables::disciplineCodes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("titleBack");
    QTest::newRow("60m") << LoadText(101) << u"60"_s << LoadText(101);
    QTest::newRow("shuttle run") << u"Člnkový beh 4x10m"_s << u"4x10"_s << u"Člnkový beh 4x10m"_s;
    QTest::newRow("shuttle run, second form") << u"Clnkový beh 4x10m"_s << u"4x10"_s << u"Člnkový beh 4x10m"_s;
    QTest::newRow("long jump, second form") << u"Skok do dialky"_s << u"SkokDoDialky"_s << u"Skok do diaľky"_s;
    QTest::newRow("sit-ups, second form") << u"Lah - sed"_s << u"LahSed"_s << u"Ľah - sed"_s;
    QTest::newRow("shot put, second form") << u"Vrh gulou"_s << u"VrhGulou"_s << u"Vrh guľou"_s;
    QTest::newRow("high jump") << u"Skok do výšky"_s << u"SkokDoVysky"_s << u"Skok do výšky"_s;
    QTest::newRow("case counts") << u"60M"_s << u"60M"_s << u"60M"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("code added by hand") << u"Beh 3000m"_s << u"Beh 3000m"_s << u"Beh 3000m"_s;
}

void TestLimitTables::disciplineCodes()
{
    QFETCH(QString, title);
    QFETCH(QString, code);
    QFETCH(QString, titleBack);
    QCOMPARE(LimitsDb::DisciplineCode(title), code);
    QCOMPARE(LimitsDb::DisciplineTitle(code), titleBack);
}

void TestLimitTables::limitTableNames()
{
    QCOMPARE(LimitsDb::LimitTableName(4), QString());
    QCOMPARE(LimitsDb::LimitTableName(5), u"LimityPiataci"_s);
    QCOMPARE(LimitsDb::LimitTableName(7), u"LimitySiedmaci"_s);
    QCOMPARE(LimitsDb::LimitTableName(9), u"LimityDeviataci"_s);
    QCOMPARE(LimitsDb::LimitTableName(10), QString());
}

void TestLimitTables::performanceTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 10.2 << u"10.2"_s;
    QTest::newRow("whole") << 255.0 << u"255"_s;
    QTest::newRow("minutes") << 3.52 << u"3.52"_s;
    QTest::newRow("no grouping") << 12345.5 << u"12345.5"_s;
    QTest::newRow("fifteen digits") << 1.0 / 3.0 << u"0.333333333333333"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("small, no exponent") << 0.00001 << u"0.00001"_s;
}

void TestLimitTables::performanceTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(LimitsDb::performanceText(value), text);
}

void TestLimitTables::lookupMark_data()
{
    QTest::addColumn<QString>("discipline");
    QTest::addColumn<QString>("year");
    QTest::addColumn<double>("performance");
    QTest::addColumn<int>("mark"); // -1: the lookup fails

    QTest::newRow("lower bound inclusive") << u"60m"_s << u"5"_s << 9.6 << 2;
    QTest::newRow("upper bound inclusive") << u"60m"_s << u"5"_s << 10.2 << 2;
    QTest::newRow("inside a row") << u"60m"_s << u"5"_s << 10.5 << 3;
    QTest::newRow("between two rows") << u"60m"_s << u"5"_s << 10.25 << 0;
    QTest::newRow("above every row") << u"60m"_s << u"5"_s << 30.0 << 0;
    QTest::newRow("decimal point read the same in every locale") << u"100m"_s << u"5"_s << 10.2 << 2;
    QTest::newRow("first of two overlapping rows wins") << u"1000m"_s << u"5"_s << 3.7 << 2;
    QTest::newRow("shuttle run") << u"Člnkový beh 4x10m"_s << u"5"_s << 11.5 << 2;
    QTest::newRow("shuttle run, second form") << u"Clnkový beh 4x10m"_s << u"5"_s << 11.5 << 2;
    QTest::newRow("long jump, second form") << u"Skok do dialky"_s << u"5"_s << 320.0 << 3;
    QTest::newRow("sit-ups, second form") << u"Lah - sed"_s << u"5"_s << 50.0 << 1;
    QTest::newRow("shot put, second form") << u"Vrh gulou"_s << u"5"_s << 7.0 << 2;
    QTest::newRow("no discipline: no mark, no error") << QString() << u"5"_s << 10.0 << 0;
    QTest::newRow("a null lower bound matches nothing") << u"Vlastna"_s << u"5"_s << 1.0 << 0;
    QTest::newRow("null mark") << u"Píp test"_s << u"5"_s << 50.0 << -1;
    QTest::newRow("year 10") << u"60m"_s << u"10"_s << 10.0 << -1;
    QTest::newRow("year with a blank") << u"60m"_s << u" 5"_s << 10.0 << -1;
    QTest::newRow("year with a zero") << u"60m"_s << u"05"_s << 10.0 << -1;
    QTest::newRow("year with a dot") << u"60m"_s << u"5."_s << 10.0 << -1;
    QTest::newRow("no year") << u"60m"_s << QString() << 10.0 << -1;
    QTest::newRow("half rounds down to even") << u"60m"_s << u"6"_s << 1.0 << 2;
    QTest::newRow("half rounds up to even") << u"100m"_s << u"6"_s << 1.0 << 4;
    QTest::newRow("fraction to the nearest") << u"1000m"_s << u"6"_s << 1.0 << 255;
    QTest::newRow("above 255") << u"Člnkový beh 4x10m"_s << u"6"_s << 1.0 << -1;
    QTest::newRow("below 0") << u"Hod Kriketkou"_s << u"6"_s << 1.0 << -1;
    QTest::newRow("table without Znamka") << u"60m"_s << u"7"_s << 10.0 << -1;
    QTest::newRow("empty table: no mark") << u"60m"_s << u"8"_s << 10.0 << 0;
    QTest::newRow("table without Od and Do") << u"60m"_s << u"9"_s << 10.0 << -1;
}

void TestLimitTables::lookupMark()
{
    QFETCH(QString, discipline);
    QFETCH(QString, year);
    QFETCH(double, performance);
    QFETCH(int, mark);

    QString sql;
    const Adodb::Result<quint8> found = LimitsDb::LookupMark(m_conn, discipline, year, performance, sql);
    if (mark < 0) {
        QVERIFY2(!found, qPrintable(sql));
        QVERIFY(found.failure().number != 0);
        QVERIFY(!found.failure().description.isEmpty());
    } else {
        QVERIFY2(found, qPrintable(found ? QString() : found.failure().description));
        QCOMPARE(int(*found), mark);
    }
}

void TestLimitTables::queryText()
{
    QString sql;
    LimitsDb::LookupMark(m_conn, u"60m"_s, u"5"_s, 10.2, sql);
    QCOMPARE(sql, u"SELECT * FROM LimityPiataci WHERE Disciplina = '60' and Od <=10.2 and Do >=10.2"_s);
    LimitsDb::LookupMark(m_conn, u"Clnkový beh 4x10m"_s, u"9"_s, 12.0, sql);
    QCOMPARE(sql, u"SELECT * FROM LimityDeviataci WHERE Disciplina = '4x10' and Od <=12 and Do >=12"_s);
    LimitsDb::LookupMark(m_conn, u"x' or 'a'='a"_s, u"05"_s, 3.52, sql);
    QCOMPARE(sql, u"SELECT * FROM  WHERE Disciplina = '' and Od <=3.52 and Do >=3.52"_s);
}

// The engine's complaints stay out of the program's stderr.
void TestLimitTables::queryFailsWithoutNoise()
{
    std::fflush(stderr);
    std::FILE *capture = std::tmpfile();
    QVERIFY(capture);
    const int saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
    QString sql;
    const bool emptyTableName = !LimitsDb::LookupMark(m_conn, u"60m"_s, QString(), 1.0, sql);
    Adodb::Recordset syntax;
    const bool badSyntax = !syntax.Open(u"SELECT FROM WHERE ((("_s, m_conn);
    const bool sound = LimitsDb::LookupMark(m_conn, u"60m"_s, u"5"_s, 10.0, sql).hasValue();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    const long written = std::ftell(capture);
    std::fclose(capture);
    QVERIFY(emptyTableName);
    QVERIFY(badSyntax);
    QCOMPARE(syntax.State(), int(Adodb::adStateClosed));
    QVERIFY(syntax.lastError().number != 0);
    QVERIFY(sound);
    QCOMPARE(written, 0L);
}

void TestLimitTables::passwordTable()
{
    QString sql;
    const std::unique_ptr<Adodb::Recordset> rs = LimitsDb::FindPassword(m_conn, sql);
    QCOMPARE(sql, u"SELECT * FROM Password"_s);
    QCOMPARE(rs->State(), int(Adodb::adStateOpen));
    QList<QVariant> seen;
    for (; !rs->Eof(); rs->MoveNext())
        seen.append(rs->Fields(u"HeslaProgram"_s).value());
    QCOMPARE(seen, (QList<QVariant>{u"heslo1"_s, kNull, u"žiak2"_s}));
    QVERIFY(!rs->Fields(u"HeslaProgram"_s)); // past the end: no value
}

void TestLimitTables::limitColumns_data()
{
    const bool slovak = QLocale::system().decimalPoint() == u',';
    const QString sep = slovak ? u","_s : u"."_s;

    QTest::addColumn<int>("year");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstLines"); // the first line of each column, joined by "|"

    QTest::newRow("from the first row, code shown as title")
        << 5 << 0 << 13 << (u"60m|1|0|9"_s + sep + u"5"_s);
    QTest::newRow("numbers in the user's format") << 5 << 1 << 12 << (u"60m|2|9"_s + sep + u"6|10"_s + sep + u"2"_s);
    QTest::newRow("from the fourth row") << 5 << 3 << 10 << (u"100m|5|9|10"_s + sep + u"1"_s);
    QTest::newRow("null field as an empty line, unknown code as stored")
        << 5 << 12 << 1 << u"Vlastna|4||3"_s;
    QTest::newRow("skip equal to the row count") << 5 << 13 << 0 << QString();
    QTest::newRow("skip past the end") << 5 << 30 << 0 << QString();
    QTest::newRow("empty table") << 8 << 0 << 0 << QString();
}

void TestLimitTables::limitColumns()
{
    QFETCH(int, year);
    QFETCH(int, skip);
    QFETCH(int, rows);
    QFETCH(QString, firstLines);

    QString sql;
    const auto columns = LimitsDb::limitColumns(m_conn, quint8(year), skip, sql);
    QVERIFY2(columns, qPrintable(columns ? QString() : columns.failure().description));
    QCOMPARE(sql, u"SELECT * FROM "_s + LimitsDb::LimitTableName(quint8(year)) + u' ');
    QStringList first;
    for (const QString &column : *columns) {
        QCOMPARE(column.count(u"\r\n"_s), rows);
        QVERIFY(rows == 0 ? column.isEmpty() : column.endsWith(u"\r\n"_s));
        first.append(column.section(u"\r\n"_s, 0, 0));
    }
    if (rows > 0)
        QCOMPARE(first.join(u'|'), firstLines);
}

void TestLimitTables::missingTable()
{
    Adodb::Connection conn;
    MdbWriter::Database db;
    db.tables = {MdbWriter::passwordTable({{u"heslo"_s}})};
    QTemporaryDir dir;
    QVERIFY(MdbWriter::writeDatabase(db, dir.filePath(u"m.mdb"_s)));
    QVERIFY(conn.Open(u"dbq="_s + dir.filePath(u"m.mdb"_s), u"admin"_s, QString()));
    QString sql;
    const Adodb::Result<std::array<QString, 4>> columns = LimitsDb::limitColumns(conn, 6, 0, sql);
    QVERIFY(!columns);
    QCOMPARE(columns.failure().number, Adodb::ErrorNumber::NoSuchTable);
    QCOMPARE(sql, u"SELECT * FROM LimitySiestaci "_s);
    const Adodb::Result<quint8> mark = LimitsDb::LookupMark(conn, u"60m"_s, u"6"_s, 10.0, sql);
    QVERIFY(!mark);
    QCOMPARE(mark.failure().number, Adodb::ErrorNumber::NoSuchTable);
}

QTEST_APPLESS_MAIN(TestLimitTables)
#include "tst_limittables.moc"
