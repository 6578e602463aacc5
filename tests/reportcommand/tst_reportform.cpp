/*
 * Compares CSV quoting, the capitals of pupils' names and the parsing of report arguments with
 * fixed expectations, by direct calls in the test's own process. Qt Test runs a slot once for each
 * row that the slot of the same name ending in _data adds, while csvLines has no table and runs
 * once. The rows share no state, so a new case is just a new row.
 */
#include <QTest>

#include "report/csv.h"
#include "reportcommand/options.h"
#include "report/pupilnames.h"

using namespace Qt::StringLiterals;

// The form the reports share: CSV fields, names as written, the command line.
class TestReportForm final : public QObject
{
    Q_OBJECT

private slots:
    void csvField_data();
    void csvField();
    void csvLines();
    void displayName_data();
    void displayName();
    void options_data();
    void options();
};

// The expected side is UTF-8 bytes: "Š" becomes C5 A0. Only a semicolon, a quote, CR or LF brings
// quotes around a field here.
void TestReportForm::csvField_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << u"Šimko"_s << QByteArray("\xC5\xA0imko");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("comma and blank stay bare") << u"a, b"_s << QByteArray("a, b");
    QTest::newRow("semicolon") << u"jo;ana"_s << QByteArray("\"jo;ana\"");
    QTest::newRow("quote doubled") << u"a\"b"_s << QByteArray("\"a\"\"b\"");
    QTest::newRow("line feed") << u"a\nb"_s << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << u"a\rb"_s << QByteArray("\"a\rb\"");
}

void TestReportForm::csvField()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, field);
    QCOMPARE(Csv::field(value), field);
}

// The byte order mark is there before the first line and must not come again with later ones.
// Reading bytes() midway must leave the writer usable.
void TestReportForm::csvLines()
{
    Csv::Writer csv;
    QCOMPARE(csv.bytes(), QByteArray("\xEF\xBB\xBF"));
    csv.addLine({u"a"_s, QString(), u"c;d"_s});
    csv.addLine({u"e"_s});
    // The literal is split because a hex escape takes in every hex digit after it: joined up, the
    // "a" would become part of \xBF.
    QCOMPARE(csv.bytes(), QByteArray("\xEF\xBB\xBF"
                                     "a;;\"c;d\"\r\ne\r\n"));
}

// A capital is due at the start and after a blank or hyphen; the other letters stay, so the "D" of
// "mcDonald" survives.
void TestReportForm::displayName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hyphenated") << u"ďurček-nováková"_s << u"Ďurček-Nováková"_s;
    QTest::newRow("two parts") << u"anna mária"_s << u"Anna Mária"_s;
    QTest::newRow("accented capital") << u"ľubica"_s << u"Ľubica"_s;
    QTest::newRow("rest as stored") << u"mcDonald"_s << u"McDonald"_s;
    QTest::newRow("underscore is no part") << u"a_b"_s << u"A_b"_s;
    QTest::newRow("leading blank") << u" jana"_s << u" Jana"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestReportForm::displayName()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(ReportText::displayName(stored), shown);
}

void TestReportForm::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // the start of the message; empty: none
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("folder");

    QTest::newRow("csv to stdout") << QStringList{u"--csv"_s, u"-"_s} << QString() << 0 << u"-"_s << QString();
    QTest::newRow("every option, = form")
        << QStringList{u"--folder=/x y"_s, u"--year"_s, u"7"_s, u"--csv=a.csv"_s} << QString() << 7 << u"a.csv"_s
        << u"/x y"_s;
    // An error does not wipe what was read: year 5 is still expected beside the message.
    QTest::newRow("no output") << QStringList{u"--year"_s, u"5"_s} << u"Zadajte --csv"_s << 5 << QString()
                               << QString();
    QTest::newRow("missing value") << QStringList{u"--csv"_s} << u"Voľbe --csv chýba hodnota."_s << 0 << QString()
                                   << QString();
    // Parsing goes on past the faulty option, so the later --csv still yields "-".
    QTest::newRow("empty value") << QStringList{u"--folder="_s, u"--csv"_s, u"-"_s}
                                 << u"Voľbe --folder chýba hodnota."_s << 0 << u"-"_s << QString();
    QTest::newRow("unknown option") << QStringList{u"--csv"_s, u"-"_s, u"--bogus"_s}
                                    << u"Neznáma voľba: --bogus"_s << 0 << u"-"_s << QString();
    QTest::newRow("stray argument") << QStringList{u"trieda"_s, u"--csv"_s, u"-"_s} << u"Neznáma voľba: trieda"_s
                                    << 0 << u"-"_s << QString();
    // "07" and "7." are refused although they could be read as 7, and the year stays 0.
    for (const QString &year : {u"4"_s, u"10"_s, u"07"_s, u"7."_s, u"sedem"_s})
        QTest::addRow("year %s", qPrintable(year))
            << QStringList{u"--year"_s, year, u"--csv"_s, u"-"_s} << u"Ročník (--year) musí byť"_s << 0 << u"-"_s
            << QString();
}

void TestReportForm::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, year);
    QFETCH(QString, csv);
    QFETCH(QString, folder);

    const ReportOptions::Parsed parsed = ReportOptions::parse(arguments);
    // An empty expectation needs its own branch, since startsWith() with an empty string is true
    // for any message.
    if (error.isEmpty())
        QCOMPARE(parsed.error, QString());
    else
        QVERIFY2(parsed.error.startsWith(error), qPrintable(parsed.error));
    QCOMPARE(parsed.options.year, year);
    // value_or makes an absent --csv compare equal to an empty string.
    QCOMPARE(parsed.options.csv.value_or(QString()), csv);
    QCOMPARE(parsed.options.folder, folder);

    // --help answers whatever else is wrong with the line.
    const ReportOptions::Parsed help = ReportOptions::parse(QStringList{u"--help"_s} + arguments);
    QVERIFY(help.options.help);
}

QTEST_APPLESS_MAIN(TestReportForm)
#include "tst_reportform.moc"
