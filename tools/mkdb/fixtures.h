#pragma once

#include "mdbwriter.h"

// Small builders for the test databases of the other subsystems.
namespace MdbWriter {

// A limit table: Disciplina text(50), Znamka long, Od double, Do double.
Table limitTable(const QString &name, QList<QVariantList> rows);

// The table of access passwords: Password with one column HeslaProgram text(50).
Table passwordTable(QList<QVariantList> rows);

// The tables, and an empty limit table for each of the years 5 to 9 whose table they lack:
// a database in which the program finds all of its tables.
QList<Table> withEveryLimitTable(QList<Table> tables);

} // namespace MdbWriter
