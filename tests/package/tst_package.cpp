#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString errors;
};

Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted()) {
        result.errors = program + u": "_s + process.errorString();
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        result.errors = program + u" did not end"_s;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

const QString appId = QStringLiteral(MORENDA_APP_ID);
const QStringList programs = QStringLiteral(MORENDA_PROGRAMS).split(u',');

bool fileHolds(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes);
}

} // namespace

// The Debian package made from this build, taken apart: what it holds, who owns it, what
// it depends on, whether Debian's and the desktop's own checks accept it, and that its
// programs have none of the switches the tests drive the program by.
class TestPackage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onePackageNamedByVersion();
    void contents();
    void dependencies();
    void noLibrarySearchPath();
    void desktopEntry();
    void metainfo();
    void icons();
    void manPages_data();
    void manPages();
    void changelogIsOfThisVersion();
    void lintian();
    void noTestSwitches_data();
    void noTestSwitches();

private:
    // A path of the installed tree, relative to the install prefix.
    QString installed(const QString &relative) const { return m_prefix + u'/' + relative; }

    QTemporaryDir m_work;
    QString m_deb;
    QString m_root;   // the package's files, extracted
    QString m_prefix; // m_root + the install prefix
    QStringList m_listing;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    const Run cpack = run(QStringLiteral(CPACK_COMMAND),
                          {u"--config"_s, QStringLiteral(MORENDA_BUILD_DIR "/CPackConfig.cmake"), u"-B"_s, m_work.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.errors));
    const QStringList debs = QDir(m_work.path()).entryList({u"*.deb"_s}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = m_work.filePath(debs.constFirst());
    m_root = m_work.filePath(u"root"_s);
    m_prefix = m_root + QStringLiteral(MORENDA_INSTALL_PREFIX);
    const Run extract = run(u"dpkg-deb"_s, {u"-x"_s, m_deb, m_root});
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.errors));
    const Run listing = run(u"dpkg-deb"_s, {u"-c"_s, m_deb});
    QVERIFY2(listing.exitCode == 0, qPrintable(listing.errors));
    m_listing = listing.out.split(u'\n', Qt::SkipEmptyParts);
}

void TestPackage::onePackageNamedByVersion()
{
    const Run arch = run(u"dpkg"_s, {u"--print-architecture"_s});
    QCOMPARE(QFileInfo(m_deb).fileName(), u"morenda_" MORENDA_VERSION "_"_s + arch.out.trimmed() + u".deb"_s);
    QCOMPARE(run(u"dpkg-deb"_s, {u"-f"_s, m_deb, u"Version"_s}).out.trimmed(), QStringLiteral(MORENDA_VERSION));
}

void TestPackage::contents()
{
    QStringList files;
    for (const QString &line : std::as_const(m_listing)) {
        // drwxr-xr-x root/root 0 2024-01-01 00:00 ./usr/bin/
        const QStringList fields = line.simplified().split(u' ');
        QVERIFY2(fields.size() >= 6, qPrintable(line));
        QVERIFY2(fields.at(1) == u"root/root"_s, qPrintable(line));
        const QString path = fields.at(5).mid(1);
        // Under the prefix, or a folder on the way to it.
        const QString prefix = QStringLiteral(MORENDA_INSTALL_PREFIX "/");
        QVERIFY2(path.startsWith(prefix) || (path.endsWith(u'/') && prefix.startsWith(path)), qPrintable(line));
        QVERIFY2(!path.startsWith(u"/etc"_s), qPrintable(line));
        if (!fields.at(0).startsWith(u'd'))
            files << path.mid(qstrlen(MORENDA_INSTALL_PREFIX) + 1);
    }
    // No database, no settings, nothing that holds a password.
    static const QRegularExpression teachersData(u"\\.(mdb|ini|conf|txt)$"_s, QRegularExpression::CaseInsensitiveOption);
    for (const QString &file : std::as_const(files))
        QVERIFY2(!teachersData.match(file).hasMatch(), qPrintable(file));

    QStringList expected{u"share/applications/%1.desktop"_s.arg(appId), u"share/metainfo/%1.metainfo.xml"_s.arg(appId),
                         u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(appId),
                         u"share/doc/morenda/copyright"_s, u"share/doc/morenda/changelog.gz"_s};
    for (const QString &program : programs)
        expected << u"bin/"_s + program << u"share/man/man1/%1.1.gz"_s.arg(program)
                 << u"share/man/sk/man1/%1.1.gz"_s.arg(program);
    for (const QString &file : std::as_const(expected))
        QVERIFY2(files.contains(file), qPrintable(file));
    // Every program installed is one the build knows, with its man page.
    for (const QString &file : std::as_const(files))
        if (file.startsWith(u"bin/"_s))
            QVERIFY2(programs.contains(file.mid(4)), qPrintable(file));
}

