#include "sheetfile/sheetcommands.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "examplesheet.h"
#include "sheetfile/readchoice.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PupilSheet)
Q_DECLARE_METATYPE(SheetFile::RecordFault)

namespace {

// The one record of the worked example, byte for byte.
const QByteArray ExampleRecord = QByteArray("\"vzor\"\r\n"
                                            "\"\x9a"
                                            "abl\xf3"
                                            "na\"\r\n"
                                            "\"7\"\r\n"
                                            "0\r\n2\r\n3\r\n-1\r\n-1\r\n"
                                            "\"9.1\"\r\n\"4,05\"\r\n\"10.2\"\r\n\"\"\r\n\"\"\r\n"
                                            "0\r\n1\r\n3\r\n5\r\n-1\r\n"
                                            "0\r\n1\r\n0\r\n2\r\n-1\r\n"
                                            "0\r\n4\r\n8\r\n12\r\n16\r\n"
                                            "1\r\n1\r\n0\r\n3\r\n2\r\n"
                                            "1\r\n"
                                            "0\r\n");

// A sheet with only the header, as the Read command leaves it before the read.
PupilSheet headerOnly(const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    PupilSheet s;
    s.txtMeno = meno;
    s.txtPriezvisko = priezvisko;
    s.txtRocnik = rocnik;
    return s;
}

// The stored values of `from` under the header of `header`.
PupilSheet withHeaderOf(PupilSheet from, const PupilSheet &header)
{
    from.txtMeno = header.txtMeno;
    from.txtPriezvisko = header.txtPriezvisko;
    from.txtRocnik = header.txtRocnik;
    return from;
}

QByteArray recordOf(const PupilSheet &sheet)
{
    const SheetFile::EncodedRecord record = SheetFile::encodeRecord(sheet);
    if (record.refusal != 0)
        qFatal("A fixture sheet the file cannot hold.");
    return record.bytes;
}

struct Recorder
{
    QList<Message> shown;
    MessageSink sink()
    {
        return [this](const Message &m) {
            shown << m;
            return MsgAnswer::Ok;
        };
    }
    QList<int> texts() const
    {
        QList<int> numbers;
        for (const Message &m : shown)
            numbers << m.text;
        return numbers;
    }
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file of the folder with its bytes, to show that nothing was written.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, contentOf(QDir(folder).filePath(name)));
    return files;
}

// A device that hands out its bytes and then fails.
class FailingDevice final : public QIODevice
{
public:
    explicit FailingDevice(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_pos >= m_bytes.size())
            return -1;
        const qint64 n = qMin(maxSize, m_bytes.size() - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

} // namespace

class TestSheetFile final : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void saveAndReadBack();
    void twoSavesReadOnce();
    void incompleteHeaderIsNotSaved_data();
    void incompleteHeaderIsNotSaved();
    void read_data();
    void read();
    void missingFile();
    void headersThatCannotBeSavedStillRead();
    void saveRefusals_data();
    void saveRefusals();
    void readRefusesHeaderThatIsNoFileName();
    void failedWriteLeavesFileAsItWas_data();
    void failedWriteLeavesFileAsItWas();
    void nameTheFileSystemRefuses();
    void specialFilesAnswerAtOnce_data();
    void specialFilesAnswerAtOnce();
    void values_data();
    void values();
    void deviceThatFails();
    void arbitraryBytesNeverHang();
    void history_data();
    void history();
    void historyKeepsEveryPupilOfASharedFile();
    void readChosenRecord_data();
    void readChosenRecord();
    void everyCharacterStoredAsTheConverterWould();
};

void TestSheetFile::workedExample()
{
    QTemporaryDir dir;
    Recorder recorder;
    QString last;
    SheetFile::SaveSheet(exampleSheet(), dir.path(), last, recorder.sink());

    const QString path = dir.filePath(u"vzor_šablóna_7.txt"_s);
    QCOMPARE(last, path);
    QCOMPARE(contentOf(path), ExampleRecord);
    QCOMPARE(ExampleRecord.count("\r\n"), SheetFile::ValuesPerRecord);
    QCOMPARE(recorder.texts(), QList<int>{184});
    QCOMPARE(recorder.shown.first().kind, MsgKind::Information);
    QCOMPARE(recorder.shown.first().title, 172);
}

