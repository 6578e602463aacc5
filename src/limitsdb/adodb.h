#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <memory>
#include <optional>

#include "jet4/result.h"

// A small stand-in for the database component the program was written against: one
// connection to a Jet 4 .mdb file and forward-only, read-only record sets of a query.
// Only the operations the program uses exist. Everything is synchronous.
//
// Queries are of one small dialect:
//   SELECT * FROM table [WHERE column op literal {AND column op literal}] [;]
// with op one of = <> < <= > >=, a literal a number ("." for the decimal point) or a text
// in single quotes ('' for a quote), names plain or in brackets, keywords in any case.
// Conditions compare as Access does: texts without regard to case or to blanks at their
// end, numbers as numbers (a Single column's value widened to a double), a NULL field
// matching nothing, and a text compared with a number is an error.
namespace Adodb {

// Why an open failed, for the teacher's message.
enum class Cause {
    None,
    NoFile,         // no database file at the path
    SeveralFiles,   // none, but several named like it in other cases (Error::object names them)
    NotAFile,       // a folder, FIFO or device in its place
    LinkLoop,       // a symbolic link in its place that leads round in a loop
    Unreadable,     // there, but it cannot be read
    NotJet4,        // not an Access 2000 database, or cut short
    Encrypted,      // its pages are encrypted
    WrongPassword,  // the database password does not match
    PasswordNotSet, // a password is given, but the file has none
    WrongAccount,   // a user other than the default account
    DamagedCatalog, // the list of tables cannot be read
    DamagedTable,   // Error::object names the table
    NoTables,       // none of the tables read at open is there (Error::object names them)
};

struct Error
{
    qint32 number = 0; // 0: no error
    QString source;
    QString description;
    Cause cause = Cause::None;
    QString object{}; // the table a failure is about, if any
};

// What the database layer returns inside: the value, or the Error that kept it from it, the
// same that lastError() hands the callers of a connection or record set.
template<typename T>
using Result = Jet4::Result<T, Error>;

enum ObjectState { adStateClosed = 0, adStateOpen = 1 };

// Error numbers, in the engine's own numbering where it has one.
namespace ErrorNumber {
constexpr qint32 FileNotFound = 3024;        // no database file at the path
constexpr qint32 NotADatabase = 3343;        // not a Jet 4 database, or a header it cannot read
constexpr qint32 Damaged = 3049;             // structure of the file is broken
constexpr qint32 WrongPassword = 3031;       // database password does not match
constexpr qint32 WrongAccount = 3029;        // user other than the default account
constexpr qint32 BadConnectionString = 3706; // no file named in the connection string
constexpr qint32 ObjectOpen = 3705;          // open on an object that is already open
constexpr qint32 ConnectionClosed = 3709;    // query on a closed connection
constexpr qint32 QueryFailed = 3131;         // query does not parse
constexpr qint32 NoSuchTable = 3078;         // query names a table that is not there
constexpr qint32 NoSuchColumn = 3265;        // query names a column that is not there
constexpr qint32 TypeMismatch = 3464;        // a condition compares a text with a number
constexpr qint32 NotAFile = 3044;            // a folder or device where the file should be
constexpr qint32 CannotOpen = 3051;          // the file is there but cannot be read
} // namespace ErrorNumber

// A table the program reads, and the columns of it that it reads.
struct TableCheck
{
    QString table;
    QStringList columns;
};

// A value as a connection string holds it ("dbq=VALUE"): as it is, or, when it holds ";",
// begins with "{" or begins or ends with a blank, in braces with each "}" in it doubled.
QString connectionValue(const QString &value);

class Recordset;
class ConnectionPrivate;

class Connection
{
    Q_DISABLE_COPY_MOVE(Connection)
public:
    Connection();
    ~Connection();

    int State() const;
    // The tables Open reads and checks at once (names in any case): a damaged one makes the
    // open fail, a missing one does not. Every value of the columns named must be read; a
    // value of another column that cannot be is a field failure (see Recordset::Fields). Any
    // other table is read when a query first needs it, with none of its columns checked.
    void setTablesReadAtOpen(const QList<TableCheck> &tables);
    // connectionString names the file with "dbq=<path>" (see connectionValue). Fails (false,
    // lastError) when the file is missing, is no Jet 4 database, its password is not `password`, its catalog or
    // one of the tables read at open is damaged, or none of those tables is there. A file found changed when a query runs
    // (touched, put in place of the old one, edited in Access) is opened again in the same
    // way, with the same password, and the query goes on with what it holds now.
    bool Open(const QString &connectionString, const QString &userId, const QString &password,
              long options = -1);
    void Close();
    Error lastError() const;
    // The tables read at open that the open file does not hold, in the order they were
    // given; empty while the connection is closed.
    QStringList missingTables() const;

private:
    friend class Recordset;
    // What the open connection holds, opened again first if the file has changed since;
    // fails when the connection is closed or the changed file cannot be opened.
    Result<ConnectionPrivate *> current();

    std::unique_ptr<ConnectionPrivate> m_d;
    QList<TableCheck> m_readAtOpen;
    QString m_path;
    QString m_password;
    Error m_error;
};

// A static snapshot of the rows of one query; the connection may close afterwards.
class Recordset
{
public:
    Recordset() = default;

    int State() const;
    // Runs the query text on the open connection. Fails (false, lastError) on a closed
    // connection, a changed file that cannot be opened again, a query that does not parse,
    // a missing or damaged table, a missing column, a condition comparing a text with a
    // number, or a condition on a field that cannot be read.
    bool Open(const QString &source, Connection &activeConnection, int cursorType = 3,
              int lockType = 3, long options = -1);
    Error lastError() const;
    bool Eof() const;
    void MoveFirst();
    void MoveNext(); // stays at the end once there
    int fieldCount() const;
    // nullopt: no such column, or no current row; a null QVariant: the field is NULL, or it
    // cannot be read, which lastError() then says (a field failure: the rest of the table
    // is sound). Text and Memo come as QString, whole numbers as int, numbers with fraction
    // and Currency as double, Yes/No as bool, Date/Time as QDateTime, other types as bytes.
    std::optional<QVariant> Fields(const QString &name) const;
    std::optional<QVariant> Fields(int position) const; // column order of the table

private:
    int m_state = adStateClosed;
    mutable Error m_error;
    QString m_table;
    QStringList m_columns;
    QList<QList<Jet4::Result<QVariant>>> m_rows; // the rows' fields (see TableData)
    qsizetype m_position = 0;
};

} // namespace Adodb
