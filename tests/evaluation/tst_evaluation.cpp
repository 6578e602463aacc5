#include "evaluation/evaluation.h"

#include <QHash>
#include <QList>
#include <QTest>

#include <clocale>

#include "evaluation/sheetlists.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PupilSheet)

namespace {

// The limit table behind the lookup seam: rows per discipline title, the first
// matching row wins, no match is mark 0. It counts its calls and can be told to fail
// the way the real lookup fails for a year without a table.
struct StubLimits
{
    struct Limit
    {
        double from;
        double to;
        quint8 mark;
    };
    struct Call
    {
        QString title;
        QString year;
        double performance;
    };

    QHash<QString, QList<Limit>> table;
    bool fail = false;
    QList<Call> calls;

    Evaluation::MarkLookup lookup()
    {
        return [this](const QString &title, const QString &year, double performance) -> std::optional<quint8> {
            calls.append({title, year, performance});
            if (fail)
                return std::nullopt;
            for (const Limit &limit : table.value(title))
                if (limit.from <= performance && performance <= limit.to)
                    return limit.mark;
            return quint8(0);
        };
    }
};

struct RecordedMessages
{
    QList<Message> shown;

    MessageSink sink()
    {
        return [this](const Message &message) {
            shown.append(message);
            return MsgAnswer::Ok;
        };
    }

    QList<int> texts() const
    {
        QList<int> numbers;
        for (const Message &message : shown)
            numbers.append(message.text);
        return numbers;
    }
};

QString title(int position)
{
    return SheetLists::entry(SheetLists::athletics(), position);
}

// 60m, in seconds. The exact row 10.2 lies inside the wider row for mark 3, so only a
// performance read as exactly ten point two earns 2 there.
StubLimits sprintLimits()
{
    StubLimits limits;
    limits.table.insert(title(0),
                        {{7.0, 8.5, 1}, {8.6, 9.5, 2}, {10.2, 10.2, 2}, {9.6, 12.0, 3}, {12.1, 15.0, 4}, {15.1, 20.0, 5}});
    return limits;
}

// Marks as list positions, one character a row: "1" to "5", "-" for nothing chosen.
Rows<int> markRows(QStringView marks)
{
    Rows<int> rows = allRows(NoChoice);
    for (int row = 0; row < RowsPerArea; ++row)
        if (marks.at(row) != u'-')
            rows[row] = marks.at(row).digitValue() - 1;
    return rows;
}

QString signs(const Rows<RowSign> &rows)
{
    QString text;
    for (RowSign sign : rows)
        text += sign == RowSign::Good ? u'G' : u'B';
    return text;
}

Rows<RowSign> signRows(QStringView text)
{
    Rows<RowSign> rows{};
    for (int row = 0; row < RowsPerArea; ++row)
        rows[row] = text.at(row) == u'G' ? RowSign::Good : RowSign::Bad;
    return rows;
}

QChar areaLetter(AreaSign sign)
{
    switch (sign) {
    case AreaSign::Passed:
        return u'P';
    case AreaSign::Failed:
        return u'F';
    case AreaSign::Empty:
        break;
    }
    return u'-';
}

// The five area signs in screen order (athletics, gymnastics, games, theory, kit).
QString areas(const PupilSheet &sheet)
{
    const QChar letters[] = {areaLetter(sheet.imgAtlResult), areaLetter(sheet.imgGymResult),
                             areaLetter(sheet.imgSportResult), areaLetter(sheet.imgTeoriaResult),
                             areaLetter(sheet.imgUboryResult)};
    return QString(letters, std::size(letters));
}

// A sheet as the main window has just prepared it, with a year.
PupilSheet prepared(const QString &year)
{
    PupilSheet sheet;
    sheet.txtRocnik = year;
    return sheet;
}

// Year 7, every area but athletics passed, all five disciplines the sprint: the final
// mark then tells whether athletics counted (1) or not (2).
PupilSheet athleticsSheet(const QStringList &performances)
{
    PupilSheet sheet = prepared(u"7"_s);
    sheet.cmbAtl = allRows(0);
    for (int row = 0; row < RowsPerArea; ++row)
        sheet.txtAtl[row] = performances.at(row);
    sheet.cmbGymResult = markRows(u"11111");
    sheet.cmbSportResult = markRows(u"22222");
    sheet.cmbTeoria = 0;
    sheet.cmbUbory = 0;
    return sheet;
}

PupilSheet withOtherAreas(PupilSheet sheet, QStringView gym, QStringView sport, int teoria, int ubory)
{
    sheet.cmbGymResult = markRows(gym);
    sheet.cmbSportResult = markRows(sport);
    sheet.cmbTeoria = teoria;
    sheet.cmbUbory = ubory;
    return sheet;
}

const QStringList noResults(RowsPerArea);
const QStringList allSprints{u"8"_s, u"9"_s, u"7.5"_s, u"9,0"_s, u"16"_s};

} // namespace

