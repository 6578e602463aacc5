// morenda-mkdb -o OUT.mdb [--password PW | --password-file FILE] [--settings OUT.ini] TABLE.csv...
// Writes an Access (Jet 4) database with one table per CSV file, and on request the
// program's settings file that opens it.
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "limitsdb/passworddigest.h"
#include "platform/inifile.h"
#include "platform/regularfile.h"
#include "platform/wholefile.h"

#include "mdbwriter.h"

using namespace Qt::StringLiterals;

namespace {

const char usage[] =
    "Usage: morenda-mkdb [-o OUT.mdb] [--password PW | --password-file FILE] [--settings OUT.ini]\n"
    "                    [TABLE.csv...]\n"
    "Writes an Access (Jet 4) database with one table per CSV file. The table is named\n"
    "after the file; its first line names the columns as Name:type (text, text(N), memo,\n"
    "long, integer, byte, double, single, currency); an empty field is NULL, \"\" an empty\n"
    "text, and every other character of a field counts, blanks included.\n"
    "The password file holds the password on its first line (UTF-8).\n"
    "--settings writes the program's settings file (morenda.ini) for a database with that\n"
    "password: user admin and a salted digest of the password, never the password itself.\n"
    "Of a settings file that is there only these two lines change; the rest is kept.\n"
    "It needs no tables, so it also serves an existing database.\n"
    "Each file is written whole or not at all, and only in the place of a regular file.\n"
    "-h, --help prints this help, -v, --version the version.\n";

// The settings file with the database's user and the password's digest in [database], and
// every other line of a file that is there already (the school's details, comments) as it was.
// Nullopt when a file there cannot be read.
std::optional<QByteArray> settingsBytes(const QString &path, const QString &password)
{
    QByteArray bytes;
    if (RegularFile::state(path) == FileFault::None) {
        QFile file;
        if (RegularFile::open(file, QIODevice::ReadOnly, QFile::encodeName(path)) != FileFault::None)
            return std::nullopt;
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
    }
    return IniFile::withValues(bytes, "database",
                               {{"user", u"admin"_s}, {"password", PasswordDigest::make(password)}});
}

int refuse(const QString &message)
{
    std::fprintf(stderr, "morenda-mkdb: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Whether two names lead to one file: the database would be written over the settings.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    return first.absoluteFilePath() == second.absoluteFilePath()
           || (first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    QString out, password, passwordFile, settingsFile;
    bool havePassword = false;
    QStringList csvFiles;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto value = [&](QString *target) {
            if (i + 1 >= args.size())
                return false;
            *target = args[++i];
            return true;
        };
        if (a == u"-h"_s || a == u"--help"_s) {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == u"-v"_s || a == u"--version"_s) {
            std::fputs("morenda-mkdb " MORENDA_VERSION "\n", stdout);
            return 0;
        } else if (a == u"-o"_s) {
            if (!value(&out))
                return refuse(u"-o needs the name of the database file"_s);
        } else if (a == u"--password"_s) {
            if (havePassword || !passwordFile.isEmpty())
                return refuse(u"give the password once, either --password or --password-file"_s);
            if (!value(&password))
                return refuse(u"--password needs a value"_s);
            havePassword = true;
        } else if (a == u"--password-file"_s) {
            if (havePassword || !passwordFile.isEmpty())
                return refuse(u"give the password once, either --password or --password-file"_s);
            if (!value(&passwordFile) || passwordFile.isEmpty())
                return refuse(u"--password-file needs a file name"_s);
        } else if (a == u"--settings"_s) {
            if (!value(&settingsFile) || settingsFile.isEmpty())
                return refuse(u"--settings needs the name of the settings file"_s);
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return refuse(u"unknown option %1\n%2"_s.arg(a, QString::fromUtf8(usage)));
        } else {
            csvFiles.append(a);
        }
    }
    if (out.isEmpty() && settingsFile.isEmpty())
        return refuse(u"no output file; give it with -o OUT.mdb\n%1"_s.arg(QString::fromUtf8(usage)));
    if (!out.isEmpty() && csvFiles.isEmpty())
        return refuse(u"no table; give at least one TABLE.csv"_s);
    if (out.isEmpty() && !csvFiles.isEmpty())
        return refuse(u"tables given but no database file; give it with -o OUT.mdb"_s);
    if (!out.isEmpty() && !settingsFile.isEmpty() && sameFile(out, settingsFile))
        return refuse(u"-o and --settings name the same file %1"_s.arg(settingsFile));

    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return refuse(u"cannot read the password file %1: %2"_s.arg(passwordFile, file.errorString()));
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        password = QString::fromUtf8(line);
        if (password.contains(QChar::ReplacementCharacter))
            return refuse(u"the password file %1 is not valid UTF-8"_s.arg(passwordFile));
    }
    // Also for the settings alone: with the digest of a password no database holds, they
    // would open none.
    if (const QString tooLong = MdbWriter::passwordTooLong(password); !tooLong.isEmpty())
        return refuse(tooLong);

    // Everything is made before anything is written: input that cannot be stored leaves both
    // files as they were.
    QByteArray image;
    if (!out.isEmpty()) {
        MdbWriter::Database db;
        db.password = password;
        for (const QString &csv : std::as_const(csvFiles)) {
            MdbWriter::Table table;
            QString error;
            if (!MdbWriter::readCsvTable(csv, &table, &error))
                return refuse(error);
            db.tables.append(std::move(table));
        }
        QString error;
        image = MdbWriter::databaseImage(db, &error);
        if (image.isEmpty())
            return refuse(error);
    }
    if (!settingsFile.isEmpty()) {
        const std::optional<QByteArray> settings = settingsBytes(settingsFile, password);
        if (!settings)
            return refuse(u"cannot read the settings file %1 that is there"_s.arg(settingsFile));
        // Readable by its owner alone from the moment it is there.
        if (!WholeFile::write(settingsFile, *settings, QFile::ReadOwner | QFile::WriteOwner))
            return refuse(MdbWriter::cannotWrite(settingsFile));
    }
    if (!out.isEmpty() && !WholeFile::write(out, image))
        return refuse(MdbWriter::cannotWrite(out));
    return 0;
}
