#pragma once

#include <QIcon>
#include <QPixmap>

class QLabel;

// The two picture lists of the main window. Entries count from 1.
enum class PictureList {
    ImgBig, // 1 passed, 2 failed, 3 to 7 final faces, 8 to 12 the digits 1 to 5
    Img,    // 1 good, 2 bad
};

namespace Pictures {

inline constexpr int RowGood = 1;
inline constexpr int RowBad = 2;
inline constexpr int AreaPassed = 1;
inline constexpr int AreaFailed = 2;

int count(PictureList list);

// The entry rendered at its own size; a null pixmap for an entry the list does not have.
QPixmap picture(PictureList list, int entry);

QPixmap clock();
QPixmap calendar();
QIcon windowIcon();

// A picture control: shows an entry of a list at its own size, or nothing. The control
// remembers what it shows, so a window can read its pictures back, and carries the name a
// screen reader gives it ("dobrý", "splnené", "výsledná známka 2"; none when empty).
void show(QLabel &control, PictureList list, int entry);
void clear(QLabel &control);
int shownEntry(const QLabel &control); // 0 when empty

} // namespace Pictures
