#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Where a window first opens and how wide it is at least: wholly inside the screen its parent
// is on, and wide enough for the window manager to show its whole title.
namespace WindowPlacement {

enum class Centre {
    OnParent, // over the middle of its parent while the parent is shown, else of the screen
    OnScreen, // in the middle of the screen
};

// From its first showing on, the window opens centred as asked, moved (and, where it is the
// larger, shrunk, never below its minimum size) so that its frame lies wholly inside the
// available area of the screen its parent is on. Once the window manager has framed it, a
// frame larger than expected is moved inside again. Later showings leave it where the user put
// it. Call once, before the window is first shown.
void placeOnFirstShow(QWidget &window, Centre centre = Centre::OnParent);

// The available area (without panels and docks) of the screen the window's parent is on, or
// of the window's own screen for a window without a parent.
QRect availableArea(const QWidget &window);

// The width a window needs for its whole title in the title bar, beside the icon and the
// buttons the window manager puts there.
int titleWidth(const QString &title);

// Keeps a window that sizes itself to its contents (a message box, a small dialog) at least as
// wide as its title needs. Call before it is first shown.
void keepTitleWhole(QWidget &window);

} // namespace WindowPlacement
