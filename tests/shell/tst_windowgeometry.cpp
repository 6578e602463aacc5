#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

#include "programfolder.h"
#include "shell/mdlmain.h"
#include "ui/frmoprograme.h"
#include "ui/messageboxes.h"
#include "ui/windowplacement.h"
#include "login.h"

using namespace Qt::StringLiterals;

namespace {

// Two screens side by side: the primary one smaller than the larger windows, and a wide one.
const char *const Screens = R"({"screens": [
    {"name": "small", "x": 0, "y": 0, "width": 1000, "height": 700, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "wide", "x": 1000, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

} // namespace

// Every window of the program opens wholly inside the screen its parent is on, however large
// it was made; message boxes and the about window are as wide as their titles.
class TestWindowGeometry final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
    void titlesFit_data();
    void titlesFit();

private:
    // Opens the window named after its class; modal ones are looked at by check while they
    // are up, the others after they opened.
    void open(const QString &window, const std::function<void(QWidget &)> &check);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
};

void TestWindowGeometry::init()
{
    MessageBoxes::setTestHandler([](const Message &) { return MsgAnswer::Ok; });
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->write({MdbWriter::passwordTable(passwordRows({u"telocvik"_s})),
                             MdbWriter::limitTable(u"LimityPiataci"_s, {{u"60"_s, 1, 0.0, 9.5}})}));
    m_session = std::make_unique<MdlMain>(m_folder->path());
    QVERIFY(m_session->Main());
}

void TestWindowGeometry::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

void TestWindowGeometry::open(const QString &window, const std::function<void(QWidget &)> &check)
{
    FrmMain *main = m_session->frmMain();
    const auto whileModal = [&] {
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            check(*modal);
            modal->close();
        });
    };
    if (window == u"FrmMain") {
        check(*main);
    } else if (window == u"FrmLogin") {
        check(*m_session->frmLogin());
    } else if (window == u"FrmRead") {
        whileModal();
        QTest::mouseClick(main->findChild<QPushButton *>(u"cmdRead"_s), Qt::LeftButton);
    } else if (window == u"QMessageBox") {
        MessageBoxes::setTestHandler({});
        whileModal();
        main->findChild<QAction *>(u"mnuEnd"_s)->trigger();
    } else if (window == u"FrmLimity") {
        main->findChild<QAction *>(u"mnuPiataci"_s)->trigger();
        check(*m_session->frmLimity());
    } else if (window == u"FrmPrehlad") {
        main->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
        check(*m_session->frmPrehlad());
    } else if (window == u"FrmVyvoj") {
        main->findChild<QLineEdit *>(u"txtMeno"_s)->setText(u"Ján"_s);
        main->findChild<QLineEdit *>(u"txtPriezvisko"_s)->setText(u"Cibuľa"_s);
        main->findChild<QLineEdit *>(u"txtRocnik"_s)->setText(u"7"_s);
        main->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
        check(*m_session->frmVyvoj());
    } else if (window == u"FrmOPrograme") {
        main->findChild<QAction *>(u"mnuOPrograme"_s)->trigger();
        QWidget *about = main->findChild<FrmOPrograme *>();
        QVERIFY(about && QTest::qWaitForWindowExposed(about));
        check(*about);
    } else {
        QFAIL("no such window");
    }
}

void TestWindowGeometry::opensInsideTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("screen"); // the one the main window is on

    // The progress window is made larger than the small screen, the class overview nearly as wide.
    for (const char *window : {"FrmMain", "FrmLogin", "FrmRead", "FrmLimity", "FrmPrehlad", "FrmVyvoj",
                               "FrmOPrograme", "QMessageBox"})
        QTest::addRow("%s on the small screen", window) << QString::fromLatin1(window) << u"small"_s;
    // Opened from a main window the teacher moved to the other screen: there, not on the first.
    for (const char *window : {"FrmRead", "FrmLimity", "FrmPrehlad", "FrmVyvoj", "FrmOPrograme"})
        QTest::addRow("%s beside a main window on the wide screen", window) << QString::fromLatin1(window)
                                                                            << u"wide"_s;
}

void TestWindowGeometry::opensInsideTheScreen()
{
    QFETCH(QString, window);
    QFETCH(QString, screen);
    QScreen *expected = screenNamed(screen);
    QVERIFY(expected);
    QCOMPARE(QGuiApplication::primaryScreen()->name(), u"small"_s);
    FrmMain *main = m_session->frmMain();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    if (window != u"FrmLogin")
        QVERIFY(logIn(*m_session));
    if (screen == u"wide") {
        main->move(expected->geometry().topLeft() + QPoint(500, 300));
        QTRY_COMPARE(main->screen(), expected);
    }

    bool checked = false;
    open(window, [&](QWidget &shown) {
        checked = true;
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QCOMPARE(shown.screen(), expected);
        const QRect area = expected->availableGeometry();
        QVERIFY2(area.contains(shown.frameGeometry()),
                 qPrintable(u"%1 at %2,%3 %4x%5"_s.arg(shown.objectName())
                                .arg(shown.frameGeometry().x())
                                .arg(shown.frameGeometry().y())
                                .arg(shown.frameGeometry().width())
                                .arg(shown.frameGeometry().height())));
        // Centred on the screen or over the main window, where there is room for that.
        const bool onScreen = window == u"FrmMain" || window == u"FrmLogin" || window == u"FrmLimity";
        const QPoint middle = onScreen ? area.center() : main->geometry().center();
        QRect centred(QPoint(), shown.frameGeometry().size());
        centred.moveCenter(middle);
        if (area.contains(centred))
            QVERIFY((shown.geometry().center() - middle).manhattanLength() <= 2);
    });
    QVERIFY(checked);
}

void TestWindowGeometry::titlesFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("the about window") << u"FrmOPrograme"_s << u"O programe"_s;
    QTest::newRow("a question without a title") << u"QMessageBox"_s << u"Morenda"_s;
}

void TestWindowGeometry::titlesFit()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QVERIFY(logIn(*m_session));
    bool checked = false;
    open(window, [&](QWidget &shown) {
        checked = true;
        QCOMPARE(shown.windowTitle(), title);
        QVERIFY2(shown.width() >= WindowPlacement::titleWidth(title),
                 qPrintable(u"%1 wide, the title needs %2"_s.arg(shown.width()).arg(WindowPlacement::titleWidth(title))));
    });
    QVERIFY(checked);
}

int main(int argc, char **argv)
{
    QTemporaryDir config;
    QFile screens(config.filePath(u"screens.json"_s));
    if (!screens.open(QIODevice::WriteOnly) || screens.write(Screens) < 0)
        return 1;
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication app(argc, argv);
    TestWindowGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowgeometry.moc"
