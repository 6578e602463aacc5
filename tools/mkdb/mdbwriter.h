#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Writes Jet 4 (Access 2000) .mdb files from plain tables: the demo database and the
// fixtures of the tests. No indexes, no memo or date columns, no encryption of pages;
// the database password is stored in the header the way Access stores it.
namespace MdbWriter {

enum class ColumnType { Text, Long, Integer, Byte, Double, Single };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int textLength = 255; // characters, 1 to 255; only for Text
};

struct Table
{
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows; // a null QVariant is NULL
};

struct Database
{
    QList<Table> tables;
    QString password; // at most 20 characters; empty = no password
    double creationDate = 45000.5; // OLE date (days since 1899-12-30); fixed for reproducible files
};

// Names are at most this many characters long (tables and columns alike).
inline constexpr int MaxNameLength = 64;
inline constexpr int MaxPasswordLength = 20;

// Writes the whole file or nothing (write to a temporary file beside it, then rename).
// False with a clear message in *error on input it cannot store.
bool writeDatabase(const Database &db, const QString &path, QString *error = nullptr);

// The file image writeDatabase would write; empty with *error set on input it cannot store.
QByteArray databaseImage(const Database &db, QString *error = nullptr);

// Reads one table from a CSV file: UTF-8, table name = file base name, first line
// "Col:type,..." (types text, text(N), long, integer, byte, double, single), an empty field is NULL.
// A quoted empty field ("") is an empty text. False with file, line and column in *error.
bool readCsvTable(const QString &csvPath, Table *table, QString *error = nullptr);

// Why a table or column name cannot be used (empty, too long, a leading blank, a control
// character or one of . ! ` [ ]); empty when it can.
QString nameProblem(const QString &name);

// Why the value cannot be stored in the column (not a number, out of range, text too
// long, ...); empty when it can. NULL always can.
QString valueProblem(const Column &column, const QVariant &value);

// The name of a type as the CSV header spells it: "text(50)", "long", ...
QString typeName(const Column &column);

} // namespace MdbWriter
