#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "shell/folderchoice.h"

using namespace Qt::StringLiterals;
using FolderChoice::Reason;

Q_DECLARE_METATYPE(FolderChoice::Reason)

// The program folder of a build-folder program and of an installed one, on folders of
// the test's own standing in for the install prefix and the home folder.
class TestFolderChoice final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void choice_data();
    void choice();
    void installedThroughLink();
    void userSettingWrittenOnFirstStart();

private:
    QTemporaryDir m_root;
    QString m_home, m_bin, m_build, m_other;
};

void TestFolderChoice::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_home = m_root.filePath(u"home"_s);
    m_bin = m_root.filePath(u"usr/bin"_s);
    m_build = m_root.filePath(u"checkout/build/bin"_s);
    m_other = m_root.filePath(u"school"_s);
    for (const QString &dir : {m_home, m_bin, m_build, m_other})
        QVERIFY(QDir().mkpath(dir));
}

void TestFolderChoice::choice_data()
{
    // <home>, <bin>, <build> and <other> stand for the test's folders.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<QString>("expected"); // empty: no folder, for the reason given
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("refused");  // the folder a refusal names
    const auto row = [](const char *name, const char *given, const char *executableDir, const char *userFolder,
                        const char *expected, Reason reason = Reason::Missing, const char *refused = "") {
        QTest::newRow(name) << QString::fromUtf8(given) << QString::fromUtf8(executableDir)
                            << QString::fromUtf8(userFolder) << QString::fromUtf8(expected) << reason
                            << QString::fromUtf8(refused);
    };
    row("build folder: its executable's", "", "<build>", "", "<build>");
    row("build folder ignores the user setting", "", "<build>", "<other>", "<build>");
    row("build folder, --folder", "<other>", "<build>", "", "<other>");
    row("installed, no setting: ~/Morenda", "", "<bin>", "", "<home>/Morenda");
    row("installed, setting", "", "<bin>", "<other>", "<other>");
    row("installed, setting from ~", "", "<bin>", "~/Škola/TV", "<home>/Škola/TV");
    row("installed, relative setting", "", "<bin>", "skola", "<home>/skola");
    row("installed, --folder wins", "<other>", "<bin>", "~/skola", "<other>");
    row("--folder that does not exist", "<home>/none", "<bin>", "", "", Reason::Missing, "<home>/none");
    row("--folder that is a file", "<home>/file", "<build>", "", "", Reason::NotAFolder, "<home>/file");
    row("installed, setting names a file", "", "<bin>", "~/file", "", Reason::NotAFolder, "<home>/file");
    row("installed, folder cannot be made", "", "<bin>", "~/file/sub", "", Reason::CannotBeMade, "<home>/file/sub");
}

void TestFolderChoice::choice()
{
    QFETCH(QString, given);
    QFETCH(QString, executableDir);
    QFETCH(QString, userFolder);
    QFETCH(QString, expected);
    QFETCH(Reason, reason);
    QFETCH(QString, refused);
    const auto place = [this](QString path) {
        return path.replace(u"<home>"_s, m_home)
            .replace(u"<build>"_s, m_build)
            .replace(u"<bin>"_s, m_bin)
            .replace(u"<other>"_s, m_other);
    };
    QFile file(m_home + u"/file"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList homeBefore = QDir(m_home).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    FolderChoice::Refusal refusal;
    const std::optional<QString> folder = FolderChoice::programFolder(
        {place(given), place(executableDir), m_bin, m_home, place(userFolder)}, &refusal);

    if (expected.isEmpty()) {
        QVERIFY(!folder);
        QCOMPARE(refusal.reason, reason);
        QCOMPARE(refusal.folder, place(refused));
        // The teacher reads why in Slovak, with the folder.
        const QString message = FolderChoice::message(refusal);
        QVERIFY2(message.startsWith(u"Priečinok programu "_s + place(refused) + u' '), qPrintable(message));
        QCOMPARE(message.contains(u"neexistuje"_s), reason == Reason::Missing);
    } else {
        QVERIFY2(folder, qPrintable(FolderChoice::message(refusal)));
        QCOMPARE(*folder, place(expected));
        QVERIFY(QFileInfo(*folder).isDir());
    }
    // Only an installed program's own folder is ever made.
    const QStringList homeAfter = QDir(m_home).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    if (!expected.startsWith(u"<home>"_s))
        QCOMPARE(homeAfter, homeBefore);
    for (const QString &made : homeAfter)
        if (made != u"file"_s)
            QVERIFY(QDir(m_home + u'/' + made).removeRecursively());
}

void TestFolderChoice::installedThroughLink()
{
    // /bin leads to /usr/bin on a merged system: the same installed program.
    const QString link = m_root.filePath(u"bin"_s);
    QVERIFY(QFile::link(m_bin, link));
    QVERIFY(FolderChoice::isInstalled(link, m_bin));
    QVERIFY(FolderChoice::isInstalled(m_bin + u"/"_s, link));
    QVERIFY(!FolderChoice::isInstalled(m_build, m_bin));
    QVERIFY(!FolderChoice::isInstalled(m_bin, QString()));
}

void TestFolderChoice::userSettingWrittenOnFirstStart()
{
    // This user's settings and home are the test's (set before QSettings is first used).
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("HOME", QFile::encodeName(m_home));
    const QString settingsFile = config.filePath(u"morenda/morenda.conf"_s);
    QCOMPARE(FolderChoice::userSettingsFile(), settingsFile);

    // A build-folder program leaves the user's settings alone.
    QCOMPARE(FolderChoice::programFolder(QString(), m_build), m_build);
    QVERIFY(!QFile::exists(settingsFile));

    const QString installed = FolderChoice::installedBinDir();
    QCOMPARE(FolderChoice::programFolder(QString(), installed), m_home + u"/Morenda"_s);
    QVERIFY(QFileInfo(m_home + u"/Morenda"_s).isDir());
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(u"folder"_s), u"~/Morenda"_s);

    // The teacher's own choice, and --folder over it.
    QSettings(settingsFile, QSettings::IniFormat).setValue(u"folder"_s, m_other);
    QCOMPARE(FolderChoice::programFolder(QString(), installed), m_other);
    QCOMPARE(FolderChoice::programFolder(m_build, installed), m_build);
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(u"folder"_s), m_other);
}

QTEST_GUILESS_MAIN(TestFolderChoice)
#include "tst_folderchoice.moc"