class TestEvaluation final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parsePerformance_data();
    void parsePerformance();
    void evaluateSheet_data();
    void evaluateSheet();
    void emptyYearOnlyShowsMessage();
    void lookupGetsTitleAndYear();
    void evaluatingTwiceGivesTheSameSheet();
    void clearSheet();
    void evaluateRecordOnFreshSheet();
};

void TestEvaluation::initTestCase()
{
    // Take LANG as the program does, so the Slovak run has a decimal comma in the C library.
    std::setlocale(LC_ALL, "");
}

void TestEvaluation::parsePerformance_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal point") << u"10.2"_s << true << 10.2;
    QTest::newRow("decimal comma") << u"10,2"_s << true << 10.2;
    QTest::newRow("whole number") << u"7"_s << true << 7.0;
    QTest::newRow("minutes with seconds as fraction") << u"5.53"_s << true << 5.53;
    QTest::newRow("no digits before separator") << u",5"_s << true << 0.5;
    QTest::newRow("no digits after separator") << u"5."_s << true << 5.0;
    QTest::newRow("blanks around") << u"  12,5\t"_s << true << 12.5;
    QTest::newRow("plus sign") << u"+3"_s << true << 3.0;
    QTest::newRow("minus sign") << u" -3.25"_s << true << -3.25;
    QTest::newRow("zero with comma") << u"0,0"_s << true << 0.0;
    QTest::newRow("leading zeros") << u"007"_s << true << 7.0;
    QTest::newRow("time with colon") << u"5:53"_s << false << 0.0;
    QTest::newRow("unit after number") << u"10.2 s"_s << false << 0.0;
    QTest::newRow("digit grouping") << u"1 000"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e3"_s << false << 0.0;
    QTest::newRow("nan") << u"nan"_s << false << 0.0;
    QTest::newRow("inf") << u"inf"_s << false << 0.0;
    QTest::newRow("hexadecimal") << u"0x10"_s << false << 0.0;
    QTest::newRow("lone blank") << u" "_s << false << 0.0;
    QTest::newRow("two separators") << u"1.2,3"_s << false << 0.0;
    QTest::newRow("separator alone") << u","_s << false << 0.0;
    QTest::newRow("sign alone") << u"-"_s << false << 0.0;
    QTest::newRow("blank between sign and digits") << u"- 3"_s << false << 0.0;
    QTest::newRow("two signs") << u"+-3"_s << false << 0.0;
    QTest::newRow("empty text") << QString() << false << 0.0;
    QTest::newRow("arabic-indic digits") << u"\u0661\u0662"_s << false << 0.0;
    QTest::newRow("too large for a double") << QString(400, u'9') << false << 0.0;
}

void TestEvaluation::parsePerformance()
{
    QFETCH(QString, typed);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> parsed = Evaluation::parsePerformance(typed);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, value);
}

