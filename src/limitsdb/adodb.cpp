#include "limitsdb/adodb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <locale.h>
#include <unistd.h>

#include <mdbsql.h>
#include <mdbtools.h>

#include "jet4/datapage.h"
#include "jet4/format.h"
#include "jet4/header.h"
#include "limitsdb/passworddigest.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

const QString kSource = u"Adodb"_s;

constexpr qint64 kPageSize = Jet4::PageSize;
constexpr qint64 kMinPages = 4;
constexpr int kRowOffsetMask = Jet4::RowOffsetMask;

Error makeError(qint32 number, const QString &description)
{
    return Error{number, kSource, description};
}

// libmdb and libmdbsql print their complaints to stderr and read numbers, compare texts and
// format values in the process locale. While the engine runs, this sends stderr to a scratch
// file (its text becomes part of an error description) and puts the thread in the C locale,
// so a Slovak desktop sees the same numbers and text comparisons as any other.
class EngineScope
{
    Q_DISABLE_COPY_MOVE(EngineScope)
public:
    EngineScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (cLocale)
            m_oldLocale = uselocale(cLocale);
        std::fflush(stderr);
        m_capture = std::tmpfile();
        m_savedStderr = ::dup(STDERR_FILENO);
        if (m_capture && m_savedStderr >= 0)
            ::dup2(::fileno(m_capture), STDERR_FILENO);
    }
    ~EngineScope()
    {
        restore();
        if (m_capture)
            std::fclose(m_capture);
        if (m_oldLocale)
            uselocale(m_oldLocale);
    }
    // What the engine printed so far, lines joined with "; ".
    QString messages()
    {
        std::fflush(stderr);
        if (!m_capture)
            return {};
        QByteArray text;
        std::rewind(m_capture);
        char buffer[512];
        size_t n = 0;
        while (text.size() < 4096 && (n = std::fread(buffer, 1, sizeof buffer, m_capture)) > 0)
            text.append(buffer, qsizetype(n));
        std::fseek(m_capture, 0, SEEK_END);
        QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        lines.removeDuplicates();
        return lines.join(u"; "_s);
    }

private:
    void restore()
    {
        std::fflush(stderr);
        if (m_savedStderr >= 0) {
            ::dup2(m_savedStderr, STDERR_FILENO);
            ::close(m_savedStderr);
            m_savedStderr = -1;
        }
    }
    locale_t m_oldLocale = locale_t(nullptr);
    std::FILE *m_capture = nullptr;
    int m_savedStderr = -1;
};

QString withDetail(const QString &text, const QString &detail)
{
    return detail.isEmpty() ? text : text + u" ("_s + detail + u')';
}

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

// The file itself, or the one file in its folder whose name differs only in case.
QString resolveCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    const QDir dir = info.dir();
    if (!dir.exists())
        return {};
    QString found;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return {}; // two candidates: neither is taken
        found = dir.filePath(name);
    }
    return found;
}

// Checks what libmdb would trip over or not check at all: the size, the header page and the
// database password stored in it.
std::optional<Error> checkHeader(const QString &path, const QString &password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(ErrorNumber::FileNotFound, u"Cannot read the database file"_s);
    const qint64 size = file.size();
    if (size == 0 || size % kPageSize != 0 || size < kMinPages * kPageSize)
        return makeError(ErrorNumber::NotADatabase,
                         u"Unrecognized database format: the file is empty, cut short or not a database"_s);
    QByteArray page = file.read(kPageSize);
    if (page.size() != kPageSize)
        return makeError(ErrorNumber::Damaged, u"Cannot read the header page"_s);
    const std::optional<Jet4::Header> header = Jet4::decodeHeader(page);
    if (!header || header->version != 1)
        return makeError(ErrorNumber::NotADatabase, u"Unrecognized database format"_s);
    if (header->databaseKey != 0)
        return makeError(ErrorNumber::NotADatabase, u"Unrecognized database format: encrypted database"_s);
    const QString storedPassword = header->password;
    if (!PasswordDigest::matches(password, storedPassword))
        return makeError(ErrorNumber::WrongPassword, u"Not a valid password"_s);
    return std::nullopt;
}

