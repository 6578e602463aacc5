#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <cstring>

#include "shell/folderchoice.h"
#include "shell/mdlmain.h"
#include "ui/endwhenpainted.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"
#include "ui/programstyle.h"
#include "ui/texts/textnumbers.h"
#include "ui/toolkittexts.h"

namespace {

const char usage[] =
    "Usage: morenda [--folder DIR]\n"
    "Grades a pupil's physical-education term from the limit tables of the school's\n"
    "database. A window program: it needs a display.\n"
    "\n"
    "Options:\n"
    "  --folder DIR   use DIR as the program folder\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "The program folder holds the database morenda.mdb, its settings morenda.ini and the\n"
    "pupils' sheet files. An installed morenda works in the folder that the setting\n"
    "\"folder\" of ~/.config/morenda/morenda.conf names, by default ~/Morenda (made when\n"
    "missing); started from its build folder, it works in the folder of the program.\n";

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

// Test-only: MORENDA_TEST_ANSWER=yes|no shows no message box; each message is printed to
// standard error ("message N title T kind K", then " detail D" when it has one) and
// answered (questions with the given answer, the others with OK).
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

// Benchmark-only: MORENDA_QUIT_WHEN_LOGIN_SHOWN=1 ends the process with status 0 as soon
// as the login window has painted itself, with no orderly end, so that start-up can be
// timed from outside.
void installQuitWhenLoginShown(QApplication &app)
{
    if (qEnvironmentVariableIsEmpty("MORENDA_QUIT_WHEN_LOGIN_SHOWN"))
        return;
    app.installEventFilter(new EndWhenPainted(QStringLiteral("FrmLogin"), &app));
}

} // namespace

int main(int argc, char **argv)
{
    switch (earlyAnswer(argc, argv)) {
    case EarlyAnswer::Help:
        std::fputs(usage, stdout);
        return 0;
    case EarlyAnswer::Version:
        std::fputs("morenda " MORENDA_VERSION "\n", stdout);
        return 0;
    case EarlyAnswer::None:
        break;
    }
    if (!hasDisplay(argc, argv)) {
        std::fputs("Morenda is a window program and needs a display, but none is set (DISPLAY or\n"
                   "WAYLAND_DISPLAY). To run it without one, use a virtual display:\n"
                   "    xvfb-run -a morenda\n"
                   "or the offscreen platform (nothing is shown):\n"
                   "    QT_QPA_PLATFORM=offscreen morenda\n",
                   stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setStyle(new ProgramStyle);
    QApplication::setApplicationName(QStringLiteral("Morenda"));
    QApplication::setApplicationVersion(QStringLiteral(MORENDA_VERSION));
    // The desktop entry's name: the desktop shows the entry's icon and name for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORENDA_APP_ID));
    QApplication::setWindowIcon(Pictures::windowIcon());
    // Without the translations the standard buttons stay English; nothing else depends on them.
    ToolkitTexts::installSlovak();

    // --help and --version have been answered; what is left is --folder.
    QCommandLineParser parser;
    const QCommandLineOption folderOption(
        QStringLiteral("folder"),
        QStringLiteral("Use DIR as the program folder (database, settings, sheet files)."),
        QStringLiteral("DIR"));
    parser.addOption(folderOption);
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
            ? QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst())
            : parser.errorText();
        std::fprintf(stderr, "morenda: %s\n%s", qUtf8Printable(error), usage);
        return 2;
    }

    installTestAnswers();

    // Started from the menu there is no terminal to read: the teacher sees a box too.
    QString error, refused;
    const std::optional<QString> folder = FolderChoice::programFolder(
        parser.value(folderOption), QCoreApplication::applicationDirPath(), &error, &refused);
    if (!folder) {
        std::fprintf(stderr, "morenda: %s\n", qUtf8Printable(error));
        const int text = parser.isSet(folderOption) ? TextNo::FolderMissing : TextNo::FolderNotMade;
        MessageBoxes::show({MsgKind::Error, text, TextNo::TitleError}, nullptr, QDir::toNativeSeparators(refused));
        return 2;
    }
    installQuitWhenLoginShown(app);

    MdlMain session(*folder);
    if (!session.Main())
        return 1;
    return QApplication::exec();
}
