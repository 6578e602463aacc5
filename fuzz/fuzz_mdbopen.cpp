// Any bytes as morenda.mdb in the program folder: connecting, a mark lookup, the password
// table and the limits-window query either work or fail, and never crash or hang.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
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
        Adodb::Error error;
        LimitsDb::LookupMark(db.Conn, QStringLiteral("60"), QStringLiteral("5"), 9.6, lastSql, &error);
        if (const auto passwords = LimitsDb::FindPassword(db.Conn, lastSql); passwords->State() == Adodb::adStateOpen) {
            for (int guard = 0; !passwords->Eof() && guard < 100000; ++guard) {
                (void)passwords->Fields(QStringLiteral("HeslaProgram"));
                passwords->MoveNext();
            }
        }
        LimitsDb::limitColumns(db.Conn, 5, 0, lastSql, &error);
        db.Disconnect();
    }
    return 0;
}
