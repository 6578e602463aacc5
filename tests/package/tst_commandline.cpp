#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// Every program answers --help and --version on standard output with status 0, with no
// display at all: neither X nor Wayland nor a platform chosen for Qt.
class TestCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
};

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas"); // empty: nothing on standard output
    for (const QString &program : QStringLiteral(MORENDA_PROGRAMS).split(u',')) {
        const QByteArray name = program.toUtf8();
        const QString version = program + u" " MORENDA_VERSION "\n"_s;
        // The programs a teacher runs speak Slovak on the command line, the writer (a tool of
        // the build) English.
        const QString usage = (program == u"morenda-mkdb"_s ? u"Usage: "_s : u"Použitie: "_s) + program + u' ';
        QTest::newRow(name + " --help") << program << QStringList{u"--help"_s} << 0 << usage;
        QTest::newRow(name + " -h") << program << QStringList{u"-h"_s} << 0 << usage;
        QTest::newRow(name + " --version") << program << QStringList{u"--version"_s} << 0 << version;
        QTest::newRow(name + " -v") << program << QStringList{u"-v"_s} << 0 << version;
    }
    // The value of --folder is a folder's name, even when it looks like an option.
    QTest::newRow("morenda --folder -h") << u"morenda"_s << QStringList{u"--folder"_s, u"-h"_s} << 2 << QString();
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MORENDA_BIN_DIR "/") + program, arguments);
    QVERIFY2(process.waitForFinished(10000), qPrintable(program));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    if (stdoutHas.isEmpty()) {
        QVERIFY2(out.isEmpty(), qPrintable(out));
        return;
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    if (stdoutHas.endsWith(u'\n'))
        QCOMPARE(out, stdoutHas);
    else
        QVERIFY2(out.startsWith(stdoutHas), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