void TestSheetFile::saveAndReadBack()
{
    QTemporaryDir dir;
    QString last;
    SheetFile::SaveSheet(exampleSheet(), dir.path(), last, {});

    // The open dialog fills the header in upper case; accented capitals match too.
    PupilSheet sheet = headerOnly(u"VZOR"_s, u"ŠABLÓNA"_s, u"7"_s);
    Recorder recorder;
    int evaluated = 0;
    last.clear();
    SheetFile::LoadSheet(sheet, dir.path(), last, recorder.sink(), [&](PupilSheet &) { ++evaluated; });

    QCOMPARE(recorder.texts(), QList<int>{187});
    QCOMPARE(recorder.shown.first().kind, MsgKind::Information);
    QCOMPARE(evaluated, 1);
    QCOMPARE(last, dir.filePath(u"vzor_šablóna_7.txt"_s));
    // The header stays as the dialog left it; every stored value came back.
    QCOMPARE(sheet, withHeaderOf(exampleSheet(), sheet));
    QCOMPARE(sheet.txtMeno, u"VZOR"_s);
}

void TestSheetFile::twoSavesReadOnce()
{
    QTemporaryDir dir;
    QString last;
    SheetFile::SaveSheet(exampleSheet(), dir.path(), last, {});
    SheetFile::SaveSheet(exampleSheet(), dir.path(), last, {});
    QCOMPARE(contentOf(last), ExampleRecord + ExampleRecord);
    QCOMPARE(contentOf(last).count("\r\n"), 70);

    PupilSheet sheet = headerOnly(u"vzor"_s, u"šablóna"_s, u"7"_s);
    Recorder recorder;
    int evaluated = 0;
    SheetFile::LoadSheet(sheet, dir.path(), last, recorder.sink(), [&](PupilSheet &) { ++evaluated; });
    QCOMPARE(recorder.texts(), QList<int>{187});
    QCOMPARE(evaluated, 1);
}

void TestSheetFile::incompleteHeaderIsNotSaved_data()
{
    QTest::addColumn<PupilSheet>("sheet");
    QTest::newRow("no first name") << headerOnly({}, u"b"_s, u"7"_s);
    QTest::newRow("no surname") << headerOnly(u"a"_s, {}, u"7"_s);
    QTest::newRow("no year") << headerOnly(u"a"_s, u"b"_s, {});
}

void TestSheetFile::incompleteHeaderIsNotSaved()
{
    QFETCH(PupilSheet, sheet);
    QTemporaryDir dir;
    Recorder recorder;
    QString last = u"before"_s;
    SheetFile::SaveSheet(sheet, dir.path(), last, recorder.sink());
    QCOMPARE(recorder.texts(), QList<int>{173});
    QCOMPARE(recorder.shown.first().kind, MsgKind::Error);
    QCOMPARE(recorder.shown.first().title, 174);
    QCOMPARE(last, u"before"_s);
    QVERIFY(snapshot(dir.path()).isEmpty());
}

void TestSheetFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("evaluated");
    QTest::addColumn<PupilSheet>("expected");

    const PupilSheet header = headerOnly(u"Vzor"_s, u"Šablóna"_s, u"7"_s);
    const PupilSheet example = withHeaderOf(exampleSheet(), header);
    PupilSheet later = exampleSheet();
    later.txtAtl[0] = u"8,7"_s;
    later.cmbUbory = 3;
    later.cmbGym[4] = 8;
    PupilSheet other = exampleSheet();
    other.txtMeno = u"iný"_s;
    PupilSheet otherYear = exampleSheet();
    otherYear.txtRocnik = u"7 "_s;

    QByteArray outOfRange = ExampleRecord;
    outOfRange.replace("0\r\n4\r\n8\r\n12\r\n16\r\n", "0\r\n4\r\n8\r\n21\r\n16\r\n");
    const QByteArray notANumber = ExampleRecord.chopped(3) + "x\r\n"; // the kit, the last value
    // Up to and including the last sports-games skill, the rest of the record missing.
    const QByteArray cutShort = recordOf(later).left(recordOf(later).indexOf("16\r\n") + 4);
    // The same record as a hand-edited or older file might hold it: LF line ends, values
    // side by side with commas, blanks around numbers, a blank line between records.
    const QByteArray handEdited = "\"VZOR\",\"\x8a"
                                  "abl\xf3"
                                  "na\",\"7\"\n0, 2 ,3,-1,-1\n"
                                  "\"9.1\",\"4,05\",\"10.2\",\"\",\"\"\n0,1,3,5,-1\n0,1,0,2,-1\n"
                                  "0,4,8,12,16\n1,1,0,3,2\n1\n0\n\n";

    QTest::newRow("zero-length file") << QByteArray() << 186 << false << header;
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n") << 186 << false << header;
    QTest::newRow("records of other pupils only")
        << recordOf(other) + recordOf(otherYear) << 185 << false << header;
    QTest::newRow("one matching record") << ExampleRecord << 187 << true << example;
    QTest::newRow("last matching record wins")
        << ExampleRecord + recordOf(other) + recordOf(later) << 187 << true << withHeaderOf(later, header);
    QTest::newRow("later record of another pupil changes nothing")
        << ExampleRecord + recordOf(other) << 187 << true << example;
    QTest::newRow("cut short after an earlier match")
        << ExampleRecord + cutShort << 188 << false << [&] {
               // The cut record matched: what it had put into the sheet before the end stays.
               PupilSheet s = example;
               s.txtAtl[0] = u"8,7"_s;
               s.cmbGym[4] = 8;
               return s;
           }();
    QTest::newRow("header cut short") << ExampleRecord + QByteArray("\"vzor\"\r\n") << 188 << false << example;
    QTest::newRow("list position out of range") << outOfRange << 188 << false << [&] {
        // Read up to the bad position; the values after it were never reached.
        PupilSheet s = example;
        s.cmbSport = {0, 4, 8, NoChoice, NoChoice};
        s.cmbSportResult = header.cmbSportResult;
        s.cmbTeoria = header.cmbTeoria;
        s.cmbUbory = header.cmbUbory;
        return s;
    }();
    QTest::newRow("list position not a number") << notANumber << 188 << false << [&] {
        PupilSheet s = example;
        s.cmbUbory = header.cmbUbory;
        return s;
    }();
    QTest::newRow("commas and LF line ends") << handEdited << 187 << true << example;
    QTest::newRow("CR line ends") << QByteArray(ExampleRecord).replace("\r\n", "\r") << 187 << true << example;
}

void TestSheetFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(int, message);
    QFETCH(bool, evaluated);
    QFETCH(PupilSheet, expected);

    QTemporaryDir dir;
    writeFile(dir.filePath(u"vzor_šablóna_7.txt"_s), file);
    PupilSheet sheet = headerOnly(u"Vzor"_s, u"Šablóna"_s, u"7"_s);
    Recorder recorder;
    QString last;
    int evaluations = 0;
    SheetFile::LoadSheet(sheet, dir.path(), last, recorder.sink(), [&](PupilSheet &s) {
        ++evaluations;
        // Evaluation runs before the closing message, on the loaded sheet.
        QVERIFY(recorder.shown.isEmpty());
        QCOMPARE(s.txtAtl, expected.txtAtl);
    });

    QCOMPARE(recorder.texts(), QList<int>{message});
    const Message shown = recorder.shown.first();
    switch (message) {
    case 185:
    case 186:
        QCOMPARE(shown.kind, MsgKind::Plain);
        QCOMPARE(shown.title, 0);
        break;
    case 187:
        QCOMPARE(shown.kind, MsgKind::Information);
        QCOMPARE(shown.title, 172);
        break;
    case 188:
        QCOMPARE(shown.kind, MsgKind::Error);
        QCOMPARE(shown.title, 174);
        break;
    }
    QCOMPARE(evaluations, evaluated ? 1 : 0);
    QCOMPARE(last, dir.filePath(u"vzor_šablóna_7.txt"_s));
    QCOMPARE(sheet, expected);
}

void TestSheetFile::missingFile()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"vzor_šablóna_8.txt"_s), ExampleRecord);
    PupilSheet sheet = headerOnly(u"Vzor"_s, u"Šablóna"_s, u"7"_s);
    const PupilSheet before = sheet;
    Recorder recorder;
    QString last;
    bool evaluated = false;
    SheetFile::LoadSheet(sheet, dir.path(), last, recorder.sink(), [&](PupilSheet &) { evaluated = true; });
    QCOMPARE(recorder.texts(), QList<int>{188});
    QCOMPARE(last, dir.filePath(u"vzor_šablóna_7.txt"_s));
    QVERIFY(!evaluated);
    QCOMPARE(sheet, before);
}