void TestEvaluation::evaluateSheet_data()
{
    QTest::addColumn<PupilSheet>("sheet");
    QTest::addColumn<bool>("lookupFails");
    QTest::addColumn<QStringList>("atlResults");
    QTest::addColumn<QString>("atlSigns");
    QTest::addColumn<QString>("gymSigns");
    QTest::addColumn<QString>("sportSigns");
    QTest::addColumn<QString>("theoryAndKitSigns");
    QTest::addColumn<QString>("areaSigns");
    QTest::addColumn<int>("imgResult");
    QTest::addColumn<int>("imgNumber");
    QTest::addColumn<QList<int>>("messages");
    QTest::addColumn<int>("lookups");

    const QStringList sprintMarks{u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"5"_s};

    QTest::newRow("four good rows and one bad pass athletics, all areas passed")
        << athleticsSheet(allSprints) << false << sprintMarks << u"GGGGB"_s << u"GGGGG"_s << u"GGGGG"_s << u"GG"_s
        << u"PPPPP"_s << 3 << 8 << QList<int>{} << 5;

    QTest::newRow("three good rows fail athletics")
        << athleticsSheet({u"8"_s, u"9"_s, u"7.5"_s, u"11"_s, u"16"_s}) << false
        << QStringList{u"1"_s, u"2"_s, u"1"_s, u"3"_s, u"5"_s} << u"GGGBB"_s << u"GGGGG"_s << u"GGGGG"_s << u"GG"_s
        << u"FPPPP"_s << 4 << 9 << QList<int>{} << 5;

    QTest::newRow("three good rows and two untested fail athletics")
        << athleticsSheet({u"8"_s, u"8"_s, u"8"_s, QString(), QString()}) << false
        << QStringList{u"1"_s, u"1"_s, u"1"_s, QString(), QString()} << u"GGGBB"_s << u"GGGGG"_s << u"GGGGG"_s
        << u"GG"_s << u"FPPPP"_s << 4 << 9 << QList<int>{} << 3;

    QTest::newRow("decimal point and decimal comma alike")
        << athleticsSheet({u"10.2"_s, u"10,2"_s, u"8"_s, u"8,0"_s, u"11.5"_s}) << false
        << QStringList{u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"3"_s} << u"GGGGB"_s << u"GGGGG"_s << u"GGGGG"_s << u"GG"_s
        << u"PPPPP"_s << 3 << 8 << QList<int>{} << 5;

    {
        // Evaluated before with athletics passed; now row 2 holds a time with a colon.
        PupilSheet sheet = athleticsSheet({u"8"_s, u"9"_s, u"5:53"_s, u"16"_s, u"16"_s});
        sheet.txtAtlResult = {u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s};
        sheet.imgAtl = signRows(u"GGGGG");
        sheet.imgAtlResult = AreaSign::Passed;
        QTest::newRow("time with colon stops athletics, area sign stays")
            << sheet << false << QStringList{u"1"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s} << u"GGGGG"_s << u"GGGGG"_s
            << u"GGGGG"_s << u"GG"_s << u"PPPPP"_s << 4 << 9 << QList<int>{196} << 2;
    }
    {
        PupilSheet sheet = athleticsSheet({QString(), u"8"_s, u"8"_s, u"8"_s, u"8"_s});
        sheet.txtRocnik = u"10"_s;
        QTest::newRow("year outside 5 to 9 with a performance")
            << sheet << true << noResults << u"BBBBB"_s << u"GGGGG"_s << u"GGGGG"_s << u"GG"_s << u"-PPPP"_s << 4 << 9
            << QList<int>{196} << 1;
    }
    {
        PupilSheet sheet = athleticsSheet(noResults);
        sheet.txtRocnik = u"abc"_s;
        QTest::newRow("year of letters without performances, no message")
            << sheet << true << noResults << u"BBBBB"_s << u"GGGGG"_s << u"GGGGG"_s << u"GG"_s << u"FPPPP"_s << 4 << 9
            << QList<int>{} << 0;
    }
    {
        // Row 3 is outside every limit row, row 4 has no discipline: both write "0",
        // keep the sign they had and do not count.
        PupilSheet sheet = athleticsSheet({u"8"_s, u"8"_s, u"8"_s, u"30"_s, u"8"_s});
        sheet.cmbAtl[4] = NoChoice;
        sheet.imgAtl = signRows(u"BBBGB");
        QTest::newRow("mark 0 writes 0 and keeps the sign")
            << sheet << false << QStringList{u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s} << u"GGGGB"_s << u"GGGGG"_s
            << u"GGGGG"_s << u"GG"_s << u"FPPPP"_s << 4 << 9 << QList<int>{} << 5;
    }
    {
        PupilSheet sheet = athleticsSheet({u"8"_s, u"8"_s, u"0"_s, u"0,0"_s, u"8"_s});
        sheet.txtAtlResult[2] = u"2"_s;
        sheet.txtAtlResult[3] = u"5"_s;
        sheet.imgAtl = signRows(u"BBGBB");
        QTest::newRow("performance of 0 skips the row")
            << sheet << false << QStringList{u"1"_s, u"1"_s, u"2"_s, u"5"_s, u"1"_s} << u"GGGBG"_s << u"GGGGG"_s
            << u"GGGGG"_s << u"GG"_s << u"FPPPP"_s << 4 << 9 << QList<int>{} << 3;
    }
    {
        // Evaluated before with five good rows; row 2 has been emptied since.
        PupilSheet sheet = athleticsSheet({u"8"_s, u"8"_s, QString(), u"8"_s, u"16"_s});
        sheet.txtAtlResult = {u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s};
        sheet.imgAtl = signRows(u"GGGGG");
        sheet.imgAtlResult = AreaSign::Passed;
        QTest::newRow("emptied row keeps its old mark but no longer counts")
            << sheet << false << QStringList{u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"5"_s} << u"GGGGB"_s << u"GGGGG"_s
            << u"GGGGG"_s << u"GG"_s << u"FPPPP"_s << 4 << 9 << QList<int>{} << 4;
    }
    {
        PupilSheet sheet = athleticsSheet(noResults);
        sheet.txtAtlResult[1] = u"3"_s;
        sheet.imgAtl = signRows(u"GBGBG");
        QTest::newRow("all performances empty, no lookup")
            << sheet << false << QStringList{QString(), u"3"_s, QString(), QString(), QString()} << u"GBGBG"_s
            << u"GGGGG"_s << u"GGGGG"_s << u"GG"_s << u"FPPPP"_s << 4 << 9 << QList<int>{} << 0;
    }

    // One area failed, each in turn: mark 2 whichever it is.
    {
        // Gymnastics rows without a mark keep their signs from before and do not count.
        PupilSheet sheet = withOtherAreas(athleticsSheet(allSprints), u"122--", u"22222", 0, 0);
        sheet.imgGym = signRows(u"BBBGB");
        QTest::newRow("only gymnastics failed, unmarked rows keep their signs")
            << sheet << false << sprintMarks << u"GGGGB"_s << u"GGGGB"_s << u"GGGGG"_s << u"GG"_s << u"PFPPP"_s << 4
            << 9 << QList<int>{} << 5;
    }
    QTest::newRow("only games failed")
        << withOtherAreas(athleticsSheet(allSprints), u"12213", u"4444-", 1, 2) << false << sprintMarks << u"GGGGB"_s
        << u"GGGGB"_s << u"BBBBB"_s << u"GG"_s << u"PPFPP"_s << 4 << 9 << QList<int>{} << 5;
    QTest::newRow("only theory failed")
        << withOtherAreas(athleticsSheet(allSprints), u"11111", u"22222", 2, 1) << false << sprintMarks << u"GGGGB"_s
        << u"GGGGG"_s << u"GGGGG"_s << u"BG"_s << u"PPPFP"_s << 4 << 9 << QList<int>{} << 5;
    QTest::newRow("only kit failed")
        << withOtherAreas(athleticsSheet(allSprints), u"11111", u"22222", 1, 3) << false << sprintMarks << u"GGGGB"_s
        << u"GGGGG"_s << u"GGGGG"_s << u"GB"_s << u"PPPPF"_s << 4 << 9 << QList<int>{} << 5;

    {
        PupilSheet sheet = withOtherAreas(athleticsSheet(noResults), u"1221-", u"55555", 4, 3);
        sheet.imgGym = signRows(u"BBBBG");
        QTest::newRow("one area passed gives mark 5")
            << sheet << false << noResults << u"BBBBB"_s << u"GGGGG"_s << u"BBBBB"_s << u"BB"_s << u"FPFFF"_s << 7
            << 12 << QList<int>{} << 0;
    }
    QTest::newRow("three areas passed gives mark 3")
        << withOtherAreas(athleticsSheet(allSprints), u"11111", u"33333", 1, 3) << false << sprintMarks << u"GGGGB"_s
        << u"GGGGG"_s << u"BBBBB"_s << u"GB"_s << u"PPFPF"_s << 5 << 10 << QList<int>{} << 5;
    QTest::newRow("prepared sheet with only a year gives mark 5")
        << prepared(u"5"_s) << false << noResults << u"BBBBB"_s << u"BBBBB"_s << u"BBBBB"_s << u"BB"_s << u"FFFFF"_s
        << 7 << 12 << QList<int>{} << 0;
    {
        PupilSheet sheet = athleticsSheet(allSprints);
        Evaluation::ClearSheet(sheet);
        QTest::newRow("cleared sheet fails every area")
            << sheet << false << noResults << u"BBBBB"_s << u"BBBBB"_s << u"BBBBB"_s << u"BB"_s << u"FFFFF"_s << 7
            << 12 << QList<int>{} << 0;
    }
}

