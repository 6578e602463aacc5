// Makes docs/classwindow.png: the demo class list 7.A beside a copy of the demo database, a few
// of its pupils with last term's records, the real program started on it, the demo password
// typed, the window "Hodnotenie triedy" opened from the menu on 7.A and part of the class
// graded with keys, as the teacher leaves it before saving.
//   build/tests/classwindow_screenshot docs/classwindow.png
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "../overview/classfolder.h"
#include "../shell/screenshotsession.h"
#include "classgrading/frmhodnotenietriedy.h"
#include "classgrading/gradingtable.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;

namespace {

void type(const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> screen = Screenshot::useDesktopScreen();
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: classwindow_screenshot OUTPUT.png");
        return 2;
    }
    QTemporaryDir dir;
    Screenshot::copyDemoDatabase(dir.path());
    QDir(dir.path()).mkpath(u"triedy"_s);
    QFile::copy(QStringLiteral(MORENDA_BIN_DIR "/triedy/7.A.csv"), dir.filePath(u"triedy/7.A.csv"_s));
    // Last term the class ran 60m and 1000m, jumped far and threw the cricket ball.
    for (const auto &[meno, priezvisko] : {std::pair{u"adam"_s, u"baláž"_s}, {u"barbora"_s, u"bednárová"_s},
                                           {u"dávid"_s, u"čierny"_s}}) {
        PupilSheet last = ClassFolder::record(meno, priezvisko, u"7"_s, u"9,6"_s);
        last.cmbAtl = {0, 2, 3, 7, 4};
        last.cmbGym = {0, 1, 3, 6, 7};
        last.cmbSport = {0, 4, 8, 12, 17};
        ClassFolder::save(dir.path(), {last});
    }

    MdlMain session(dir.path());
    if (!Screenshot::start(session))
        return 1;
    session.frmMain()->findChild<QAction *>(u"mnuHodnotenieTriedy"_s)->trigger();
    FrmHodnotenieTriedy *window = session.frmHodnotenieTriedy();
    // Placed on the screen first: the picture's size is set after.
    if (!window || !window->openList(u"7.A"_s) || !QTest::qWaitForWindowExposed(window))
        return 1;
    // Wide enough for every column, the verdicts and final marks too.
    const auto *view = window->findChild<GradingWindow::GradingView *>(u"grdTrieda"_s);
    window->resize(view->horizontalHeader()->length() + view->verticalHeader()->width() + 48, 560);
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        return 1;

    // The 60m of the class down its column, one typed as a time; then two pupils along their rows.
    const QStringList sprint{u"9,1"_s, u"9.8"_s, u"10,2"_s, u"8.9"_s, u"11"_s, u"9,5"_s, u"9:45"_s, u"9.9"_s};
    for (const QString &value : sprint) {
        type(value);
        press(Qt::Key_Return);
    }
    for (int up = 0; up < int(sprint.size()); ++up)
        press(Qt::Key_Up);
    const QList<QStringList> rows{
        {u"3.42"_s, u"11,4"_s, u"415"_s, u"45,5"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"1"_s, u"1"_s},
        {u"3.58"_s, u"12.1"_s, u"372"_s, u"36"_s, u"2"_s, u"2"_s, u"3"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s, u"2"_s}};
    for (const QStringList &row : rows) {
        press(Qt::Key_Tab);
        for (const QString &value : row) {
            type(value);
            press(Qt::Key_Tab);
        }
        press(Qt::Key_Home);
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
    }
    QTest::qWait(50);
    const bool saved = window->grab().save(QString::fromLocal8Bit(argv[1]));
    // The class is left as it is: no question about its rows as the program ends.
    MessageBoxes::setTestHandler([](const Message &) { return MsgAnswer::No; });
    return saved ? 0 : 1;
}