void TestSheetFile::headersThatCannotBeSavedStillRead()
{
    // Files saved before such headers were refused: the Read command finds them as before.
    QTemporaryDir dir;
    PupilSheet first = exampleSheet();
    first.txtMeno = u"a_b"_s;
    first.txtPriezvisko = u"c"_s;
    PupilSheet second = exampleSheet();
    second.txtMeno = u"a"_s;
    second.txtPriezvisko = u"b_c"_s;
    second.txtAtl = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    // Both pupils share one file; each read takes only its own records.
    writeFile(dir.filePath(u"a_b_c_7.txt"_s), recordOf(first) + recordOf(second));
    for (const PupilSheet &saved : {first, second}) {
        PupilSheet sheet = headerOnly(saved.txtMeno, saved.txtPriezvisko, saved.txtRocnik);
        QString last;
        Recorder recorder;
        SheetFile::LoadSheet(sheet, dir.path(), last, recorder.sink(), {});
        QCOMPARE(recorder.texts(), QList<int>{187});
        QCOMPARE(sheet, saved);
    }

    // Chosen in the open dialog, the names split otherwise and nothing is evaluated.
    const auto stored = [&](const QString &meno, const QString &rocnik, const QString &fileName) {
        PupilSheet s = exampleSheet();
        s.txtMeno = meno;
        s.txtPriezvisko = u"novák"_s;
        s.txtRocnik = rocnik;
        writeFile(dir.filePath(fileName), recordOf(s));
    };
    stored(u"mnoho"_s, u"5.A"_s, u"mnoho_novák_5.a.txt"_s);
    stored(u"desať"_s, u"10"_s, u"desať_novák_10.txt"_s);
    stored(u"jan_ko"_s, u"7"_s, u"jan_ko_novák_7.txt"_s);
    const QList<std::pair<QString, int>> chosen{
        {u"mnoho_novák_5.a.txt"_s, 188}, {u"desať_novák_10.txt"_s, 188}, {u"jan_ko_novák_7.txt"_s, 185}};
    for (const auto &[fileName, message] : chosen) {
        SheetFile::ReadConfirmed = 1;
        SheetFile::ReadFileName = fileName;
        PupilSheet sheet;
        QString last;
        Recorder recorder;
        int evaluated = 0;
        SheetFile::ReadChosenFile(sheet, dir.path(), last, recorder.sink(), [&](PupilSheet &) { ++evaluated; });
        QCOMPARE(recorder.texts(), QList<int>{message});
        QCOMPARE(evaluated, 0);
    }
}

void TestSheetFile::saveRefusals_data()
{
    QTest::addColumn<PupilSheet>("sheet");
    QTest::addColumn<int>("message");

    const auto changed = [](auto change) {
        PupilSheet s = exampleSheet();
        change(s);
        return s;
    };
    QTest::newRow("slash in the first name") << changed([](PupilSheet &s) { s.txtMeno = u"../x"_s; }) << 214;
    QTest::newRow("backslash in the surname") << changed([](PupilSheet &s) { s.txtPriezvisko = u"a\\b"_s; }) << 214;
    QTest::newRow("control character in the year") << changed([](PupilSheet &s) { s.txtRocnik = u"7\n"_s; }) << 214;
    QTest::newRow("first name is a dot") << changed([](PupilSheet &s) { s.txtMeno = u"."_s; }) << 214;
    QTest::newRow("year is two dots") << changed([](PupilSheet &s) { s.txtRocnik = u".."_s; }) << 214;
    QTest::newRow("double quote in the first name") << changed([](PupilSheet &s) { s.txtMeno = u"Jo\"zo"_s; })
                                                    << 210;
    QTest::newRow("letter outside the code page in the surname")
        << changed([](PupilSheet &s) { s.txtPriezvisko = u"Muñoz"_s; }) << 211;
    QTest::newRow("emoji in the year") << changed([](PupilSheet &s) { s.txtRocnik = u"7😀"_s; }) << 212;
    QTest::newRow("double quote in a performance") << changed([](PupilSheet &s) { s.txtAtl[4] = u"9\""_s; })
                                                   << 213;
    QTest::newRow("CJK in a performance") << changed([](PupilSheet &s) { s.txtAtl[1] = u"九"_s; }) << 213;
    // Headers the Read command could never find again.
    QTest::newRow("underscore in the first name") << changed([](PupilSheet &s) { s.txtMeno = u"Jan_ko"_s; }) << 221;
    QTest::newRow("first name of underscores") << changed([](PupilSheet &s) { s.txtMeno = u"_"_s; }) << 221;
    QTest::newRow("two-character year") << changed([](PupilSheet &s) { s.txtRocnik = u"10"_s; }) << 222;
    QTest::newRow("year with a class letter") << changed([](PupilSheet &s) { s.txtRocnik = u"5.A"_s; }) << 222;
    QTest::newRow("year with a blank after it") << changed([](PupilSheet &s) { s.txtRocnik = u"7 "_s; }) << 222;
    // The file would be named ..._a.txt, which the Read command takes for year "a".
    QTest::newRow("capital letter as the year") << changed([](PupilSheet &s) { s.txtRocnik = u"A"_s; }) << 222;
    QTest::newRow("accented capital as the year") << changed([](PupilSheet &s) { s.txtRocnik = u"Č"_s; }) << 222;
}

