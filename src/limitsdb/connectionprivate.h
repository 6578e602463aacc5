#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include "limitsdb/adodb.h"
#include "limitsdb/databasefile.h"
#include "limitsdb/tablereading.h"

namespace Adodb {

// An open connection: the file, its catalog, and the tables read so far. Before every query
// the file is checked to be unchanged, so what was read from it stays true; a changed file
// is opened into a new one of these.
class ConnectionPrivate
{
public:
    DatabaseFile file;
    Catalog catalog;
    QHash<QString, QStringList> checkedColumns;              // by case-folded table name
    QHash<QString, std::shared_ptr<const TableData>> tables; // by case-folded name

    // The table, read now if no query has needed it yet; fails when the catalog has no
    // such table or it cannot be read.
    Result<std::shared_ptr<const TableData>> table(const QString &name);
};

} // namespace Adodb