void TestPackage::dependencies()
{
    const QString depends = run(u"dpkg-deb"_s, {u"-f"_s, m_deb, u"Depends"_s}).out;
    QStringList packages;
    for (const QString &relation : depends.split(u','))
        packages << relation.trimmed().section(u' ', 0, 0);

    // What the programs link: found by dpkg-shlibdeps. The class import reads XLSX through
    // libzip, binary XLS through FreeXL and HTML through libxml2; the reports write XLSX
    // through libxlsxwriter.
    for (const char *linked : {"libqt6core6", "libqt6widgets6", "libqt6printsupport6", "libzip4", "libfreexl1",
                               "libxml2", "libxlsxwriter4"})
        QVERIFY2(packages.contains(QLatin1String(linked)), qPrintable(depends));

    // What Qt loads at run time, which linking does not show: each file's package must be
    // a dependency. Found where this system's Qt looks for them.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const QStringList loaded{
        plugins + u"/platforms/libqxcb.so"_s,
        plugins + u"/platforms/libqwayland-generic.so"_s,
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_sk.qm"_s,
        u"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"_s,
    };
    for (const QString &file : loaded) {
        const Run owner = run(u"dpkg-query"_s, {u"-S"_s, file});
        QVERIFY2(owner.exitCode == 0, qPrintable(owner.errors));
        const QString package = owner.out.section(u':', 0, 0);
        QVERIFY2(packages.contains(package), qPrintable(file + u" is in "_s + package + u", not in: "_s + depends));
    }
}

void TestPackage::noLibrarySearchPath()
{
    for (const QString &program : programs) {
        const Run dynamic = run(u"readelf"_s, {u"-d"_s, installed(u"bin/"_s + program)});
        QVERIFY2(dynamic.exitCode == 0, qPrintable(dynamic.errors));
        QVERIFY2(!dynamic.out.contains(u"RPATH"_s) && !dynamic.out.contains(u"RUNPATH"_s), qPrintable(dynamic.out));
    }
}

void TestPackage::desktopEntry()
{
    const QString entry = installed(u"share/applications/%1.desktop"_s.arg(appId));
    const Run validate = run(u"desktop-file-validate"_s, {entry});
    QCOMPARE(validate.exitCode, 0);
    QCOMPARE(validate.out + validate.errors, QString()); // not even a hint

    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &key : {u"Name="_s, u"Name[sk]="_s, u"Comment="_s, u"Comment[sk]="_s})
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(key); }),
                 qPrintable(key));
    QVERIFY(lines.contains(u"Categories=Education;"_s));
    QVERIFY(lines.contains(u"Icon="_s + appId));
    QVERIFY(lines.contains(u"Exec=morenda"_s));
}

