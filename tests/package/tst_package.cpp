#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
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

} // namespace

// The Debian package made from this build, taken apart: what it holds, who owns it, what
// it depends on, and whether the desktop's own validators accept its entry and metainfo.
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
                         u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(appId)};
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

    // What the programs link: found by dpkg-shlibdeps.
    for (const char *linked : {"libqt6core6", "libqt6widgets6", "libqt6printsupport6"})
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

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