// The row libmdb has just fetched, cracked into its fields: the number of columns the row
// holds, or -1 when it is damaged. libmdb takes a variable field's size from the row's
// offset table without checking that the offsets grow, and a damaged row then gives a
// negative size that its query tests and text conversion read past the page with. A row
// may hold fewer columns than its table, as rows written before a column was added do;
// it may not hold more, and every column it holds must have a place in it.
int soundRowColumns(MdbHandle *mdb, MdbTableDef *table, QList<MdbField> &fields)
{
    int start = 0;
    size_t size = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row - 1), &start, &size) == -1)
        return -1;
    const int held = mdb_crack_row(table, start & kRowOffsetMask, size, fields.data());
    if (held < 1 || held > int(table->num_cols))
        return -1;
    const bool placed = std::all_of(fields.cbegin(), fields.cbegin() + held,
                                    [](const MdbField &field) { return field.siz >= 0 && field.value; });
    return placed ? held : -1;
}

// What libmdb takes on trust in a table definition: a usage map to find the data pages by,
// a count of index definitions, and column numbers by which a query finds a column's field
// in a row.
bool tableIsSound(const MdbTableDef *table)
{
    if (!table->usage_map || table->map_sz < 5)
        return false;
    // A query reads the index definitions first, as many as the table says it has; a
    // damaged count made it allocate until the memory ran out. Access allows 32.
    constexpr unsigned kMaxIndexes = 256;
    if (table->num_idxs > kMaxIndexes || table->num_real_idxs > kMaxIndexes)
        return false;
    for (unsigned j = 0; j < table->num_cols; ++j) {
        const int number = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, j))->col_num;
        if (number < 0 || unsigned(number) >= table->num_cols)
            return false;
    }
    return true;
}

// Reads every table of the catalog once: a table that cannot be read, or whose rows do not
// add up to the count its definition records, marks the file as damaged. Notes for each
// table the fewest columns one of its rows holds.
std::optional<Error> checkTables(MdbHandle *mdb, QHash<QString, int> &fewestColumns)
{
    // The catalog is itself a table, which mdb_read_catalog reads on trust: look at it first,
    // the way it finds it.
    MdbCatalogEntry system{};
    system.mdb = mdb;
    system.object_type = MDB_TABLE;
    system.table_pg = 2;
    std::snprintf(system.object_name, sizeof system.object_name, "%s", "MSysObjects");
    MdbTableDef *systemTable = mdb_read_table(&system);
    const bool systemSound = systemTable && mdb_read_columns(systemTable) && tableIsSound(systemTable);
    mdb_free_tabledef(systemTable);
    if (!systemSound)
        return makeError(ErrorNumber::Damaged, u"The database catalog cannot be read"_s);

    GPtrArray *catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog || mdb->num_catalog == 0)
        return makeError(ErrorNumber::Damaged, u"The database catalog cannot be read"_s);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        MdbTableDef *table = mdb_read_table(entry);
        if (!table)
            return makeError(ErrorNumber::Damaged, u"Table %1 cannot be read"_s.arg(name));
        std::optional<Error> fault;
        if (!mdb_read_columns(table)) {
            fault = makeError(ErrorNumber::Damaged, u"Columns of table %1 cannot be read"_s.arg(name));
        } else if (!tableIsSound(table)) {
            fault = makeError(ErrorNumber::Damaged, u"The definition of table %1 is damaged"_s.arg(name));
        } else {
            mdb_rewind_table(table);
            QList<MdbField> fields(qsizetype(table->num_cols));
            unsigned rows = 0;
            bool sound = true;
            int fewest = int(table->num_cols);
            while (rows <= table->num_rows && mdb_fetch_row(table)) {
                const int held = soundRowColumns(mdb, table, fields);
                if (held < 0) {
                    sound = false;
                    break;
                }
                fewest = std::min(fewest, held);
                ++rows;
            }
            fewestColumns.insert(name.toCaseFolded(), fewest);
            if (!sound)
                fault = makeError(ErrorNumber::Damaged, u"Table %1 is damaged: a row cannot be read"_s.arg(name));
            else if (rows != table->num_rows)
                fault = makeError(ErrorNumber::Damaged, u"Table %1 is damaged: %2 of %3 rows readable"_s
                                                            .arg(name).arg(rows).arg(table->num_rows));
        }
        mdb_free_tabledef(table);
        if (fault)
            return fault;
    }
    return std::nullopt;
}

