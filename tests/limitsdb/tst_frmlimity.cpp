#include "limitsdb/adodb.h"
#include "tools/mkdb/fixtures.h"
#include "ui/frmlimity.h"
#include "ui/messageboxes.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

const QStringList kCodes = {u"60"_s, u"100"_s, u"1000"_s, u"4x10"_s, u"HodKriketkou"_s, u"HodMedicinb"_s,
                            u"SkokZMiesta"_s, u"SkokDoDialky"_s, u"LahSed"_s, u"PipTest"_s, u"VrhGulou"_s,
                            u"SkokDoVysky"_s};

// Row i (from 0) of a table with base b: code i % 12, mark i % 5 + 1, Od b + i + 0.5, Do b + i + 0.75.
MdbWriter::Table numberedTable(const QString &name, int rows, int base)
{
    QList<QVariantList> data;
    for (int i = 0; i < rows; ++i)
        data.append({kCodes.at(i % kCodes.size()), i % 5 + 1, base + i + 0.5, base + i + 0.75});
    return MdbWriter::limitTable(name, data);
}

// The Od value the window shows for row i of a table with base b.
QString shownOd(int base, int row)
{
    const bool slovak = QLocale::system().decimalPoint() == u',';
    return QString::number(base + row) + (slovak ? u",5"_s : u".5"_s);
}

// The rows whose lines show whole inside the window, below the header boxes, and whether
// each of their lines fits its column's width.
struct Sight
{
    QList<int> rows;
    bool widthsFit = true;
};

Sight inSight(const QWidget &window, const QPlainTextEdit &column, int skipped)
{
    const QWidget *header = window.findChild<QLineEdit *>(u"txtDisc"_s);
    const int top = header->geometry().bottom() + 1;
    const int bottom = window.height();
    Sight sight;
    for (QTextBlock block = column.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue; // the end of the text, after the last line break
        QTextCursor cursor(block);
        const QRect start = column.cursorRect(cursor);
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QRect end = column.cursorRect(cursor);
        const QPoint topLeft = column.viewport()->mapTo(&window, start.topLeft());
        const QPoint bottomLeft = column.viewport()->mapTo(&window, start.bottomLeft());
        if (topLeft.y() >= top && bottomLeft.y() < bottom) {
            sight.rows << skipped + block.blockNumber();
            sight.widthsFit = sight.widthsFit && end.right() < column.viewport()->width();
        }
    }
    return sight;
}

QStringList lines(const QPlainTextEdit *box)
{
    QStringList all = box->toPlainText().split(u'\n');
    all.removeLast(); // every line ends with a line break, the last one too
    return all;
}

} // namespace

class TestFrmLimity final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadingStep();
    void firstChoiceShowsTableFromFirstRow();
    void scrollBar_data();
    void scrollBar();
    void otherYearKeepsSkip();
    void skipEqualToRowCountLeavesColumnsEmpty();
    void closedAndReopenedStartsFromFirstRow();
    void missingTableIsReported();
    void everyRowComesIntoSight();
    void wheelMovesTheScrollBar_data();
    void wheelMovesTheScrollBar();

private:
    std::array<QPlainTextEdit *, 4> columns() const;
    QScrollBar *vscroll() const { return m_window->findChild<QScrollBar *>(u"VScroll1"_s); }

    QTemporaryDir m_dir;
    Adodb::Connection m_conn;
    QString m_lastSql;
    QPointer<FrmLimity> m_window;
    QList<int> m_messages;
};

void TestFrmLimity::initTestCase()
{
    MdbWriter::Database db;
    db.tables = {
        numberedTable(u"LimityPiataci"_s, 60, 0),
        numberedTable(u"LimitySiestaci"_s, 15, 200),
        numberedTable(u"LimityOsmaci"_s, 40, 100),
        numberedTable(u"LimityDeviataci"_s, 3, 300),
        MdbWriter::passwordTable({{u"heslo"_s}}),
    };
    QString error;
    QVERIFY2(MdbWriter::writeDatabase(db, m_dir.filePath(u"morenda.mdb"_s), &error), qPrintable(error));
    QVERIFY(m_conn.Open(u"dbq="_s + m_dir.filePath(u"morenda.mdb"_s), u"admin"_s, QString()));
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages.append(message.text);
        return MsgAnswer::Ok;
    });
}

void TestFrmLimity::init()
{
    m_messages.clear();
    m_window = new FrmLimity(m_conn, m_lastSql);
}

void TestFrmLimity::cleanup()
{
    delete m_window;
}

