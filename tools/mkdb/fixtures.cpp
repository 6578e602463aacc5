#include "fixtures.h"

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

} // namespace MdbWriter
