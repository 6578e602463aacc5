#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regularfile.h"
#include "platform/wholefile.h"

using namespace Qt::StringLiterals;
using State = FileFault;

Q_DECLARE_METATYPE(FileFault)

namespace {

// A name of every kind in folder: a regular file holding "abc", a folder, a FIFO, links to the
// file and to the FIFO, and a link that leads nowhere.
void makeEveryKind(const QString &folder)
{
    const QDir dir(folder);
    QFile file(dir.filePath(u"file.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    QVERIFY(dir.mkdir(u"folder.txt"_s));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"fifo.txt"_s)).constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath(u"fifo.txt"_s), dir.filePath(u"to-fifo.txt"_s)));
    QVERIFY(QFile::link(dir.filePath(u"file.txt"_s), dir.filePath(u"to-file.txt"_s)));
    QVERIFY(QFile::link(dir.filePath(u"gone.txt"_s), dir.filePath(u"dangling.txt"_s)));
}

} // namespace

class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openByKind_data();
    void openByKind();
    void appendLooksAgainUnderTheLock_data();
    void appendLooksAgainUnderTheLock();
    void listing();
    void linkLoops();
    void wholeFileByKind_data();
    void wholeFileByKind();

private:
    QTemporaryDir m_dir;
};

void TestRegularFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    makeEveryKind(m_dir.path());
}

void TestRegularFile::openByKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<State>("kind");
    QTest::addColumn<State>("read");
    QTest::addColumn<State>("append");
    QTest::addColumn<bool>("dangling");

    QTest::newRow("regular file") << u"file.txt"_s << State::None << State::None << State::None << false;
    QTest::newRow("link to a file") << u"to-file.txt"_s << State::None << State::None << State::None << false;
    QTest::newRow("missing") << u"missing.txt"_s << State::Missing << State::Missing << State::None << false;
    QTest::newRow("link that leads nowhere") << u"dangling.txt"_s << State::Missing << State::Missing
                                             << State::Missing << true;
    QTest::newRow("folder") << u"folder.txt"_s << State::NotRegular << State::NotRegular << State::NotRegular << false;
    QTest::newRow("fifo") << u"fifo.txt"_s << State::NotRegular << State::NotRegular << State::NotRegular << false;
    QTest::newRow("link to a fifo") << u"to-fifo.txt"_s << State::NotRegular << State::NotRegular
                                    << State::NotRegular << false;
    QTest::newRow("device") << u"/dev/null"_s << State::NotRegular << State::NotRegular << State::NotRegular << false;
}

void TestRegularFile::openByKind()
{
    QFETCH(QString, path);
    QFETCH(State, kind);
    QFETCH(State, read);
    QFETCH(State, append);
    QFETCH(bool, dangling);
    const QString full = path.startsWith(u'/') ? path : m_dir.filePath(path);

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(RegularFile::state(full), kind);
    QCOMPARE(RegularFile::isDanglingLink(QFile::encodeName(full)), dangling);
    {
        QFile file(full);
        QCOMPARE(RegularFile::open(file, QIODevice::ReadOnly), read);
        QCOMPARE(file.isOpen(), read == State::None);
        if (file.isOpen())
            QCOMPARE(file.readAll(), QByteArray("abc"));
    }
    {
        QFile file(full);
        QCOMPARE(RegularFile::open(file, QIODevice::WriteOnly | QIODevice::Append), append);
        if (file.isOpen()) {
            QCOMPARE(file.write("d"), qint64(1));
            file.close();
            // Leave the folder as it was for the next row.
            if (kind == State::Missing)
                QVERIFY(QFile::remove(full));
            else
                QVERIFY(QFile::resize(full, 3));
        }
    }
    {
        // The same for an append, from what a look at the name found; only a missing file is
        // made by it.
        const QByteArray native = QFile::encodeName(full);
        const RegularFile::Append appended = RegularFile::appendLocked(native, RegularFile::state(native), "d");
        QCOMPARE(appended.state, append);
        QCOMPARE(appended.fd >= 0, append == State::None);
        QCOMPARE(appended.written, append == State::None);
        QCOMPARE(appended.created, kind == State::Missing && append == State::None);
        if (appended.fd >= 0) {
            // Unlocked once it has returned: another descriptor takes the lock at once.
            const int other = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
            QVERIFY(other >= 0);
            QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
            ::close(other);
            ::close(appended.fd);
            QFile file(full);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), appended.created ? QByteArray("d") : QByteArray("abcd"));
            if (appended.created)
                QVERIFY(QFile::remove(full));
            else
                QVERIFY(QFile::resize(full, 3));
        }
    }
    QVERIFY2(timer.elapsed() < 1000, "opening must never block");
    QVERIFY(!QFile::exists(m_dir.filePath(u"gone.txt"_s)));
}

void TestRegularFile::appendLooksAgainUnderTheLock_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<State>("result");
    // Each name was a regular file when it was looked at and has changed hands since.
    QTest::newRow("now a fifo with a reader") << u"fifo.txt"_s << State::NotRegular;
    QTest::newRow("now a device") << u"/dev/null"_s << State::NotRegular;
    QTest::newRow("now a folder") << u"folder.txt"_s << State::NotRegular;
    QTest::newRow("now a link that leads nowhere") << u"dangling.txt"_s << State::Missing;
}

