/*
 * Runs ClassImport over small tables built in code and compares what it guesses, takes, refuses
 * and writes with spelled-out expectations. A table first goes through the column guess on its
 * own; the later cases hand apply a mapping directly, so a wrong guess cannot blur what they
 * check. The outcome of apply is flattened into strings for comparison, and its classes then feed
 * the writing of lists. Cases share no state: where files matter, each run gets its own temporary
 * folder, filled before apply looks into it.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <unistd.h>

#include "classimport/classimport.h"
#include "sheetfile/sheetfile.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

using Cells = QList<QStringList>;

// From a table to class lists: the columns guessed from the header, the classes and years
// found, every row that is not taken with its reason, the pupils who have a sheet file
// already, and the lists written with a question before one is replaced.
class TestClassImport final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: the one ending in _data fills a table, and its partner runs
    // once for each row of it.
    void guessMapping_data();
    void guessMapping();
    void classesAndYears_data();
    void classesAndYears();
    void refusedRows_data();
    void refusedRows();
    void pupilsWithSheetFiles();
    void listsWrittenAfterTheQuestion();
};

namespace {

// Rows may differ in length: columns becomes the widest row's count, so rows of 1, 0 and 2 cells
// give 2 columns and short rows stay short.
ImportTable::Table tableOf(const Cells &rows)
{
    ImportTable::Table table;
    for (int i = 0; i < rows.size(); ++i) {
        // Row numbers count from 1, as a reader of the table would, so the first pupil under a
        // header in the first row is row 2. The header row in a Mapping is an index from 0
        // instead.
        table.rows.append({i + 1, rows.at(i)});
        table.columns = std::max(table.columns, int(rows.at(i).size()));
    }
    return table;
}

// Column numbers are indexes from 0 and -1 stands for no such column; headerRow -1 means the table
// has no header. Nearly all arguments are ints, so two of them swapped still compile: first name
// comes before surname here, though most tables below have the surname first.
ClassImport::Mapping mapping(int headerRow, int meno, int priezvisko, int celeMeno, bool surnameFirst, int trieda,
                             int rocnik)
{
    return {headerRow, meno, priezvisko, celeMeno, surnameFirst, trieda, rocnik};
}

// The classes as "7.A: Priezvisko Meno rocnik (row), …".
QStringList classesOf(const ClassImport::Outcome &outcome)
{
    // The order of classes and pupils is kept as it came, so comparing these strings checks the
    // sorting too.
    QStringList classes;
    for (const ClassImport::TakenClass &taken : outcome.classes) {
        QStringList pupils;
        for (const ClassImport::TakenPupil &p : taken.pupils)
            pupils << u"%1 %2 %3 (%4)"_s.arg(p.pupil.priezvisko, p.pupil.meno, p.pupil.rocnik).arg(p.row);
        classes << taken.name + u": "_s + pupils.join(u", "_s);
    }
    return classes;
}

// Puts the encoded records one after another with nothing between them, over any earlier content.
// True means that every byte was accepted; the file is closed on return, before the caller lets
// apply read the folder.
bool writeSheetFile(const QString &folder, const QString &fileName, const QList<PupilSheet> &records)
{
    QByteArray bytes;
    for (const PupilSheet &record : records)
        bytes += SheetFile::encodeRecord(record).bytes;
    QFile file(QDir(folder).filePath(fileName));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Only the three fields that identify a pupil are set; the rest of the sheet keeps its defaults.
PupilSheet header(const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    PupilSheet sheet;
    sheet.txtMeno = meno;
    sheet.txtPriezvisko = priezvisko;
    sheet.txtRocnik = rocnik;
    return sheet;
}

} // namespace

void TestClassImport::guessMapping_data()
{
    QTest::addColumn<Cells>("rows");
    QTest::addColumn<ClassImport::Mapping>("expected");

    // The surname is in column 1, the first name in 2 and the class in 3; the number and gender
    // columns are passed over.
    QTest::newRow("Slovak, names apart") << Cells{{u"P. č."_s, u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s, u"Pohlavie"_s}}
                                         << mapping(0, 2, 1, -1, true, 3, -1);
    QTest::newRow("Czech, with a year") << Cells{{u"Příjmení"_s, u"Jméno"_s, u"Třída"_s, u"Ročník"_s}}
                                        << mapping(0, 1, 0, -1, true, 2, 3);
    QTest::newRow("capitals, no accents, a colon")
        << Cells{{u"PRIEZVISKO:"_s, u"MENO"_s, u"ROCNIK"_s}} << mapping(0, 1, 0, -1, true, -1, 2);
    // The order of the two words in the heading decides surnameFirst, here false; the next case
    // turns it around.
    QTest::newRow("both names, first name first") << Cells{{u"Meno a priezvisko"_s, u"Trieda"_s}}
                                                  << mapping(0, -1, -1, 0, false, 1, -1);
    QTest::newRow("both names, surname first") << Cells{{u"Příjmení a jméno"_s, u"Třída"_s}}
                                               << mapping(0, -1, -1, 0, true, 1, -1);
    // A plain pupil heading counts as a column of whole names and is taken as surname first.
    QTest::newRow("pupil") << Cells{{u"Trieda"_s, u"Žiak"_s}} << mapping(0, -1, -1, 1, true, 0, -1);
    // The header is found at index 2: the title and the empty row both count. The title itself
    // speaks of pupils, yet must not pass for a header.
    QTest::newRow("under a title") << Cells{{u"Zoznam žiakov 2025/2026"_s}, {}, {u"Priezvisko"_s, u"Meno"_s}}
                                   << mapping(2, 1, 0, -1, true, -1, -1);
    // A row of pupil data must not be mistaken for a header, so the guess stays at the default
    // Mapping.
    QTest::newRow("no header") << Cells{{u"Čierna"_s, u"Ľubica"_s, u"7.A"_s}} << ClassImport::Mapping{};
    // A recognised class column alone does not make a header; without names nothing is mapped.
    QTest::newRow("a class, but no names") << Cells{{u"Trieda"_s, u"Počet"_s}} << ClassImport::Mapping{};
}

void TestClassImport::guessMapping()
{
    QFETCH(Cells, rows);
    QFETCH(ClassImport::Mapping, expected);
    QCOMPARE(ClassImport::guessMapping(tableOf(rows)), expected);
}

// The expected classes are in the form classesOf gives. Where the class cell is empty but a year
// is known, the year alone names the class: "6." gives the class 6.
void TestClassImport::classesAndYears_data()
{
    QTest::addColumn<Cells>("rows");
    QTest::addColumn<ClassImport::Mapping>("mapping");
    QTest::addColumn<QStringList>("classes");

    // There is no year column here, so the year has to come out of the class itself: VII.A gives 7
    // and IX.B gives 9.
    const ClassImport::Mapping apart = mapping(0, 1, 0, -1, true, 2, -1);
    QTest::newRow("every way a class is written")
        << Cells{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s},
                {u"Čierna"_s, u"Ľubica"_s, u"7.A"_s},
                {u"Šťastný"_s, u"Ďurko"_s, u"7A"_s},
                {u"Malý"_s, u"Oto"_s, u"VII.A"_s},
                {u"Nová"_s, u"Eva"_s, u"7. a"_s},
                {u"Horváthová-Kišš"_s, u"Žofia"_s, u"IX.B"_s}}
        << apart
        << QStringList{u"7.A: Čierna Ľubica 7 (2), Šťastný Ďurko 7 (3), Malý Oto 7 (4), Nová Eva 7 (5)"_s,
                       u"9.B: Horváthová-Kišš Žofia 9 (6)"_s};
    // The year column wins over the class's year; a letter alone takes the year column's.
    QTest::newRow("a year column") << Cells{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s, u"Ročník"_s},
                                           {u"Čierna"_s, u"Ľubica"_s, u"7.A"_s, u"8"_s},
                                           {u"Malý"_s, u"Oto"_s, u"B"_s, u"VIII. ročník"_s},
                                           {u"Nová"_s, u"Eva"_s, QString(), u"6."_s}}
                                   << mapping(0, 1, 0, -1, true, 2, 3)
                                   << QStringList{u"6: Nová Eva 6 (4)"_s, u"8.A: Čierna Ľubica 8 (2)"_s,
                                                  u"8.B: Malý Oto 8 (3)"_s};
    // Names as written: their letter case, inner blanks as one, blanks around them gone.
    QTest::newRow("both names in one cell")
        << Cells{{u"Žiak"_s, u"Trieda"_s},
                {u"  ČIERNA   Ľubica Mária "_s, u"5.C"_s},
                {u"Šťastný, Ďurko"_s, u"5.C"_s}}
        << mapping(0, -1, -1, 0, true, 1, -1) << QStringList{u"5.C: ČIERNA Ľubica Mária 5 (2), Šťastný Ďurko 5 (3)"_s};
    // With the first name first, the last word is the surname and all before it the first name;
    // with the surname first, the first word is the surname.
    QTest::newRow("first name first") << Cells{{u"Meno a priezvisko"_s, u"Trieda"_s}, {u"Ľubica Mária Čierna"_s, u"6.A"_s}}
                                      << mapping(0, -1, -1, 0, false, 1, -1)
                                      << QStringList{u"6.A: Čierna Ľubica Mária 6 (2)"_s};
    // Without a header the first row is a pupil too; the classes come ordered as lists are.
    QTest::newRow("no header") << Cells{{u"Čierna"_s, u"Ľubica"_s, u"9.A"_s}, {u"Malý"_s, u"Oto"_s, u"5.A"_s}}
                               << mapping(-1, 1, 0, -1, true, 2, -1)
                               << QStringList{u"5.A: Malý Oto 5 (2)"_s, u"9.A: Čierna Ľubica 9 (1)"_s};
    // Without name columns the rows are neither taken nor refused: both lists stay empty.
    QTest::newRow("no names chosen") << Cells{{u"Čierna"_s, u"7.A"_s}} << ClassImport::Mapping{} << QStringList{};
}

void TestClassImport::classesAndYears()
{
    QFETCH(Cells, rows);
    QFETCH(ClassImport::Mapping, mapping);
    QFETCH(QStringList, classes);
    // An empty folder, so no earlier list or sheet file plays a part in these cases.
    QTemporaryDir folder;
    const ClassImport::Outcome outcome = ClassImport::apply(tableOf(rows), mapping, folder.path());
    QCOMPARE(classesOf(outcome), classes);
    QVERIFY(outcome.refused.isEmpty());
}

void TestClassImport::refusedRows_data()
{
    QTest::addColumn<QStringList>("row");     // surname, first name, class, year
    // Reasons written out in full also check the value put into the text; the others are compared
    // with the program's own text.
    QTest::addColumn<QString>("reason");

    QTest::newRow("no first name") << QStringList{u"Čierna"_s, QString(), u"7.A"_s} << LoadText(TextNo::ClassListNoName);
    QTest::newRow("no surname") << QStringList{QString(), u"Ľubica"_s, u"7.A"_s} << LoadText(TextNo::ClassListNoName);
    // A row may be shorter than the mapping's columns; the missing cells count as empty.
    QTest::newRow("no class, no year") << QStringList{u"Čierna"_s, u"Ľubica"_s} << LoadText(TextNo::ImportNoYear);
    QTest::newRow("a class of no known form") << QStringList{u"Čierna"_s, u"Ľubica"_s, u"Sexta A"_s}
                                              << u"trieda Sexta A nie je v tvare 7.A, 7A, 7. A ani VII.A"_s;
    QTest::newRow("a letter without a year") << QStringList{u"Čierna"_s, u"Ľubica"_s, u"A"_s}
                                             << u"trieda A nie je v tvare 7.A, 7A, 7. A ani VII.A"_s;
    // 72 characters in all, and the reason has to quote the whole of it.
    const QString longClass = u"7."_s + QString(70, u'W');
    QTest::newRow("a class too long to name a list") << QStringList{u"Čierna"_s, u"Ľubica"_s, longClass}
                                                     << LoadText(TextNo::ImportBadClass).arg(longClass);
    // The form 4.B is right, so the complaint is about the year and not about the class.
    QTest::newRow("year 4 in the class") << QStringList{u"Čierna"_s, u"Ľubica"_s, u"4.B"_s}
                                         << u"ročník 4 nie je 5, 6, 7, 8 ani 9"_s;
    // The 7 in the class would do, but the year column wins, and its 10 is out of range.
    QTest::newRow("year 10 in the year column") << QStringList{u"Čierna"_s, u"Ľubica"_s, u"7.A"_s, u"10"_s}
                                                << u"ročník 10 nie je 5, 6, 7, 8 ani 9"_s;
    QTest::newRow("a year that is no number") << QStringList{u"Čierna"_s, u"Ľubica"_s, QString(), u"siedmy"_s}
                                              << u"ročník siedmy nie je 5, 6, 7, 8 ani 9"_s;
    // As Save refuses them, with Save's words.
    QTest::newRow("first name with _") << QStringList{u"Čierna"_s, u"Ľubica_Mária"_s, u"7.A"_s}
                                       << LoadText(TextNo::MenoWithUnderscore);
    QTest::newRow("surname with a quote") << QStringList{u"Čierna \"Ľuba\""_s, u"Ľubica"_s, u"7.A"_s}
                                          << LoadText(TextNo::PriezviskoNotStorable);
    // Ç and Ö are in Windows-1250 and only ☺ is not, so the reason concerns the first name and not
    // the surname.
    QTest::newRow("a letter Windows-1250 lacks") << QStringList{u"Çelik"_s, u"Ömer ☺"_s, u"7.A"_s}
                                                 << LoadText(TextNo::MenoNotStorable);
    QTest::newRow("a slash") << QStringList{u"Čierna/Biela"_s, u"Ľubica"_s, u"7.A"_s}
                             << LoadText(TextNo::HeaderNoFileName);
    // Twice in one class as Read tells pupils apart: letter case aside.
    QTest::newRow("twice in one class") << QStringList{u"MALÝ"_s, u"oto"_s, u"7A"_s}
                                        << u"žiak je v triede 7.A dvakrát (prvý raz v riadku 2)"_s;
}

// One refused row must neither stop the import nor shift the numbering: its neighbours are still
// taken, as rows 2 and 4.
void TestClassImport::refusedRows()
{
    QFETCH(QStringList, row);
    QFETCH(QString, reason);
    // The refused row stands between two pupils who are taken.
    const Cells rows{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s, u"Ročník"_s},
                    {u"Malý"_s, u"Oto"_s, u"7.A"_s},
                    row,
                    {u"Malý"_s, u"Oto"_s, u"7.B"_s}};
    QTemporaryDir folder;
    // The mapping names a year column at index 3 even for the rows that have no such cell.
    const ClassImport::Outcome outcome =
        ClassImport::apply(tableOf(rows), mapping(0, 1, 0, -1, true, 2, 3), folder.path());
    // The same name is taken in both 7.A and 7.B, so a pupil counts as repeated only within one
    // class. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(classesOf(outcome), (QStringList{u"7.A: Malý Oto 7 (2)"_s, u"7.B: Malý Oto 7 (4)"_s}));
    QCOMPARE(outcome.refused.size(), 1);
    const ClassImport::RefusedRow &refused = outcome.refused.constFirst();
    QCOMPARE(refused.row, 3);
    QCOMPARE(refused.reason, reason);
    // The content shown is the row's filled cells joined by commas: a row without a first name
    // reads "Čierna, 7.A".
    QStringList shown = row;
    shown.removeAll(QString());
    QCOMPARE(refused.content, shown.join(u", "_s));
}

// A sheet file is named first name, surname and year in small letters. The name alone does not
// prove whose it is, so the record inside must agree as well.
void TestClassImport::pupilsWithSheetFiles()
{
    QTemporaryDir folder;
    const QString f = folder.path();
    QVERIFY(writeSheetFile(f, u"ľubica_čierna_7.txt"_s, {header(u"ľubica"_s, u"čierna"_s, u"7"_s)}));
    // One file, two pupils: a_b with surname c, a with surname b_c; the list's pupil is the latter.
    QVERIFY(writeSheetFile(f, u"a_b_c_7.txt"_s, {header(u"a_b"_s, u"c"_s, u"7"_s)}));
    // A file of that name, but of another year's pupil: no record of this one.
    QVERIFY(writeSheetFile(f, u"oto_malý_7.txt"_s, {header(u"oto"_s, u"malý"_s, u"8"_s)}));
    // The name in Windows-1250 bytes, as a copy from Windows keeps it.
    const QByteArray nativeName = QFile::encodeName(f) + "/\x9eofia_\x9a\x9d" "astn\xe1_7.txt";
    // Opened with fopen because QFile would encode the name itself and could not produce these
    // bytes. The literal above is split after \x9d because the a that follows would be read as one
    // more hex digit.
    std::FILE *native = std::fopen(nativeName.constData(), "wb");
    QVERIFY(native);
    const QByteArray record = SheetFile::encodeRecord(header(u"žofia"_s, u"šťastná"_s, u"7"_s)).bytes;
    std::fwrite(record.constData(), 1, std::size_t(record.size()), native);
    // Closing writes out the buffered bytes, which apply has to find in the file.
    std::fclose(native);
    const QList<QString> before = QDir(f).entryList(QDir::Files);

    const Cells rows{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s},
                    {u"ČIERNA"_s, u"Ľubica"_s, u"7.A"_s},
                    {u"b_c"_s, u"a"_s, u"7.A"_s},
                    {u"Malý"_s, u"Oto"_s, u"7.A"_s},
                    {u"Šťastná"_s, u"Žofia"_s, u"7.A"_s},
                    {u"Nová"_s, u"Eva"_s, u"7.A"_s}};
    // With no year column, the 7 from 7.A is what the file name and the record are matched
    // against.
    const ClassImport::Outcome outcome = ClassImport::apply(tableOf(rows), mapping(0, 1, 0, -1, true, 2, -1), f);
    QCOMPARE(outcome.classes.size(), 1);
    QStringList files;
    for (const ClassImport::TakenPupil &p : outcome.classes.constFirst().pupils)
        files << p.sheetFile;
    // Čierna matches despite the capitals. The next two find a file of the right name, but its
    // record has the names split differently or the year 8. Žofia's file is reported under its
    // readable name, and Eva has none.
    QCOMPARE(files, (QStringList{u"ľubica_čierna_7.txt"_s, QString(), QString(), u"žofia_šťastná_7.txt"_s, QString()}));
    QCOMPARE(outcome.classes.constFirst().withSheetFile(), 2);
    // No file is made for the new pupils, nor touched for the others.
    QCOMPARE(QDir(f).entryList(QDir::Files), before);
    ::unlink(nativeName.constData()); // beyond QTemporaryDir's own removal
}

void TestClassImport::listsWrittenAfterTheQuestion()
{
    QTemporaryDir folder;
    const QString f = folder.path();
    // A ClassList::Pupil is built from first name, surname and year, the reverse of the table's
    // name order. This pupil is in none of the imported rows, so an old list can be told from a
    // new one.
    const ClassList::List old{u"7.A"_s, {{u"Starý"_s, u"Zoznam"_s, u"7"_s}}};
    QVERIFY(ClassList::write(f, old));
    QVERIFY(ClassList::write(f, {u"7.B"_s, old.pupils}));
    // A folder where 8.A's list would go: that list cannot be written.
    QVERIFY(QDir(f).mkpath(u"triedy/8.A.csv"_s));

    const Cells rows{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s},
                    {u"Čierna"_s, u"Ľubica"_s, u"7.A"_s},
                    {u"Malý"_s, u"Oto"_s, u"7.B"_s},
                    {u"Nová"_s, u"Eva"_s, u"8.A"_s},
                    {u"Šťastný"_s, u"Ďurko"_s, u"9.A"_s}};
    const ClassImport::Outcome outcome = ClassImport::apply(tableOf(rows), mapping(0, 1, 0, -1, true, 2, -1), f);
    QCOMPARE(outcome.classes.size(), 4);
    // apply only notes that a list for 7.A exists; nothing is replaced until writeLists runs.
    QCOMPARE(outcome.classes.at(0).replaces, true);
    QCOMPARE(outcome.classes.at(3).replaces, false);

    // Yes for 7.A, no for 7.B; nothing is asked of a list that is not there.
    QStringList asked;
    // The callback gets the class name, and true lets the old list be replaced. It is called
    // before writeLists returns, so capturing by reference is enough.
    const QList<ClassImport::WrittenList> written = ClassImport::writeLists(f, outcome.classes, [&](const QString &name) {
        asked << name;
        return name == u"7.A";
    });
    // 8.A is not asked about either: the folder at its path is no list to replace.
    QCOMPARE(asked, (QStringList{u"7.A"_s, u"7.B"_s}));
    QList<std::pair<QString, ClassImport::Written>> results;
    for (const ClassImport::WrittenList &w : written)
        results.append({w.name, w.written});
    // The results keep the order of the classes, and the failure at 8.A does not stop 9.A from
    // being written.
    QCOMPARE(results, (QList<std::pair<QString, ClassImport::Written>>{{u"7.A"_s, ClassImport::Written::Replaced},
                                                                      {u"7.B"_s, ClassImport::Written::Kept},
                                                                      {u"8.A"_s, ClassImport::Written::Failed},
                                                                      {u"9.A"_s, ClassImport::Written::New}}));
    // The old pupil is gone: a list is replaced as a whole, not added to.
    QCOMPARE(ClassList::read(f, u"7.A"_s).list->pupils, (QList<ClassList::Pupil>{{u"Ľubica"_s, u"Čierna"_s, u"7"_s}}));
    QCOMPARE(ClassList::read(f, u"7.B"_s).list->pupils, old.pupils);
    // A failed write leaves what stood at the path in place.
    QVERIFY(QFileInfo(QDir(f).filePath(u"triedy/8.A.csv"_s)).isDir());
    QCOMPARE(ClassList::read(f, u"9.A"_s).list->pupils, (QList<ClassList::Pupil>{{u"Ďurko"_s, u"Šťastný"_s, u"9"_s}}));
    // The summary groups by result, not in writing order: replaced and new lists share the first
    // line, then come the kept ones and last the failed.
    QCOMPARE(ClassImport::summary(written), u"Uložené zoznamy tried: 7.A, 9.A.\nPonechané bez zmeny: 7.B.\n"
                                            "Nepodarilo sa uložiť (zoznam zostal tak, ako bol): 8.A."_s);
    QCOMPARE(ClassImport::summary({}), LoadText(TextNo::ImportNothingTaken));
    // Only the lists: no sheet file for any pupil.
    QVERIFY(QDir(f).entryList(QDir::Files).isEmpty());
}

// No application object is created, so nothing tested here may depend on one. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_APPLESS_MAIN(TestClassImport)
#include "tst_classimport.moc"
