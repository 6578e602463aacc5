#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include "../shell/programfolder.h"
#include "limitsdb/adodb.h"
#include "limitsdb/limittables.h"
#include "progress/progresscharts.h"
#include "sheetfile/sheetfile.h"

using namespace Qt::StringLiterals;

// The charts of a progress against the limit table of a small database written by our writer:
// the bands are the table's rows, and the mark each band shows is the one the lookup answers.
class TestProgressCharts final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void limitRowsOfTheTable();
    void chartsOfTheDisciplinesRun();
    void bandsShowWhatTheLookupAnswers();
    void axisSpansTheResultsAndTheNextMarks();
    void finalMarks();
    void thinning();
    void drawsWhateverTheValues_data();
    void drawsWhateverTheValues();

private:
    Evaluation::MarkLookup lookup()
    {
        return [this](const QString &title, const QString &year, double performance) {
            return LimitsDb::LookupMark(m_conn, title, year, performance, m_lastSql).toOptional();
        };
    }

    ProgramFolder m_folder;
    Adodb::Connection m_conn;
    QString m_lastSql;
    PupilProgress::Progress m_progress;
    QList<LimitsDb::LimitRow> m_rows;
};

namespace {

constexpr int Run60m = 0;
constexpr int LongJump = 7;

// 60m in seconds (lower is better) with an overlapping row after the first, the long jump in
// centimetres (higher is better), and a row whose mark is empty. One long-jump row holds its
// code as a teacher may have typed it, which the lookup still finds.
QList<QVariantList> limitRows()
{
    return {
        {u"60"_s, 1, 0.0, 9.5},           {u"60"_s, 4, 9.0, 9.2},          {u"60"_s, 2, 9.6, 10.5},
        {u"SkokDoDialky"_s, 5, 0.0, 299.0}, {u"60"_s, 3, 10.6, 11.5},      {u"SkokDoDialky"_s, 3, 300.0, 379.0},
        {u"SkokDoDialky"_s, QVariant(), 380.0, 399.0}, {u"skokdodialky "_s, 1, 400.0, 999.0},
        {u"60"_s, 5, 11.6, 99.0},
    };
}

PupilSheet sheet(const Rows<int> &disciplines, const Rows<QString> &performances, int theory = 0)
{
    PupilSheet s;
    s.txtMeno = u"ema"_s;
    s.txtPriezvisko = u"kráľová"_s;
    s.txtRocnik = u"7"_s;
    s.cmbAtl = disciplines;
    s.txtAtl = performances;
    s.cmbGymResult = allRows(0);
    s.cmbSportResult = allRows(0);
    s.cmbTeoria = theory;
    s.cmbUbory = 0;
    return s;
}

} // namespace

void TestProgressCharts::initTestCase()
{
    QVERIFY(m_folder.write({MdbWriter::passwordTable(passwordRows({u"telocvik"_s})),
                            MdbWriter::limitTable(u"LimitySiedmaci"_s, limitRows())}));
    QVERIFY(m_conn.Open(u"dbq="_s + m_folder.dir.filePath(u"morenda.mdb"_s), u"admin"_s, ProgramFolder::databasePassword));

    // Four saves: 60m in every one (once not a number, once 0, once without a discipline),
    // the long jump in two; the third save's theory mark 3 makes its final mark worse.
    const QList<PupilSheet> saves = {
        sheet({Run60m, LongJump, NoChoice, NoChoice, NoChoice}, {u"11,0"_s, u"310"_s, QString(), QString(), QString()}),
        sheet({Run60m, Run60m, NoChoice, NoChoice, NoChoice}, {u"10.2"_s, u"5:53"_s, u"8"_s, QString(), QString()}),
        sheet({Run60m, LongJump, Run60m, NoChoice, NoChoice}, {u"9,1"_s, u"405"_s, u"0"_s, QString(), QString()}, 2),
        sheet({Run60m, NoChoice, NoChoice, NoChoice, NoChoice}, {u"9.55"_s, QString(), QString(), QString(), QString()}),
    };
    QByteArray bytes;
    for (const PupilSheet &s : saves)
        bytes += SheetFile::encodeRecord(s).bytes;
    const QString path = m_folder.dir.filePath(u"ema_kráľová_7.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    m_progress = PupilProgress::readProgress(SheetFile::PupilFile{path, QFile::encodeName(path)},
                                             {u"EMA"_s, u"KRÁĽOVÁ"_s, u"7"_s}, lookup());
    QCOMPARE(m_progress.records.size(), 4);
    m_rows = ProgressCharts::limitRowsOfYear(m_conn, u"7"_s, m_lastSql);
}

