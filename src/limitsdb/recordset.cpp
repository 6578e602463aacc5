#include "limitsdb/adodb.h"

#include "limitsdb/connectionprivate.h"
#include "limitsdb/queryconditions.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

// The rows of a query, and the table they come from.
struct Selection
{
    QString table;
    QStringList columns;
    QList<Row> rows;
};

Result<Selection> select(const QString &source, ConnectionPrivate *connection)
{
    const Result<Query> query = parseQuery(source);
    if (!query)
        return query.failure();
    const Result<std::shared_ptr<const TableData>> found = connection->table(query->table);
    if (!found)
        return found.failure();
    const TableData &table = **found;
    const Result<Filter> filter = Filter::bind(query->conditions, table);
    if (!filter)
        return filter.failure();
    Selection selection{table.name, table.columns, {}};
    if (query->conditions.isEmpty()) {
        selection.rows = table.rows;
        return selection;
    }
    for (const Row &row : table.rows) {
        const Result<bool> matches = filter->matches(row);
        if (!matches)
            return matches.failure();
        if (*matches)
            selection.rows.append(row);
    }
    return selection;
}

} // namespace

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
    const Result<ConnectionPrivate *> connection = activeConnection.current();
    if (!connection) {
        m_error = connection.failure();
        return false;
    }
    Result<Selection> selection = select(source, *connection);
    if (!selection) {
        m_error = selection.failure();
        return false;
    }
    m_table = std::move(selection->table);
    m_columns = std::move(selection->columns);
    m_rows = std::move(selection->rows);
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
    const Field &field = m_rows.at(m_position).at(position);
    if (!field) {
        m_error = tableDamage(m_table, field.failure());
        return QVariant();
    }
    return *field;
}

} // namespace Adodb
