#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/statvfs.h>

#include "../sheetfile/examplesheet.h"
#include "faultsupport.h"
#include "sheetfile/sheetcommands.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFileName = u"vzor_šablóna_7.txt"_s;

QByteArray recordOf(const PupilSheet &sheet)
{
    return SheetFile::encodeRecord(sheet).bytes;
}

// The messages shown by saving the sheet into folder.
QList<Message> savedShowing(const PupilSheet &sheet, const QString &folder)
{
    QString lastFileName;
    QList<Message> shown;
    SheetFile::SaveSheet(sheet, folder, lastFileName, [&shown](const Message &m) {
        shown.append(m);
        return MsgAnswer::Ok;
    });
    return shown;
}

// The texts of the messages shown by reading the pupil's file in folder into sheet.
QList<int> readShowing(PupilSheet &sheet, const QString &folder)
{
    QString lastFileName;
    QList<int> shown;
    SheetFile::LoadSheet(sheet, folder, lastFileName,
                         [&shown](const Message &m) {
                             shown.append(m.text);
                             return MsgAnswer::Ok;
                         },
                         {});
    return shown;
}

// Every message of a save, one "kind text" line each, written into fd.
MessageSink pipeSink(int fd)
{
    return [fd](const Message &m) {
        Fault::writeAll(fd, QByteArray::number(int(m.kind)) + ' ' + QByteArray::number(m.text) + '\n');
        return MsgAnswer::Ok;
    };
}

// Saves the sheet into folder in a child process whose files may grow to at most limit
// bytes (as on a full disk); what the save showed, as pipeSink writes it, or a null array
// when the child did not end normally.
QByteArray savedInChildWithLimit(const PupilSheet &sheet, const QString &folder, rlim_t limit)
{
    QByteArray shown;
    const int status = Fault::runInChild(
        [&](int fd) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
                return 2;
            QString lastFileName;
            SheetFile::SaveSheet(sheet, folder, lastFileName, pipeSink(fd));
            return 0;
        },
        &shown);
    return status == 0 ? shown : QByteArray();
}

QByteArray notSavedLine()
{
    return QByteArray::number(int(MsgKind::Error)) + ' ' + QByteArray::number(TextNo::NotSaved) + '\n';
}

// The file's bytes, or a null array when there is no file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestSheetFaults final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void concurrentSavesKeepWholeRecords();
    void failedSaveKeepsOtherProcessRecords();
    void fullDiskLeavesFileAsItWas_data();
    void fullDiskLeavesFileAsItWas();
    void fullTmpfsLeavesFileAsItWas();
    void readOnlyFolderRefusesSaveButReads();

private:
    bool m_privateMounts = false;
};

void TestSheetFaults::initTestCase()
{
    m_privateMounts = Fault::privateMounts();
}

