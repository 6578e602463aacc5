#include "report/command.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "overview/classoverview.h"
#include "overview/classpdf.h"
#include "report/options.h"
#include "report/output.h"
#include "shell/folderchoice.h"
#include "ui/texts/textnumbers.h"
#include "ui/texts/texttable.h"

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
    if (!bytes.isEmpty() && ReportOutput::write(target, bytes))
        return true;
    complain(LoadText(TextNo::ReportNotWritten).arg(target));
    return false;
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
        complain(LoadText(TextNo::ReportUsage));
        return UsageError;
    }

    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, options.pdf.has_value());
    QString folderError;
    const std::optional<QString> folder =
        FolderChoice::programFolder(options.folder, QCoreApplication::applicationDirPath(), &folderError);
    if (!folder) {
        // A given folder is named; the installed program's own folder has a reason of its own.
        complain(options.folder.isEmpty() ? folderError : LoadText(TextNo::ReportNoFolder).arg(options.folder));
        return UsageError;
    }

    ClsDBaza dbaza(*folder, DbSettings::load(*folder));
    if (!dbaza.Connect()) {
        complain(LoadText(TextNo::DatabaseProblem) + u' ' + dbaza.FailureDetail());
        return Failed;
    }
    QString lastSql;
    const Evaluation::MarkLookup lookup = [&](const QString &title, const QString &year, double performance) {
        return LimitsDb::LookupMark(dbaza.Conn, title, year, performance, lastSql);
    };
    const std::optional<Overview::ClassOverview> overview = Overview::readClass(*folder, lookup);
    dbaza.Disconnect();
    for (const Overview::FileProblem &problem : overview->problems)
        complain(problem.fileName + u": "_s + Overview::reason(problem));

    const QList<Overview::PupilLine> pupils =
        Overview::ofYear(overview->pupils, options.year ? QString::number(options.year) : QString());
    bool written = true;
    if (options.csv)
        written = writeReport(*options.csv, Overview::classCsv(pupils)) && written;
    if (options.pdf) {
        const ClassPdf::Content content{pupils, overview->problems, QDir(*folder).dirName(), QDate::currentDate()};
        written = writeReport(*options.pdf, ClassPdf::pdf(content)) && written;
    }
    return written ? Written : Failed;
}

} // namespace ReportCommand