void TestEvaluation::evaluateSheet()
{
    QFETCH(PupilSheet, sheet);
    QFETCH(bool, lookupFails);
    QFETCH(QStringList, atlResults);
    QFETCH(QString, atlSigns);
    QFETCH(QString, gymSigns);
    QFETCH(QString, sportSigns);
    QFETCH(QString, theoryAndKitSigns);
    QFETCH(QString, areaSigns);
    QFETCH(int, imgResult);
    QFETCH(int, imgNumber);
    QFETCH(QList<int>, messages);
    QFETCH(int, lookups);

    StubLimits limits = sprintLimits();
    limits.fail = lookupFails;
    RecordedMessages shown;
    const PupilSheet before = sheet;

    Evaluation::EvaluateSheet(sheet, limits.lookup(), shown.sink());

    QCOMPARE(QStringList(sheet.txtAtlResult.begin(), sheet.txtAtlResult.end()), atlResults);
    QCOMPARE(signs(sheet.imgAtl), atlSigns);
    QCOMPARE(signs(sheet.imgGym), gymSigns);
    QCOMPARE(signs(sheet.imgSport), sportSigns);
    QCOMPARE(QString(sheet.imgTeoria == RowSign::Good ? u'G' : u'B') + (sheet.imgUbory == RowSign::Good ? u'G' : u'B'),
             theoryAndKitSigns);
    QCOMPARE(areas(sheet), areaSigns);
    QCOMPARE(sheet.ImgResult, imgResult);
    QCOMPARE(sheet.ImgNumber, imgNumber);
    QCOMPARE(shown.texts(), messages);
    for (const Message &message : shown.shown) {
        QCOMPARE(message.kind, MsgKind::Error);
        QCOMPARE(message.title, 174);
    }
    QCOMPARE(limits.calls.size(), lookups);

    // Evaluation never touches the inputs.
    QCOMPARE(sheet.txtMeno, before.txtMeno);
    QCOMPARE(sheet.txtRocnik, before.txtRocnik);
    QCOMPARE(sheet.txtAtl, before.txtAtl);
    QCOMPARE(sheet.cmbAtl, before.cmbAtl);
    QCOMPARE(sheet.cmbGymResult, before.cmbGymResult);
    QCOMPARE(sheet.cmbSportResult, before.cmbSportResult);
    QCOMPARE(sheet.cmbTeoria, before.cmbTeoria);
    QCOMPARE(sheet.cmbUbory, before.cmbUbory);
}

