/*
 * Compares the includes found in src/ with the layers its folders should form, working on plain
 * text without compiling anything. Qt Test runs initTestCase first, and it fills the two lists the
 * other tests walk. One test turns the includes into a graph of folders and looks for cycles in
 * it. The other spreads the mark of window code along the library links until nothing changes,
 * then checks what the unmarked libraries include. Both gather their findings and fail once at the
 * end, so one run shows them all.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A library of a folder of src/, as the build makes it.
struct Library
{
    QString name;
    QString folder;
    QStringList links;
    QStringList files; // relative to src/, "overview/classoverview.cpp"
};

// One library a line, its four fields parted by tabs, links and sources being lists parted by
// semicolons. A line with another number of fields is skipped, such as the empty one after a final
// newline. An unreadable file gives an empty list, which initTestCase turns into a failure.
QList<Library> readLibraries()
{
    QList<Library> libraries;
    QFile file(QStringLiteral(MORENDA_LIBRARIES));
    if (!file.open(QIODevice::ReadOnly))
        return libraries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.size() != 4)
            continue;
        Library library{fields[0], fields[1], fields[2].split(u';'), {}};
        for (const QString &source : fields[3].split(u';')) {
            const QString path = QDir::cleanPath(QDir(library.folder).filePath(source));
            // Only paths inside src/ can be compared with include texts: folder "overview" with
            // source "../../x.cpp" cleans to "../x.cpp" and is left out, and so is a source named
            // by an absolute path.
            if (!QDir::isAbsolutePath(source) && !path.startsWith(u".."_s))
                library.files.append(path);
        }
        libraries.append(library);
    }
    return libraries;
}

// The project headers a source file includes ("ui/frmmain.h"), each with its line.
struct Include
{
    QString header;
    int line = 0;
};

QList<Include> includesOf(const QString &path)
{
    // The folder name must follow the quote directly, so "../ui/a.h", "a.h" and <ui/a.h> do not
    // match, nor does an include commented out with //.
    static const QRegularExpression include(u"^\\s*#\\s*include\\s+\"([a-z0-9]+/[^\"]+)\""_s);
    QList<Include> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    int number = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        ++number;
        const QRegularExpressionMatch match = include.match(QString::fromUtf8(line));
        if (match.hasMatch())
            found.append({match.captured(1), number});
    }
    return found;
}

QString srcFolder()
{
    return QStringLiteral(MORENDA_SOURCE_DIR "/src");
}

// Every source file of src/, relative to it.
QStringList sourceFiles()
{
    QStringList files;
    QDirIterator it(srcFolder(), {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    const QDir src(srcFolder());
    while (it.hasNext())
        files.append(src.relativeFilePath(it.next()));
    files.sort();
    return files;
}

// A file standing directly in src/ has no slash and gives its own name, dot included. No matched
// include can lead to such a name, so it never becomes part of a cycle.
QString folderOf(const QString &file)
{
    return file.section(u'/', 0, 0);
}

} // namespace

// The folders of src/ stand in layers: logic below, windows above, and no folder both above
// and below another. What a folder includes of another is what it stands on.
class TestLayers final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noFolderAboveAndBelowAnother();
    void logicIncludesNoWindowCode();

private:
    QList<Library> m_libraries;
    QStringList m_files;
};

void TestLayers::initTestCase()
{
    m_libraries = readLibraries();
    m_files = sourceFiles();
    // The lower bounds keep the tests from passing on nothing: with empty lists there would be no
    // include to find fault with.
    QVERIFY2(m_libraries.size() > 10, "the build's list of libraries is missing");
    QVERIFY(m_files.size() > 50);
}

void TestLayers::noFolderAboveAndBelowAnother()
{
    // Which folder includes which, with one include that shows it.
    QHash<QString, QHash<QString, QString>> edges;
    for (const QString &file : std::as_const(m_files)) {
        for (const Include &include : includesOf(QDir(srcFolder()).filePath(file))) {
            const QString to = folderOf(include.header);
            if (to != folderOf(file) && !edges[folderOf(file)].contains(to))
                edges[folderOf(file)].insert(to, u"%1:%2 includes %3"_s.arg(file).arg(include.line).arg(include.header));
        }
    }
    // The folders each one stands on, directly or through others.
    const auto below = [&edges](const QString &folder) {
        // The starting folder is not entered at first; it turns up in the result only when some
        // path leads back to it. The same set ends the walk when there are cycles.
        QSet<QString> reached;
        QStringList next{folder};
        while (!next.isEmpty()) {
            for (const QString &to : edges.value(next.takeLast()).keys()) {
                if (!reached.contains(to)) {
                    reached.insert(to);
                    next.append(to);
                }
            }
        }
        return reached;
    };
    QStringList both;
    QStringList folders = edges.keys();
    folders.sort();
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &to : edges.value(folder).keys()) {
            // An include from folder to to closes a cycle when to leads back to folder. If a
            // includes b and b includes a, both directions are reported, each with its own
            // include.
            if (below(to).contains(folder))
                both.append(u"%1 and %2: %3"_s.arg(folder, to, edges.value(folder).value(to)));
        }
    }
    QVERIFY2(both.isEmpty(), qPrintable(both.join(u"\n"_s)));
}

void TestLayers::logicIncludesNoWindowCode()
{
    // A library is window code when it links Qt Widgets, itself or through a library that does.
    QSet<QString> windows{u"Qt::Widgets"_s, u"Qt6::Widgets"_s};
    // Passes repeat because a library may be listed before the one it links. With A linking B and
    // B linking Qt::Widgets, the first pass adds B, the second A, and the third adds nothing and
    // ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Library &library : std::as_const(m_libraries)) {
            const bool links = std::any_of(library.links.cbegin(), library.links.cend(),
                                           [&](const QString &link) { return windows.contains(link); });
            if (links && !windows.contains(library.name)) {
                windows.insert(library.name);
                grew = true;
            }
        }
    }
    QHash<QString, QString> windowFiles; // file: its library
    for (const Library &library : std::as_const(m_libraries))
        if (windows.contains(library.name))
            for (const QString &file : library.files)
                windowFiles.insert(file, library.name);

    QStringList faults;
    int logicFiles = 0;
    for (const Library &library : std::as_const(m_libraries)) {
        if (windows.contains(library.name))
            continue;
        for (const QString &file : library.files) {
            ++logicFiles;
            for (const Include &include : includesOf(QDir(srcFolder()).filePath(file))) {
                // Anything in ui/ counts as window code by its folder alone, even a header that no
                // library lists among its sources.
                if (folderOf(include.header) == u"ui" || windowFiles.contains(include.header))
                    faults.append(u"%1:%2 (%3, no widgets) includes %4"_s.arg(file)
                                      .arg(include.line)
                                      .arg(library.name, include.header));
            }
        }
    }
    QVERIFY(logicFiles > 30);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

QTEST_APPLESS_MAIN(TestLayers)
#include "tst_layers.moc"