void TestSheetFaults::concurrentSavesKeepWholeRecords()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    constexpr int SavesEach = 1000;
    const QByteArray recordA = recordOf(exampleSheet(0));
    const QByteArray recordB = recordOf(exampleSheet(1));
    QCOMPARE(recordA.size(), recordB.size());

    // Both children wait at the gate until the parent opens it, then save at once.
    int gate[2];
    QVERIFY(::pipe(gate) == 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        QVERIFY(children[c] >= 0);
        if (children[c] == 0) {
            ::close(gate[1]);
            char go;
            (void)::read(gate[0], &go, 1);
            const PupilSheet sheet = exampleSheet(c);
            QString lastFileName;
            int saved = 0;
            const MessageSink sink = [&saved](const Message &m) {
                saved += m.text == 184;
                return MsgAnswer::Ok;
            };
            for (int i = 0; i < SavesEach; ++i)
                SheetFile::SaveSheet(sheet, folder.path(), lastFileName, sink);
            ::_exit(saved == SavesEach ? 0 : 1);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    const QByteArray bytes = contents(folder.filePath(kFileName));
    QCOMPARE(bytes.size(), 2 * SavesEach * recordA.size());
    int fromA = 0;
    int fromB = 0;
    for (qsizetype at = 0; at < bytes.size(); at += recordA.size()) {
        const QByteArray record = bytes.mid(at, recordA.size());
        if (record == recordA)
            ++fromA;
        else if (record == recordB)
            ++fromB;
        else
            QFAIL(qPrintable(u"record %1 is not whole: %2"_s.arg(at / recordA.size()).arg(QString::fromLatin1(record.toHex()))));
    }
    QCOMPARE(fromA, SavesEach);
    QCOMPARE(fromB, SavesEach);

    PupilSheet read = exampleSheet(3);
    QCOMPARE(readShowing(read, folder.path()), QList<int>{187});
}

// One process saves while its disk is full (its size limit is passed), another saves
// beside it with room to spare: cutting back the failed record must never take the other
// process's record with it.
void TestSheetFaults::failedSaveKeepsOtherProcessRecords()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray roomy = recordOf(exampleSheet(0));
    const QByteArray full = recordOf(exampleSheet(1));
    const QString path = folder.filePath(kFileName);
    writeFile(path, full.repeated(4)); // the full one is past its limit from the start
    constexpr int Saves = 1500;

    int gate[2];
    int counts[2][2];
    QVERIFY(::pipe(gate) == 0 && ::pipe(counts[0]) == 0 && ::pipe(counts[1]) == 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        QVERIFY(children[c] >= 0);
        if (children[c] == 0) {
            ::close(gate[1]);
            if (c == 1) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{rlim_t(2 * full.size()), rlim_t(2 * full.size())};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(2);
            }
            char go;
            (void)::read(gate[0], &go, 1);
            QString lastFileName;
            int saved = 0;
            const MessageSink sink = [&saved](const Message &m) {
                saved += m.text == 184;
                return MsgAnswer::Ok;
            };
            for (int i = 0; i < Saves; ++i)
                SheetFile::SaveSheet(exampleSheet(c), folder.path(), lastFileName, sink);
            Fault::writeAll(counts[c][1], QByteArray::number(saved));
            ::_exit(0);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    int saved[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        int status = 0;
        QCOMPARE(::waitpid(children[c], &status, 0), children[c]);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(counts[c][1]);
        char text[32] = {};
        QVERIFY(::read(counts[c][0], text, sizeof text - 1) > 0);
        ::close(counts[c][0]);
        saved[c] = std::atoi(text);
    }
    QCOMPARE(saved[0], Saves);
    QCOMPARE(saved[1], 0);
    const QByteArray expected = full.repeated(4) + roomy.repeated(Saves);
    QCOMPARE(contents(path).size(), expected.size());
    QCOMPARE(contents(path), expected);
}

void TestSheetFaults::fullDiskLeavesFileAsItWas_data()
{
    QTest::addColumn<int>("recordsBefore");
    QTest::addColumn<int>("roomLeft"); // bytes the file may still grow by

    const int record = int(recordOf(exampleSheet(0)).size());
    QTest::newRow("no byte fits") << 2 << 0;
    QTest::newRow("half the record fits") << 2 << record / 2;
    QTest::newRow("all but the last byte fits") << 1 << record - 1;
    QTest::newRow("new file, no byte fits") << 0 << 0;
}

// A save into a file that may not grow (the size limit stands for the full disk; root
// ignores permissions, so a limit is the one fault it cannot write past).
void TestSheetFaults::fullDiskLeavesFileAsItWas()
{
    QFETCH(int, recordsBefore);
    QFETCH(int, roomLeft);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(kFileName);
    QByteArray before;
    if (recordsBefore > 0) {
        before = recordOf(exampleSheet(2)).repeated(recordsBefore);
        writeFile(path, before);
    }

    QCOMPARE(savedInChildWithLimit(exampleSheet(0), folder.path(), rlim_t(before.size() + roomLeft)),
             notSavedLine());
    QCOMPARE(contents(path), before);
    if (recordsBefore == 0)
        QVERIFY(!QFile::exists(path));
}

// The real thing where the test may mount: a tiny tmpfs whose last free page goes first,
// so the record is written in part and the rest meets a full file system.
void TestSheetFaults::fullTmpfsLeavesFileAsItWas()
{
    if (!m_privateMounts)
        QSKIP("no private mount namespace here (needs CAP_SYS_ADMIN); the size-limit cases cover the full disk");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    constexpr qint64 Page = 4096;
    QVERIFY(Fault::mountSmallTmpfs(folder.path(), 4 * Page));
    const auto cleanup = qScopeGuard([&] { Fault::unmount(folder.path()); });

    // The sheet file ends less than a record short of its page; a filler takes every other page.
    const QByteArray record = recordOf(exampleSheet(2));
    const QByteArray before = record.repeated(int((Page - 1) / record.size()));
    const QString path = folder.filePath(kFileName);
    writeFile(path, before);
    {
        QFile filler(folder.filePath(u"filler.bin"_s));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(Page, 'x');
        while (filler.write(page) == Page) {
        }
    }
    struct statvfs space{};
    QCOMPARE(::statvfs(QFile::encodeName(folder.path()).constData(), &space), 0);
    QCOMPARE(space.f_bavail, fsblkcnt_t(0));

    const QList<Message> messages = savedShowing(exampleSheet(0), folder.path());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().kind, MsgKind::Error);
    QCOMPARE(messages.first().text, int(TextNo::NotSaved));
    QCOMPARE(contents(path), before);
}

void TestSheetFaults::readOnlyFolderRefusesSaveButReads()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(kFileName);
    const QByteArray before = recordOf(exampleSheet(2));
    writeFile(path, before);

    const auto readBack = [&] {
        PupilSheet read = exampleSheet(4);
        QCOMPARE(readShowing(read, folder.path()), QList<int>{187});
        QCOMPARE(read.cmbTeoria, 2);
    };

    if (m_privateMounts && Fault::mountReadOnly(folder.path())) {
        const auto cleanup = qScopeGuard([&] { Fault::unmount(folder.path()); });
        const QList<Message> messages = savedShowing(exampleSheet(0), folder.path());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, int(TextNo::NotSaved));
        QCOMPARE(contents(path), before);
        readBack();
    } else {
        // Without mounts, a file-size limit of 0 stands in for the read-only folder.
        QCOMPARE(savedInChildWithLimit(exampleSheet(0), folder.path(), 0), notSavedLine());
        QCOMPARE(contents(path), before);
        readBack();
    }
}

QTEST_APPLESS_MAIN(TestSheetFaults)
#include "tst_sheetfaults.moc"
