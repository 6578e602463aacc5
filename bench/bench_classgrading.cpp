// The window "Hodnotenie triedy" on a folder of one year's pupils against the demo database:
// a class opened and painted, one keystroke in a performance cell to its mark, the verdicts
// and the final mark painted, and Save of the whole class up to its summary message.
#include "benchmain.h"
#include "benchsheets.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

#include "classgrading/frmhodnotenietriedy.h"
#include "classgrading/gradingtable.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "sheetfile/sheetcommands.h"
#include "sheetfile/sheetfile.h"
#include "ui/messageboxes.h"

namespace {

using ClassGrading::Kind;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "morenda_bench_classgrading";
    static char *argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

// The paints of the table's cells since the last reset.
class PaintCount final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

    int paints = 0;
};

// A program folder with the demo database and `pupils` pupils of year 7, each with last
// term's record, and the connection the window's lookups run on.
class ClassFolder
{
public:
    explicit ClassFolder(int pupils)
        : m_pupils(pupils)
    {
        const QDir bin(QStringLiteral(MORENDA_BIN_DIR));
        for (const char *name : {"morenda.mdb", "morenda.ini"})
            QFile::copy(bin.filePath(QString::fromLatin1(name)), m_dir.filePath(QString::fromLatin1(name)));
        for (int pupil = 0; pupil < pupils; ++pupil) {
            PupilSheet sheet = Bench::pupilSheet(pupil);
            sheet.txtMeno = QStringLiteral("žiak%1").arg(pupil);
            sheet.txtPriezvisko = QStringLiteral("šťastný");
            QFile file(m_dir.filePath(SheetFile::fileNameFor(sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik)));
            if (file.open(QIODevice::WriteOnly))
                file.write(SheetFile::encodeRecord(sheet).bytes);
        }
        m_db = std::make_unique<ClsDBaza>(path(), DbSettings::load(path()));
        m_connected = m_db->Connect();
    }

    QString path() const { return m_dir.path(); }
    int pupils() const { return m_pupils; }
    bool connected() const { return m_connected; }

    Evaluation::MarkLookup lookup()
    {
        return [this](const QString &title, const QString &year, double performance) {
            return LimitsDb::LookupMark(m_db->Conn, title, year, performance, m_lastSql).toOptional();
        };
    }

    ClassGrading::Saver saver()
    {
        return [this](const PupilSheet &record) { return SheetFile::saveQuietly(record, path(), m_lastFileName); };
    }

private:
    QTemporaryDir m_dir;
    int m_pupils;
    std::unique_ptr<ClsDBaza> m_db;
    bool m_connected = false;
    QString m_lastSql;
    QString m_lastFileName;
};

ClassFolder &folderOf(int pupils)
{
    ensureApplication();
    static std::map<int, std::unique_ptr<ClassFolder>> folders;
    std::unique_ptr<ClassFolder> &folder = folders[pupils];
    if (!folder)
        folder = std::make_unique<ClassFolder>(pupils);
    return *folder;
}

// The folder of the benchmark's number of pupils; nullptr (and the benchmark skipped) when its
// database does not open.
ClassFolder *connectedFolder(benchmark::State &state)
{
    ClassFolder &folder = folderOf(int(state.range(0)));
    if (folder.connected())
        return &folder;
    state.SkipWithError("the demo database does not open");
    return nullptr;
}

// Delivers what is posted, paints included.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

std::unique_ptr<FrmHodnotenieTriedy> openWindow(ClassFolder &folder)
{
    auto window = std::make_unique<FrmHodnotenieTriedy>(folder.path(), folder.lookup(), folder.saver());
    window->openYear(QStringLiteral("7"));
    window->show();
    settle();
    return window;
}

void BM_OpenClass(benchmark::State &state)
{
    ClassFolder *connected = connectedFolder(state);
    if (!connected)
        return;
    ClassFolder &folder = *connected;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = openWindow(folder);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        window.reset();
        settle();
    }
}

// Keystrokes in the first pupil's first performance, as the teacher mends it: the last digit
// taken back, another typed; each keystroke timed to its row painted.
void BM_Keystroke(benchmark::State &state)
{
    ClassFolder *connected = connectedFolder(state);
    if (!connected)
        return;
    ClassFolder &folder = *connected;
    auto window = openWindow(folder);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        state.SkipWithError("the window did not become active");
        return;
    }
    auto *view = window->findChild<GradingWindow::GradingView *>(QStringLiteral("grdTrieda"));
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, ClassGrading::columnOf(Kind::Performance)));
    QTest::keyClick(view, Qt::Key_9);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    settle();
    QWidget *editor = QApplication::focusWidget();
    if (!qobject_cast<GradingWindow::CellEditor *>(editor)) {
        state.SkipWithError("typing opened no editor");
        return;
    }
    PaintCount paints;
    view->viewport()->installEventFilter(&paints);
    int digit = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key(Qt::Key_0 + digit)}) {
            paints.paints = 0;
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(editor, key);
            settle();
            seconds += double(clock.nsecsElapsed()) * 1e-9;
            if (paints.paints == 0) {
                state.SkipWithError("the keystroke painted nothing");
                return;
            }
        }
        digit = (digit + 1) % 10;
        state.SetIterationTime(seconds / 2);
    }
}

// Save of every pupil, each with a mark changed since the last Save, to its summary message.
void BM_Save(benchmark::State &state)
{
    ClassFolder *connected = connectedFolder(state);
    if (!connected)
        return;
    ClassFolder &folder = *connected;
    auto window = openWindow(folder);
    auto *model = window->findChild<GradingWindow::GradingModel *>();
    QElapsedTimer clock;
    double seconds = 0;
    MessageBoxes::setTestHandler([&](const Message &) {
        seconds = double(clock.nsecsElapsed()) * 1e-9;
        return MsgAnswer::Ok;
    });
    int mark = 0;
    for (auto _ : state) {
        mark = mark % 5 + 1;
        for (int row = 0; row < folder.pupils(); ++row)
            model->setData(model->index(row, ClassGrading::columnOf(Kind::Theory)), QString::number(mark));
        settle();
        clock.start();
        const ClassGrading::SaveSummary summary = window->save();
        if (summary.saved != folder.pupils()) {
            state.SkipWithError("not every pupil was saved");
            break;
        }
        state.SetIterationTime(seconds);
        settle();
    }
    MessageBoxes::setTestHandler({});
}

BENCHMARK(BM_OpenClass)->Arg(35)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Arg(35)->Arg(300)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(35)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

std::string run(const char *name, int pupils, int iterations)
{
    return std::string(name) + "/" + std::to_string(pupils) + "/iterations:" + std::to_string(iterations)
           + "/manual_time";
}

const bool figures =
    Bench::addFigure(Bench::withinBudget("class grading opened, 35 pupils", run("BM_OpenClass", 35, 10), 0.1, 1.0))
    && Bench::addFigure(Bench::withinBudget("class grading, keystroke to mark painted, 35 rows",
                                            run("BM_Keystroke", 35, 50), 16e-3, 1.0))
    && Bench::addFigure(Bench::withinBudget("class grading, keystroke to mark painted, 300 rows",
                                            run("BM_Keystroke", 300, 50), 16e-3, 1.0))
    && Bench::addFigure(
        Bench::withinBudget("class grading, Save of 35 rows to its summary", run("BM_Save", 35, 10), 0.05, 1.0));

} // namespace
