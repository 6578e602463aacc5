#pragma once

#include <functional>

class FrmLogin;
class FrmMain;

// How the program sets itself up and brings up its two first windows, in one place for the
// program and for the start-up benchmark's anchor, which shows the same windows the same way
// with no database behind them.
namespace ProgramWindows {

// What every window of the program takes: the style and the windows' font, the names and
// icon the desktop shows, the toolkit's own texts in Slovak. Call once, after the
// application object exists and before any window is made.
void setUpApplication();

// The state of the database in the main window's status bar: the first panel's text and
// picture, each of the three panels as wide as what it shows.
void showDatabaseState(FrmMain &main, bool connected);

// Shows the main window centred on the screen, then the login window modal over it,
// centred too and taking the input. beforeLogin, when given, runs once the main window is
// shown and before the login is.
void showWithLogin(FrmMain &main, FrmLogin &login, const std::function<void()> &beforeLogin = {});

} // namespace ProgramWindows
