#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <cstring>

#include "shell/folderchoice.h"
#include "shell/mdlmain.h"
#include "shell/programwindows.h"
#include "ui/messageboxes.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#ifdef MORENDA_TEST_SWITCHES
#include "ui/endwhenpainted.h"
#endif

namespace {

// Messages are UTF-8 whatever the locale, so that they read the same everywhere.
void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

void complain(const QString &message)
{
    print(stderr, QStringLiteral("morenda: ") + message + u'\n');
}

QString helpText()
{
    return LoadText(TextNo::ProgramUsage) + u'\n' + LoadText(TextNo::ProgramDescription) + u'\n'
           + LoadText(TextNo::ProgramFolderHelp) + u'\n';
}

enum class EarlyAnswer { None, Help, Version };

// --help and --version are answered before anything needs a display. The value of an
// option that takes one is skipped, so that "--folder -h" still names a folder.
EarlyAnswer earlyAnswer(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--folder") == 0 || std::strcmp(arg, "-platform") == 0
            || std::strcmp(arg, "--platform") == 0)
            ++i;
        else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-?") == 0)
            return EarlyAnswer::Help;
        else if (std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "--version") == 0)
            return EarlyAnswer::Version;
    }
    return EarlyAnswer::None;
}

// What is wrong with the command line, in Slovak as the report command says it; empty when
// nothing is.
QString commandLineError(QCommandLineParser &parser, const QCommandLineOption &folderOption)
{
    const QString folder = QStringLiteral("--folder");
    if (!parser.parse(QCoreApplication::arguments())) {
        // The parser names an unknown option without its dashes; the one option it knows
        // takes a value, so any other failure is that value missing.
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return LoadText(TextNo::ReportMissingValue).arg(folder);
        const QString &name = unknown.constFirst();
        return LoadText(TextNo::ReportUnknownOption).arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    if (parser.isSet(folderOption) && parser.value(folderOption).isEmpty())
        return LoadText(TextNo::ReportMissingValue).arg(folder);
    if (!parser.positionalArguments().isEmpty())
        return LoadText(TextNo::ProgramUnexpectedArgument).arg(parser.positionalArguments().constFirst());
    return QString();
}

bool hasDisplay(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

#ifdef MORENDA_TEST_SWITCHES
// The switches by which tests and benchmarks drive the program from outside. Only the
// build's own copy of the program (morenda_testswitches) has them, never the installed one.

// MORENDA_TEST_ANSWER=yes|no shows no message box; each message is printed to standard
// error ("message N title T kind K", then " detail D" when it has one) and answered
// (questions with the given answer, the others with OK).
void installTestAnswers()
{
    const QByteArray answer = qgetenv("MORENDA_TEST_ANSWER");
    if (answer.isEmpty())
        return;
    const MsgAnswer reply = answer == "yes" ? MsgAnswer::Yes : MsgAnswer::No;
    MessageBoxes::setTestHandler([reply](const Message &message) {
        std::fprintf(stderr, "message %d title %d kind %d%s%s\n", message.text, message.title, int(message.kind),
                     message.detail.isEmpty() ? "" : " detail ", qUtf8Printable(message.detail));
        return message.kind == MsgKind::Question ? reply : MsgAnswer::Ok;
    });
}

// MORENDA_QUIT_WHEN_LOGIN_SHOWN=1 ends the process with status 0 as soon as the login
// window has painted itself, with no orderly end, so that start-up can be timed from
// outside.
void installQuitWhenLoginShown(QApplication &app)
{
    if (qEnvironmentVariableIsEmpty("MORENDA_QUIT_WHEN_LOGIN_SHOWN"))
        return;
    app.installEventFilter(new EndWhenPainted(QStringLiteral("FrmLogin"), &app));
}
#else
void installTestAnswers() {}
void installQuitWhenLoginShown(QApplication &) {}
#endif

} // namespace

int main(int argc, char **argv)
{
    switch (earlyAnswer(argc, argv)) {
    case EarlyAnswer::Help:
        print(stdout, helpText());
        return 0;
    case EarlyAnswer::Version:
        print(stdout, QStringLiteral("morenda " MORENDA_VERSION "\n"));
        return 0;
    case EarlyAnswer::None:
        break;
    }
    if (!hasDisplay(argc, argv)) {
        complain(LoadText(TextNo::ProgramNeedsDisplay));
        return 2;
    }

    QApplication app(argc, argv);
    ProgramWindows::setUpApplication();

    // --help and --version have been answered, Qt has taken its own options; what is left is
    // --folder.
    QCommandLineParser parser;
    const QCommandLineOption folderOption(QStringLiteral("folder"), QString(), QStringLiteral("DIR"));
    parser.addOption(folderOption);
    if (const QString error = commandLineError(parser, folderOption); !error.isEmpty()) {
        complain(error);
        complain(LoadText(TextNo::ProgramUsage));
        return 2;
    }

    installTestAnswers();

    // Started from the menu there is no terminal to read: the teacher sees a box too.
    FolderChoice::Refusal refusal;
    const std::optional<QString> folder =
        FolderChoice::programFolder(parser.value(folderOption), QCoreApplication::applicationDirPath(), &refusal);
    if (!folder) {
        std::fprintf(stderr, "morenda: %s\n", qUtf8Printable(FolderChoice::message(refusal)));
        MessageBoxes::show({MsgKind::Error, FolderChoice::textOf(refusal.reason), TextNo::TitleError}, nullptr,
                           QDir::toNativeSeparators(refusal.folder));
        // A given folder is a fault of the command line; the program's own folder is not.
        return parser.isSet(folderOption) ? 2 : 1;
    }
    installQuitWhenLoginShown(app);

    MdlMain session(*folder);
    if (!session.Main())
        return 1;
    return QApplication::exec();
}
