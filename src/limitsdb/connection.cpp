#include "limitsdb/adodb.h"

#include "limitsdb/connectionprivate.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

// The value of dbq= in a connection string, or empty.
QString databasePath(const QString &connectionString)
{
    const QStringList parts = connectionString.split(u';');
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(u"dbq"_s, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

Error tableFailure(const QString &name, const ReadFailure &failure)
{
    if (failure.unreadable)
        return makeError(ErrorNumber::CannotOpen, u"Table %1 cannot be read from the disk: %2"_s.arg(name, failure.why),
                         Cause::Unreadable, name);
    return makeError(ErrorNumber::Damaged, u"Table %1 is damaged: %2"_s.arg(name, failure.why), Cause::DamagedTable,
                     name);
}

std::shared_ptr<const TableData> ConnectionPrivate::table(const QString &name, Error *error)
{
    const QString key = name.toCaseFolded();
    if (const auto it = tables.constFind(key); it != tables.cend())
        return *it;
    const std::optional<CatalogEntry> entry = catalog.find(name);
    if (!entry) {
        *error = makeError(ErrorNumber::NoSuchTable, u"The table '%1' does not exist"_s.arg(name));
        return nullptr;
    }
    ReadFailure failure;
    std::optional<TableData> read = TableReader(file).readTable(*entry, checkedColumns.value(key), &failure);
    if (!read) {
        *error = tableFailure(entry->name, failure);
        return nullptr;
    }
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
// catalog read, and the tables of the program read and checked. nullptr with *error when
// any of that fails.
std::unique_ptr<ConnectionPrivate> openDatabase(const QString &path, const QString &password,
                                                const QList<TableCheck> &readAtOpen, Error *error)
{
    auto d = std::make_unique<ConnectionPrivate>();
    if (const std::optional<Error> fault = d->file.open(path, password)) {
        *error = *fault;
        return nullptr;
    }
    ReadFailure failure;
    std::optional<Catalog> catalog = TableReader(d->file).readCatalog(&failure);
    if (!catalog) {
        *error = failure.unreadable
                     ? makeError(ErrorNumber::CannotOpen,
                                 u"The database catalog cannot be read from the disk: %1"_s.arg(failure.why),
                                 Cause::Unreadable)
                     : makeError(ErrorNumber::Damaged, u"The database catalog cannot be read: %1"_s.arg(failure.why),
                                 Cause::DamagedCatalog);
        return nullptr;
    }
    d->catalog = std::move(*catalog);
    for (const TableCheck &check : readAtOpen)
        d->checkedColumns.insert(check.table.toCaseFolded(), check.columns);
    // Read now what the program reads, so that a damaged table is found before any query.
    for (const TableCheck &check : readAtOpen) {
        if (!d->catalog.find(check.table)) {
            // A table of the program is missing: the file may lack it, or the catalog may
            // have lost its row.
            if (d->catalog.incomplete) {
                *error = makeError(ErrorNumber::Damaged,
                                   u"The database catalog is damaged: parts of it were passed over, and the "
                                   "table %1 is not in the rest"_s.arg(check.table),
                                   Cause::DamagedCatalog);
                return nullptr;
            }
            continue;
        }
        if (!d->table(check.table, error))
            return nullptr;
    }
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
    m_d = openDatabase(named, password, m_readAtOpen, &m_error);
    if (!m_d)
        return false;
    m_path = named;
    m_password = password;
    return true;
}

ConnectionPrivate *Connection::current(Error *error)
{
    if (!m_d) {
        *error = makeError(ErrorNumber::ConnectionClosed, u"The connection is closed"_s);
        return nullptr;
    }
    if (!m_d->file.changed())
        return m_d.get();
    // Touched, put in place of the old one by a copy or a sync, or edited in Access: what
    // was read of it may be stale, so it is read again. The old state stays until a new one
    // opens, and each query tries anew.
    Error failure;
    std::unique_ptr<ConnectionPrivate> fresh = openDatabase(m_path, m_password, m_readAtOpen, &failure);
    if (!fresh) {
        *error = failure;
        error->description = u"The database file has changed and cannot be opened again: "_s + failure.description;
        return nullptr;
    }
    m_d = std::move(fresh);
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

} // namespace Adodb
