/*
 * Saves the school and the teacher into a real morenda.ini in a temporary folder, loads them again
 * and compares the raw bytes, the view QSettings has of the file, its permissions and the folder's
 * listing. The function that turns a date into a school year is checked here too, without a file.
 * Test functions take their rows from the _data function of the same name, and a row that needs a
 * file makes a folder of its own. The test of refusals also changes two settings of the whole
 * process, the file size limit and the handling of a signal, and has to put both back before it
 * compares anything.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "report/pdfpages.h"
#include "schoolinfo/schoolinfo.h"

using namespace Qt::StringLiterals;

// The school and the teacher in morenda.ini: what is written reads back as typed, the rest
// of the file stays byte for byte, and a settings file that cannot be kept is never touched.
class TestSchoolInfo final : public QObject
{
    Q_OBJECT

private slots:
    void schoolYear_data();
    void schoolYear();
    void readsBackAsTyped_data();
    void readsBackAsTyped();
    void keepsTheRestOfTheFile_data();
    void keepsTheRestOfTheFile();
    void refusesWhatCannotBeKept_data();
    void refusesWhatCannotBeKept();

private:
    QString ini(const QTemporaryDir &dir) const { return dir.filePath(u"morenda.ini"_s); }
};

namespace {

// A file that cannot be opened gives the same empty array as an empty one. The bytes expected by
// the callers are never empty, so a lost file cannot pass for a kept one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// These are 70 bytes, already more than the 64 that the full disk row allows a file to grow to.
const QByteArray Database = "[database]\npassword=\"pbkdf2-sha256:1024:c2FsdA==:ZGlnZXN0\"\nuser=admin\n";

} // namespace

void TestSchoolInfo::schoolYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    // The rows stand on both sides of the two turns. January 2026 still belongs to 2025/2026,
    // because the pair changes on 1 September and not with the calendar: 31 August 2026 gives
    // 2025/2026, the day after 2026/2027.
    QTest::newRow("the first day") << QDate(2025, 9, 1) << u"2025/2026"_s;
    QTest::newRow("the new calendar year") << QDate(2026, 1, 1) << u"2025/2026"_s;
    QTest::newRow("the last day of the holidays") << QDate(2026, 8, 31) << u"2025/2026"_s;
    QTest::newRow("the next one begins") << QDate(2026, 9, 1) << u"2026/2027"_s;
}

void TestSchoolInfo::schoolYear()
{
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QCOMPARE(PdfPages::schoolYear(date), year);
}

void TestSchoolInfo::readsBackAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read"); // what the printouts then show
    QTest::newRow("Slovak letters") << u"ZŠ Ľudovíta Štúra, Žilina"_s << u"ZŠ Ľudovíta Štúra, Žilina"_s;
    // QSettings splits an unquoted value at its commas into a list, so a title after the name
    // would be lost to a plain string read.
    QTest::newRow("a list's separator") << u"Mgr. Jana Nová, PhD."_s << u"Mgr. Jana Nová, PhD."_s;
    QTest::newRow("what begins a comment") << u"ZŠ č. 5; #2 = druhá"_s << u"ZŠ č. 5; #2 = druhá"_s;
    QTest::newRow("quotes and a backslash") << u"ZŠ \"Mierová\" \\ Trnava"_s << u"ZŠ \"Mierová\" \\ Trnava"_s;
    // QSettings marks its own serialized values with a leading @, so typed text of that shape must
    // not be taken for one. The doubled backslashes make it plain text: a backslash, a zero and so
    // on, with no zero bytes.
    QTest::newRow("what a typed value looks like") << u"@Variant(\\0\\0\\0\\x7f)"_s << u"@Variant(\\0\\0\\0\\x7f)"_s;
    QTest::newRow("blanks and line breaks run together") << u"  ZŠ\tMierová\n 5  "_s << u"ZŠ Mierová 5"_s;
    QTest::newRow("nothing") << QString() << QString();
}

void TestSchoolInfo::readsBackAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QTemporaryDir dir;
    QVERIFY(writeFile(ini(dir), Database));
    // The file is made private before the save, so that the check at the end has something to
    // lose: a file replaced by a fresh one with default rights could be readable to others.
    QVERIFY(QFile::setPermissions(ini(dir), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(SchoolInfo::save(dir.path(), {typed, u"Mgr. "_s + typed}), SchoolInfo::SaveFault::None);
    const PdfPages::Issuer issuer = SchoolInfo::load(dir.path());
    QCOMPARE(issuer.school, read);
    // With nothing typed, the teacher is saved as "Mgr. " and read as "Mgr.", hence the trimming
    // of the expected text.
    QCOMPARE(issuer.teacher, (u"Mgr. "_s + read).trimmed());
    // The database's settings as QSettings reads them, and the file still its owner's only:
    // it holds the password's digest.
    const QSettings settings(ini(dir), QSettings::IniFormat);
    QCOMPARE(settings.value(u"database/password"_s).toString(), u"pbkdf2-sha256:1024:c2FsdA==:ZGlnZXN0"_s);
    QCOMPARE(settings.value(u"database/user"_s).toString(), u"admin"_s);
    // Qt reports the rights of the current user beside those of the owner, so the two flags set
    // above come back as four.
    QCOMPARE(QFile::permissions(ini(dir)), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestSchoolInfo::keepsTheRestOfTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray own = "name=\"ZŠ Mierová\"\nteacher=\"Mgr. Jana Nová\"\n";
    // An empty array already stands for an empty file, so a missing one needs the mark "@missing",
    // which the test looks for before it writes.
    QTest::newRow("no file") << QByteArray("@missing") << "[school]\n" + own;
    QTest::newRow("an empty file") << QByteArray() << "[school]\n" + own;
    QTest::newRow("the database's settings") << Database << Database + "\n[school]\n" + own;
    // The last line gets the line end it lacked before the blank line and the group are added;
    // otherwise the group's header would be glued to the password.
    QTest::newRow("made by hand: comments, no line end at the end")
        << QByteArray("; written by hand\n[database]\nuser = admin\npassword=tajne")
        << "; written by hand\n[database]\nuser = admin\npassword=tajne\n\n[school]\n" + own;
    // The added lines take over the line ends of the file, the blank one included.
    QTest::newRow("made on Windows: CR LF")
        << QByteArray("[database]\r\nuser=admin\r\n")
        << QByteArray("[database]\r\nuser=admin\r\n\r\n[school]\r\nname=\"ZŠ Mierová\"\r\nteacher=\"Mgr. Jana Nová\"\r\n");
    // Only the old name and teacher lines go. The group's other key and its comment stay, and the
    // new pair stands after them, before the blank line that parts the groups.
    QTest::newRow("the group there before, between others, with a key of its own")
        << QByteArray("[database]\nuser=admin\n\n[school]\nname=Stará\n; the stamp\nstamp=yes\nteacher = Ján\n\n"
                      "[other]\nname=kept\n")
        << "[database]\nuser=admin\n\n[school]\n; the stamp\nstamp=yes\n" + own + "\n[other]\nname=kept\n";
    // The first group receives the pair. The second loses its old teacher but keeps its header, as
    // a value left there could compete with the new one.
    QTest::newRow("the group twice") << QByteArray("[school]\nname=a\n[database]\nuser=admin\n[school]\nteacher=b\n")
                                     << "[school]\n" + own + "[database]\nuser=admin\n[school]\n";
}

void TestSchoolInfo::keepsTheRestOfTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    if (before != "@missing")
        QVERIFY(writeFile(ini(dir), before));
    QCOMPARE(SchoolInfo::save(dir.path(), {u"ZŠ Mierová"_s, u"Mgr. Jana Nová"_s}), SchoolInfo::SaveFault::None);
    QCOMPARE(contents(ini(dir)), after);
    // Saved once more, the same bytes: nothing piles up.
    QCOMPARE(SchoolInfo::save(dir.path(), {u"ZŠ Mierová"_s, u"Mgr. Jana Nová"_s}), SchoolInfo::SaveFault::None);
    QCOMPARE(contents(ini(dir)), after);
    // Hidden entries are listed too, so a temporary or backup file left by either save would show
    // up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"morenda.ini"_s});
}

void TestSchoolInfo::refusesWhatCannotBeKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SchoolInfo::SaveFault>("fault");
    QTest::addColumn<QString>("detail");
    QTest::newRow("a folder") << u"folder"_s << SchoolInfo::SaveFault::NotAFile
                              << u"Namiesto súboru nastavení morenda.ini je v priečinku programu priečinok, rúra alebo "
                                 "zariadenie."_s;
    QTest::newRow("a FIFO") << u"fifo"_s << SchoolInfo::SaveFault::NotAFile
                            << u"Namiesto súboru nastavení morenda.ini je v priečinku programu priečinok, rúra alebo "
                               "zariadenie."_s;
    // QFile::exists follows links and answers no for this one, so it looks like a missing file,
    // and a plain write would create the link's target.
    QTest::newRow("a link that leads nowhere") << u"dangling"_s << SchoolInfo::SaveFault::NotAFile
                                               << u"Namiesto súboru nastavení morenda.ini je v priečinku programu "
                                                  "priečinok, rúra alebo zariadenie."_s;
    QTest::newRow("a full disk") << u"full"_s << SchoolInfo::SaveFault::NotWritten
                                 << u"Súbor nastavení morenda.ini sa nedá zapísať (chýba právo zápisu alebo je plný "
                                    "disk)."_s;
}

void TestSchoolInfo::refusesWhatCannotBeKept()
{
    QFETCH(QString, kind);
    QFETCH(SchoolInfo::SaveFault, fault);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    const QByteArray native = QFile::encodeName(ini(dir));
    if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(u"morenda.ini"_s));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == u"dangling")
        QVERIFY(QFile::link(dir.filePath(u"nikde.ini"_s), ini(dir)));
    else
        QVERIFY(writeFile(ini(dir), Database));

    // No file of this process may grow past 64 bytes, as on a full disk.
    rlimit was{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // By default this signal ends the process at the first write past the limit. Ignored, it lets
    // the write fail with an error that the save can report.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    if (kind == u"full") {
        // Only the soft limit is lowered. The hard one keeps its value, as a process without
        // privileges could not raise it again.
        const rlimit full{64, was.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
    }
    // The result is kept and compared only after the limit and the handler are back: a failing
    // QCOMPARE returns at once, and the limit would then bind whatever the process writes later.
    const SchoolInfo::SaveFault saved = SchoolInfo::save(dir.path(), {u"ZŠ Mierová 5, Trnava"_s, u"Mgr. Jana Nová"_s});
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, oldHandler);

    QCOMPARE(saved, fault);
    QCOMPARE(SchoolInfo::faultDetail(saved), detail);
    // What was there is as it was, and nothing was left beside it.
    struct stat info {};
    // lstat looks at the entry itself and not at what a link leads to, so a link replaced by a
    // regular file is noticed.
    if (kind == u"folder")
        QVERIFY(::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode));
    else if (kind == u"fifo")
        QVERIFY(::lstat(native.constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    else if (kind == u"dangling")
        QVERIFY(::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode) && !QFile::exists(dir.filePath(u"nikde.ini"_s)));
    else
        QCOMPARE(contents(ini(dir)), Database);
    // Without the System filter Qt leaves FIFOs and broken links out of the list, and those rows
    // would find the folder empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"morenda.ini"_s});
}

QTEST_GUILESS_MAIN(TestSchoolInfo)
#include "tst_schoolinfo.moc"
