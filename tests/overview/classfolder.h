#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <functional>

#include "../shell/programfolder.h"
#include "evaluation/pupilsheet.h"
#include "sheetfile/sheetfile.h"

// Sheet files for the class overview, in a program folder whose database holds the limits
// of year 7 only: 60m in seconds, 9.5 and under mark 1, to 10.5 mark 2, to 20 mark 3.
namespace ClassFolder {

inline QList<MdbWriter::Table> tables()
{
    using namespace Qt::StringLiterals;
    return {
        MdbWriter::passwordTable(passwordRows({u"telocvik"_s})),
        MdbWriter::limitTable(u"LimitySiedmaci"_s,
                              {{u"60"_s, 1, 0.0, 9.5}, {u"60"_s, 2, 9.6, 10.5}, {u"60"_s, 3, 10.6, 20.0}}),
    };
}

// A pupil's record: five runs of 60m with the one performance (none when empty), every
// gymnastics mark 1, every games mark 2, the theory mark given, no lesson without kit. So
// every area but athletics and theory passes; "9" passes athletics, "11" fails it, a text
// that is no number leaves it undecided (message 196).
inline PupilSheet record(const QString &meno, const QString &priezvisko, const QString &rocnik,
                         const QString &performance, int theoryMark = 1)
{
    PupilSheet s;
    s.txtMeno = meno;
    s.txtPriezvisko = priezvisko;
    s.txtRocnik = rocnik;
    if (!performance.isEmpty()) {
        s.cmbAtl = allRows(0);
        s.txtAtl = allRows(performance);
    }
    s.cmbGymResult = allRows(0);
    s.cmbSportResult = allRows(1);
    s.cmbTeoria = theoryMark - 1;
    s.cmbUbory = 0;
    return s;
}

// The bytes a report's CSV holds for these lines: the byte order mark, then each line
// ended by CR LF.
inline QByteArray csvOf(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

inline QByteArray bytesOf(const QList<PupilSheet> &records)
{
    QByteArray bytes;
    for (const PupilSheet &r : records)
        bytes += SheetFile::encodeRecord(r).bytes;
    return bytes;
}

// A file whose name is given as the file system's bytes (Windows-1250 copied as it was).
inline bool writeNative(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    std::FILE *file = std::fopen((QFile::encodeName(folder) + '/' + name).constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) == std::size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

// What a folder holds: each entry's name with the bytes of a regular file, or with what kind
// of other thing it is (nothing of it is opened).
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QByteArray &content = entries[info.fileName()];
        if (info.isSymLink()) {
            content = "link to " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            content = "folder";
        } else if (!info.isFile()) {
            content = "not a regular file";
        } else {
            QFile file(info.filePath());
            content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        }
    }
    return entries;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The records in the file their first record's header names.
inline bool save(const QString &folder, const QList<PupilSheet> &records)
{
    const PupilSheet &first = records.constFirst();
    return writeFile(QDir(folder).filePath(SheetFile::fileNameFor(first.txtMeno, first.txtPriezvisko, first.txtRocnik)),
                     bytesOf(records));
}

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// morenda-report with no display of any kind, under the locale the test runs in; inChild,
// when given, runs in the new process before the program starts (a limit to set).
inline Run report(const QStringList &arguments, const std::function<void()> &inChild = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(MORENDA_BIN_DIR "/morenda-report"), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The text of each page of a PDF, through pdftotext (poppler-utils).
inline QStringList pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace ClassFolder
