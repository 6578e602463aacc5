#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>

#include <cstdio>

#include "shell/folderchoice.h"
#include "shell/mdlmain.h"
#include "ui/messageboxes.h"
#include "ui/pictures.h"

namespace {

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

// Benchmark-only: MORENDA_QUIT_WHEN_LOGIN_SHOWN=1 ends the program with status 0 as soon
// as the login window has painted itself, so that start-up can be timed from outside.
class QuitWhenLoginShown final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("FrmLogin"))
            QCoreApplication::exit(0);
        return QObject::eventFilter(watched, event);
    }
};

void installQuitWhenLoginShown(QApplication &app)
{
    if (qEnvironmentVariableIsEmpty("MORENDA_QUIT_WHEN_LOGIN_SHOWN"))
        return;
    app.installEventFilter(new QuitWhenLoginShown(&app));
}

} // namespace

int main(int argc, char **argv)
{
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
    QApplication::setApplicationName(QStringLiteral("Morenda"));
    QApplication::setWindowIcon(Pictures::windowIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Grades a pupil's physical-education term."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(
        QStringLiteral("folder"),
        QStringLiteral("Use DIR as the program folder (database, settings, sheet files) instead of the "
                       "folder of the program."),
        QStringLiteral("DIR"));
    parser.addOption(folderOption);
    parser.process(app);

    QString error;
    const std::optional<QString> folder = FolderChoice::programFolder(
        parser.isSet(folderOption) ? parser.value(folderOption) : QString(), QCoreApplication::applicationDirPath(),
        &error);
    if (!folder) {
        std::fprintf(stderr, "morenda: %s\n", qUtf8Printable(error));
        return 2;
    }

    installTestAnswers();
    installQuitWhenLoginShown(app);

    MdlMain session(*folder);
    if (!session.Main())
        return 1;
    return QApplication::exec();
}
