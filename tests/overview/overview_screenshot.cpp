// Makes docs/overview.png: a sample class beside a copy of the demo database, the real
// program started on it, the demo password typed, the class overview opened and grabbed.
//   build/tests/overview_screenshot docs/overview.png
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "../shell/screenshotsession.h"
#include "classfolder.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> screen = Screenshot::useDesktopScreen();
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: overview_screenshot OUTPUT.png");
        return 2;
    }
    QTemporaryDir dir;
    const QDir folder(dir.filePath(u"7.A"_s));
    folder.mkpath(u"."_s);
    Screenshot::copyDemoDatabase(folder.path());
    struct Pupil
    {
        const char16_t *meno, *priezvisko, *rocnik, *performance;
        int theory;
    };
    const Pupil pupils[] = {
        {u"zuzana", u"horváthová", u"7", u"9,4", 1}, {u"ján", u"čierny", u"7", u"10.1", 2},
        {u"peter", u"chovanec", u"7", u"8,9", 3},    {u"eva", u"cibuľová", u"7", u"5:53", 1},
        {u"ľubomír", u"šimko", u"7", u"11.5", 4},    {u"mária", u"ďurčeková-nová", u"7", u"9,9", 2},
        {u"adam", u"hudák", u"7", u"9.2", 1},        {u"oto", u"žilka", u"7", u"12,4", 5},
        {u"katarína", u"zemanová", u"7", u"9,0", 1}, {u"tomáš", u"lukáč", u"8", u"8.7", 2},
    };
    for (const Pupil &p : pupils) {
        PupilSheet sheet = ClassFolder::record(QString::fromUtf16(p.meno), QString::fromUtf16(p.priezvisko),
                                               QString::fromUtf16(p.rocnik), QString::fromUtf16(p.performance),
                                               p.theory);
        sheet.cmbAtl = {0, 0, 0, 0, 0};
        ClassFolder::save(folder.path(), {sheet, sheet});
    }
    ClassFolder::writeFile(folder.filePath(u"poznámky.txt"_s), "nákup loptičiek");

    MdlMain session(folder.path());
    if (!Screenshot::start(session))
        return 1;
    session.frmMain()->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
    FrmPrehlad *window = session.frmPrehlad();
    if (!window)
        return 1;
    window->resize(1120, 330);
    // A pupil's line chosen, as the teacher leaves it before opening the pupil's progress.
    window->findChild<QTableView *>(u"grdPrehlad"_s)->selectRow(3);
    QTest::qWait(50);
    return window->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