void TestPackage::metainfo()
{
    // The tree as a software centre reads it: the metainfo beside its launchable entry.
    const Run validate = run(u"appstreamcli"_s, {u"validate-tree"_s, u"--no-net"_s, m_prefix});
    QVERIFY2(validate.exitCode == 0, qPrintable(validate.out + validate.errors));
    static const QRegularExpression issue(u"^[EWI]: "_s, QRegularExpression::MultilineOption);
    QVERIFY2(!issue.match(validate.out + validate.errors).hasMatch(), qPrintable(validate.out + validate.errors));
    QVERIFY2(validate.out.contains(appId + u".metainfo.xml"_s), qPrintable(validate.out));

    QFile file(installed(u"share/metainfo/%1.metainfo.xml"_s.arg(appId)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    QVERIFY(xml.contains(u"<launchable type=\"desktop-id\">%1.desktop</launchable>"_s.arg(appId)));
    QVERIFY(xml.contains(u"<screenshot type=\"default\">"_s));
    QVERIFY(xml.contains(u"<description>"_s));
}

void TestPackage::icons()
{
    const QString hicolor = installed(u"share/icons/hicolor"_s);
    QVERIFY(QSvgRenderer(u"%1/scalable/apps/%2.svg"_s.arg(hicolor, appId)).isValid());
    int sizes = 0;
    QDirIterator it(hicolor, {appId + u".png"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString png = it.next();
        // .../hicolor/48x48/apps/id.png: the picture is its folder's size.
        const QString folder = QDir(hicolor).relativeFilePath(png).section(u'/', 0, 0);
        const QImage image(png);
        QVERIFY2(!image.isNull(), qPrintable(png));
        QCOMPARE(u"%1x%2"_s.arg(image.width()).arg(image.height()), folder);
        ++sizes;
    }
    QVERIFY(sizes >= 2);
}

void TestPackage::manPages_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("English") << u"share/man/man1"_s
                             << QStringList{u"NAME"_s, u"SYNOPSIS"_s, u"OPTIONS"_s, u"FILES"_s, u"\"EXIT STATUS\""_s};
    // Where man shows a Slovak reader the pages: MENO is the name section that whatis and
    // apropos find in a Slovak page.
    QTest::newRow("Slovak") << u"share/man/sk/man1"_s
                            << QStringList{u"MENO"_s, u"SYNTAX"_s, u"VOĽBY"_s, u"SÚBORY"_s,
                                           u"\"NÁVRATOVÁ HODNOTA\""_s};
}

void TestPackage::manPages()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, sections);
    const auto unpacked = [this](const QString &page) { return run(u"gzip"_s, {u"-dc"_s, installed(page)}); };
    for (const QString &program : programs) {
        const QString page = u"%1/%2.1.gz"_s.arg(folder, program);
        QVERIFY2(QFile::exists(installed(page)), qPrintable(page));
        const Run roff = unpacked(page);
        QCOMPARE(roff.exitCode, 0);
        QVERIFY(roff.out.contains(u"Morenda " MORENDA_VERSION ""_s));
        for (const QString &section : sections) {
            QString heading = u".SH "_s + section;
            QVERIFY2(roff.out.contains(heading + u'\n') || roff.out.contains(heading.remove(u'"') + u'\n'),
                     qPrintable(program + u": "_s + section));
        }
        // The program folder and the settings, where a teacher looks for them.
        for (const QString &file : {u"~/Morenda"_s, u"morenda.conf"_s, u"morenda.ini"_s})
            QVERIFY2(roff.out.contains(file), qPrintable(program + u": "_s + file));
        // Every option of the English page is in the translation too.
        static const QRegularExpression option(u"\\\\-\\\\-[a-z\\\\-]+"_s);
        const QString english = unpacked(u"share/man/man1/%1.1.gz"_s.arg(program)).out;
        for (auto it = option.globalMatch(english); it.hasNext();) {
            const QString name = it.next().captured();
            QVERIFY2(roff.out.contains(name), qPrintable(program + u": "_s + name));
        }
        // groff reads it as the UTF-8 it is, without a single warning.
        const Run groff = run(u"groff"_s, {u"-k"_s, u"-man"_s, u"-Tutf8"_s, u"-ww"_s, u"-z"_s}, roff.out.toUtf8());
        QVERIFY2(groff.exitCode == 0 && groff.errors.isEmpty(), qPrintable(program + u": "_s + groff.errors));
        // whatis and apropos find it by its name.
        const Run whatis = run(u"lexgrog"_s, {installed(page)});
        QVERIFY2(whatis.exitCode == 0 && whatis.out.contains(u"\""_s + program + u" - "_s),
                 qPrintable(program + u": "_s + whatis.out + whatis.errors));
    }
}