// The highest position in the table of a column the conditions test, -1 for none.
int lastTestedColumn(const MdbSargNode *node, const MdbTableDef *table)
{
    if (!node)
        return -1;
    int last = -1;
    if (mdb_is_relational_op(node->op) && node->col) {
        for (unsigned j = 0; j < table->num_cols; ++j) {
            if (g_ptr_array_index(table->columns, j) == node->col)
                last = int(j);
        }
    }
    return std::max({last, lastTestedColumn(node->left, table), lastTestedColumn(node->right, table)});
}

// Sargs whose column the table does not have: libmdbsql would silently test them as constants.
QString unknownSargColumn(const MdbSargNode *node)
{
    if (!node)
        return {};
    if (mdb_is_relational_op(node->op) && node->parent && !node->col)
        return QString::fromUtf8(static_cast<const char *>(node->parent));
    const QString left = unknownSargColumn(node->left);
    return left.isEmpty() ? unknownSargColumn(node->right) : left;
}

QVariant fieldValue(MdbHandle *mdb, const MdbColumn *column, const MdbField &field)
{
    if (column->col_type == MDB_BOOL)
        return QVariant(!field.is_null); // a yes/no column keeps its value in the null bit
    if (field.is_null)
        return {};
    const auto *data = static_cast<const unsigned char *>(field.value);
    auto fixedFits = [&](int bytes) { return field.siz >= bytes; };
    switch (column->col_type) {
    case MDB_BYTE:
        return fixedFits(1) ? QVariant(int(data[0])) : QVariant();
    case MDB_INT:
        if (fixedFits(2)) {
            qint16 v;
            std::memcpy(&v, data, sizeof v);
            return QVariant(int(qFromLittleEndian(v)));
        }
        return {};
    case MDB_LONGINT:
        if (fixedFits(4)) {
            qint32 v;
            std::memcpy(&v, data, sizeof v);
            return QVariant(int(qFromLittleEndian(v)));
        }
        return {};
    case MDB_FLOAT:
        if (fixedFits(4))
            return QVariant(double(mdb_get_single(const_cast<unsigned char *>(data), 0)));
        return {};
    case MDB_DOUBLE:
        if (fixedFits(8))
            return QVariant(mdb_get_double(const_cast<unsigned char *>(data), 0));
        return {};
    case MDB_TEXT: {
        QByteArray text(qsizetype(mdb->bind_size), '\0');
        if (field.siz > 0)
            mdb_unicode2ascii(mdb, reinterpret_cast<const char *>(data), size_t(field.siz), text.data(),
                              size_t(text.size()));
        return QVariant(QString::fromUtf8(text.constData()));
    }
    default: {
        // Types the program never reads: handed over as libmdb writes them.
        char *text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, column->col_type, field.siz);
        const QString value = QString::fromUtf8(text ? text : "");
        g_free(text);
        return QVariant(value);
    }
    }
}

} // namespace

class ConnectionPrivate
{
public:
    ~ConnectionPrivate()
    {
        if (mdb) {
            EngineScope scope;
            mdb_close(mdb);
        }
    }

    void rememberFile(const QByteArray &filePath)
    {
        path = filePath;
        haveIdentity = ::fstat(::fileno(mdb->f->stream), &opened) == 0;
    }

