#include "limitsdb/adodb.h"

#include "limitsdb/connectionprivate.h"
#include "limitsdb/queryconditions.h"

using namespace Qt::StringLiterals;

namespace Adodb {

int Recordset::State() const
{
    return m_state;
}

bool Recordset::Open(const QString &source, Connection &activeConnection, int cursorType, int lockType,
                     long options)
{
    Q_UNUSED(cursorType);
    Q_UNUSED(lockType);
    Q_UNUSED(options);
    if (m_state != adStateClosed) {
        m_error = makeError(ErrorNumber::ObjectOpen, u"Operation is not allowed when the object is open"_s);
        return false;
    }
    m_error = {};
    ConnectionPrivate *const current = activeConnection.current(&m_error);
    if (!current)
        return false;
    ConnectionPrivate &connection = *current;
    QString why;
    const std::optional<Query> query = parseQuery(source, &why);
    if (!query) {
        m_error = makeError(ErrorNumber::QueryFailed, why);
        return false;
    }
    const std::shared_ptr<const TableData> table = connection.table(query->table, &m_error);
    if (!table)
        return false;
    const std::optional<Filter> filter = Filter::bind(query->conditions, *table, &m_error);
    if (!filter)
        return false;

    if (query->conditions.isEmpty()) {
        m_rows = table->rows;
    } else {
        m_rows.clear();
        for (const QVariantList &row : table->rows) {
            QString unreadable;
            if (filter->matches(row, &unreadable)) {
                m_rows.append(row);
            } else if (!unreadable.isEmpty()) {
                m_rows.clear();
                m_error = tableFailure(table->name, {unreadable});
                return false;
            }
        }
    }
    m_table = table->name;
    m_columns = table->columns;
    m_position = 0;
    m_state = adStateOpen;
    return true;
}

Error Recordset::lastError() const
{
    return m_error;
}

bool Recordset::Eof() const
{
    return m_position >= m_rows.size();
}

void Recordset::MoveFirst()
{
    m_position = 0;
}

void Recordset::MoveNext()
{
    if (m_position < m_rows.size())
        ++m_position;
}

int Recordset::fieldCount() const
{
    return int(m_columns.size());
}

std::optional<QVariant> Recordset::Fields(const QString &name) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return Fields(int(i));
    return std::nullopt;
}

std::optional<QVariant> Recordset::Fields(int position) const
{
    if (Eof() || position < 0 || position >= m_columns.size())
        return std::nullopt;
    const QVariant &value = m_rows.at(m_position).at(position);
    if (value.metaType() == QMetaType::fromType<FieldFailure>()) {
        m_error = tableFailure(m_table, {value.value<FieldFailure>().why});
        return QVariant();
    }
    return value;
}

} // namespace Adodb
