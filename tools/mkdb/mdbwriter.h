#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "jet4/values.h"

// Writes Jet 4 (Access 2000) .mdb files from plain tables: the demo database and the
// fixtures of the tests. No index pages and no encryption of pages; the database password
// is stored in the header the way Access stores it. A table can also be written the way
// years of editing in Access leave it: deleted rows, rows moved to another page by an
// update, deleted and added columns, columns shown in another order, stale row counts,
// a primary key in the definition, and a catalog that also holds other objects.
namespace MdbWriter {

enum class ColumnType { Text, Long, Integer, Byte, Double, Single, Currency, YesNo, DateTime, Memo, Decimal };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int textLength = 255; // characters, 1 to 255; only for Text
    // Deleted from the table after the rows were written: the rows keep its value and its
    // number, the definition no longer lists it.
    bool deleted = false;
    // Added to the table after the first Table::rowsBeforeAddition rows were written,
    // which do not hold it. Such columns come after all others.
    bool addedLater = false;
    int scale = 2; // Decimal: digits after the point, 0 to 10 (precision 18)
};

// How a row stands on its page.
enum class RowFate {
    Live,
    Deleted,          // its entry flagged 0x8000
    DeletedBothFlags, // flagged 0xC000
    Moved,            // its data on a page after the table's others, a pointer in its place
    MovedBack,        // its data on a page before the table's others
};

struct Table
{
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows; // one value per column, deleted ones included; a null QVariant is NULL

    QList<RowFate> fates{};  // per row; rows past its end are live
    int rowsBeforeAddition = 0;
    std::optional<quint32> storedRowCount{}; // the count the definition records, if not that of the live rows
    QList<int> displayOrder{}; // the definition lists the (kept) columns in this order of their indexes
    QString primaryKey{};    // a column the definition has a primary key index on
    bool system = false;     // a system table: its name may begin with MSys
    RowFate catalogFate = RowFate::Live; // Deleted or DeletedBothFlags: a dropped table
    Jet4::TextForm textForm = Jet4::TextForm::Compressed; // Mixed: as Access compresses
};

// Catalog entries that are no tables: queries (type 5), linked tables (6), forms (-32768),
// reports (-32764), modules (-32761) and so on.
struct CatalogObject
{
    QString name;
    qint16 type = 5;
    quint32 flags = 0;
};

struct Database
{
    QList<Table> tables;
    QList<CatalogObject> objects;
    QString password; // at most Jet4::MaxPasswordLength characters; empty = no password
    double creationDate = 45000.5; // OLE date (days since 1899-12-30); fixed for reproducible files
};

// Writes the whole file or nothing (write to a temporary file beside it, then rename); only a
// regular file is replaced. False with a clear message in *error on input it cannot store or
// a file it cannot write.
bool writeDatabase(const Database &db, const QString &path, QString *error = nullptr);

// The message for a file of path that could not be written whole: why, as far as it shows.
QString cannotWrite(const QString &path);

// Why no database can hold password (longer than Jet4::MaxPasswordLength), or empty when one
// can as far as its length goes.
QString passwordTooLong(const QString &password);

// The file image writeDatabase would write; empty with *error set on input it cannot store.
QByteArray databaseImage(const Database &db, QString *error = nullptr);

// Reads one table from a CSV file: UTF-8, table name = file base name, first line
// "Col:type,..." (types text, text(N), memo, long, integer, byte, double, single, currency). Every character
// of a field counts, blanks included; an empty unquoted field is NULL, a quoted empty field
// ("") an empty text. False with file, line and column in *error.
bool readCsvTable(const QString &csvPath, Table *table, QString *error = nullptr);

// Why a table or column name cannot be used (empty, longer than Jet4::MaxNameLength, a
// leading blank, a control character or one of . ! ` [ ]); empty when it can.
QString nameProblem(const QString &name);

// Why the value cannot be stored in the column (not a number, out of range, text too
// long, ...); empty when it can. NULL always can.
QString valueProblem(const Column &column, const QVariant &value);

// The name of a type as the CSV header spells it: "text(50)", "long", ...
QString typeName(const Column &column);

} // namespace MdbWriter
