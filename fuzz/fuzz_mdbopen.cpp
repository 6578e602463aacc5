// Any bytes as morenda.mdb in the program folder: connecting (which reads the catalog and
// the program's tables: rows and their flags, moved rows, columns, long values), a mark
// lookup, the password table, the limits-window query, every field of a limit table and
// other queries either work or fail, and never crash or hang.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QDir>

#include <cerrno>
#include <cstdlib>

#include <signal.h>
#include <unistd.h>

#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"

namespace {

// One program folder per process, named after it and removed at a normal end. A long run
// with -fork ends its jobs in ways that skip that, so each start first removes the folders
// of processes that are gone.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        const QDir temp = QDir::temp();
        const QString prefix = QStringLiteral("morenda-fuzz-mdbopen-");
        for (const QString &name : temp.entryList({prefix + u'*'}, QDir::Dirs)) {
            const qint64 pid = name.mid(prefix.size()).toLongLong();
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QDir(temp.filePath(name)).removeRecursively();
        }
        const QString mine = prefix + QString::number(::getpid());
        if (!temp.mkpath(mine))
            std::abort();
        m_dir = QDir(temp.filePath(mine));
    }
    ~ProgramFolder() { m_dir.removeRecursively(); }

    const QDir &dir() const { return m_dir; }

private:
    QDir m_dir;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ProgramFolder programFolder;
    const QDir &folder = programFolder.dir();
    {
        QFile file(folder.filePath(QStringLiteral("morenda.mdb")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    // The seeds are written without a database password.
    ClsDBaza db(folder.path(), DbSettings{});
    if (db.Connect()) {
        QString lastSql;
        LimitsDb::LookupMark(db.Conn, QStringLiteral("60"), QStringLiteral("5"), 9.6, lastSql);
        if (const auto passwords = LimitsDb::FindPassword(db.Conn, lastSql); passwords->State() == Adodb::adStateOpen) {
            for (int guard = 0; !passwords->Eof() && guard < 100000; ++guard) {
                (void)passwords->Fields(QStringLiteral("HeslaProgram"));
                passwords->MoveNext();
            }
        }
        LimitsDb::limitColumns(db.Conn, 5, 0, lastSql);
        // Every field, those that cannot be read among them.
        Adodb::Recordset all;
        if (all.Open(QStringLiteral("SELECT * FROM LimityPiataci"), db.Conn)) {
            for (int guard = 0; !all.Eof() && guard < 100000; ++guard, all.MoveNext())
                for (int f = 0; f < all.fieldCount(); ++f)
                    (void)all.Fields(f);
        }
        // The other comparisons, and a table only a query reads.
        Adodb::Recordset other;
        other.Open(QStringLiteral("SELECT * FROM [LimityPiataci] WHERE Znamka <> 3 AND Od < 50 AND Do > -1.5e1 "
                                  "AND Disciplina > 'A'"),
                   db.Conn);
        Adodb::Recordset teachers;
        teachers.Open(QStringLiteral("SELECT * FROM Ziaci;"), db.Conn);
        db.Disconnect();
    }
    return 0;
}
