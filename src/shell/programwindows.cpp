#include "shell/programwindows.h"

#include <QApplication>

#include "shell/frmlogin.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/frmmain.h"
#include "ui/pictures.h"
#include "ui/programstyle.h"
#include "ui/statusbar.h"
#include "ui/toolkittexts.h"

namespace ProgramWindows {

void setUpApplication()
{
    // Message boxes and every window show in the windows' own font.
    ProgramStyle::install();
    QApplication::setApplicationName(QStringLiteral("Morenda"));
    QApplication::setApplicationVersion(QStringLiteral(MORENDA_VERSION));
    // The desktop entry's name: the desktop shows the entry's icon and name for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORENDA_APP_ID));
    QApplication::setWindowIcon(Pictures::windowIcon());
    // Without the translations the standard buttons stay English; nothing else depends on them.
    ToolkitTexts::installSlovak();
}

void showDatabaseState(FrmMain &main, bool connected)
{
    StatusBar &stb = *main.Stb();
    for (int panel = 1; panel <= 3; ++panel)
        stb.panel(panel)->setAutoSize(StatusPanel::AutoSize::Contents);
    stb.panel(1)->setText(LoadText(connected ? TextNo::DatabaseReady : TextNo::DatabaseProblem));
    stb.panel(1)->setPicture(PictureList::Img, connected ? Pictures::RowGood : Pictures::RowBad);
}

void showWithLogin(FrmMain &main, FrmLogin &login, const std::function<void()> &beforeLogin)
{
    // Both windows centre themselves on the screen when first shown.
    main.show();
    if (beforeLogin)
        beforeLogin();
    // Modal over the main window, which takes no input until the login hides itself.
    login.setWindowModality(Qt::ApplicationModal);
    login.show();
    login.activateWindow();
}

} // namespace ProgramWindows
