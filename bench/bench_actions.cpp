// Every action of the main window in the real program, on the offscreen platform: the time
// from the input event (a click, a key) to the painted result, against the budget of one
// frame (16 ms). A result counts as painted when the control that shows it has received its
// paint event and one round of the event loop has then passed without any further paint.
// The clock's tick is measured by the area it repaints, against the area of its panel.
#include "benchmain.h"
#include "benchsheets.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "sheetfile/sheetfile.h"
#include "shell/mdlmain.h"
#include "ui/statusbar.h"

namespace {

constexpr double FrameSeconds = 16e-3;
const QString kPassword = QStringLiteral("telocvik");
const QString kReadFile = QString::fromUtf8("vzor_šablóna_7.txt");

// Every paint of every widget: which widgets were painted, and the region painted in each
// window (in window coordinates).
class PaintWatch final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            ++paints;
            painted.insert(widget);
            QWidget *window = widget->window();
            regions[window] += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(window, QPoint()));
        }
        return false;
    }

    void reset()
    {
        painted.clear();
        regions.clear();
    }

    bool wasPainted(const QWidget *widget) const { return widget && painted.contains(widget); }

    qint64 area(QWidget *window) const
    {
        qint64 sum = 0;
        for (const QRect &r : regions.value(window))
            sum += qint64(r.width()) * r.height();
        return sum;
    }

    int paints = 0;
    QSet<const QWidget *> painted;
    QHash<QWidget *, QRegion> regions;
};

// The benchmark program's one application object, made on first use.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "morenda_bench_actions";
    static char *argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

PaintWatch &watch()
{
    static PaintWatch *instance = [] {
        ensureApplication();
        auto *w = new PaintWatch;
        qApp->installEventFilter(w);
        return w;
    }();
    return *instance;
}

QMessageBox *shownMessageBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

bool messageBoxPainted()
{
    QMessageBox *box = shownMessageBox();
    return box && watch().wasPainted(box);
}

void closeMessageBox()
{
    if (QMessageBox *box = shownMessageBox())
        box->done(QMessageBox::Ok);
}

// Times one action: runs input, then the event loop (also the nested loops of modal windows
// the input opens) until shown() holds and a round of the loop has passed without a paint.
// whenShown runs then, inside whatever loop is running (it closes a message box); it may
// call retarget() to go on timing a second step from there.
class Probe
{
public:
    using Check = std::function<bool()>;
    using Step = std::function<void()>;

    double run(const Step &input, Check shown, Step whenShown = {})
    {
        m_shown = std::move(shown);
        m_whenShown = std::move(whenShown);
        m_seconds = -1;
        m_lastPaints = -1;
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!m_shown())
                return;
            if (watch().paints != m_lastPaints) {
                m_lastPaints = watch().paints;
                return;
            }
            const double seconds = double(m_clock.nsecsElapsed()) * 1e-9;
            m_retargeted = false;
            const Step whenShown = m_whenShown;
            if (whenShown)
                whenShown();
            if (m_retargeted)
                return;
            m_seconds = seconds;
            poll.stop();
            loop.quit();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            poll.stop();
            closeMessageBox();
            loop.quit();
        });
        watch().reset();
        poll.start();
        guard.start(10000);
        m_clock.start();
        input();
        if (m_seconds < 0 && poll.isActive())
            loop.exec();
        return m_seconds;
    }

    // From whenShown: times the next step instead, from restartClock() on.
    void retarget(Check shown, Step whenShown = {})
    {
        m_retargeted = true;
        m_shown = std::move(shown);
        m_whenShown = std::move(whenShown);
        m_lastPaints = -1;
    }

    void restartClock()
    {
        watch().reset();
        m_clock.start();
    }

private:
    QElapsedTimer m_clock;
    Check m_shown;
    Step m_whenShown;
    double m_seconds = -1;
    int m_lastPaints = -1;
    bool m_retargeted = false;
};