void TestPackage::changelogIsOfThisVersion()
{
    // NEWS is the package's changelog: a new version without its news shows here.
    const Run unpacked = run(u"gzip"_s, {u"-dc"_s, installed(u"share/doc/morenda/changelog.gz"_s)});
    QCOMPARE(unpacked.exitCode, 0);
    const Run version =
        run(u"dpkg-parsechangelog"_s, {u"-l"_s, u"-"_s, u"--show-field"_s, u"Version"_s}, unpacked.out.toUtf8());
    QVERIFY2(version.exitCode == 0, qPrintable(version.errors));
    QCOMPARE(version.out.trimmed(), QStringLiteral(MORENDA_VERSION));
}

void TestPackage::lintian()
{
    const QString lintian = QStandardPaths::findExecutable(u"lintian"_s);
    if (lintian.isEmpty())
        QSKIP("lintian is not installed");
    // lintian judges a package for the distribution's folders under /usr. A build for
    // another prefix (by default /usr/local) is packed once more for /usr to be judged:
    // the same files, only their places differ.
    QString deb = m_deb;
    if (QStringLiteral(MORENDA_INSTALL_PREFIX) != u"/usr"_s) {
        const QString folder = m_work.filePath(u"usr"_s);
        const Run cpack = run(QStringLiteral(CPACK_COMMAND),
                              {u"--config"_s, QStringLiteral(MORENDA_BUILD_DIR "/CPackConfig.cmake"), u"-D"_s,
                               u"CPACK_PACKAGING_INSTALL_PREFIX=/usr"_s, u"-B"_s, folder});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.errors));
        deb = folder + u'/' + QFileInfo(m_deb).fileName();
    }
    const Run check = run(lintian, {u"--fail-on"_s, u"none"_s, deb});
    QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.errors));
    static const QRegularExpression fault(u"^[EW]: "_s, QRegularExpression::MultilineOption);
    QVERIFY2(!fault.match(check.out).hasMatch(), qPrintable(check.out));
}

void TestPackage::noTestSwitches_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("withDatabase"); // without one, the program's first act is a message box
    QTest::addColumn<int>("exitCode");      // of the build's copy, which obeys the switch
    QTest::newRow("message boxes answered") << u"MORENDA_TEST_ANSWER"_s << u"yes"_s << false << 1;
    QTest::newRow("end once the login has painted") << u"MORENDA_QUIT_WHEN_LOGIN_SHOWN"_s << u"1"_s << true << 0;
}

void TestPackage::noTestSwitches()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(bool, withDatabase);
    QFETCH(int, exitCode);
    const QString driven = QStringLiteral(MORENDA_BIN_DIR "/morenda_testswitches");

    // The switch's name is the one the build's copy of the program knows, and no packaged
    // program holds it.
    QVERIFY2(fileHolds(driven, variable.toLatin1()), qPrintable(variable));
    for (const QString &program : programs)
        QVERIFY2(!fileHolds(installed(u"bin/"_s + program), variable.toLatin1()), qPrintable(program));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (withDatabase) {
        for (const QString &name : {u"morenda.mdb"_s, u"morenda.ini"_s})
            QVERIFY(QFile::copy(QStringLiteral(MORENDA_BIN_DIR "/") + name, folder.filePath(name)));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, folder.path());
    env.insert(u"XDG_CONFIG_HOME"_s, folder.filePath(u"config"_s));
    env.insert(variable, value);
    const QStringList arguments{u"--folder"_s, folder.path()};

    // The build's copy obeys the switch and ends by itself...
    QProcess obeying;
    obeying.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    obeying.start(driven, arguments);
    QVERIFY2(obeying.waitForFinished(20000), "the build's copy of the program did not end");
    const qint64 reaction = clock.elapsed();
    QCOMPARE(obeying.exitStatus(), QProcess::NormalExit);
    QCOMPARE(obeying.exitCode(), exitCode);

    // ...the packaged program does not: well after that it still shows its window.
    QProcess packaged;
    packaged.setProcessEnvironment(env);
    packaged.start(installed(u"bin/morenda"_s), arguments);
    QVERIFY(packaged.waitForStarted());
    const bool ended = packaged.waitForFinished(int(3 * reaction + 2000));
    const QByteArray errors = packaged.readAllStandardError();
    packaged.kill();
    packaged.waitForFinished();
    QVERIFY2(!ended, errors.constData());
    QVERIFY2(!errors.contains("message "), errors.constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
