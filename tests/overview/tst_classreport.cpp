/*
 * Fills one program folder with sheet files of many kinds and starts morenda-report on it, then
 * checks its exit status, both output streams and the files it leaves. The folder is built once in
 * initTestCase and shared, so the expected CSV, the PDF pages and the counts of messages all
 * depend on the files written there. The runs only read it, and statuses compares a snapshot from
 * before and after each run to prove that. Cases needing another folder or an existing output
 * create it for that one run.
 */
#include <QDir>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "classfolder.h"
#include "report/pdfpages.h"

using namespace Qt::StringLiterals;

// morenda-report on a class folder: the CSV of the class byte for byte, the files that give
// no pupil, the statuses and messages. Run as a separate process with no display.
class TestClassReport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void classCsv();
    void oneYear();
    void classPdf();
    void statuses_data();
    void statuses();
    void helpAndVersion();

private:
    QString folder() const { return m_class.path(); }

    // Shared by all the tests. A file added to it changes the expected lines of classCsv, and
    // often those of oneYear and classPdf too.
    ProgramFolder m_class;
};

namespace {

// The eleven column titles. They stand alone in the CSV when no pupil is left to list, as the run
// for year 9 shows.
const QString Header =
    u"Meno;Priezvisko;Ročník;Atletika;Gymnastika;Športové hry;Teória;Chýbajúce úbory;Výsledná známka;Záznamy;Súbor"_s;

} // namespace