void TestSheetFile::saveRefusals()
{
    QFETCH(PupilSheet, sheet);
    QFETCH(int, message);

    QTemporaryDir dir;
    writeFile(dir.filePath(u"vzor_šablóna_7.txt"_s), ExampleRecord);
    const auto before = snapshot(dir.path());
    Recorder recorder;
    QString last = u"before"_s;
    SheetFile::SaveSheet(sheet, dir.path(), last, recorder.sink());

    QCOMPARE(recorder.texts(), QList<int>{message});
    QCOMPARE(recorder.shown.first().kind, MsgKind::Error);
    QCOMPARE(snapshot(dir.path()), before);
    QVERIFY(!QFile::exists(dir.filePath(u"../x_šablóna_7.txt"_s)));
    QCOMPARE(last, u"before"_s);
}

void TestSheetFile::readRefusesHeaderThatIsNoFileName()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"x"_s));
    // Taken as a path, this header would lead to a file in a subfolder that holds its record.
    writeFile(dir.filePath(u"x/_b_7.txt"_s), recordOf(headerOnly(u"x/"_s, u"b"_s, u"7"_s)));
    PupilSheet sheet = headerOnly(u"x/"_s, u"b"_s, u"7"_s);
    const PupilSheet before = sheet;
    Recorder recorder;
    QString last = u"before"_s;
    bool evaluated = false;
    SheetFile::LoadSheet(sheet, dir.path(), last, recorder.sink(), [&](PupilSheet &) { evaluated = true; });
    QCOMPARE(recorder.texts(), QList<int>{214});
    QCOMPARE(sheet, before);
    QCOMPARE(last, u"before"_s);
    QVERIFY(!evaluated);
}

void TestSheetFile::failedWriteLeavesFileAsItWas_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<qint64>("limitAbove");
    QTest::newRow("record cut by the size limit") << true << qint64(40);
    QTest::newRow("no byte of the record fits") << true << qint64(0);
    QTest::newRow("new file that cannot be written") << false << qint64(10);
}

void TestSheetFile::failedWriteLeavesFileAsItWas()
{
    QFETCH(bool, existed);
    QFETCH(qint64, limitAbove);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"vzor_šablóna_7.txt"_s);
    if (existed)
        writeFile(path, ExampleRecord);
    const auto before = snapshot(dir.path());

    // A full disk, played by a file-size limit in a child process; root ignores permissions.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = rlim_t((existed ? ExampleRecord.size() : 0) + limitAbove);
        const rlimit fsize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fsize) != 0)
            _exit(3);
        Recorder recorder;
        QString last;
        SheetFile::SaveSheet(exampleSheet(), dir.path(), last, recorder.sink());
        const bool reported = recorder.texts() == QList<int>{215} && recorder.shown.first().kind == MsgKind::Error;
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(snapshot(dir.path()), before);
}

void TestSheetFile::nameTheFileSystemRefuses()
{
    QTemporaryDir dir;
    PupilSheet sheet = exampleSheet();
    sheet.txtMeno = QString(300, u'a');
    Recorder recorder;
    QString last;
    SheetFile::SaveSheet(sheet, dir.path(), last, recorder.sink());
    QCOMPARE(recorder.texts(), QList<int>{215});
    QVERIFY(snapshot(dir.path()).isEmpty());
}

void TestSheetFile::specialFilesAnswerAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("fifo") << u"fifo"_s;
    QTest::newRow("link to a fifo") << u"link to a fifo"_s;
    QTest::newRow("link to a device that takes every write") << u"/dev/null"_s;
    QTest::newRow("link to a device that never ends") << u"/dev/zero"_s;
}

