// Makes docs/mainwindow.png: the real start-up on the demo database, the demo password
// typed into the login, a sample pupil evaluated, then the main window grabbed.
//   build/tests/mainwindow_screenshot docs/mainwindow.png
#include <QApplication>
#include <QPushButton>

#include "screenshotsession.h"
#include "ui/frmmain.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> screen = Screenshot::useDesktopScreen();
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: mainwindow_screenshot OUTPUT.png");
        return 2;
    }
    MdlMain session(QStringLiteral(MORENDA_BIN_DIR));
    if (!Screenshot::start(session))
        return 1;

    FrmMain *main = session.frmMain();
    PupilSheet sheet = main->sheet();
    sheet.txtMeno = u"Zuzana"_s;
    sheet.txtPriezvisko = u"Horváthová"_s;
    sheet.txtRocnik = u"7"_s;
    sheet.cmbAtl = {0, 2, 3, 7, 9};
    sheet.txtAtl = {u"9,4"_s, u"4.05"_s, u"11,2"_s, u"395"_s, u"52"_s};
    sheet.cmbGym = {0, 1, 3, 6, 7};
    sheet.cmbGymResult = {0, 1, 1, 2, 0};
    sheet.cmbSport = {0, 5, 8, 14, 18};
    sheet.cmbSportResult = {1, 0, 2, 1, 0};
    sheet.cmbTeoria = 0;
    sheet.cmbUbory = 0;
    main->showSheet(sheet);
    QTest::mouseClick(main->findChild<QPushButton *>(u"cmdResult"_s), Qt::LeftButton);
    QTest::qWait(50);
    return main->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