    // libmdb keeps the file open and reads its pages when a query needs them. A file that
    // has since been removed, replaced or rewritten would hand it stale or foreign pages
    // (and garbage pages can crash it), so every query first checks that the file at the
    // path is still the one that was opened, unchanged.
    std::optional<Error> fileChanged() const
    {
        struct stat now {};
        if (::stat(path.constData(), &now) != 0)
            return makeError(ErrorNumber::FileNotFound, u"The database file is gone"_s);
        if (!haveIdentity || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino
            || now.st_size != opened.st_size || now.st_mtim.tv_sec != opened.st_mtim.tv_sec
            || now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
            return makeError(ErrorNumber::Damaged, u"The database file has changed since it was opened"_s);
        return std::nullopt;
    }

    MdbHandle *mdb = nullptr;
    QByteArray path;
    struct stat opened {};
    bool haveIdentity = false;
    QHash<QString, int> fewestColumns; // by table name, case-folded
};

Connection::Connection() = default;
Connection::~Connection() = default;

int Connection::State() const
{
    return m_d && m_d->mdb ? adStateOpen : adStateClosed;
}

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
        m_error = makeError(ErrorNumber::BadConnectionString, u"The connection string names no database file"_s);
        return false;
    }
    // An unsecured database knows only its default account.
    if (userId.compare(u"admin"_s, Qt::CaseInsensitive) != 0) {
        m_error = makeError(ErrorNumber::WrongAccount, u"Not a valid account name or password"_s);
        return false;
    }
    const QString path = resolveCase(named);
    if (path.isEmpty()) {
        m_error = makeError(ErrorNumber::FileNotFound, u"Could not find file %1"_s.arg(QFileInfo(named).fileName()));
        return false;
    }
    if (const std::optional<Error> fault = checkHeader(path, password)) {
        m_error = *fault;
        return false;
    }

    EngineScope scope;
    const QByteArray encoded = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    MdbHandle *mdb = mdb_open(encoded.constData(), MDB_NOFLAGS);
    if (!mdb) {
        m_error = makeError(ErrorNumber::NotADatabase, withDetail(u"The database cannot be opened"_s, scope.messages()));
        return false;
    }
    QHash<QString, int> fewestColumns;
    if (const std::optional<Error> fault = checkTables(mdb, fewestColumns)) {
        mdb_close(mdb);
        m_error = *fault;
        return false;
    }
    m_d = std::make_unique<ConnectionPrivate>();
    m_d->mdb = mdb;
    m_d->fewestColumns = std::move(fewestColumns);
    m_d->rememberFile(encoded);
    return true;
}

void Connection::Close()
{
    m_d.reset();
}