std::array<QPlainTextEdit *, 4> TestFrmLimity::columns() const
{
    std::array<QPlainTextEdit *, 4> boxes{};
    for (int i = 0; i < 4; ++i)
        boxes[size_t(i)] = m_window->findChild<QPlainTextEdit *>(u"txtLimity%1"_s.arg(i));
    return boxes;
}

void TestFrmLimity::loadingStep()
{
    QCOMPARE(m_window->findChild<QLineEdit *>(u"txtDisc"_s)->text(), u"Disciplína"_s);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"txtZnamka"_s)->text(), u"Známka"_s);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"txtOd"_s)->text(), u"Od"_s);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"txtDo"_s)->text(), u"Do"_s);
    QCOMPARE(vscroll()->minimum(), 0);
    QCOMPARE(vscroll()->maximum(), 30);
    QCOMPARE(vscroll()->singleStep(), 3);
    QCOMPARE(vscroll()->pageStep(), 15);
    QCOMPARE(vscroll()->value(), 0);
    // 4935 x 6240 twips; the columns reach below the window.
    QCOMPARE(m_window->size(), QSize(329, 416));
    QCOMPARE(columns()[3]->geometry(), QRect(248, 16, 65, 865));
    QCOMPARE(vscroll()->geometry(), QRect(312, 0, 17, 417));
    for (QPlainTextEdit *box : columns())
        QVERIFY(box->isReadOnly());
    QVERIFY(m_window->windowFlags().testFlag(Qt::Tool));
}

void TestFrmLimity::firstChoiceShowsTableFromFirstRow()
{
    m_window->ShowLimits(5);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), u"5.ročník"_s);
    QCOMPARE(m_lastSql, u"SELECT * FROM LimityPiataci "_s);
    QCOMPARE(m_window->focusWidget(), m_window->findChild<QLineEdit *>(u"txtDisc"_s));
    const auto boxes = columns();
    for (QPlainTextEdit *box : boxes) {
        QCOMPARE(lines(box).size(), 60);
        QVERIFY(box->toPlainText().endsWith(u'\n'));
    }
    QCOMPARE(lines(boxes[0]).first(), u"60m"_s); // titles, not codes
    QCOMPARE(lines(boxes[0]).at(3), u"Člnkový beh 4x10m"_s);
    QCOMPARE(lines(boxes[1]).first(), u"1"_s);
    QCOMPARE(lines(boxes[2]).first(), shownOd(0, 0)); // 0,5 or 0.5: the user's number format
    QCOMPARE(lines(boxes[2]).last(), shownOd(0, 59));
    QVERIFY(m_messages.isEmpty());
}

void TestFrmLimity::scrollBar_data()
{
    QTest::addColumn<QList<int>>("actions");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("title"); // of the first shown row
    QTest::newRow("lower arrow: from the fourth row")
        << QList<int>{QAbstractSlider::SliderSingleStepAdd} << 3 << u"Člnkový beh 4x10m"_s;
    QTest::newRow("trough below the thumb: fifteen rows")
        << QList<int>{QAbstractSlider::SliderPageStepAdd} << 15 << u"Člnkový beh 4x10m"_s;
    QTest::newRow("at most thirty rows")
        << QList<int>{QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepAdd,
                      QAbstractSlider::SliderPageStepAdd}
        << 30 << u"Skok z miesta"_s;
    QTest::newRow("back up with the upper arrow")
        << QList<int>{QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderSingleStepSub} << 12 << u"60m"_s;
}

void TestFrmLimity::scrollBar()
{
    QFETCH(QList<int>, actions);
    QFETCH(int, skipped);
    QFETCH(QString, title);
    m_window->ShowLimits(5);
    for (int action : std::as_const(actions))
        vscroll()->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(vscroll()->value(), skipped);
    QCOMPARE(m_window->windowTitle(), u"5.ročník"_s);
    const auto boxes = columns();
    QCOMPARE(lines(boxes[2]).size(), 60 - skipped);
    QCOMPARE(lines(boxes[2]).first(), shownOd(0, skipped));
    QCOMPARE(lines(boxes[0]).first(), title);
}

void TestFrmLimity::otherYearKeepsSkip()
{
    m_window->ShowLimits(5);
    vscroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    m_window->ShowLimits(8);
    QCOMPARE(m_window->windowTitle(), u"8.ročník"_s);
    QCOMPARE(vscroll()->value(), 15);
    QCOMPARE(lines(columns()[2]).first(), shownOd(100, 15)); // its sixteenth row
    QCOMPARE(lines(columns()[2]).size(), 25);
    vscroll()->triggerAction(QAbstractSlider::SliderSingleStepAdd); // refills the year shown
    QCOMPARE(lines(columns()[2]).first(), shownOd(100, 18));
}