void TestSheetFile::specialFilesAnswerAtOnce()
{
    QFETCH(QString, kind);

    // The pupil's name leads to something other than a regular file.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"vzor_šablóna_7.txt"_s);
    const QString fifo = dir.filePath(u"fifo"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(u"vzor_šablóna_7.txt"_s));
    else if (kind == u"fifo")
        QVERIFY(QFile::rename(fifo, path));
    else
        QVERIFY(QFile::link(kind.startsWith(u'/') ? kind : fifo, path));
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    const QStringList listing = QDir(dir.path()).entryList(all);

    QElapsedTimer timer;
    timer.start();
    Recorder saving;
    QString last;
    SheetFile::SaveSheet(exampleSheet(), dir.path(), last, saving.sink());
    QCOMPARE(saving.texts(), QList<int>{215});
    QCOMPARE(saving.shown.first().kind, MsgKind::Error);

    Recorder reading;
    PupilSheet sheet = headerOnly(u"VZOR"_s, u"ŠABLÓNA"_s, u"7"_s);
    const PupilSheet before = sheet;
    bool evaluated = false;
    SheetFile::LoadSheet(sheet, dir.path(), last, reading.sink(), [&](PupilSheet &) { evaluated = true; });
    QCOMPARE(reading.texts(), QList<int>{188});
    QCOMPARE(sheet, before);
    QVERIFY(!evaluated);
    QVERIFY2(timer.elapsed() < 1000, "neither the save nor the read may block");

    QCOMPARE(QDir(dir.path()).entryList(all), listing);
    QCOMPARE(QFileInfo(path).isFile(), false);
}

void TestSheetFile::values_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("quoted");

    QTest::newRow("CR LF lines") << QByteArray("\"a\"\r\n-1\r\n") << QStringList{u"a"_s, u"-1"_s}
                                 << QList<bool>{true, false};
    QTest::newRow("comma inside a text") << QByteArray("\"4,05\",7") << QStringList{u"4,05"_s, u"7"_s}
                                         << QList<bool>{true, false};
    QTest::newRow("empty texts") << QByteArray("\"\"\r\n\"\"\r\n") << QStringList{QString(), QString()}
                                 << QList<bool>{true, true};
    QTest::newRow("Windows-1250 letters") << QByteArray("\"\x8a\x9d\xbe\xe4\xf4\"")
                                          << QStringList{u"Šťľäô"_s} << QList<bool>{true};
    QTest::newRow("blanks around numbers") << QByteArray("  3 ,\t4\r\n") << QStringList{u"3"_s, u"4"_s}
                                           << QList<bool>{false, false};
    QTest::newRow("junk after the closing quote is dropped")
        << QByteArray("\"a\"xy,\"b\"") << QStringList{u"a"_s, u"b"_s} << QList<bool>{true, true};
    QTest::newRow("blank lines hold no value") << QByteArray("1\r\n\r\n\n2") << QStringList{u"1"_s, u"2"_s}
                                               << QList<bool>{false, false};
    QTest::newRow("comma before the end gives an empty value")
        << QByteArray("1,") << QStringList{u"1"_s, QString()} << QList<bool>{false, false};
    QTest::newRow("empty value between commas")
        << QByteArray("1,,2") << QStringList{u"1"_s, QString(), u"2"_s} << QList<bool>{false, false, false};
    QTest::newRow("unclosed quote fails") << QByteArray("1\r\n\"abc") << QStringList{u"1"_s} << QList<bool>{false};
}

void TestSheetFile::values()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, quoted);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SheetFile::ValueReader reader(buffer);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QVERIFY(!reader.atEnd());
        const std::optional<SheetFile::Value> v = reader.next();
        QVERIFY(v);
        QCOMPARE(v->text, texts.at(i));
        QCOMPARE(v->quoted, quoted.at(i));
    }
    // Nothing more to read: the next value would lie beyond the end or is broken.
    QVERIFY(!reader.next());
}

void TestSheetFile::deviceThatFails()
{
    // The device fails in the middle of the second record, where a cut file would end.
    FailingDevice device(ExampleRecord + ExampleRecord.left(100));
    PupilSheet sheet = headerOnly(u"vzor"_s, u"šablóna"_s, u"7"_s);
    QCOMPARE(SheetFile::readRecords(device, sheet), SheetFile::ReadOutcome::Failed);

    FailingDevice unreadable{QByteArray()};
    QCOMPARE(SheetFile::readRecords(unreadable, sheet), SheetFile::ReadOutcome::Failed);
}