void TestClassReport::initTestCase()
{
    using ClassFolder::record;
    // The database holds limits for year 7 only, so athletics of any other year cannot be looked
    // up.
    QVERIFY(m_class.write(ClassFolder::tables()));
    // The school's details as the window "Údaje školy" keeps them, after the database's.
    QFile settings(QDir(folder()).filePath(u"morenda.ini"_s));
    // Appended, so that the settings already written stay in the file; the text starts with a line
    // break to begin its section on a new line.
    QVERIFY(settings.open(QIODevice::Append));
    QVERIFY(settings.write(u"\n[school]\nname=\"ZŠ Mierová 5, Trnava\"\nteacher=\"Mgr. Jana Nová\"\n"_s.toUtf8()) > 0);
    settings.close();
    const QString f = folder();
    // Surnames that only the Slovak collation orders right: C < Č, H < CH, S < Š, Z < Ž.
    QVERIFY(ClassFolder::save(f, {record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"9"_s)}));
    // Two records in one file: the first fails athletics, the second passes it but has theory mark
    // 5. The expected line says athletics yes and theory no, so the last record decides and the
    // count is 2.
    QVERIFY(ClassFolder::save(f, {record(u"eva"_s, u"čech"_s, u"7"_s, u"11"_s),
                                  record(u"eva"_s, u"čech"_s, u"7"_s, u"9"_s, 5)}));
    // A performance that is not a number leaves athletics undecided, which the CSV shows as an
    // empty cell, not as a failure.
    QVERIFY(ClassFolder::save(f, {record(u"peter"_s, u"hudák"_s, u"7"_s, u"5:53"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"ivan"_s, u"chovanec"_s, u"7"_s, u"11"_s)}));
    // Decimal comma here and decimal point in the next record: both have to be read as 9 and pass.
    QVERIFY(ClassFolder::save(f, {record(u"zuzana"_s, u"sýkora"_s, u"7"_s, u"9,0"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"ďurko"_s, u"šimko"_s, u"7"_s, u"9.0"_s, 3)}));
    QVERIFY(ClassFolder::save(f, {record(u"ľubo"_s, u"žilka"_s, u"7"_s, u"9"_s)}));
    // The semicolon is the CSV's separator, so the name and the file name that contains it both
    // have to come out in quotes.
    QVERIFY(ClassFolder::save(f, {record(u"jo;ana"_s, u"zeman"_s, u"7"_s, u"9"_s)}));
    // jozef_šťastný_7.txt, its name in Windows-1250 bytes as a copy from Windows keeps it.
    QVERIFY(ClassFolder::writeNative(f, "jozef_\x9a\x9d"
                                        "astn\xfd_7.txt",
                                     ClassFolder::bytesOf({record(u"jozef"_s, u"šťastný"_s, u"7"_s, u"9"_s)})));
    // A whole record, then one cut short: the pupil's line, and the file named.
    QVERIFY(ClassFolder::writeFile(QDir(f).filePath(u"oto_zeman_7.txt"_s),
                                   ClassFolder::bytesOf({record(u"oto"_s, u"zeman"_s, u"7"_s, u"9"_s, 4)})
                                       + ClassFolder::bytesOf({record(u"oto"_s, u"zeman"_s, u"7"_s, u"9"_s)}).left(50)));
    // One file, two pupils: a_b with surname c, a with surname b_c.
    QVERIFY(ClassFolder::save(f, {record(u"a_b"_s, u"c"_s, u"7"_s, u"9"_s), record(u"a"_s, u"b_c"_s, u"7"_s, u"11"_s),
                                  record(u"a_b"_s, u"c"_s, u"7"_s, u"11"_s)}));
    // Year 6 with nothing run; year 8, whose limit table the database lacks (message 196).
    QVERIFY(ClassFolder::save(f, {record(u"mária"_s, u"ďurčeková-nová"_s, u"6"_s, QString())}));
    // 9 would pass in year 7, but without a limit table the result is undecided, and the report
    // names the table once at the end of its messages.
    QVERIFY(ClassFolder::save(f, {record(u"adam"_s, u"horváth"_s, u"8"_s, u"9"_s)}));

    // Files that give no pupil, one of each kind.
    QVERIFY(ClassFolder::writeFile(QDir(f).filePath(u"poznamky.txt"_s), "text"));
    // The name has the right form but there are no bytes, so the complaint is about the content,
    // not about the name.
    QVERIFY(ClassFolder::writeFile(QDir(f).filePath(u"prazdny_subor_7.txt"_s), QByteArray()));
    QVERIFY(ClassFolder::writeFile(QDir(f).filePath(u"neuplny_zaznam_7.txt"_s),
                                   ClassFolder::bytesOf({record(u"neuplny"_s, u"zaznam"_s, u"7"_s, u"9"_s)}).left(80)));
    // The file name says one pupil and the record inside another. The report has to trust neither
    // and name the file.
    QVERIFY(ClassFolder::writeFile(QDir(f).filePath(u"iny_ziak_7.txt"_s),
                                   ClassFolder::bytesOf({record(u"eva"_s, u"čech"_s, u"7"_s, u"9"_s)})));
    // Opening a FIFO for reading blocks until somebody writes to it, so the program has to
    // recognise it without opening it, or the run would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(QDir(f).filePath(u"fifo_ziak_7.txt"_s)).constData(), 0644), 0);
    // The target does not exist, so the link leads nowhere and gets a message of its own.
    QVERIFY(QFile::link(QDir(f).filePath(u"nikde.txt.gone"_s), QDir(f).filePath(u"odkaz_ziak_7.txt"_s)));
    QVERIFY(QDir(f).mkdir(u"priecinok_ziak_7.txt"_s));
}

// Runs after the last test and before the folder object is destroyed. The literal is split after
// \x9d because the letter a that follows is a hexadecimal digit and would be taken into the
// escape.
void TestClassReport::cleanupTestCase()
{
    // A name that is no UTF-8 is beyond QTemporaryDir's own removal.
    ::unlink((QFile::encodeName(folder()) + "/jozef_\x9a\x9d"
                                            "astn\xfd_7.txt")
                 .constData());
}

