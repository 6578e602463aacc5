#pragma once

#include <QString>

// The program's numbered texts (101 to 203 and the few numbers added after them),
// loaded once from the compiled-in table.
// A number that is not in the table gives the empty text.
QString LoadText(int number);

// The first and last number the table holds.
int firstTextNumber();
int lastTextNumber();
