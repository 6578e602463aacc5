#include "limitsdb/adodb.h"

#include "limitsdb/connectionprivate.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

// The value of dbq= in a connection string, or empty. A value in braces (see
// connectionValue) runs to its closing brace, ";" and "=" included.
QString databasePath(const QString &connectionString)
{
    const QStringView text(connectionString);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf(u';', at);
        if (end < 0)
            end = text.size();
        const qsizetype eq = text.indexOf(u'=', at);
        if (eq <= at || eq > end) {
            at = end + 1;
            continue;
        }
        const bool isPath = text.sliced(at, eq - at).trimmed().compare(u"dbq"_s, Qt::CaseInsensitive) == 0;
        qsizetype start = eq + 1;
        while (start < end && text.at(start).isSpace())
            ++start;
        QString value;
        if (start < text.size() && text.at(start) == u'{') {
            qsizetype i = start + 1;
            for (; i < text.size(); ++i) {
                if (text.at(i) == u'}' && (i + 1 >= text.size() || text.at(i + 1) != u'}'))
                    break;
                if (text.at(i) == u'}')
                    ++i;
                value += text.at(i);
            }
            end = text.indexOf(u';', i);
            if (end < 0)
                end = text.size();
        } else {
            value = text.sliced(start, end - start).trimmed().toString();
        }
        if (isPath)
            return value;
        at = end + 1;
    }
    return {};
}

} // namespace

QString connectionValue(const QString &value)
{
    const bool plain = !value.contains(u';') && !value.startsWith(u'{') && value.trimmed() == value;
    return plain ? value : u'{' + QString(value).replace(u'}', u"}}"_s) + u'}';
}

Result<std::shared_ptr<const TableData>> ConnectionPrivate::table(const QString &name)
{
    const QString key = name.toCaseFolded();
    if (const auto it = tables.constFind(key); it != tables.cend())
        return *it;
    const std::optional<CatalogEntry> entry = catalog.find(name);
    if (!entry)
        return makeError(ErrorNumber::NoSuchTable, u"The table '%1' does not exist"_s.arg(name));
    Result<TableData> read = TableReader(file).readTable(*entry, checkedColumns.value(key));
    if (!read)
        return read.failure();
    auto shared = std::make_shared<const TableData>(std::move(*read));
    tables.insert(key, shared);
    return shared;
}

Connection::Connection() = default;
Connection::~Connection() = default;

int Connection::State() const
{
    return m_d ? adStateOpen : adStateClosed;
}

void Connection::setTablesReadAtOpen(const QList<TableCheck> &tables)
{
    m_readAtOpen = tables;
}

namespace {

// The file opened and read as a connection holds it: its header and password checked, its
// catalog read, and the tables of the program read and checked. Fails when any of that does.
Result<std::unique_ptr<ConnectionPrivate>> openDatabase(const QString &path, const QString &password,
                                                        const QList<TableCheck> &readAtOpen)
{
    auto d = std::make_unique<ConnectionPrivate>();
    if (const Result<void> opened = d->file.open(path, password); !opened)
        return opened.failure();
    Result<Catalog> catalog = TableReader(d->file).readCatalog();
    if (!catalog)
        return catalog.failure();
    d->catalog = std::move(*catalog);
    for (const TableCheck &check : readAtOpen)
        d->checkedColumns.insert(check.table.toCaseFolded(), check.columns);
    // Read now what the program reads, so that a damaged table is found before any query.
    QStringList missing;
    for (const TableCheck &check : readAtOpen) {
        if (!d->catalog.find(check.table)) {
            missing.append(check.table);
            // A table of the program is missing: the file may lack it, or the catalog may
            // have lost its row.
            if (d->catalog.incomplete)
                return makeError(ErrorNumber::Damaged,
                                 u"The database catalog is damaged: parts of it were passed over, and the "
                                 "table %1 is not in the rest"_s.arg(check.table),
                                 Cause::DamagedCatalog);
            continue;
        }
        if (const Result<std::shared_ptr<const TableData>> table = d->table(check.table); !table)
            return table.failure();
    }
    // Not one of them: another database, or a catalog whose rows all read as deleted.
    if (!readAtOpen.isEmpty() && missing.size() == readAtOpen.size())
        return makeError(ErrorNumber::NoSuchTable,
                         u"None of the tables %1 is in the database"_s.arg(missing.join(u", "_s)), Cause::NoTables,
                         missing.join(u", "_s));
    return d;
}

} // namespace

bool Connection::Open(const QString &connectionString, const QString &userId, const QString &password,
                      long options)
{
    Q_UNUSED(options);
    if (State() != adStateClosed) {
        m_error = makeError(ErrorNumber::ObjectOpen, u"Operation is not allowed when the object is open"_s);
        return false;
    }
    m_error = {};
    const QString named = databasePath(connectionString);
    if (named.isEmpty()) {
        m_error = makeError(ErrorNumber::BadConnectionString, u"The connection string names no database file"_s,
                            Cause::NoFile);
        return false;
    }
    // An unsecured database knows only its default account.
    if (userId.compare(u"admin"_s, Qt::CaseInsensitive) != 0) {
        m_error = makeError(ErrorNumber::WrongAccount, u"Not a valid account name or password"_s, Cause::WrongAccount);
        return false;
    }
    Result<std::unique_ptr<ConnectionPrivate>> opened = openDatabase(named, password, m_readAtOpen);
    if (!opened) {
        m_error = opened.failure();
        return false;
    }
    m_d = std::move(*opened);
    m_path = named;
    m_password = password;
    return true;
}

Result<ConnectionPrivate *> Connection::current()
{
    if (!m_d)
        return makeError(ErrorNumber::ConnectionClosed, u"The connection is closed"_s);
    if (!m_d->file.changed())
        return m_d.get();
    // Touched, put in place of the old one by a copy or a sync, or edited in Access: what
    // was read of it may be stale, so it is read again. The old state stays until a new one
    // opens, and each query tries anew.
    Result<std::unique_ptr<ConnectionPrivate>> fresh = openDatabase(m_path, m_password, m_readAtOpen);
    if (!fresh) {
        Error error = fresh.failure();
        error.description = u"The database file has changed and cannot be opened again: "_s + error.description;
        return error;
    }
    m_d = std::move(*fresh);
    return m_d.get();
}

void Connection::Close()
{
    m_d.reset();
    m_password.clear();
}

Error Connection::lastError() const
{
    return m_error;
}

QStringList Connection::missingTables() const
{
    QStringList missing;
    if (!m_d)
        return missing;
    for (const TableCheck &check : m_readAtOpen)
        if (!m_d->catalog.find(check.table))
            missing.append(check.table);
    return missing;
}

} // namespace Adodb
