#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Adodb {

class DatabaseFile;

// A table as a query sees it: its columns in the order Access shows them, and every live
// row once, in the order of the pages and of the rows on them (a moved row where its
// original stands).
struct TableData
{
    QString name;
    QStringList columns;
    QList<quint8> types; // the columns' Jet 4 types
    QList<QVariantList> rows;
};

// The tables the catalog lists, by name in any case.
struct CatalogEntry
{
    QString name;
    quint32 definitionPage = 0;
    bool ambiguous = false; // two live tables of this name
};
using Catalog = QHash<QString, CatalogEntry>; // keyed by the case-folded name

// Reads the catalog and tables of an open database file, as Access wrote them: deleted
// rows skipped, moved rows followed to their data, values found by their columns' places
// in the row, long values followed to the rows that hold them. Reads only the pages of
// what it is asked for. Every failure says why in *why.
class TableReader
{
public:
    explicit TableReader(const DatabaseFile &file);

    std::optional<Catalog> readCatalog(QString *why);
    // The whole table. A user table whose live rows do not add up to the count its
    // definition records has lost rows; system tables keep no exact count.
    std::optional<TableData> readTable(const CatalogEntry &entry, QString *why);

private:
    const DatabaseFile &m_file;
    QHash<quint32, QByteArray> m_pages; // what was read already, for this reader's life
};

} // namespace Adodb
