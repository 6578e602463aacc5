/*
 * Checks ClassList from parsing a class name to writing, reading, describing and listing the CSV
 * files under triedy/. The table tests take their rows from the _data slot of the same name, which
 * Qt Test runs first. The tests that touch files work in temporary folders of their own, so no
 * test depends on what another wrote.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "classlist/classlist.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

class TestClassList : public QObject
{
    Q_OBJECT

private slots:
    void classNames_data();
    void classNames();
    void writtenAndReadBack();
    void damagedLists_data();
    void damagedLists();
    void writeIsWholeOrNothing();
    void listedNames();
};

void TestClassList::classNames_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rocnik");

    QTest::newRow("with a dot") << u"7.A"_s << u"7.A"_s << u"7"_s;
    QTest::newRow("without a dot") << u"7A"_s << u"7.A"_s << u"7"_s;
    QTest::newRow("dot and blank") << u"7. A"_s << u"7.A"_s << u"7"_s;
    QTest::newRow("small letter") << u"9.b"_s << u"9.B"_s << u"9"_s;
    QTest::newRow("Roman") << u"VII.A"_s << u"7.A"_s << u"7"_s;
    QTest::newRow("Roman, small") << u"viii.c"_s << u"8.C"_s << u"8"_s;
    QTest::newRow("Roman without a dot") << u"IXA"_s << u"9.A"_s << u"9"_s;
    QTest::newRow("year alone") << u"6"_s << u"6"_s << u"6"_s;
    QTest::newRow("blanks around") << u" 5.A "_s << u"5.A"_s << u"5"_s;
    // From here on the rows expect a refusal, written as an empty name. Years 4 and 10 lie just
    // outside the 5 to 9 that the rows above accept.
    QTest::newRow("year 4") << u"4.A"_s << QString() << QString();
    QTest::newRow("year 10") << u"10.A"_s << QString() << QString();
    QTest::newRow("Roman IV") << u"IV.A"_s << QString() << QString();
    QTest::newRow("no year") << u"A"_s << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("a slash") << u"7/A"_s << QString() << QString();
}

void TestClassList::classNames()
{
    QFETCH(QString, written);
    QFETCH(QString, name);
    QFETCH(QString, rocnik);
    const std::optional<ClassList::ClassName> parsed = ClassList::parseClassName(written);
    QCOMPARE(parsed.has_value(), !name.isEmpty());
    if (parsed) {
        QCOMPARE(parsed->name, name);
        QCOMPARE(parsed->rocnik, rocnik);
    }
}

void TestClassList::writtenAndReadBack()
{
    QTemporaryDir dir;
    // The semicolon and double quotes in the third pupil are the file's own separator and quote
    // signs, so they survive only if the writer quotes them and the reader undoes it.
    const ClassList::List list{u"7.A"_s,
                               {{u"Ján"_s, u"Chovanec"_s, u"7"_s},
                                {u"Zuzana"_s, u"Horváthová-Kišš"_s, u"7"_s},
                                {u"Ľudo; st."_s, u"Šťastný \"Ďuri\""_s, u"7"_s},
                                // Names as typed, with a blank before or after: read back as written.
                                {u"Eva "_s, u" Malá"_s, u"7"_s}}};
    QVERIFY(ClassList::write(dir.path(), list));
    QFile file(dir.filePath(u"triedy/7.A.csv"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Fixes the exact bytes: the UTF-8 byte order mark, the header, CRLF line ends and no quotes
    // round plain fields. C4 8D and C3 AD are the two accented letters of the last heading in
    // UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFMeno;Priezvisko;Ro\xC4\x8Dn\xC3\xADk\r\nJ\xC3\xA1n;Chovanec;7\r\n"));
    const ClassList::Read read = ClassList::read(dir.path(), u"7.A"_s);
    QVERIFY(!read.fault);
    QCOMPARE(*read.list, list);
    QVERIFY(ClassList::exists(dir.path(), u"7.A"_s));
    QVERIFY(!ClassList::exists(dir.path(), u"7.B"_s));

    // As a spreadsheet saves it again: no byte order mark, LF, a blank line at the end.
    const ClassList::Read plain =
        ClassList::fromCsv("Meno;Priezvisko;Ro\xC4\x8Dn\xC3\xADk\nJ\xC3\xA1n;Chovanec;7\n\n", u"7.A"_s);
    QVERIFY(!plain.fault);
    QCOMPARE(plain.list->pupils, QList<ClassList::Pupil>({{u"Ján"_s, u"Chovanec"_s, u"7"_s}}));
}

void TestClassList::damagedLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("reason");

    const QByteArray header = "Meno;Priezvisko;Ro\xC4\x8Dn\xC3\xADk\r\n";
    QTest::newRow("empty file") << QByteArray() << 1 << int(TextNo::ClassListNoHeader);
    QTest::newRow("another header") << QByteArray("Meno;Priezvisko\r\nJ;C\r\n") << 1 << int(TextNo::ClassListNoHeader);
    // E8 and ED are accented letters in Windows-1250, but in UTF-8 E8 opens a three-byte sequence
    // that the plain n after it breaks.
    QTest::newRow("Windows-1250") << QByteArray("Meno;Priezvisko;Ro\xE8n\xEDk\r\n") << 0
                                  << int(TextNo::ClassListNotUtf8);
    QTest::newRow("two fields") << header + "Jan;Chovanec\r\n" << 2 << int(TextNo::ClassListFieldCount);
    QTest::newRow("no surname") << header + "Jan;;7\r\n" << 2 << int(TextNo::ClassListNoName);
    QTest::newRow("year 4") << header + "Jan;Chovanec;7\r\nEva;Mala;4\r\n" << 3 << int(TextNo::ClassListBadYear);
    QTest::newRow("two years") << header + "Jan;Chovanec;7\r\nEva;Mala;8\r\n" << 3 << int(TextNo::ClassListTwoYears);
    // The quoted field runs on past the line end to the end of the data, yet the line reported is
    // the one where the quote opened.
    QTest::newRow("open quote") << header + "Jan;\"Chovanec;7\r\n" << 2 << int(TextNo::ClassListDamaged);
    // A fault in the first field of a line is that line's, not the line before it.
    QTest::newRow("quote inside a first name") << header + "Jan;Chovanec;7\r\nE\"va;Mala;7\r\n" << 3
                                               << int(TextNo::ClassListDamaged);
    QTest::newRow("open quote at a line's start") << header + "Jan;Chovanec;7\r\n\"Eva;Mala;7\r\n" << 3
                                                  << int(TextNo::ClassListDamaged);
    QTest::newRow("after blank lines") << header + "Jan;Chovanec;7\r\n\r\n  \r\nE\"va;Mala;7\r\n" << 5
                                       << int(TextNo::ClassListDamaged);
}

void TestClassList::damagedLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, reason);
    const ClassList::Read read = ClassList::fromCsv(bytes, u"7.A"_s);
    QVERIFY(!read.list);
    QVERIFY(read.fault);
    QCOMPARE(read.fault->line, line);
    QCOMPARE(read.fault->reason, LoadText(reason));
    // The file is named where the fault is said, as it is named (a teacher's own name may hold "%1").
    for (const QString &name : {u"7.A"_s, u"7.A %1"_s}) {
        // If the text were put together by successive QString::arg calls, a %1 in the name would
        // be taken for a place to fill, which the second name would show.
        const QString said = ClassList::describe(name, *read.fault);
        QVERIFY2(said.startsWith(u"triedy/"_s + name + u".csv"_s), qPrintable(said));
        QVERIFY2(said.endsWith(LoadText(reason)), qPrintable(said));
    }
}

void TestClassList::writeIsWholeOrNothing()
{
    QTemporaryDir dir;
    const ClassList::List first{u"8.B"_s, {{u"Eva"_s, u"Malá"_s, u"8"_s}}};
    QVERIFY(ClassList::write(dir.path(), first));
    // A folder where the list would go is never replaced, and the list stays as it was.
    QVERIFY(QDir(dir.path()).mkpath(u"triedy/8.C.csv"_s));
    QVERIFY(!ClassList::write(dir.path(), {u"8.C"_s, first.pupils}));
    QVERIFY(QFileInfo(dir.filePath(u"triedy/8.C.csv"_s)).isDir());
    // A name that would leave the folder is refused.
    QVERIFY(!ClassList::write(dir.path(), {u"../8.B"_s, first.pupils}));
    // From triedy/, the name ../8.B would lead to 8.B.csv in the folder above, so that is where a
    // stray file would show.
    QVERIFY(!QFile::exists(dir.filePath(u"8.B.csv"_s)));
    // A file in the place of triedy/: nothing is written.
    QTemporaryDir other;
    QFile blocker(other.filePath(u"triedy"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!ClassList::write(other.path(), first));
    QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
    QCOMPARE(ClassList::read(other.path(), u"8.B"_s).fault->reason, LoadText(TextNo::FileMissing));
}

void TestClassList::listedNames()
{
    QTemporaryDir dir;
    QVERIFY(ClassList::names(dir.path()).isEmpty());
    // The names go in unsorted, and write takes 10.A although parseClassName refuses that year.
    // Each pupil has year 5 whatever the class name says, and the lists must still read back at
    // the end.
    for (const QString &name : {u"9.A"_s, u"5.B"_s, u"10.A"_s, u"5.A"_s})
        QVERIFY(ClassList::write(dir.path(), {name, {{u"A"_s, u"B"_s, u"5"_s}}}));
    QVERIFY(QDir(dir.path()).mkpath(u"triedy/folder.csv"_s));
    QFile other(dir.filePath(u"triedy/notes.txt"_s));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // An ordinary open of a FIFO for reading waits for a writer, so a listed fifo.csv could leave
    // its reader hanging.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"triedy/fifo.csv"_s)).constData(), 0600), 0);
    // Every name listed reads as a list: a file ending in ".CSV" is no list's file (and would
    // list "5.A" twice).
    QVERIFY(QFile::copy(dir.filePath(u"triedy/5.A.csv"_s), dir.filePath(u"triedy/6.A.CSV"_s)));
    // Needs a file system that tells upper from lower case: elsewhere 5.A.CSV is the existing
    // 5.A.csv, and QFile::copy does not overwrite.
    QVERIFY(QFile::copy(dir.filePath(u"triedy/5.A.csv"_s), dir.filePath(u"triedy/5.A.CSV"_s)));
    // The order goes by the year as a number: compared as text, 10.A would come before 5.A.
    QCOMPARE(ClassList::names(dir.path()), QStringList({u"5.A"_s, u"5.B"_s, u"9.A"_s, u"10.A"_s}));
    for (const QString &name : ClassList::names(dir.path()))
        QVERIFY(ClassList::read(dir.path(), name).list);
}

QTEST_GUILESS_MAIN(TestClassList)
#include "tst_classlist.moc"