void TestFrmLimity::skipEqualToRowCountLeavesColumnsEmpty()
{
    m_window->ShowLimits(6);
    QCOMPARE(lines(columns()[0]).size(), 15);
    vscroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    for (QPlainTextEdit *box : columns())
        QCOMPARE(box->toPlainText(), QString());
    m_window->ShowLimits(9); // three rows, fifteen skipped: nothing to show, no message
    for (QPlainTextEdit *box : columns())
        QCOMPARE(box->toPlainText(), QString());
    QVERIFY(m_messages.isEmpty());
}

void TestFrmLimity::closedAndReopenedStartsFromFirstRow()
{
    m_window->ShowLimits(5);
    vscroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    m_window->close();
    QTRY_VERIFY(m_window.isNull()); // deleted on close
    m_window = new FrmLimity(m_conn, m_lastSql);
    m_window->ShowLimits(5);
    QCOMPARE(vscroll()->value(), 0);
    QCOMPARE(lines(columns()[2]).first(), shownOd(0, 0));
}

void TestFrmLimity::missingTableIsReported()
{
    m_window->ShowLimits(7);
    QCOMPARE(m_messages, QList<int>{220});
    QCOMPARE(m_window->windowTitle(), u"7.ročník"_s);
    QCOMPARE(m_lastSql, u"SELECT * FROM LimitySiedmaci "_s);
    for (QPlainTextEdit *box : columns())
        QCOMPARE(box->toPlainText(), QString());
}

void TestFrmLimity::everyRowComesIntoSight()
{
    // Sixty rows: the first thirty, and with the scroll bar at its maximum the last thirty.
    m_window->ShowLimits(5);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QSet<int> seen;
    for (const int value : {0, 30}) {
        vscroll()->setValue(value);
        for (QPlainTextEdit *column : columns()) {
            const Sight sight = inSight(*m_window, *column, value);
            QVERIFY2(sight.rows.size() >= 30, qPrintable(u"%1 rows of %2 in sight at %3"_s.arg(sight.rows.size())
                                                             .arg(column->objectName()).arg(value)));
            QCOMPARE(sight.rows.first(), value); // none hidden under the header boxes
            QVERIFY2(sight.widthsFit, qPrintable(column->objectName()));
            for (const int row : sight.rows)
                seen.insert(row);
        }
    }
    QCOMPARE(seen.size(), 60);

    // The longest titles are among the rows in sight, whole.
    const QStringList titles = lines(columns()[0]);
    QVERIFY(titles.contains(u"Hod Medicinbalom"_s));
    QVERIFY(titles.contains(u"Člnkový beh 4x10m"_s));
}

void TestFrmLimity::wheelMovesTheScrollBar_data()
{
    QTest::addColumn<QList<int>>("deltas"); // eighths of a degree, as the wheel reports them
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("skipped");
    QTest::newRow("one notch down") << QList<int>{-120} << 0 << 3;
    QTest::newRow("two notches down over another column") << QList<int>{-120, -120} << 3 << 6;
    QTest::newRow("down and up again") << QList<int>{-120, -120, 120} << 1 << 3;
    QTest::newRow("up at the top stays") << QList<int>{120} << 2 << 0;
    QTest::newRow("no further than the maximum") << QList<int>(12, -120) << 0 << 30;
    QTest::newRow("fine steps add up to a notch") << QList<int>{-40, -40, -40, -40} << 0 << 3;
    QTest::newRow("less than a notch moves nothing") << QList<int>{-60} << 0 << 0;
}

void TestFrmLimity::wheelMovesTheScrollBar()
{
    QFETCH(QList<int>, deltas);
    QFETCH(int, column);
    QFETCH(int, skipped);
    m_window->ShowLimits(5);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QWidget *viewport = columns()[size_t(column)]->viewport();
    const QPoint at = viewport->rect().center();
    for (const int delta : std::as_const(deltas)) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    QCOMPARE(vscroll()->value(), skipped);
    // Refilled as the scroll bar would; the columns themselves never scroll, so their first
    // lines stay side by side.
    const int firstTop = columns()[0]->cursorRect(QTextCursor(columns()[0]->document())).top();
    for (QPlainTextEdit *box : columns()) {
        QCOMPARE(lines(box).size(), 60 - skipped);
        QCOMPARE(box->cursorRect(QTextCursor(box->document())).top(), firstTop);
    }
    QCOMPARE(lines(columns()[2]).first(), shownOd(0, skipped));
}

QTEST_MAIN(TestFrmLimity)
#include "tst_frmlimity.moc"