void TestSheetFile::arbitraryBytesNeverHang()
{
    // Pieces of real records, shuffled and damaged: the reader always comes to an end.
    const QByteArray alphabet = ExampleRecord + QByteArray("\",\r\n\x00\xff\x81 ", 8);
    QRandomGenerator random(20240601);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int length = random.bounded(400);
        for (int i = 0; i < length; ++i)
            bytes += alphabet.at(random.bounded(int(alphabet.size())));
        if (round % 3 == 0)
            bytes.prepend(ExampleRecord);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        PupilSheet sheet = headerOnly(u"vzor"_s, u"šablóna"_s, u"7"_s);
        SheetFile::readRecords(buffer, sheet);
        for (const int position : sheet.cmbAtl)
            QVERIFY(position >= NoChoice && position < 12);
    }
}

// The stored record of a sheet as the history gives it: the header as the writer stores it.
PupilSheet asStored(PupilSheet sheet)
{
    sheet.txtMeno = sheet.txtMeno.toLower();
    sheet.txtPriezvisko = sheet.txtPriezvisko.toLower();
    return sheet;
}

void TestSheetFile::history_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("faultRecord"); // 0: the file ends after a whole record
    QTest::addColumn<SheetFile::RecordFault>("reason");

    using F = SheetFile::RecordFault;
    const QByteArray first = recordOf(exampleSheet(0));
    const QByteArray second = recordOf(exampleSheet(1));
    const QByteArray third = recordOf(exampleSheet(2));
    QByteArray badPosition = second;
    badPosition.replace("\"7\"\r\n0\r\n", "\"7\"\r\n12\r\n"); // no 13th discipline
    QByteArray lineFeeds = first;
    lineFeeds.replace("\r\n", "\n");

    QTest::newRow("empty") << QByteArray() << 0 << 0 << F::CutShort;
    QTest::newRow("three saves") << first + second + third << 3 << 0 << F::CutShort;
    QTest::newRow("line feeds only") << lineFeeds << 1 << 0 << F::CutShort;
    QTest::newRow("last record cut") << first + second + third.left(60) << 2 << 3 << F::CutShort;
    QTest::newRow("cut inside a quote") << first + third.left(3) << 1 << 2 << F::CutShort;
    QTest::newRow("position outside its list") << first + badPosition + third << 1 << 2 << F::BadValue;
    QTest::newRow("value too long") << "\"" + QByteArray(70000, 'a') + "\"\r\n" + first << 0 << 1 << F::BadValue;
}

void TestSheetFile::history()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    QFETCH(int, faultRecord);
    QFETCH(SheetFile::RecordFault, reason);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const SheetFile::RecordHistory history = SheetFile::readHistory(buffer);

    QCOMPARE(history.records.size(), records);
    // Records come in save order, each with its own values on a fresh sheet.
    for (int i = 0; i < records; ++i)
        QVERIFY(history.records.at(i) == asStored(exampleSheet(i)));
    QCOMPARE(history.fault.has_value(), faultRecord != 0);
    if (history.fault) {
        QCOMPARE(history.fault->record, faultRecord);
        QCOMPARE(history.fault->reason, reason);
    }

    // The Read command takes the same bytes the same way: the last whole record, or a failure.
    PupilSheet sheet = headerOnly(u"VZOR"_s, u"ŠABLÓNA"_s, u"7"_s);
    buffer.seek(0);
    const SheetFile::ReadOutcome outcome = SheetFile::readRecords(buffer, sheet);
    if (faultRecord != 0)
        QCOMPARE(outcome, SheetFile::ReadOutcome::Failed);
    else
        QCOMPARE(outcome, records == 0 ? SheetFile::ReadOutcome::Empty : SheetFile::ReadOutcome::Loaded);

    FailingDevice failing(bytes);
    const SheetFile::RecordHistory failed = SheetFile::readHistory(failing);
    QCOMPARE(failed.records.size(), records);
    QVERIFY(failed.fault);
    // Where the bytes end, this device fails instead.
    const bool badValue = faultRecord != 0 && reason == SheetFile::RecordFault::BadValue;
    QCOMPARE(failed.fault->reason, badValue ? reason : SheetFile::RecordFault::Unreadable);
}

