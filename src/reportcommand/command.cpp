#include "reportcommand/command.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "overview/classoverview.h"
#include "overview/classpdf.h"
#include "platform/regularfile.h"
#include "platform/wholefile.h"
#include "progress/progresscharts.h"
#include "progress/progressdocument.h"
#include "progress/pupilprogress.h"
#include "reportcommand/options.h"
#include "sheetfile/sheetfile.h"
#include "schoolinfo/schoolinfo.h"
#include "shell/folderchoice.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ReportCommand {

namespace {

const char *const ProgramName = "morenda-report";

// Messages are UTF-8 whatever the locale, so that they read the same everywhere.
void printTo(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void complain(const QString &message)
{
    printTo(stderr, QString::fromLatin1(ProgramName) + u": "_s + message + u'\n');
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The command speaks only through its own messages; what Qt's platform layers say about the
// session (no runtime folder, no session bus) means nothing to a report.
void dropToolkitChatter(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        complain(message);
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool draws)
{
    qInstallMessageHandler(dropToolkitChatter);
    if (!draws)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Drawing a PDF needs fonts, not a screen: the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

bool writeReport(const QString &target, const QByteArray &bytes)
{
    // No bytes: the report could not be drawn; nothing is written in its place.
    if (!bytes.isEmpty() && WholeFile::write(target, bytes))
        return true;
    complain(LoadText(TextNo::ReportNotWritten).arg(target));
    return false;
}

bool isThere(const SheetFile::PupilFile &file)
{
    return RegularFile::state(file.nativePath) != FileFault::Missing
           || RegularFile::isDanglingLink(file.nativePath);
}

bool isBareName(const QString &given)
{
    return !given.contains(u'/');
}

// Names the limit tables the database lacks that the athletics of these years needed: their
// verdicts are empty for want of a table, which would otherwise pass for wrong performances.
void complainOfMissingTables(const QStringList &missing, const QStringList &years)
{
    QStringList lacking;
    for (const QString &table : missing) {
        const QString year = LimitsDb::yearOfLimitTable(table);
        if (!year.isEmpty() && years.contains(year))
            lacking.append(table);
    }
    if (!lacking.isEmpty())
        complain(LoadText(TextNo::TablesMissing) + u' ' + LimitsDb::missingTablesDetail(lacking));
}

// The sheet file --pupil names: as given, or, when no such file is there and it is a bare
// name, the one of that name in the program folder. A name typed in Slovak also finds a file
// whose name came from Windows as Windows-1250 bytes.
SheetFile::PupilFile pupilFileOf(const QString &given, const QString &folder)
{
    const QFileInfo info(given);
    const SheetFile::PupilFile asGiven = SheetFile::pupilFile(info.path(), info.fileName());
    if (isThere(asGiven) || !isBareName(given))
        return {given, asGiven.nativePath};
    const SheetFile::PupilFile inFolder = SheetFile::pupilFile(folder, given);
    return isThere(inFolder) ? inFolder : SheetFile::PupilFile{given, asGiven.nativePath};
}

// A file as the file system knows it, whatever name or link leads to it.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileId &, const FileId &) = default;
};

std::optional<FileId> fileIdOf(const QByteArray &nativePath)
{
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// Whether the file at nativePath begins with a whole record of a sheet file, wherever it lies
// (a copy of the pupils' files kept elsewhere). The first part of the file tells.
bool holdsSheetRecords(const QByteArray &nativePath)
{
    constexpr qint64 enoughForARecord = 1024 * 1024;
    QFile file;
    if (RegularFile::open(file, QIODevice::ReadOnly, nativePath) != FileFault::None)
        return false;
    QByteArray start = file.read(enoughForARecord);
    QBuffer buffer(&start);
    buffer.open(QIODevice::ReadOnly);
    return !SheetFile::readHistory(buffer).records.isEmpty();
}

// What the program keeps in its folder under a name, in any letter case (a copy from Windows
// may be named MORENDA.MDB): the message that refuses a report over it, or 0.
int refusalOfName(const QString &name)
{
    const QString lowered = name.toLower();
    if (lowered == u"morenda.mdb")
        return TextNo::ReportOverDatabase;
    if (lowered == u"morenda.ini")
        return TextNo::ReportOverSettings;
    if (lowered.endsWith(u".txt"))
        return TextNo::ReportOverSheetFile;
    return 0;
}

// The message that refuses a report at target, or 0 when it may be written there. A report
// never replaces the folder's database, its settings or a sheet file (one of the folder's
// text files, the pupil's file of --pupil, or any file that holds sheet records), whatever
// name or link leads to it. In the program folder the names of the database and the
// settings are kept even while no such file is there: the program would open what is
// written under them.
int refusalOfTarget(const QString &target, const QString &folder, const QByteArray &pupilFile)
{
    if (target == WholeFile::StandardOutput)
        return 0;
    const QByteArray nativeTarget = QFile::encodeName(target);
    const std::optional<FileId> targetId = fileIdOf(nativeTarget);
    const QFileInfo info(target);
    const std::optional<FileId> folderId = fileIdOf(QFile::encodeName(folder));
    if (folderId && fileIdOf(QFile::encodeName(info.absolutePath())) == folderId) {
        const int refusal = refusalOfName(info.fileName());
        if (refusal != 0 && (refusal != TextNo::ReportOverSheetFile || targetId))
            return refusal;
    }
    if (!targetId)
        return 0;
    if (!pupilFile.isEmpty() && fileIdOf(pupilFile) == targetId)
        return TextNo::ReportOverSheetFile;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    for (const RegularFile::Entry &entry : RegularFile::entries(folder).value_or(QList<RegularFile::Entry>())) {
        const int refusal = refusalOfName(SheetFile::displayName(entry.name));
        if (refusal != 0 && fileIdOf(nativeFolder + '/' + entry.name) == targetId)
            return refusal;
    }
    return holdsSheetRecords(nativeTarget) ? TextNo::ReportOverSheetFile : 0;
}

// The progress of the pupil whose sheet file --pupil names.
int writePupil(const ReportOptions::Options &options, const QString &folder, const SheetFile::PupilFile &file,
               const Evaluation::MarkLookup &lookup, Adodb::Connection &conn, QString &lastSql)
{
    const std::optional<PupilProgress::Pupil> pupil = PupilProgress::pupilOfFileName(QFileInfo(file.path).fileName());
    if (!pupil) {
        complain(*options.pupil + u": "_s + LoadText(TextNo::NoSheetFileName));
        return Failed;
    }
    const PupilProgress::Progress progress = PupilProgress::readProgress(file, *pupil, lookup);
    if (progress.fileFault != FileFault::None) {
        complain(*options.pupil + u": "_s + fileFaultReason(progress.fileFault));
        return Failed;
    }
    for (const QString &problem : PupilProgress::problems(progress))
        complain(problem);
    if (std::any_of(progress.records.cbegin(), progress.records.cend(),
                    [](const PupilProgress::Record &record) { return record.athleticsError; }))
        complainOfMissingTables(conn.missingTables(), {pupil->rocnik});
    bool written = true;
    if (options.csv)
        written = writeReport(*options.csv, PupilProgress::progressCsv(progress)) && written;
    if (options.pdf) {
        const QList<LimitsDb::LimitRow> limits = ProgressCharts::limitRowsOfYear(conn, pupil->rocnik, lastSql);
        const ProgressDocument::Content content{progress, ProgressCharts::progressCharts(progress, limits),
                                                SchoolInfo::load(folder), QDate::currentDate()};
        written = writeReport(*options.pdf, ProgressDocument::pdf(content)) && written;
    }
    return written ? Written : Failed;
}

} // namespace

int run(int argc, char **argv)
{
    const ReportOptions::Parsed parsed = ReportOptions::parse(argumentsOf(argc, argv));
    const ReportOptions::Options &options = parsed.options;
    if (options.help) {
        printTo(stdout, ReportOptions::helpText());
        return Written;
    }
    if (options.version) {
        printTo(stdout, QString::fromLatin1(ProgramName) + u' ' + QStringLiteral(MORENDA_VERSION) + u'\n');
        return Written;
    }
    if (!parsed.error.isEmpty()) {
        complain(parsed.error);
        for (const QString &line : ReportOptions::usageText().split(u'\n'))
            complain(line);
        return UsageError;
    }

    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, options.pdf.has_value());
    FolderChoice::Refusal refusal;
    const std::optional<QString> folder =
        FolderChoice::programFolder(options.folder, QCoreApplication::applicationDirPath(), &refusal);
    if (!folder) {
        complain(FolderChoice::message(refusal));
        return Failed;
    }

    std::optional<SheetFile::PupilFile> pupilFile;
    if (options.pupil) {
        pupilFile = pupilFileOf(*options.pupil, *folder);
        if (isBareName(*options.pupil) && !isThere(*pupilFile)) {
            complain(LoadText(TextNo::ReportPupilNowhere)
                         .arg(*options.pupil, QDir::toNativeSeparators(QDir::currentPath()),
                              QDir::toNativeSeparators(*folder)));
            return Failed;
        }
    }
    // Checked before anything is written, so that a refused output leaves the other unwritten.
    for (const std::optional<QString> &target : {options.csv, options.pdf}) {
        if (!target)
            continue;
        if (const int refusal = refusalOfTarget(*target, *folder, pupilFile ? pupilFile->nativePath : QByteArray());
            refusal != 0) {
            complain(LoadText(refusal).arg(*target));
            return Failed;
        }
    }

    ClsDBaza dbaza(*folder, DbSettings::load(*folder));
    if (!dbaza.Connect()) {
        complain(LoadText(TextNo::DatabaseProblem) + u' ' + dbaza.FailureDetail());
        return Failed;
    }
    QString lastSql;
    const Evaluation::MarkLookup lookup = [&](const QString &title, const QString &year, double performance) {
        return LimitsDb::LookupMark(dbaza.Conn, title, year, performance, lastSql).toOptional();
    };
    if (options.pupil) {
        const int status = writePupil(options, *folder, *pupilFile, lookup, dbaza.Conn, lastSql);
        dbaza.Disconnect();
        return status;
    }
    const std::optional<Overview::ClassOverview> overview = Overview::readClass(*folder, lookup);
    const QStringList missingTables = dbaza.Conn.missingTables();
    dbaza.Disconnect();
    if (overview->unlistedFolder) {
        // An empty class in its place would pass for a folder without pupils.
        complain(Overview::unlistedReason(*overview));
        return Failed;
    }
    const QString year = options.year ? QString::number(options.year) : QString();
    const QList<Overview::FileProblem> problems = Overview::problemsOfYear(overview->problems, year);
    for (const Overview::FileProblem &problem : problems)
        complain(problem.fileName + u": "_s + fileFaultReason(problem.fault, problem.record));

    const QList<Overview::PupilLine> pupils = Overview::ofYear(overview->pupils, year);
    // An empty report is still written, and says why it is empty.
    if (pupils.isEmpty()) {
        complain(year.isEmpty() ? LoadText(TextNo::ReportNoPupil).arg(QDir::toNativeSeparators(*folder))
                                : LoadText(TextNo::ReportNoPupilOfYear).arg(year));
    }
    QStringList undecidedYears;
    for (const Overview::PupilLine &pupil : pupils)
        if (pupil.athleticsError)
            undecidedYears.append(pupil.rocnik);
    complainOfMissingTables(missingTables, undecidedYears);
    bool written = true;
    if (options.csv)
        written = writeReport(*options.csv, Overview::classCsv(pupils)) && written;
    if (options.pdf) {
        const ClassPdf::Content content{pupils, problems, SchoolInfo::load(*folder), QDate::currentDate()};
        written = writeReport(*options.pdf, ClassPdf::pdf(content)) && written;
    }
    return written ? Written : Failed;
}

} // namespace ReportCommand