void TestEvaluation::emptyYearOnlyShowsMessage()
{
    PupilSheet sheet = athleticsSheet(allSprints);
    sheet.txtRocnik.clear();
    sheet.txtAtlResult[0] = u"4"_s;
    sheet.imgGym = signRows(u"GBGBG");
    sheet.imgSportResult = AreaSign::Passed;
    sheet.ImgResult = 4;
    sheet.ImgNumber = 9;
    const PupilSheet before = sheet;
    StubLimits limits = sprintLimits();
    RecordedMessages shown;

    Evaluation::EvaluateSheet(sheet, limits.lookup(), shown.sink());

    QCOMPARE(shown.shown.size(), 1);
    QCOMPARE(shown.shown.at(0).kind, MsgKind::Information);
    QCOMPARE(shown.shown.at(0).text, 171);
    QCOMPARE(shown.shown.at(0).title, 172);
    QVERIFY(limits.calls.isEmpty());
    QVERIFY(sheet == before);
}

void TestEvaluation::lookupGetsTitleAndYear()
{
    PupilSheet sheet = prepared(u"9"_s);
    sheet.cmbAtl = {3, 9, NoChoice, 11, 0};
    sheet.txtAtl = {u"9,8"_s, u"4"_s, u"2.5"_s, QString(), u"-1"_s};
    StubLimits limits;
    limits.table.insert(u"Člnkový beh 4x10m"_s, {{9.0, 10.0, 2}});
    RecordedMessages shown;

    Evaluation::EvaluateSheet(sheet, limits.lookup(), shown.sink());

    QCOMPARE(limits.calls.size(), 4);
    const QStringList titles{u"Člnkový beh 4x10m"_s, u"Píp test"_s, QString(), u"60m"_s};
    const QList<double> performances{9.8, 4.0, 2.5, -1.0};
    for (int i = 0; i < limits.calls.size(); ++i) {
        QCOMPARE(limits.calls.at(i).title, titles.at(i));
        QCOMPARE(limits.calls.at(i).year, u"9"_s);
        QCOMPARE(limits.calls.at(i).performance, performances.at(i));
    }
    QCOMPARE(sheet.txtAtlResult[0], u"2"_s);
    QCOMPARE(sheet.txtAtlResult[3], QString());
    QVERIFY(shown.shown.isEmpty());
}

