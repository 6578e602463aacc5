#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "jet4/result.h"
#include "limitsdb/adodb.h"

namespace Adodb {

// Where the reader takes the pages of a database from: the open file, or in a test a
// stand-in that fails where the test wants.
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual quint32 pageCount() const = 0;
    // A whole page below pageCount(); nullopt when it cannot be read.
    virtual std::optional<QByteArray> page(quint32 number) const = 0;
};

// One value of a row, or why the reader could not take it from the row: only in a column the
// reading of the table does not check, so that the rest of the table stays of use.
using Field = Jet4::Result<QVariant>;
using Row = QList<Field>;

// A table as a query sees it: its columns in the order Access shows them, and every live
// row once, in the order of the pages and of the rows on them (a moved row where its
// original stands).
struct TableData
{
    QString name;
    QStringList columns;
    QList<quint8> types; // the columns' Jet 4 types
    QList<Row> rows;
};

// The error of a table that is damaged in the way failure tells.
Error tableDamage(const QString &table, const Jet4::Failure &failure);

// The tables the catalog lists, by name in any case.
struct CatalogEntry
{
    QString name;
    quint32 definitionPage = 0;
    bool ambiguous = false; // two live tables of this name
};

struct Catalog
{
    QList<CatalogEntry> tables; // in the catalog's order
    // The table of that name, letter case aside; nullopt when there is none. Two live
    // tables of one name give an entry marked ambiguous.
    std::optional<CatalogEntry> find(const QString &name) const;
    // A page its usage map lists, or a row on one, had to be passed over: a table missing
    // from it may be one the catalog has lost.
    bool incomplete = false;
};

// Reads the catalog and tables of a database, as Access wrote them: deleted rows skipped,
// moved rows followed to their data, values found by their columns' places in the row,
// long values followed to the rows that hold them. Reads only the pages of what it is asked
// for.
class TableReader
{
public:
    explicit TableReader(const PageSource &source);

    // Fails with the cause DamagedCatalog, or Unreadable when a page could not be read from
    // the disk (the file itself may be sound).
    Result<Catalog> readCatalog();
    // The whole table. A user table whose live rows do not add up to the count its
    // definition records has lost rows; system tables keep no exact count. Every value of
    // the checked columns (names in any case) must be read; a value of another column that
    // cannot be is a failed Field in its place, and only a caller that asks for it learns so.
    // Fails with the cause DamagedTable, or Unreadable, the table named in the error's object.
    Result<TableData> readTable(const CatalogEntry &entry, const QStringList &checkedColumns);

private:
    const PageSource &m_source;
    QHash<quint32, QByteArray> m_pages; // what was read already, for this reader's life
};

} // namespace Adodb
