// The start-up anchor that holds the program's own windows: the real main window and login
// window, set up, filled and shown as the program does it, but with no database opened, no
// settings read and nothing evaluated. Against it, the start-up benchmark measures what the
// program's logic adds before the login shows. It ends as soon as the login window has
// painted itself, as the program does for the benchmark.
#include <QApplication>

#include "limitsdb/clsdbaza.h"
#include "shell/clsedit.h"
#include "shell/frmlogin.h"
#include "shell/programwindows.h"
#include "ui/endwhenpainted.h"
#include "ui/frmmain.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramWindows::setUpApplication();
    app.installEventFilter(new EndWhenPainted(QStringLiteral("FrmLogin"), &app));

    // The login window needs an Edit object; this one stands on a connection never opened.
    ClsDBaza dbaza(QString(), DbSettings{});
    ClsEdit edit(dbaza);
    FrmMain main;
    ProgramWindows::showDatabaseState(main, true);
    FrmLogin login(edit);
    main.InitMainWindow();
    ProgramWindows::showWithLogin(main, login);
    return QApplication::exec();
}