void TestProgressCharts::limitRowsOfTheTable()
{
    QCOMPARE(m_lastSql, u"SELECT * FROM LimitySiedmaci"_s);
    // In table order, the row without a mark left out.
    QList<int> marks;
    QStringList codes;
    for (const LimitsDb::LimitRow &row : m_rows) {
        marks << row.mark;
        codes << row.code;
    }
    QCOMPARE(marks, (QList<int>{1, 4, 2, 5, 3, 3, 1, 5}));
    QCOMPARE(codes.count(u"SkokDoDialky"_s), 2);
    QCOMPARE(codes.count(u"skokdodialky "_s), 1);
    QCOMPARE(m_rows.at(2).od, 9.6);
    QCOMPARE(m_rows.at(2).doValue, 10.5);

    // No table for the year: no bands, and no failure either.
    QVERIFY(ProgressCharts::limitRowsOfYear(m_conn, u"8"_s, m_lastSql).isEmpty());
    QVERIFY(ProgressCharts::limitRowsOfYear(m_conn, u"07"_s, m_lastSql).isEmpty());
    QVERIFY(!LimitsDb::limitRows(m_conn, 8, m_lastSql).hasValue());
}

void TestProgressCharts::chartsOfTheDisciplinesRun()
{
    const QList<ProgressCharts::Chart> charts = ProgressCharts::disciplineCharts(m_progress, m_rows);
    QCOMPARE(charts.size(), 2);
    const ProgressCharts::Chart &run = charts.at(0);
    const ProgressCharts::Chart &jump = charts.at(1);
    QCOMPARE(run.title, u"60m"_s);
    QCOMPARE(jump.title, u"Skok do diaľky"_s);

    // Performances that are numbers, in record order: not "5:53", not 0, not one without a
    // discipline.
    const auto pointsOf = [](const ProgressCharts::Chart &chart) {
        QList<std::pair<int, double>> points;
        for (const ProgressCharts::Point &p : chart.points)
            points.append({p.record, p.value});
        return points;
    };
    QCOMPARE(pointsOf(run), (QList<std::pair<int, double>>{{1, 11.0}, {2, 10.2}, {3, 9.1}, {4, 9.55}}));
    QCOMPARE(pointsOf(jump), (QList<std::pair<int, double>>{{1, 310.0}, {3, 405.0}}));

    // The bands are the discipline's rows, in table order; which way is better follows them.
    QCOMPARE(run.bands.size(), 5);
    QCOMPARE(run.bands.at(1).mark, 4);
    QCOMPARE(run.bands.at(1).from, 9.0);
    QCOMPARE(run.bands.at(4).to, 99.0);
    QVERIFY(run.lowerIsBetter);
    QCOMPARE(jump.bands.size(), 3);
    QVERIFY(!jump.lowerIsBetter);
}

void TestProgressCharts::bandsShowWhatTheLookupAnswers()
{
    // For each point the first band holding it, where the chart draws it, has the mark the
    // lookup gives it; a point in no band (9.55 between two rows) has mark 0.
    for (const ProgressCharts::Chart &chart : ProgressCharts::disciplineCharts(m_progress, m_rows)) {
        for (const ProgressCharts::Point &point : chart.points) {
            const auto band = std::find_if(chart.bands.cbegin(), chart.bands.cend(), [&](const ProgressCharts::Band &b) {
                return b.from <= point.value && point.value <= b.to;
            });
            const int shown = band == chart.bands.cend() ? 0 : band->mark;
            const std::optional<quint8> looked = lookup()(chart.title, u"7"_s, point.value);
            QVERIFY(looked.has_value());
            QCOMPARE(shown, int(*looked));
        }
    }
    // 9.1 lies in two rows: the first one's mark 1 wins over the later 4.
    QCOMPARE(m_progress.records.at(2).evaluated.txtAtlResult[0], u"1"_s);
}

void TestProgressCharts::axisSpansTheResultsAndTheNextMarks()
{
    const QList<ProgressCharts::Chart> charts = ProgressCharts::disciplineCharts(m_progress, m_rows);
    // 60m: the results 9.1 to 11, the edges between marks from 9.0 to 11.6; not 0 or 99.
    const ProgressCharts::Range run = ProgressCharts::valueRange(charts.at(0));
    QVERIFY(run.low < 9.0 && run.low > 8.0);
    QVERIFY(run.high > 11.6 && run.high < 13.0);
    // The long jump: the results 310 and 405 and the edges 299, 300, 379 and 400.
    const ProgressCharts::Range jump = ProgressCharts::valueRange(charts.at(1));
    QVERIFY(jump.low < 299 && jump.low > 250);
    QVERIFY(jump.high > 405 && jump.high < 500);
    // A chart with nothing but one point still has a range around it.
    ProgressCharts::Chart lone;
    lone.points = {{1, 7.0}};
    const ProgressCharts::Range around = ProgressCharts::valueRange(lone);
    QVERIFY(around.low < 7.0 && around.high > 7.0);
}