void TestClassReport::classCsv()
{
    // Years come first, then surnames in Slovak order, then first names, which puts "Jo;ana"
    // before Oto. Names are capitalised at each part, also after a hyphen, while the file column
    // keeps the name as stored. The final mark is 1 when all five areas pass and 2 when one fails
    // or is undecided. The year 6 pupil ran nothing, which counts as failed, not undecided.
    const QByteArray expected = ClassFolder::csvOf({
        Header,
        u"Mária;Ďurčeková-Nová;6;nie;áno;áno;áno;áno;2;1;mária_ďurčeková-nová_6.txt"_s,
        u"A;B_c;7;nie;áno;áno;áno;áno;2;1;a_b_c_7.txt"_s,
        u"A_b;C;7;nie;áno;áno;áno;áno;2;2;a_b_c_7.txt"_s,
        u"Ján;Cibuľa;7;áno;áno;áno;áno;áno;1;1;ján_cibuľa_7.txt"_s,
        u"Eva;Čech;7;áno;áno;áno;nie;áno;2;2;eva_čech_7.txt"_s,
        u"Peter;Hudák;7;;áno;áno;áno;áno;2;1;peter_hudák_7.txt"_s,
        u"Ivan;Chovanec;7;nie;áno;áno;áno;áno;2;1;ivan_chovanec_7.txt"_s,
        u"Zuzana;Sýkora;7;áno;áno;áno;áno;áno;1;1;zuzana_sýkora_7.txt"_s,
        u"Ďurko;Šimko;7;áno;áno;áno;nie;áno;2;1;ďurko_šimko_7.txt"_s,
        u"Jozef;Šťastný;7;áno;áno;áno;áno;áno;1;1;jozef_šťastný_7.txt"_s,
        u"\"Jo;ana\";Zeman;7;áno;áno;áno;áno;áno;1;1;\"jo;ana_zeman_7.txt\""_s,
        u"Oto;Zeman;7;áno;áno;áno;nie;áno;2;1;oto_zeman_7.txt"_s,
        u"Ľubo;Žilka;7;áno;áno;áno;áno;áno;1;1;ľubo_žilka_7.txt"_s,
        u"Adam;Horváth;8;;áno;áno;áno;áno;2;1;adam_horváth_8.txt"_s,
    });
    // Files are named in alphabetical order and the database's message follows them.
    // oto_zeman_7.txt appears here as well as in the CSV: its first record counts and its cut
    // second one is reported.
    const QByteArray problems = u"morenda-report: fifo_ziak_7.txt: nie je obyčajný súbor\n"
                                "morenda-report: iny_ziak_7.txt: neobsahuje záznam žiaka, ktorého meno, priezvisko a "
                                "ročník tvoria názov súboru\n"
                                "morenda-report: neuplny_zaznam_7.txt: neobsahuje ani jeden celý záznam hárku\n"
                                "morenda-report: odkaz_ziak_7.txt: je odkaz, ktorý nevedie na žiadny súbor\n"
                                "morenda-report: oto_zeman_7.txt: záznam 2 je neúplný alebo poškodený\n"
                                "morenda-report: poznamky.txt: Tento súbor nemá názov v tvare meno_priezvisko_ročník.txt!\n"
                                "morenda-report: prazdny_subor_7.txt: neobsahuje ani jeden celý záznam hárku\n"
                                "morenda-report: priecinok_ziak_7.txt: nie je obyčajný súbor\n"
                                // Adam's athletics wants the limit table of year 8.
                                "morenda-report: V databáze morenda.mdb chýbajú niektoré tabuľky programu. Atletiku "
                                "žiakov ročníka, ktorého tabuľka limitov chýba, program nevie vyhodnotiť. Chýbajúce "
                                "tabuľky: LimityOsmaci (8. ročník).\n"_s.toUtf8();

    const ClassFolder::Run toStdout = ClassFolder::report({u"--folder"_s, folder(), u"--csv"_s, u"-"_s});
    // Unreadable files and a missing limit table are only reported; the status stays 0 because the
    // CSV was written.
    QCOMPARE(toStdout.status, 0);
    // Line by line first, for a readable difference; then byte for byte.
    QCOMPARE(QString::fromUtf8(toStdout.out).split(u"\r\n"_s), QString::fromUtf8(expected).split(u"\r\n"_s));
    QCOMPARE(toStdout.out, expected);
    QCOMPARE(toStdout.err, problems);

    // The same bytes into a file; nothing else appears in the folder.
    QTemporaryDir out;
    const QString file = out.filePath(u"trieda.csv"_s);
    // The options come in the other order here, which must make no difference.
    const ClassFolder::Run toFile = ClassFolder::report({u"--csv"_s, file, u"--folder"_s, folder()});
    QCOMPARE(toFile.status, 0);
    QVERIFY(toFile.out.isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
    // Hidden files are listed as well, so a temporary file left behind by the writing would show
    // up.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"trieda.csv"_s});
}

void TestClassReport::oneYear()
{
    // Of the files that give no pupil, only those without a year in their name are named:
    // every other one is of year 7.
    const QByteArray noYear =
        u"morenda-report: poznamky.txt: Tento súbor nemá názov v tvare meno_priezvisko_ročník.txt!\n"_s.toUtf8();
    const ClassFolder::Run run = ClassFolder::report({u"--folder"_s, folder(), u"--year"_s, u"6"_s, u"--csv"_s, u"-"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, ClassFolder::csvOf({Header, u"Mária;Ďurčeková-Nová;6;nie;áno;áno;áno;áno;2;1;mária_ďurčeková-nová_6.txt"_s}));
    // The limit table of year 6 is missing too, but its only pupil has no run to look up, so no
    // message about the database is expected.
    QCOMPARE(run.err, noYear);

    // The year is given in the --year=9 form this time. A year without pupils is a success: a CSV
    // with the header alone and a note on stderr.
    const ClassFolder::Run none = ClassFolder::report({u"--folder"_s, folder(), u"--year=9"_s, u"--csv"_s, u"-"_s});
    QCOMPARE(none.status, 0);
    QCOMPARE(none.out, ClassFolder::csvOf({Header}));
    QCOMPARE(none.err, noYear + u"morenda-report: V ročníku 9 nie je žiadny žiak.\n"_s.toUtf8());

    // Year 7 names its own files too.
    const ClassFolder::Run seven = ClassFolder::report({u"--folder"_s, folder(), u"--year=7"_s, u"--csv"_s, u"-"_s});
    QCOMPARE(seven.status, 0);
    // The seven files with year 7 in their names and poznamky.txt make eight lines. The message
    // about year 8's limit table must be absent, or there would be nine.
    QCOMPARE(seven.err.count('\n'), 8);
}

void TestClassReport::classPdf()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup.sh installs it");
    QTemporaryDir out;
    const QString pdf = out.filePath(u"trieda.pdf"_s);
    const QString csv = out.filePath(u"trieda.csv"_s);
    // Both outputs are asked for in a single run, and neither may keep the other from being
    // written.
    const ClassFolder::Run run = ClassFolder::report({u"--folder"_s, folder(), u"--pdf"_s, pdf, u"--csv"_s, csv});
    QCOMPARE(run.status, 0);
    QVERIFY(QFile::exists(csv));

    const QStringList pages = ClassFolder::pdfPages(pdf);
    // One page for each of the years 6, 7 and 8.
    QCOMPARE(pages.size(), 3);
    // The frame names the school, the teacher and the school year of today, not the folder.
    const QDate today = QDate::currentDate();
    const QStringList frame{u"Prehľad triedy"_s, u"ZŠ Mierová 5, Trnava"_s, u"Vyučujúci: Mgr. Jana Nová"_s,
                            u"Školský rok "_s + PdfPages::schoolYear(today), today.toString(u"d. M. yyyy"_s)};
    for (int i = 0; i < pages.size(); ++i) {
        const QString &page = pages.at(i);
        for (const QString &text : frame)
            QVERIFY2(page.contains(text), qPrintable(text + u"\n"_s + page));
        // The temporary folder's name means nothing to a reader of the report, so no page may show
        // it.
        QVERIFY2(!page.contains(QDir(folder()).dirName()), qPrintable(page));
        // Without the multiline option the $ stands for the end of the page's text, so the number,
        // 1 / 3 on the first page, has to be the last thing on it.
        QVERIFY2(page.contains(QRegularExpression(u"%1\\s*/\\s*3\\s*$"_s.arg(i + 1))), qPrintable(page));
    }
    // One year to a page, each pupil's line with its verdicts as a sentence says them and its
    // final mark, the chart of the marks.
    const auto line = [](const QString &page, const QString &start, const QString &verdicts, const QString &mark) {
        // Matches one pupil's table line: the first name, anything up to the verdicts, the final
        // mark, the number of records and the file name. The blank required before the verdicts
        // keeps "nesplnené" from passing for "splnené", which is its ending.
        const QRegularExpression row(u"^\\s*"_s + QRegularExpression::escape(start) + u"\\s.*\\s"_s + verdicts
                                     + u"\\s+"_s + mark + u"\\s+\\d+\\s+\\S+\\.txt\\s*$"_s,
                                     QRegularExpression::MultilineOption);
        return page.contains(row);
    };
    const QString allPassed = u"splnené\\s+splnené\\s+splnené\\s+splnené\\s+splnené"_s;
    const QString theoryFailed = u"splnené\\s+splnené\\s+splnené\\s+nesplnené\\s+splnené"_s;
    const QString athleticsFailed = u"nesplnené\\s+splnené\\s+splnené\\s+splnené\\s+splnené"_s;
    // An undecided verdict prints nothing, so the year 7 stands directly before the four remaining
    // verdicts. Including the year in the pattern proves that the first cell is empty.
    const QString athleticsUndecided = u"7\\s+splnené\\s+splnené\\s+splnené\\s+splnené"_s;
    QVERIFY(pages.at(0).contains(u"6. ročník"_s));
    QVERIFY(!pages.at(0).contains(u"7. ročník"_s));
    QVERIFY(line(pages.at(0), u"Mária"_s, athleticsFailed, u"2"_s));
    QVERIFY(pages.at(0).contains(u"Výsledná známka"_s));
    QVERIFY(pages.at(1).contains(u"7. ročník"_s));
    // A selection from year 7 that covers each outcome: all passed, theory failed, athletics
    // failed and athletics undecided.
    const QList<std::tuple<QString, QString, QString>> marks = {
        {u"Ján"_s, allPassed, u"1"_s},         {u"Eva"_s, theoryFailed, u"2"_s},
        {u"Peter"_s, athleticsUndecided, u"2"_s}, {u"Ivan"_s, athleticsFailed, u"2"_s},
        {u"Zuzana"_s, allPassed, u"1"_s},      {u"Ďurko"_s, theoryFailed, u"2"_s},
        {u"Ľubo"_s, allPassed, u"1"_s},        {u"Oto"_s, theoryFailed, u"2"_s}};
    for (const auto &[name, verdicts, mark] : marks)
        QVERIFY2(line(pages.at(1), name, verdicts, mark), qPrintable(name + u"\n"_s + pages.at(1)));
    QVERIFY(!pages.at(1).contains(u"8. ročník"_s));
    // The CSV's yes and no must not slip into the PDF. The third page is left out because its list
    // of files contains the word "nie" in "nie je obyčajný súbor".
    QVERIFY(!(pages.at(0) + pages.at(1)).contains(QRegularExpression(u"\\b(áno|nie)\\b"_s)));
    // The last year shares its page with the list of files that give no pupil.
    QVERIFY(pages.at(2).contains(u"8. ročník"_s));
    QVERIFY(line(pages.at(2), u"Adam"_s, u"8\\s+splnené\\s+splnené\\s+splnené\\s+splnené"_s, u"2"_s));
    QVERIFY(pages.at(2).contains(u"Nečitateľné súbory:"_s));
    QVERIFY(pages.at(2).contains(u"fifo_ziak_7.txt: nie je obyčajný súbor"_s));

    // To standard output as well, and the same pages.
    const ClassFolder::Run toStdout = ClassFolder::report({u"--folder"_s, folder(), u"--pdf"_s, u"-"_s});
    QCOMPARE(toStdout.status, 0);
    QVERIFY(toStdout.out.startsWith("%PDF-"));
    const QString copy = out.filePath(u"kopia.pdf"_s);
    QVERIFY(ClassFolder::writeFile(copy, toStdout.out));
    // The text of the pages is compared, not the bytes of the two PDF files.
    QCOMPARE(ClassFolder::pdfPages(copy), pages);
}

void TestClassReport::statuses_data()
{
    // The arguments leave out --folder, which statuses() puts in front of them. Status 2 stands
    // for a command line that cannot be used, 1 for a run that could not do its work.
    QTest::addColumn<QString>("setup"); // the folder: "class", "no database", "wrong password"
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // Only the beginning of the expected text after the program's name has to match, so the usage
    // rows stop after the first words of the usage line.
    QTest::addColumn<QString>("message"); // @FOLDER@ is the folder given, @OUT@ the output file
    QTest::addColumn<QString>("output");  // what stands at @OUT@ before: "", "fifo", "folder", "file",
                                          // "link to the database", "sheet copy"

    const QString usage = u"\nmorenda-report: Použitie: morenda-report"_s;
    QTest::newRow("no output") << u"class"_s << QStringList{} << 2 << u"Zadajte --csv SÚBOR alebo --pdf SÚBOR."_s + usage
                               << QString();
    QTest::newRow("missing file") << u"class"_s << QStringList{u"--csv"_s} << 2
                                  << u"Voľbe --csv chýba hodnota."_s + usage << QString();
    QTest::newRow("unknown option") << u"class"_s << QStringList{u"--csv"_s, u"-"_s, u"-x"_s} << 2
                                    << u"Neznáma voľba: -x"_s + usage << QString();
    // The allowed years are the five that have limit tables, 5 to 9.
    QTest::newRow("year 10") << u"class"_s << QStringList{u"--year"_s, u"10"_s, u"--csv"_s, u"-"_s} << 2
                             << u"Ročník (--year) musí byť 5, 6, 7, 8 alebo 9."_s + usage << QString();
    QTest::newRow("no such folder") << u"none"_s << QStringList{u"--csv"_s, u"-"_s} << 1
                                    << u"Priečinok programu @FOLDER@ neexistuje!"_s << QString();
    QTest::newRow("no database") << u"no database"_s << QStringList{u"--csv"_s, u"-"_s} << 1
                                 << u"Problém s databázou. Chýba súbor Morenda.mdb"_s << QString();
    // The database is there but cannot be opened with the program's password; the message is the
    // same as for a missing one.
    QTest::newRow("wrong database password") << u"wrong password"_s << QStringList{u"--csv"_s, u"-"_s} << 1
                                             << u"Problém s databázou. Chýba súbor Morenda.mdb"_s << QString();
    // Two documents on one stream could not be told apart, so this is refused before anything is
    // written.
    QTest::newRow("both to standard output") << u"class"_s << QStringList{u"--csv"_s, u"-"_s, u"--pdf"_s, u"-"_s} << 2
                                             << u"Na štandardný výstup (-) môže ísť iba jeden z výstupov."_s + usage
                                             << QString();
    QTest::newRow("output into a missing folder") << u"class"_s << QStringList{u"--csv"_s, u"/nonexistent/x.csv"_s}
                                                  << 1 << u"Súbor /nonexistent/x.csv sa nedá zapísať."_s << QString();
    // What stands under the output's name is never replaced nor written through, and a write
    // that fails halfway leaves the file that was there as it was.
    const QString notWritten = u"Súbor @OUT@ sa nedá zapísať."_s;
    QTest::newRow("output is a FIFO") << u"class"_s << QStringList{u"--csv"_s, u"@OUT@"_s} << 1 << notWritten
                                      << u"fifo"_s;
    QTest::newRow("output is a folder") << u"class"_s << QStringList{u"--csv"_s, u"@OUT@"_s} << 1 << notWritten
                                        << u"folder"_s;
    // The output is named directly in the arguments; the word "device" only tells statuses() what
    // to check afterwards.
    QTest::newRow("output is a device") << u"class"_s << QStringList{u"--csv"_s, u"/dev/null"_s} << 1
                                        << u"Súbor /dev/null sa nedá zapísať."_s << u"device"_s;
    // The CSV goes out in one buffered write, the larger PDF in parts.
    QTest::newRow("output file, the CSV's write fails") << u"class"_s << QStringList{u"--csv"_s, u"@OUT@"_s} << 1
                                                        << notWritten << u"file"_s;
    QTest::newRow("output file, the PDF's write fails") << u"class"_s << QStringList{u"--pdf"_s, u"@OUT@"_s} << 1
                                                        << notWritten << u"file"_s;
    // What the program reads is never replaced by a report, whatever name or link leads to it;
    // a refused output keeps the other one from being written too.
    const QString database = u"Súbor %1 je databáza programu; správa by ju prepísala. Zadajte iný súbor."_s;
    const QString settings = u"Súbor %1 sú nastavenia programu; správa by ich prepísala. Zadajte iný súbor."_s;
    const QString sheet = u"Súbor %1 je súbor hárkov žiaka; správa by ho prepísala. Zadajte iný súbor."_s;
    const QString inFolder = u"@FOLDER@/%1"_s;
    // Puts the same path into the argument and into the message. It still contains @FOLDER@,
    // because the real folder is known only when statuses() runs.
    const auto overFolderFile = [&](const char *tag, const QString &option, const QString &name, const QString &said) {
        QTest::newRow(tag) << u"class"_s << QStringList{option, inFolder.arg(name)} << 1 << said.arg(inFolder.arg(name))
                           << QString();
    };
    overFolderFile("CSV over the database", u"--csv"_s, u"morenda.mdb"_s, database);
    overFolderFile("PDF over the settings", u"--pdf"_s, u"morenda.ini"_s, settings);
    overFolderFile("CSV over a sheet file", u"--csv"_s, u"ján_cibuľa_7.txt"_s, sheet);
    // On a file system that respects case this would be a new file beside morenda.mdb, yet it has
    // to be refused as the database.
    overFolderFile("the database's name in capitals, though no such file is there", u"--csv"_s, u"MORENDA.MDB"_s,
                   database);
    QTest::newRow("a link to the database") << u"class"_s << QStringList{u"--pdf"_s, u"@OUT@"_s} << 1
                                            << database.arg(u"@OUT@"_s) << u"link to the database"_s;
    // The output is called trieda.csv and lies outside the class folder, so only its content can
    // give it away as a sheet file.
    QTest::newRow("a copy of a sheet file elsewhere") << u"class"_s << QStringList{u"--csv"_s, u"@OUT@"_s} << 1
                                                      << sheet.arg(u"@OUT@"_s) << u"sheet copy"_s;
    // The CSV's path alone would be fine. The empty last column makes statuses() check that
    // nothing was created there.
    QTest::newRow("CSV to a new file, PDF over the settings")
        << u"class"_s << QStringList{u"--csv"_s, u"@OUT@"_s, u"--pdf"_s, inFolder.arg(u"morenda.ini"_s)} << 1
        << settings.arg(inFolder.arg(u"morenda.ini"_s)) << QString();
}

void TestClassReport::statuses()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, output);

    // The output, and what stands at its name before the run.
    QTemporaryDir out;
    const QString target = out.filePath(u"trieda.csv"_s);
    // The C calls below take the name as the file system's bytes, not as a QString.
    const QByteArray native = QFile::encodeName(target);
    arguments.replaceInStrings(u"@OUT@"_s, target);
    message.replace(u"@OUT@"_s, target);
    const QByteArray before = "Meno;Priezvisko\r\nEva;Čech\r\n";
    // One whole record, so the copy is a sheet file in everything but its name.
    const QByteArray sheetCopy = ClassFolder::bytesOf({ClassFolder::record(u"eva"_s, u"čech"_s, u"7"_s, u"9"_s)});
    std::function<void()> inChild;
    if (output == u"fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (output == u"folder")
        QVERIFY(QDir().mkdir(target));
    else if (output == u"link to the database")
        QVERIFY(QFile::link(QDir(folder()).filePath(u"morenda.mdb"_s), target));
    else if (output == u"sheet copy")
        QVERIFY(ClassFolder::writeFile(target, sheetCopy));
    else if (output == u"file") {
        // The old content is 28 bytes long, well under the limit set below, and has to be found
        // unchanged after the failed write.
        QVERIFY(ClassFolder::writeFile(target, before));
        // No file of the program may grow past 64 bytes: the report's write fails, as on a full disk.
        inChild = [] {
            // Limits and ignored signals both survive the start of the new program. Without
            // ignoring SIGXFSZ the write past 64 bytes would kill the process instead of failing.
            // The limit covers regular files only, so the messages still arrive through the pipe.
            const rlimit limit{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        };
    }

    // A second folder for the setups that must not use the class folder. For "none" the path
    // points to a subfolder nobody creates.
    ProgramFolder other;
    QString dir = folder();
    if (setup == u"none")
        dir = other.dir.filePath(u"chyba"_s);
    else if (setup == u"no database")
        dir = other.path();
    if (setup == u"wrong password") {
        // Same tables, different password, so that opening the database is the only thing that can
        // go wrong.
        QVERIFY(other.write(ClassFolder::tables(), u"ine-heslo"_s));
        dir = other.path();
    }

    // Done only now, since the setup above decides which folder the run gets.
    message.replace(u"@FOLDER@"_s, dir);
    arguments.replaceInStrings(u"@FOLDER@"_s, dir);

    // Taken of the class folder even when the run is given another one. Names count as well as
    // contents, so a new file there would fail the comparison too.
    const QMap<QString, QByteArray> folderBefore = ClassFolder::snapshot(folder());
    const ClassFolder::Run run = ClassFolder::report(QStringList{u"--folder"_s, dir} + arguments, inChild);
    QCOMPARE(run.status, status);
    QCOMPARE(ClassFolder::snapshot(folder()), folderBefore);
    // lstat looks at the name itself and does not follow a link, so a replaced FIFO, folder or
    // device would show as a different kind of file.
    struct stat info {};
    if (output == u"fifo")
        QVERIFY(::lstat(native.constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    else if (output == u"folder")
        QVERIFY(::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode));
    else if (output == u"device")
        QVERIFY(::lstat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode));
    else if (output == u"link to the database")
        QVERIFY(QFileInfo(target).isSymLink());
    else if (output == u"file" || output == u"sheet copy") {
        // Both kinds of file must still hold the very bytes written before the run: not emptied,
        // not cut short and not partly overwritten.
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), output == u"file" ? before : sheetCopy);
    }
    // Nothing half-written beside it.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             output.isEmpty() || output == u"device" ? QStringList() : QStringList{u"trieda.csv"_s});
    // No row expects a report, so stdout has to stay empty even where it was the requested output.
    QVERIFY(run.out.isEmpty());
    // After the files named as unreadable, where there are any.
    const QString err = u'\n' + QString::fromUtf8(run.err);
    QVERIFY2(err.contains(u"\nmorenda-report: "_s + message), qPrintable(err));
    QVERIFY(err.endsWith(u'\n'));
}

void TestClassReport::helpAndVersion()
{
    const ClassFolder::Run help = ClassFolder::report({u"--help"_s});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith(u"Použitie: morenda-report [--folder PRIEČINOK]"_s.toUtf8()));
    QVERIFY(help.err.isEmpty());

    // The unknown option after --version is not complained about: the version is printed and the
    // status is 0.
    const ClassFolder::Run version = ClassFolder::report({u"--version"_s, u"--bogus"_s});
    QCOMPARE(version.status, 0);
    QVERIFY(version.out.startsWith("morenda-report 1."));
}

// Creates a QCoreApplication only, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestClassReport)
#include "tst_classreport.moc"