// Runs the event loop until nothing is left to paint (not timed).
void settle()
{
    Probe probe;
    probe.run([] {}, [] { return true; });
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// A program folder with the demo database and its settings, 2,000 sheet files for the open
// dialog to list and one pupil's file of 1,000 records to read.
class Folder
{
public:
    Folder()
    {
        for (const char *name : {"morenda.mdb", "morenda.ini"})
            QFile::copy(QStringLiteral(MORENDA_BIN_DIR "/") + QLatin1String(name), m_dir.filePath(QLatin1String(name)));
        const QByteArray one = SheetFile::encodeRecord(Bench::pupilSheet(0)).bytes;
        for (int n = 0; n < 2000; ++n) {
            QFile file(m_dir.filePath(QStringLiteral("ziak%1_skupina_%2.txt").arg(n, 4, 10, QLatin1Char('0')).arg(5 + n % 5)));
            file.open(QIODevice::WriteOnly);
            file.write(one);
        }
        QByteArray records;
        for (int n = 0; n < 1000; ++n)
            records += SheetFile::encodeRecord(Bench::pupilSheet(n)).bytes;
        QFile file(m_dir.filePath(kReadFile));
        file.open(QIODevice::WriteOnly);
        file.write(records);
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

const Folder &folder()
{
    static const Folder instance;
    return instance;
}

// A started program up to its login window shown; logIn() gets past the login.
class Session
{
public:
    Session()
    {
        watch();
        m_mdl = std::make_unique<MdlMain>(folder().path());
        m_started = m_mdl->Main();
        if (m_started) {
            Probe probe;
            probe.run([] {}, [this] { return watch().wasPainted(m_mdl->frmLogin()); });
            QTest::keyClicks(password(), kPassword);
        }
    }

    bool started() const { return m_started && m_mdl->frmLogin(); }
    MdlMain &mdl() { return *m_mdl; }
    FrmMain *main() const { return m_mdl->frmMain(); }
    QLineEdit *password() const { return child<QLineEdit>(m_mdl->frmLogin(), "txtPassword"); }

    bool logIn()
    {
        QTest::keyClick(password(), Qt::Key_Return);
        settle();
        return m_mdl->frmLogin() && m_mdl->frmLogin()->isHidden();
    }

private:
    std::unique_ptr<MdlMain> m_mdl;
    bool m_started = false;
};

// The one logged-in program the actions run in.
Session *program()
{
    static Session *session = [] {
        auto *s = new Session;
        if (!s->started() || !s->logIn())
            return static_cast<Session *>(nullptr);
        settle();
        return s;
    }();
    return session;
}

// The sheet of the demo pupil: five performances the demo tables know.
PupilSheet demoSheet()
{
    PupilSheet sheet = Bench::pupilSheet(3);
    sheet.txtMeno = QString::fromUtf8("Ukážka");
    sheet.txtPriezvisko = QString::fromUtf8("Žiačka");
    const char *performances[RowsPerArea] = {"9.8", "4,05", "185", "10.2", "42"};
    for (std::size_t row = 0; row < RowsPerArea; ++row) {
        sheet.cmbAtl[row] = int(row);
        sheet.txtAtl[row] = QString::fromLatin1(performances[row]);
    }
    return sheet;
}

// Runs the timed iterations of one action; false from step when it did not show its result.
void timeAll(benchmark::State &state, const std::function<double()> &step)
{
    if (!program()) {
        state.SkipWithError("the program did not start and log in with the demo database");
        return;
    }
    for (auto _ : state) {
        const double seconds = step();
        if (seconds < 0) {
            state.SkipWithError("the result was never painted");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_LoginCheck(benchmark::State &state)
{
    for (auto _ : state) {
        Session session;
        if (!session.started()) {
            state.SkipWithError("the program did not start with the demo database");
            return;
        }
        Probe probe;
        MdlMain &mdl = session.mdl();
        const double seconds = probe.run([&] { QTest::keyClick(session.password(), Qt::Key_Return); },
                                         [&] { return mdl.frmLogin() && mdl.frmLogin()->isHidden(); });
        if (seconds < 0) {
            state.SkipWithError("the login did not accept the password");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_Evaluate(benchmark::State &state)
{
    timeAll(state, [] {
        FrmMain *main = program()->main();
        main->showSheet(demoSheet());
        settle();
        Probe probe;
        QLabel *result = child<QLabel>(main, "ImgResult");
        return probe.run([&] { QTest::mouseClick(child<QPushButton>(main, "cmdResult"), Qt::LeftButton); },
                         [&] { return watch().wasPainted(result) && !result->pixmap().isNull(); });
    });
}

void BM_Clear(benchmark::State &state)
{
    timeAll(state, [] {
        FrmMain *main = program()->main();
        main->showSheet(demoSheet());
        QTest::mouseClick(child<QPushButton>(main, "cmdResult"), Qt::LeftButton);
        settle();
        Probe probe;
        QLabel *result = child<QLabel>(main, "ImgResult");
        return probe.run([&] { QTest::mouseClick(child<QPushButton>(main, "cmdClear"), Qt::LeftButton); },
                         [&] { return watch().wasPainted(result) && result->pixmap().isNull(); });
    });
}

void BM_Save(benchmark::State &state)
{
    timeAll(state, [] {
        FrmMain *main = program()->main();
        main->showSheet(demoSheet());
        settle();
        Probe probe;
        return probe.run([&] { QTest::mouseClick(child<QPushButton>(main, "cmdSave"), Qt::LeftButton); },
                         messageBoxPainted, closeMessageBox);
    });
}

bool readDialogPainted()
{
    FrmRead *dialog = program()->mdl().frmRead();
    return dialog && watch().wasPainted(child<QListWidget>(dialog, "File1")->viewport());
}

void BM_ReadDialogShown(benchmark::State &state)
{
    timeAll(state, [] {
        FrmMain *main = program()->main();
        Probe probe;
        const double seconds =
            probe.run([&] { QTest::mouseClick(child<QPushButton>(main, "cmdRead"), Qt::LeftButton); },
                      readDialogPainted, [] { program()->mdl().frmRead()->reject(); });
        settle();
        return seconds;
    });
}

void BM_ReadFile1000(benchmark::State &state)
{
    timeAll(state, [] {
        FrmMain *main = program()->main();
        Probe probe;
        // The dialog comes up untimed; from the click of Open to the sheet read and its
        // message painted is timed.
        const auto chooseAndOpen = [&] {
            FrmRead *dialog = program()->mdl().frmRead();
            auto *list = child<QListWidget>(dialog, "File1");
            const QList<QListWidgetItem *> items = list->findItems(kReadFile, Qt::MatchExactly);
            if (!items.isEmpty())
                list->setCurrentItem(items.constFirst());
            probe.retarget(messageBoxPainted, closeMessageBox);
            QTimer::singleShot(0, dialog, [&probe, dialog] {
                probe.restartClock();
                QTest::mouseClick(child<QPushButton>(dialog, "cmdOpen"), Qt::LeftButton);
            });
        };
        const double seconds =
            probe.run([&] { QTest::mouseClick(child<QPushButton>(main, "cmdRead"), Qt::LeftButton); },
                      readDialogPainted, chooseAndOpen);
        settle();
        return seconds;
    });
}

QPlainTextEdit *limitsColumn()
{
    return child<QPlainTextEdit>(program()->mdl().frmLimity(), "txtLimity0");
}

bool limitsPainted()
{
    QPlainTextEdit *column = limitsColumn();
    return column && watch().wasPainted(column->viewport());
}

void BM_LimitsOpened(benchmark::State &state)
{
    timeAll(state, [] {
        if (FrmLimity *limits = program()->mdl().frmLimity()) {
            limits->close();
            settle();
        }
        Probe probe;
        QAction *year = program()->main()->findChild<QAction *>(QStringLiteral("mnuPiataci"));
        return probe.run([&] { year->trigger(); }, limitsPainted);
    });
}

void BM_LimitsScrollStep(benchmark::State &state)
{
    timeAll(state, [] {
        if (!program()->mdl().frmLimity()) {
            program()->main()->findChild<QAction *>(QStringLiteral("mnuPiataci"))->trigger();
            settle();
        }
        auto *scroll = child<QScrollBar>(program()->mdl().frmLimity(), "VScroll1");
        if (scroll->value() >= scroll->maximum()) {
            scroll->setValue(0);
            settle();
        }
        Probe probe;
        // The lower arrow of the scroll bar.
        const QPoint arrow(scroll->width() / 2, scroll->height() - 3);
        return probe.run([&] { QTest::mouseClick(scroll, Qt::LeftButton, {}, arrow); }, limitsPainted);
    });
}

BENCHMARK(BM_LoginCheck)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evaluate)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDialogShown)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile1000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitsOpened)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitsScrollStep)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The clock's tick: the time panel is given another text, then its timer fires; the area
// repainted in the main window is compared with the panel's own.
void BM_ClockTickRepaint(benchmark::State &state)
{
    if (!program()) {
        state.SkipWithError("the program did not start and log in with the demo database");
        return;
    }
    FrmMain *main = program()->main();
    StatusPanel *clock = main->Stb()->panel(2);
    auto *timer = clock->findChild<QTimer *>();
    if (!timer) {
        state.SkipWithError("the clock panel has no timer");
        return;
    }
    qint64 area = 0;
    for (auto _ : state) {
        clock->setText(QStringLiteral("--"));
        settle();
        Probe probe;
        const double seconds = probe.run([&] { QMetaObject::invokeMethod(timer, "timeout"); },
                                         [&] { return clock->text() != u"--"; });
        area = std::max(area, watch().area(main));
        state.SetIterationTime(std::max(seconds, 0.0));
    }
    state.counters["px"] = double(area);
}

void BM_ClockPanel(benchmark::State &state)
{
    if (!program()) {
        state.SkipWithError("the program did not start and log in with the demo database");
        return;
    }
    const QSize size = program()->main()->Stb()->panel(2)->size();
    for (auto _ : state)
        state.SetIterationTime(1e-9);
    state.counters["px"] = double(size.width()) * size.height();
}

BENCHMARK(BM_ClockPanel)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ClockTickRepaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

std::string run(const char *name, int iterations)
{
    return std::string(name) + "/iterations:" + std::to_string(iterations) + "/manual_time";
}

Bench::Figure inFrame(const char *name, const char *benchmark, int iterations)
{
    return Bench::withinBudget(name, run(benchmark, iterations), FrameSeconds, 1.0);
}

const bool figures = Bench::addFigure(inFrame("login check, Enter to main window", "BM_LoginCheck", 10))
                     && Bench::addFigure(inFrame("Evaluate, click to painted", "BM_Evaluate", 20))
                     && Bench::addFigure(inFrame("Save, click to message painted", "BM_Save", 20))
                     && Bench::addFigure(inFrame("Read: open dialog shown, 2,000 files", "BM_ReadDialogShown", 10))
                     && Bench::addFigure(inFrame("Read: 1,000-record file, Open to painted", "BM_ReadFile1000", 10))
                     && Bench::addFigure(inFrame("Clear, click to painted", "BM_Clear", 20))
                     && Bench::addFigure(inFrame("limits window opened", "BM_LimitsOpened", 10))
                     && Bench::addFigure(inFrame("limits window, one scroll step", "BM_LimitsScrollStep", 20))
                     && Bench::addFigure(Bench::byCounter(Bench::against("clock tick, repainted area vs its panel",
                                                                         run("BM_ClockTickRepaint", 5),
                                                                         run("BM_ClockPanel", 1), 1.0),
                                                          "px"));

} // namespace