void TestSheetFile::historyKeepsEveryPupilOfASharedFile()
{
    // First name a_b with surname c, and a with surname b_c: one file, a_b_c_7.txt.
    PupilSheet ab = exampleSheet(0);
    ab.txtMeno = u"A_b"_s;
    ab.txtPriezvisko = u"C"_s;
    PupilSheet a = exampleSheet(3);
    a.txtMeno = u"A"_s;
    a.txtPriezvisko = u"B_c"_s;
    QByteArray bytes = recordOf(ab) + recordOf(a) + recordOf(ab);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));

    const SheetFile::RecordHistory history = SheetFile::readHistory(buffer);
    QCOMPARE(history.records.size(), 3);
    QVERIFY(!history.fault);
    QList<bool> ofAB;
    for (const PupilSheet &record : history.records)
        ofAB << SheetFile::isRecordOf(record, u"A_B"_s, u"C"_s, u"7"_s);
    QCOMPARE(ofAB, (QList<bool>{true, false, true}));
    QVERIFY(SheetFile::isRecordOf(history.records.at(1), u"a"_s, u"b_C"_s, u"7"_s));
    QVERIFY(!SheetFile::isRecordOf(history.records.at(1), u"a"_s, u"b_c"_s, u"7 "_s));
}

void TestSheetFile::everyCharacterStoredAsTheConverterWould()
{
    // Each UTF-16 code in a performance is either stored as the Windows-1250 converter
    // writes it, when that byte reads back as the same character, or refused with 213.
    PupilSheet sheet = exampleSheet();
    const QByteArray before = SheetFile::encodeRecord(sheet).bytes;
    const qsizetype at = before.indexOf("\"9.1\"");
    QVERIFY(at > 0);
    int stored = 0;
    for (int code = 0; code <= 0xffff; ++code) {
        const QChar c = QChar(char16_t(code));
        sheet.txtAtl[0] = QString(c);
        const SheetFile::EncodedRecord record = SheetFile::encodeRecord(sheet);

        QStringEncoder encoder("windows-1250");
        const QByteArray expected = encoder.encode(QStringView(&c, 1));
        QStringDecoder decoder("windows-1250");
        const bool storable = !encoder.hasError() && c != u'"' && expected.size() == 1
                           && QString(decoder.decode(expected)) == QString(c);
        if (!storable) {
            if (record.refusal != 213)
                QFAIL(qPrintable(u"U+%1 is stored, but does not read back"_s.arg(code, 4, 16, QLatin1Char('0'))));
            continue;
        }
        ++stored;
        QByteArray wanted = before;
        wanted.replace(at + 1, 3, expected);
        if (record.refusal != 0 || record.bytes != wanted)
            QFAIL(qPrintable(u"U+%1 is not stored as the converter writes it"_s.arg(code, 4, 16, QLatin1Char('0'))));
    }
    // Every byte but the few the code page leaves undefined stands for a character.
    QVERIFY2(stored >= 250, qPrintable(QString::number(stored)));
}

void TestSheetFile::readChosenRecord_data()
{
    QTest::addColumn<int>("record"); // the pupil's n-th; 0: the last
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("theory"); // what the sheet holds then

    // The pupil's records 1 and 2 with another pupil's between them, then the pupil's third
    // cut short.
    QTest::newRow("the first") << 1 << int(SheetFile::ReadOutcome::Loaded) << 1;
    QTest::newRow("the second, though a later one is cut") << 2 << int(SheetFile::ReadOutcome::Loaded) << 3;
    QTest::newRow("the cut one") << 3 << int(SheetFile::ReadOutcome::Failed) << -1;
    QTest::newRow("past the last") << 4 << int(SheetFile::ReadOutcome::Failed) << -1;
    QTest::newRow("the last, as the Read command") << 0 << int(SheetFile::ReadOutcome::Failed) << 3;
}

void TestSheetFile::readChosenRecord()
{
    QFETCH(int, record);
    QFETCH(int, outcome);
    QFETCH(int, theory);

    PupilSheet other = exampleSheet(2);
    other.txtMeno = u"Iný"_s;
    QByteArray bytes = recordOf(exampleSheet(1)) + recordOf(other) + recordOf(exampleSheet(3))
                       + recordOf(exampleSheet(4)).left(90);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    PupilSheet sheet = headerOnly(u"VZOR"_s, u"ŠABLÓNA"_s, u"7"_s);
    sheet.cmbTeoria = -1;
    QCOMPARE(int(SheetFile::readRecords(buffer, sheet, record)), outcome);
    QCOMPARE(sheet.cmbTeoria, theory);
}

QTEST_APPLESS_MAIN(TestSheetFile)
#include "tst_sheetfile.moc"