void TestRegularFile::appendLooksAgainUnderTheLock()
{
    QFETCH(QString, path);
    QFETCH(State, result);
    const QString full = path.startsWith(u'/') ? path : m_dir.filePath(path);
    const QByteArray native = QFile::encodeName(full);
    // A reader on the FIFO, so that opening it to write would succeed and writing block.
    const int reader = ::open(QFile::encodeName(m_dir.filePath(u"fifo.txt"_s)).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const RegularFile::Append appended = RegularFile::appendLocked(native, State::None, "d");
    QCOMPARE(appended.state, result);
    QCOMPARE(appended.fd, -1);
    QVERIFY(!appended.written);
    char byte = 0;
    QVERIFY(::read(reader, &byte, 1) <= 0); // nothing reached the FIFO
    ::close(reader);
    QVERIFY(!QFile::exists(m_dir.filePath(u"gone.txt"_s)));
}

void TestRegularFile::listing()
{
    const std::optional<QList<RegularFile::Entry>> listed = RegularFile::entries(m_dir.path());
    QVERIFY(listed);
    QStringList regular, other;
    for (const RegularFile::Entry &entry : *listed)
        (entry.regular ? regular : other).append(QString::fromUtf8(entry.name));
    regular.sort();
    other.sort();
    QCOMPARE(regular, (QStringList{u"file.txt"_s, u"to-file.txt"_s}));
    QCOMPARE(other, (QStringList{u"dangling.txt"_s, u"fifo.txt"_s, u"folder.txt"_s, u"to-fifo.txt"_s}));

    // An empty folder is listed, with nothing in it; what cannot be listed is no listing at all.
    const std::optional<QList<RegularFile::Entry>> empty = RegularFile::entries(m_dir.filePath(u"folder.txt"_s));
    QVERIFY(empty && empty->isEmpty());
    for (const char *unlistable : {"file.txt", "missing", "dangling.txt"})
        QVERIFY2(!RegularFile::entries(m_dir.filePath(QString::fromLatin1(unlistable))), unlistable);
}

// Links that lead round in a loop are neither a file nor a missing one: nothing is opened,
// nothing made in their place, and they are no links that lead nowhere.
void TestRegularFile::linkLoops()
{
    QTemporaryDir dir;
    QVERIFY(QFile::link(dir.filePath(u"self.txt"_s), dir.filePath(u"self.txt"_s)));
    QVERIFY(QFile::link(dir.filePath(u"b.txt"_s), dir.filePath(u"a.txt"_s)));
    QVERIFY(QFile::link(dir.filePath(u"a.txt"_s), dir.filePath(u"b.txt"_s)));
    for (const QString &name : {u"self.txt"_s, u"a.txt"_s}) {
        const QString full = dir.filePath(name);
        const QByteArray native = QFile::encodeName(full);
        QCOMPARE(RegularFile::state(full), State::LinkLoop);
        QVERIFY(!RegularFile::isDanglingLink(native));
        QFile read(full);
        QCOMPARE(RegularFile::open(read, QIODevice::ReadOnly), State::LinkLoop);
        QFile append(full);
        QCOMPARE(RegularFile::open(append, QIODevice::WriteOnly | QIODevice::Append), State::LinkLoop);
        QVERIFY(!append.isOpen());
        const RegularFile::Append appended = RegularFile::appendLocked(native, RegularFile::state(native), "d");
        QCOMPARE(appended.state, State::LinkLoop);
        QCOMPARE(appended.fd, -1);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{u"a.txt"_s, u"b.txt"_s, u"self.txt"_s}));
    QCOMPARE(QFile::symLinkTarget(dir.filePath(u"self.txt"_s)), dir.filePath(u"self.txt"_s));
}

void TestRegularFile::wholeFileByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("holder"); // the file that holds the bytes afterwards; empty: none
    QTest::newRow("regular file") << u"file.txt"_s << true << u"file.txt"_s;
    QTest::newRow("link to a file") << u"to-file.txt"_s << true << u"file.txt"_s;
    QTest::newRow("missing") << u"missing.txt"_s << true << u"missing.txt"_s;
    // The file would appear wherever the link points, outside the folder it stands in.
    QTest::newRow("link that leads nowhere") << u"dangling.txt"_s << false << QString();
    QTest::newRow("folder") << u"folder.txt"_s << false << QString();
    QTest::newRow("fifo") << u"fifo.txt"_s << false << QString();
    QTest::newRow("link loop") << u"self.txt"_s << false << QString();
}

// A file written whole replaces only a regular file, or makes a missing one, and keeps the
// link that leads to it.
void TestRegularFile::wholeFileByKind()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(QString, holder);
    QTemporaryDir dir;
    makeEveryKind(dir.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::link(dir.filePath(u"self.txt"_s), dir.filePath(u"self.txt"_s)));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    QCOMPARE(WholeFile::write(dir.filePath(name), "new"), written);
    QStringList after = before;
    if (!before.contains(holder) && !holder.isEmpty()) {
        after.append(holder);
        after.sort();
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), after);
    QFile original(dir.filePath(u"file.txt"_s));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), holder == u"file.txt" ? QByteArray("new") : QByteArray("abc"));
    if (!holder.isEmpty()) {
        QFile held(dir.filePath(holder));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(held.readAll(), QByteArray("new"));
    }
    QCOMPARE(QFile::symLinkTarget(dir.filePath(u"to-file.txt"_s)), dir.filePath(u"file.txt"_s));
    QCOMPARE(QFile::symLinkTarget(dir.filePath(u"dangling.txt"_s)), dir.filePath(u"gone.txt"_s));
}

QTEST_APPLESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