Error Connection::lastError() const
{
    return m_error;
}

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
    if (activeConnection.State() != adStateOpen) {
        m_error = makeError(ErrorNumber::ConnectionClosed, u"The connection is closed"_s);
        return false;
    }
    if (const std::optional<Error> fault = activeConnection.m_d->fileChanged()) {
        m_error = *fault;
        return false;
    }
    MdbHandle *mdb = activeConnection.m_d->mdb;

    EngineScope scope;
    MdbSQL *sql = mdb_sql_init();
    sql->mdb = mdb;
    // The handle belongs to the connection: detach it before libmdbsql frees its own state.
    auto release = qScopeGuard([sql] {
        // libmdbsql hands the condition tree of the query to the table and never frees it
        // there: about 1.5 KB lost with every mark lookup.
        if (sql->cur_table && sql->cur_table->sarg_tree) {
            mdb_sql_free_tree(sql->cur_table->sarg_tree);
            sql->cur_table->sarg_tree = nullptr;
        }
        sql->mdb = nullptr;
        mdb_sql_exit(sql);
    });

    const QByteArray text = source.toUtf8();
    if (!mdb_sql_run_query(sql, text.constData()) || !sql->cur_table) {
        const QString detail = scope.messages();
        const qint32 number = detail.contains(u"is not a table"_s) ? ErrorNumber::NoSuchTable
                              : detail.contains(u"not found"_s)    ? ErrorNumber::NoSuchColumn
                                                                   : ErrorNumber::QueryFailed;
        m_error = makeError(number, withDetail(u"The query cannot be run"_s, detail));
        return false;
    }
    MdbTableDef *table = sql->cur_table;
    if (const QString column = unknownSargColumn(table->sarg_tree); !column.isEmpty()) {
        m_error = makeError(ErrorNumber::NoSuchColumn, u"Column %1 not found"_s.arg(column));
        return false;
    }
    // libmdbsql looks a tested column up among the columns a row holds and reads before the
    // row's fields when it is not there: a condition on a column that some rows lack (one
    // added to the table after they were written) is refused.
    const int fewest = activeConnection.m_d->fewestColumns.value(QString::fromUtf8(table->name).toCaseFolded(),
                                                                 int(table->num_cols));
    if (lastTestedColumn(table->sarg_tree, table) >= fewest) {
        m_error = makeError(ErrorNumber::QueryFailed,
                            u"The query tests a column that rows of table %1 do not hold"_s
                                .arg(QString::fromUtf8(table->name)));
        return false;
    }

    // The selected columns, in their order, as columns of the table.
    QList<unsigned> selected; // positions in table->columns, which are also the positions of the cracked fields
    QStringList names;
    for (unsigned i = 0; i < sql->num_columns; ++i) {
        auto *sqlColumn = static_cast<MdbSQLColumn *>(g_ptr_array_index(sql->columns, i));
        MdbColumn *found = nullptr;
        unsigned position = 0;
        for (unsigned j = 0; j < table->num_cols && !found; ++j) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, j));
            if (g_ascii_strcasecmp(column->name, sqlColumn->name) == 0) {
                found = column;
                position = j;
            }
        }
        if (!found) {
            m_error = makeError(ErrorNumber::NoSuchColumn,
                                u"Column %1 not found"_s.arg(QString::fromUtf8(sqlColumn->name)));
            return false;
        }
        selected.append(position);
        names.append(QString::fromUtf8(found->name));
    }
    // Values are read from the row itself, not from libmdb's text forms: no binding needed.
    for (unsigned j = 0; j < table->num_cols; ++j)
        static_cast<MdbColumn *>(g_ptr_array_index(table->columns, j))->bind_ptr = nullptr;

    QList<QVariantList> rows;
    QList<MdbField> fields(qsizetype(table->num_cols));
    while (mdb_sql_fetch_row(sql, table)) {
        if (rows.size() > qsizetype(table->num_rows))
            break; // more rows than the table holds: damaged, reported below
        int start = 0;
        size_t size = 0;
        if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row - 1), &start, &size) == -1) {
            m_error = makeError(ErrorNumber::Damaged, u"A row of table %1 cannot be read"_s
                                                          .arg(QString::fromUtf8(table->name)));
            return false;
        }
        const int cracked = mdb_crack_row(table, start & kRowOffsetMask, size, fields.data());
        if (cracked < 0) {
            m_error = makeError(ErrorNumber::Damaged, u"A row of table %1 cannot be read"_s
                                                          .arg(QString::fromUtf8(table->name)));
            return false;
        }
        QVariantList row;
        row.reserve(selected.size());
        for (const unsigned position : std::as_const(selected))
            row.append(fieldValue(mdb, static_cast<MdbColumn *>(g_ptr_array_index(table->columns, position)),
                                  fields.at(position)));
        rows.append(row);
    }
    const bool wholeTable = !table->sarg_tree && sql->limit < 0;
    if (rows.size() > qsizetype(table->num_rows) || (wholeTable && rows.size() != qsizetype(table->num_rows))) {
        m_error = makeError(ErrorNumber::Damaged, u"Table %1 is damaged"_s.arg(QString::fromUtf8(table->name)));
        return false;
    }

    m_columns = names;
    m_rows = rows;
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
    return m_rows.at(m_position).at(position);
}

} // namespace Adodb
