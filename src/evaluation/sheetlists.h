#pragma once

#include <QString>
#include <QStringList>

// The entries of the sheet's choice lists, in their fixed order. The order is part of
// the sheet file format (files store positions), so it never changes.
namespace SheetLists {

QStringList athletics();   // 12 disciplines: texts 101 to 110, then 190 and 191
QStringList gymnastics();  // 9 exercises: texts 111 to 119
QStringList sportsGames(); // 21 skills: texts 120 to 140
QStringList marks();       // "1" to "5"
QStringList kit();         // "0", "1", "2", "3 a viac"

// Text of the entry at a position, the empty text for -1 or any position outside the list.
QString entry(const QStringList &list, int position);

} // namespace SheetLists
