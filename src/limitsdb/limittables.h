#pragma once

#include <QString>
#include <QStringList>

#include <QList>

#include <array>
#include <memory>
#include <optional>

#include "limitsdb/adodb.h"

// The limit tables of years 5 to 9, the discipline codes they use and the mark lookup.
namespace LimitsDb {

// The code of a discipline title (main or second form); any other text unchanged.
QString DisciplineCode(const QString &title);
// The title of one of the 12 codes as the text table gives it; any other text unchanged.
QString DisciplineTitle(const QString &code);
// The limit table of year 5 to 9; the empty text for any other year.
QString LimitTableName(quint8 year);
// The tables the program reads, the five limit tables and Password, with the columns it
// reads of them.
QList<Adodb::TableCheck> programTables();
// The year ("5" to "9") whose limit table this is, the name in any case; empty for any other.
QString yearOfLimitTable(const QString &table);
// The detail that names tables of the program a database lacks, each limit table with its
// year ("Chýbajúce tabuľky: LimitySiedmaci (7. ročník), Password.").
QString missingTablesDetail(const QStringList &tables);
// A performance as a query writes it: at most 15 significant digits, no grouping, no
// trailing zeros, "." as the decimal separator in every locale.
QString performanceText(double value);

// The mark of a performance in the limit table of `year` (the year field's text): 0 when no
// row matches. Sets lastSql to the query and runs it; fails on any failure of it (a year
// other than "5" to "9", no connection, a missing table or column, a mark that is null or not
// a whole number 0 to 255 after rounding).
Adodb::Result<quint8> LookupMark(Adodb::Connection &conn, const QString &discipline, const QString &year,
                                 double performance, QString &lastSql);

// Sets lastSql to "SELECT * FROM Password" and opens it on a new record set; the caller
// checks its State() and lastError().
std::unique_ptr<Adodb::Recordset> FindPassword(Adodb::Connection &conn, QString &lastSql);

enum class PasswordCheck {
    Accepted, // a row holds the typed password
    Wrong,    // no row does, also when the table has no rows
    NoTable,  // the database has no table Password, or it no column HeslaProgram
};

// Whether the typed password stands in the table Password: a fresh query through
// FindPassword, then every row in turn until one's HeslaProgram equals the typed text
// lower-cased (accented capitals included), character for character; a null matches nothing.
// Fails when the database cannot be read (say, it changed and cannot be opened again).
Adodb::Result<PasswordCheck> CheckPassword(Adodb::Connection &conn, QString &lastSql, const QString &typed);

// The four columns of the limit table of `year` as the limits window shows them, from row
// skip + 1 on: one line per row, each ending in CR LF; the discipline through its title,
// numbers in the user's number format, a null field as an empty line. A skip past the last
// row gives empty columns. Sets lastSql to the query; fails when it does.
Adodb::Result<std::array<QString, 4>> limitColumns(Adodb::Connection &conn, quint8 year, int skip,
                                                   QString &lastSql);

// One row of a limit table, read by the names LookupMark uses: in discipline `code`, a
// performance from `od` to `doValue` (both inclusive) earns `mark`.
struct LimitRow
{
    QString code;
    int mark = 0; // Znamka as LookupMark converts it
    double od = 0;
    double doValue = 0;

    // Whether the row is one of the discipline's, as the lookup's condition on Disciplina
    // decides it.
    bool isOf(const QString &disciplineCode) const;
};

// The rows of the limit table of `year` that hold a whole limit, in the order the database
// returns them (where rows overlap, LookupMark answers with the first). Rows with an empty
// field, or whose Znamka LookupMark could not take as a mark, are left out. Sets lastSql to
// the query; fails when it does.
Adodb::Result<QList<LimitRow>> limitRows(Adodb::Connection &conn, quint8 year, QString &lastSql);

} // namespace LimitsDb
