// Makes docs/progress.png: a pupil's eight saves beside a copy of the demo database, the real
// program started on it, the demo password typed, the pupil's header filled, the window
// "Vývoj žiaka" opened from the menu and grabbed.
//   build/tests/progress_screenshot docs/progress.png
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "../overview/classfolder.h"
#include "../shell/screenshotsession.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> screen = Screenshot::useDesktopScreen();
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: progress_screenshot OUTPUT.png");
        return 2;
    }
    QTemporaryDir dir;
    Screenshot::copyDemoDatabase(dir.path());

    // Two terms of a pupil who gets faster, jumps further and once typed a time as 4:05.
    QList<PupilSheet> saves;
    for (int n = 0; n < 8; ++n) {
        PupilSheet s = ClassFolder::record(u"zuzana"_s, u"horváthová"_s, u"7"_s, QString(), n < 3 ? 3 : 1);
        s.cmbAtl = {0, 2, 3, 7, 9};
        const auto number = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
        s.txtAtl = {number(9.9 - 0.14 * n + (n % 3 == 1 ? 0.15 : 0), 1), number(4.30 - 0.08 * n, 2),
                    number(11.9 - 0.1 * n, 1).replace(u'.', u','), QString::number(356 + 7 * n),
                    QString::number(40 + 3 * n)};
        if (n == 4)
            s.txtAtl[1] = u"4:05"_s;
        s.cmbGymResult = {n < 2 ? 2 : 0, 1, 1, n < 4 ? 2 : 1, 0};
        saves << s;
    }
    ClassFolder::save(dir.path(), saves);

    MdlMain session(dir.path());
    if (!Screenshot::start(session))
        return 1;
    FrmMain *main = session.frmMain();
    main->findChild<QLineEdit *>(u"txtMeno"_s)->setText(u"Zuzana"_s);
    main->findChild<QLineEdit *>(u"txtPriezvisko"_s)->setText(u"Horváthová"_s);
    main->findChild<QLineEdit *>(u"txtRocnik"_s)->setText(u"7"_s);
    main->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
    FrmVyvoj *window = session.frmVyvoj();
    if (!window)
        return 1;
    window->resize(1100, 700);
    QTest::qWait(50);
    return window->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