void TestEvaluation::evaluatingTwiceGivesTheSameSheet()
{
    PupilSheet sheet = withOtherAreas(athleticsSheet({u"8"_s, QString(), u"30"_s, u"12,5"_s, u"9"_s}), u"1-3-5",
                                      u"2222-", 2, 1);
    StubLimits limits = sprintLimits();
    RecordedMessages shown;
    Evaluation::EvaluateSheet(sheet, limits.lookup(), shown.sink());
    const PupilSheet once = sheet;
    Evaluation::EvaluateSheet(sheet, limits.lookup(), shown.sink());
    QVERIFY(sheet == once);
    QVERIFY(shown.shown.isEmpty());
}

void TestEvaluation::clearSheet()
{
    PupilSheet sheet = withOtherAreas(athleticsSheet(allSprints), u"12-45", u"-1234", 1, 0);
    sheet.txtMeno = u"Ľubica"_s;
    sheet.txtPriezvisko = u"Šťastná"_s;
    sheet.cmbAtl = {0, 3, NoChoice, 8, 11};
    sheet.cmbGym = {0, 8, NoChoice, 2, 4};
    sheet.cmbSport = {20, NoChoice, 0, 7, 13};
    Evaluation::EvaluateSheet(sheet, sprintLimits().lookup(), {});
    QVERIFY(sheet.ImgResult != 0);

    PupilSheet expected;
    expected.txtMeno = sheet.txtMeno;
    expected.txtPriezvisko = sheet.txtPriezvisko;
    expected.txtRocnik = sheet.txtRocnik;
    expected.cmbAtl = sheet.cmbAtl;
    expected.cmbGym = sheet.cmbGym;
    expected.cmbSport = sheet.cmbSport;
    expected.cmbGymResult = allRows(4);
    expected.cmbSportResult = allRows(4);
    expected.cmbTeoria = 4;
    expected.cmbUbory = 3;

    Evaluation::ClearSheet(sheet);

    QVERIFY(sheet == expected);
    QCOMPARE(SheetLists::entry(SheetLists::marks(), sheet.cmbGymResult[0]), u"5"_s);
    QCOMPARE(SheetLists::entry(SheetLists::kit(), sheet.cmbUbory), u"3 a viac"_s);
}

void TestEvaluation::evaluateRecordOnFreshSheet()
{
    // A record whose third performance is no number, as a sheet file stores it; the marks
    // and signs of an earlier evaluation must not reach the result.
    PupilSheet record = withOtherAreas(athleticsSheet({u"8"_s, u"9"_s, u"5:53"_s, u"8"_s, u"8"_s}), u"11112",
                                       u"1----", 0, 0);
    PupilSheet stale = record;
    stale.txtAtlResult = allRows(u"5"_s);
    stale.imgAtl = allRows(RowSign::Good);
    stale.imgAtlResult = AreaSign::Passed;
    stale.imgSport = allRows(RowSign::Good);

    PupilSheet onScreen = record;
    RecordedMessages shown;
    Evaluation::EvaluateSheet(onScreen, sprintLimits().lookup(), shown.sink());
    QCOMPARE(shown.texts(), QList<int>{196});

    const Evaluation::RecordEvaluation quiet = Evaluation::EvaluateRecord(stale, sprintLimits().lookup());
    QVERIFY(quiet.athleticsError);
    QCOMPARE(quiet.athleticsErrorRow, 2);
    QVERIFY(!quiet.yearMissing);
    QVERIFY(quiet.sheet == onScreen);
    QCOMPARE(quiet.sheet.txtAtlResult, (Rows<QString>{u"1"_s, u"2"_s, QString(), QString(), QString()}));
    QCOMPARE(quiet.sheet.imgAtlResult, AreaSign::Empty);
    QCOMPARE(quiet.sheet.imgSport[1], RowSign::Bad);
    // Gymnastics, theory and kit passed, athletics undecided, games failed.
    QCOMPARE(Evaluation::finalMark(quiet.sheet), 3);

    record.txtRocnik.clear();
    const Evaluation::RecordEvaluation noYear = Evaluation::EvaluateRecord(record, sprintLimits().lookup());
    QVERIFY(noYear.yearMissing);
    QVERIFY(!noYear.athleticsError);
    QCOMPARE(noYear.athleticsErrorRow, -1);
    QCOMPARE(Evaluation::finalMark(noYear.sheet), 0);
    QCOMPARE(noYear.sheet.imgGymResult, AreaSign::Empty);
}

QTEST_APPLESS_MAIN(TestEvaluation)
#include "tst_evaluation.moc"
