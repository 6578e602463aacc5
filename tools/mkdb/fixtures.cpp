#include "fixtures.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MdbWriter {

Table limitTable(const QString &name, QList<QVariantList> rows)
{
    return {name,
            {{u"Disciplina"_s, ColumnType::Text, 50},
             {u"Znamka"_s, ColumnType::Long},
             {u"Od"_s, ColumnType::Double},
             {u"Do"_s, ColumnType::Double}},
            std::move(rows)};
}

Table passwordTable(QList<QVariantList> rows)
{
    return {u"Password"_s, {{u"HeslaProgram"_s, ColumnType::Text, 50}}, std::move(rows)};
}

QList<Table> withEveryLimitTable(QList<Table> tables)
{
    for (const QString &name : {u"LimityPiataci"_s, u"LimitySiestaci"_s, u"LimitySiedmaci"_s, u"LimityOsmaci"_s,
                                u"LimityDeviataci"_s}) {
        if (std::none_of(tables.cbegin(), tables.cend(), [&](const Table &t) { return t.name == name; }))
            tables.append(limitTable(name, {}));
    }
    return tables;
}

} // namespace MdbWriter