void TestProgressCharts::finalMarks()
{
    const ProgressCharts::Chart chart = ProgressCharts::finalMarkChart(m_progress);
    // Athletics never passes here: 2 (only athletics failed), 2, 3 (theory 3 too), 2.
    QList<double> marks;
    for (const ProgressCharts::Point &p : chart.points)
        marks << p.value;
    QCOMPARE(marks, (QList<double>{2, 2, 3, 2}));
    QVERIFY(chart.lowerIsBetter);
    const ProgressCharts::Range range = ProgressCharts::valueRange(chart);
    QCOMPARE(range.low, 0.5);
    QCOMPARE(range.high, 5.5);
}

void TestProgressCharts::thinning()
{
    QList<ProgressCharts::Point> points;
    for (int record = 1; record <= 10000; ++record)
        points.append({record, double((record * 7919) % 1000)});
    points[5000].value = -5;
    points[7000].value = 2000;
    const QList<ProgressCharts::Point> kept = ProgressCharts::thinned(points, 10000, 100);
    QVERIFY(kept.size() <= 200);
    QVERIFY(std::is_sorted(kept.cbegin(), kept.cend(), [](const auto &a, const auto &b) { return a.record < b.record; }));
    const auto [low, high] = std::minmax_element(kept.cbegin(), kept.cend(),
                                                 [](const auto &a, const auto &b) { return a.value < b.value; });
    QCOMPARE(low->value, -5.0);
    QCOMPARE(high->value, 2000.0);
    // Few points stay as they are.
    QCOMPARE(ProgressCharts::thinned(points.mid(0, 150), 150, 100).size(), 150);
}

void TestProgressCharts::drawsWhateverTheValues_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("bands"); // over the bands of 60m, or with no limits at all
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size"); // of the chart
    const QSize usual(360, 220);
    QTest::newRow("nothing run") << QList<double>{} << true << QString() << usual;
    QTest::newRow("nothing run, no limits") << QList<double>{} << false << QString() << usual;
    QTest::newRow("one result") << QList<double>{9.4} << true << QString() << usual;
    QTest::newRow("huge results a step apart") << QList<double>{1e16, 1e16 + 2, 1e16 + 4} << false << QString() << usual;
    QTest::newRow("negative and tiny") << QList<double>{-0.001, 0.002} << false << QString() << usual;
    QTest::newRow("results of many digits") << QList<double>{9.87654, 10.0001, 99.5} << true << QString() << usual;
    QTest::newRow("a long title in a narrow chart")
        << QList<double>{9.4, 9.9} << true << u"Člnkový beh 4x10m, druhý pokus na dráhe"_s << QSize(120, 160);
    QList<double> many;
    for (int i = 0; i < 10000; ++i)
        many << 9 + (i % 17) * 0.1;
    QTest::newRow("10,000 results") << many << true << QString() << usual;
}

void TestProgressCharts::drawsWhateverTheValues()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, bands);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    ProgressCharts::Chart chart = ProgressCharts::disciplineCharts(m_progress, m_rows).constFirst();
    chart.points.clear();
    if (!bands)
        chart.bands.clear();
    if (!title.isEmpty())
        chart.title = title;
    for (qsizetype i = 0; i < values.size(); ++i)
        chart.points.append({int(i) + 1, values.at(i)});
    // The chart in the middle of a larger picture: whatever it draws outside its rect would be
    // cut at the edge of a page or a window, or run into the next chart.
    constexpr int margin = 40;
    QImage image(size + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect rect(QPoint(margin, margin), size);
    QPainter painter(&image);
    ProgressCharts::draw(painter, rect, chart, int(qMax<qsizetype>(values.size(), 1)));
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            QVERIFY2(rect.contains(x, y), qPrintable(u"ink at %1, %2"_s.arg(x).arg(y)));
            ++inked;
        }
    }
    // The frame of the plot at least is drawn.
    QVERIFY(inked > 0);
}

QTEST_MAIN(TestProgressCharts)
#include "tst_progresscharts.moc"
