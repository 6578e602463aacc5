#pragma once

#include <QString>

// The program's numbered texts (101 to 203 and the few numbers added after them),
// loaded once from the compiled-in table.
// A number that is not in the table gives the empty text.
QString LoadText(int number);

// A caption as the name of what it stands over: without the colon it may end in
// ("Atletika:" gives "Atletika").
QString withoutColon(const QString &caption);

// The first and last number the table holds.
int firstTextNumber();
int lastTextNumber();
