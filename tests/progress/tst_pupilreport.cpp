#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "../overview/classfolder.h"
#include "report/pdfpages.h"

using namespace Qt::StringLiterals;

// morenda-report --pupil: the CSV of a pupil's records byte for byte, the records it leaves
// out and names, its statuses. Run as a separate process with no display, on a program
// folder whose database holds the limits of 60m for year 7 (see ClassFolder).
class TestPupilReport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fiveSaves();
    void fileMadeOnWindows();
    void lastRecordCutShort();
    void sharedFile();
    void missingLimitTable_data();
    void missingLimitTable();
    void pdf();
    void statuses_data();
    void statuses();

private:
    QString folder() const { return m_folder.path(); }
    QString file(const QString &name) const { return QDir(folder()).filePath(name); }

    ProgramFolder m_folder;
};

namespace {

const QString Header = u"Záznam;Meno;Priezvisko;Ročník;Disciplína 1;Výkon 1;Známka 1;Disciplína 2;Výkon 2;Známka 2;"
                       "Disciplína 3;Výkon 3;Známka 3;Disciplína 4;Výkon 4;Známka 4;Disciplína 5;Výkon 5;Známka 5;"
                       "Atletika;Gymnastika;Športové hry;Teória;Chýbajúce úbory;Výsledná známka"_s;

constexpr int Run60m = 0;
constexpr int LongJump = 7; // no limits for it in the database: mark 0

PupilSheet withAthletics(PupilSheet s, const Rows<int> &disciplines, const Rows<QString> &performances)
{
    s.cmbAtl = disciplines;
    s.txtAtl = performances;
    return s;
}

// The school's details as the window "Údaje školy" keeps them, after the database's.
const QByteArray SchoolGroup = "\n[school]\nname=\"Z\xc5\xa0 Mierov\xc3\xa1 5, Trnava\"\nteacher=\"Mgr. Jana Nov\xc3\xa1\"\n";

// Five saves of one pupil whose marks change from save to save; the gymnastics and games
// rows name their exercises, the last of each only its mark.
QList<PupilSheet> fiveSavesOf(const QString &meno, const QString &priezvisko)
{
    PupilSheet base = ClassFolder::record(meno, priezvisko, u"7"_s, QString());
    base.cmbGym = {0, 3, 6, 8, NoChoice};
    base.cmbSport = {0, 4, 8, 12, NoChoice};
    PupilSheet third = withAthletics(base, allRows(Run60m), {u"9.1"_s, u"5:53"_s, u"9"_s, u"9"_s, u"9"_s});
    third.cmbTeoria = 2;
    return {
        // 3, 2, 1 and a discipline without limits: athletics fails, the final mark is 2.
        withAthletics(base, {Run60m, Run60m, Run60m, LongJump, NoChoice},
                      {u"11"_s, u"10,2"_s, u"9.4"_s, u"395"_s, QString()}),
        // 9,55 lies between two limit rows (mark 0); four good rows pass athletics.
        withAthletics(base, allRows(Run60m), {u"10.0"_s, u"9,5"_s, u"9,55"_s, u"9"_s, u"8,9"_s}),
        // A performance that is no number: message 196, no verdict, no marks from it on;
        // theory 3 fails.
        third,
        // A performance without a discipline earns 0.
        withAthletics(base, {NoChoice, Run60m, Run60m, Run60m, Run60m},
                      {u"10"_s, u"9,5"_s, u"9,5"_s, u"9,5"_s, u"9,5"_s}),
        // Disciplines chosen, nothing run.
        withAthletics(base, allRows(Run60m), {}),
    };
}

QStringList fiveSavesCsv(const QString &names)
{
    return {
        Header,
        u"1;%1;7;60m;11;3;60m;10,2;2;60m;9.4;1;Skok do diaľky;395;0;;;;nie;áno;áno;áno;áno;2"_s.arg(names),
        u"2;%1;7;60m;10.0;2;60m;9,5;1;60m;9,55;0;60m;9;1;60m;8,9;1;áno;áno;áno;áno;áno;1"_s.arg(names),
        u"3;%1;7;60m;9.1;1;60m;5:53;;60m;9;;60m;9;;60m;9;;;áno;áno;nie;áno;3"_s.arg(names),
        u"4;%1;7;;10;0;60m;9,5;1;60m;9,5;1;60m;9,5;1;60m;9,5;1;áno;áno;áno;áno;áno;1"_s.arg(names),
        u"5;%1;7;60m;;;60m;;;60m;;;60m;;;60m;;;nie;áno;áno;áno;áno;2"_s.arg(names),
    };
}

} // namespace

void TestPupilReport::initTestCase()
{
    QVERIFY(m_folder.write(ClassFolder::tables()));
    QFile settings(file(u"morenda.ini"_s));
    QVERIFY(settings.open(QIODevice::Append));
    QVERIFY(settings.write(SchoolGroup) == SchoolGroup.size());
    settings.close();
    QVERIFY(ClassFolder::save(folder(), fiveSavesOf(u"ján"_s, u"cibuľa"_s)));
}

void TestPupilReport::fiveSaves()
{
    const QByteArray expected = ClassFolder::csvOf(fiveSavesCsv(u"Ján;Cibuľa"_s));
    const ClassFolder::Run run =
        ClassFolder::report({u"--folder"_s, folder(), u"--pupil"_s, file(u"ján_cibuľa_7.txt"_s), u"--csv"_s, u"-"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QByteArray());

    // A bare name is found in the program folder; the same bytes go into a file.
    QTemporaryDir out;
    const QString target = out.filePath(u"vyvoj.csv"_s);
    const ClassFolder::Run toFile =
        ClassFolder::report({u"--pupil=ján_cibuľa_7.txt"_s, u"--csv"_s, target, u"--folder"_s, folder()});
    QCOMPARE(toFile.status, 0);
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

void TestPupilReport::fileMadeOnWindows()
{
    // As the program on Windows wrote it: Windows-1250, CR LF, the names as typed but in
    // lower case, a performance with a decimal comma.
    const QByteArray record = "\"\xef" "urko\"\r\n"           // ďurko
                              "\"\x9eilka-nov\xe1\"\r\n"      // žilka-nová
                              "\"7\"\r\n"
                              "0\r\n0\r\n0\r\n0\r\n-1\r\n"
                              "\"9,4\"\r\n\"10.3\"\r\n\"9,5\"\r\n\"9\"\r\n\"\"\r\n"
                              "0\r\n1\r\n2\r\n3\r\n4\r\n"
                              "0\r\n0\r\n1\r\n1\r\n0\r\n"
                              "0\r\n1\r\n2\r\n3\r\n4\r\n"
                              "1\r\n1\r\n1\r\n1\r\n1\r\n"
                              "1\r\n"
                              "1\r\n";
    // Its name copied with its bytes, so in Windows-1250 too; asked for by its Slovak name.
    const QString name = u"ďurko_žilka-nová_7.txt"_s;
    const QByteArray nativeName = QFile::encodeName(folder()) + "/\xef" "urko_\x9eilka-nov\xe1_7.txt";
    std::FILE *out = std::fopen(nativeName.constData(), "wb");
    QVERIFY(out);
    const QByteArray bytes = record + record;
    QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out), size_t(bytes.size()));
    QCOMPARE(std::fclose(out), 0);
    QVERIFY(!QFile::exists(file(name)));
    const QString line = u";Ďurko;Žilka-Nová;7;60m;9,4;1;60m;10.3;2;60m;9,5;1;60m;9;1;;;;áno;áno;áno;áno;áno;1"_s;
    const ClassFolder::Run run = ClassFolder::report({u"--folder"_s, folder(), u"--pupil"_s, name, u"--csv"_s, u"-"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, ClassFolder::csvOf({Header, u'1' + line, u'2' + line}));
}

void TestPupilReport::lastRecordCutShort()
{
    const QList<PupilSheet> saves = fiveSavesOf(u"eva"_s, u"čech"_s);
    const QByteArray bytes = ClassFolder::bytesOf(saves);
    QVERIFY(ClassFolder::writeFile(file(u"eva_čech_7.txt"_s), bytes.left(bytes.size() - 9)));
    const ClassFolder::Run run =
        ClassFolder::report({u"--folder"_s, folder(), u"--pupil"_s, u"eva_čech_7.txt"_s, u"--csv"_s, u"-"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, ClassFolder::csvOf(fiveSavesCsv(u"Eva;Čech"_s).mid(0, 5)));
    QCOMPARE(run.err, u"morenda-report: eva_čech_7.txt: záznam 5 je neúplný alebo poškodený\n"_s.toUtf8());
}

void TestPupilReport::sharedFile()
{
    // First name a with surname b_c, and first name a_b with surname c: the file's own name
    // stands for the first (the Read command splits it at the first "_").
    using ClassFolder::record;
    QVERIFY(ClassFolder::save(folder(), {record(u"a_b"_s, u"c"_s, u"7"_s, u"9"_s), record(u"a"_s, u"b_c"_s, u"7"_s, u"11"_s),
                                         record(u"a_b"_s, u"c"_s, u"7"_s, u"11"_s), record(u"A"_s, u"B_C"_s, u"7"_s, u"9"_s)}));
    const ClassFolder::Run run =
        ClassFolder::report({u"--folder"_s, folder(), u"--pupil"_s, u"a_b_c_7.txt"_s, u"--csv"_s, u"-"_s});
    QCOMPARE(run.status, 0);
    const auto line = [](int number, const QString &performance, const QString &mark, const QString &verdict,
                         const QString &finalMark) {
        QString athletics;
        for (int row = 0; row < RowsPerArea; ++row)
            athletics += u"60m;%1;%2;"_s.arg(performance, mark);
        return u"%1;A;B_c;7;%2%3;áno;áno;áno;áno;%4"_s.arg(number).arg(athletics, verdict, finalMark);
    };
    QCOMPARE(run.out, ClassFolder::csvOf({Header, line(1, u"11"_s, u"3"_s, u"nie"_s, u"2"_s), line(2, u"9"_s, u"1"_s, u"áno"_s, u"1"_s)}));
    QCOMPARE(run.err, u"morenda-report: a_b_c_7.txt: vynechané záznamy iných žiakov: 2\n"_s.toUtf8());
}

// The database lacks the limit table of year 8: a pupil of year 8 whose athletics needs it
// hears why the verdict is empty; one who ran nothing hears nothing of it.
void TestPupilReport::missingLimitTable_data()
{
    QTest::addColumn<QString>("performance");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("ran 60m") << u"9"_s
                             << u"morenda-report: V databáze morenda.mdb chýbajú niektoré tabuľky programu. Atletiku "
                                "žiakov ročníka, ktorého tabuľka limitov chýba, program nevie vyhodnotiť. Chýbajúce "
                                "tabuľky: LimityOsmaci (8. ročník).\n"_s.toUtf8();
    QTest::newRow("ran nothing") << QString() << QByteArray();
}

void TestPupilReport::missingLimitTable()
{
    QFETCH(QString, performance);
    QFETCH(QByteArray, err);
    const QString meno = performance.isEmpty() ? u"peter"_s : u"adam"_s;
    QVERIFY(ClassFolder::save(folder(), {ClassFolder::record(meno, u"horváth"_s, u"8"_s, performance)}));
    const ClassFolder::Run run = ClassFolder::report(
        {u"--folder"_s, folder(), u"--pupil"_s, meno + u"_horváth_8.txt"_s, u"--csv"_s, u"-"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.count("\r\n"), 2);
    QCOMPARE(run.err, err);
}

void TestPupilReport::pdf()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup.sh installs it");
    QTemporaryDir out;
    const QString pdf = out.filePath(u"vyvoj.pdf"_s);
    const ClassFolder::Run run =
        ClassFolder::report({u"--folder"_s, folder(), u"--pupil"_s, u"ján_cibuľa_7.txt"_s, u"--pdf"_s, pdf});
    QCOMPARE(run.status, 0);

    // The charts of 60m, the long jump and the final marks on the first page, the table on
    // the second; the frame on both: the school, the teacher and the school year of today,
    // never a file's name.
    const QStringList pages = ClassFolder::pdfPages(pdf);
    QCOMPARE(pages.size(), 2);
    const QDate today = QDate::currentDate();
    const QStringList frame{u"Vývoj žiaka: Ján Cibuľa, 7. ročník"_s, u"ZŠ Mierová 5, Trnava"_s,
                            u"Vyučujúci: Mgr. Jana Nová"_s, u"Školský rok "_s + PdfPages::schoolYear(today),
                            today.toString(u"d. M. yyyy"_s)};
    for (int i = 0; i < pages.size(); ++i) {
        const QString &page = pages.at(i);
        for (const QString &text : frame)
            QVERIFY2(page.contains(text), qPrintable(text + u"\n"_s + page));
        QVERIFY2(page.contains(QRegularExpression(u"%1\\s*/\\s*2\\s*$"_s.arg(i + 1))), qPrintable(page));
        QVERIFY2(!page.contains(u".txt"_s), qPrintable(page));
    }
    for (const QString &title : {u"60m"_s, u"Skok do diaľky"_s, u"Výsledná známka"_s})
        QVERIFY2(pages.at(0).contains(title), qPrintable(title));
    // What the bands' colours stand for, under the charts.
    QVERIFY(pages.at(0).contains(QRegularExpression(u"Farby pásiem v grafoch:\\s+1 výborný\\s+2 chválitebný\\s+"
                                                    "3 dobrý\\s+4 dostatočný\\s+5 nedostatočný"_s)));
    QVERIFY(!pages.at(0).contains(u"Záznam"_s));

    // Every area of every record: athletics with its marks, the exercises and skills with
    // theirs, theory and the lessons without kit; a verdict heads each area.
    const QString &table = pages.at(1);
    for (const QString &header : {u"Záznam"_s, u"Atletika"_s, u"Gymnastika"_s, u"Športové hry"_s, u"Teória"_s,
                                  u"Chýbajúce"_s, u"Výsledná"_s})
        QVERIFY2(table.contains(header), qPrintable(header));
    for (const QString &cell : {u"60m: 11 → 3"_s, u"60m: 10,2 → 2"_s, u"Skok do diaľky: 395 → 0"_s, u"60m: 9,55 → 0"_s,
                                u"60m: 5:53"_s, u"10 → 0"_s, u"Kotúľ vpred: 1"_s, u"Stojka na hlave: 1"_s, u"Premet bokom: 1"_s,
                                u"Preskok - skrčka: 1"_s, u"F - vedenie lopty: 2"_s, u"B - vedenie lopty: 2"_s,
                                u"V - prihrávka zhora: 2"_s, u"V - hra: 2"_s})
        QVERIFY2(table.contains(cell), qPrintable(cell + u"\n"_s + table));
    // The first line of each record: its number, the verdicts worded as on paper, the final
    // mark; the theory mark and the lessons without kit under their verdicts.
    const QStringList firstLines = {
        u"1\\s+nesplnené\\s+splnené\\s+splnené\\s+splnené\\s+splnené\\s+2"_s,
        u"2\\s+splnené\\s+splnené\\s+splnené\\s+splnené\\s+splnené\\s+1"_s,
        // The athletics verdict stays empty where Evaluate shows message 196.
        u"3\\s+splnené\\s+splnené\\s+nesplnené\\s+splnené\\s+3"_s,
    };
    for (const QString &line : firstLines) {
        const QRegularExpression starts(u"^\\s*"_s + line + u"\\s*$"_s, QRegularExpression::MultilineOption);
        QVERIFY2(table.contains(starts), qPrintable(line + u"\n"_s + table));
    }
    QVERIFY(!table.contains(QRegularExpression(u"\\b(áno|nie)\\b"_s)));

    // A record cut short is named under the table, without the file's name.
    const QByteArray bytes = ClassFolder::bytesOf(fiveSavesOf(u"oto"_s, u"zeman"_s));
    QVERIFY(ClassFolder::writeFile(file(u"oto_zeman_7.txt"_s), bytes.left(bytes.size() / 2)));
    const ClassFolder::Run cut = ClassFolder::report({u"--folder"_s, folder(), u"--pupil"_s, u"oto_zeman_7.txt"_s,
                                                      u"--pdf"_s, u"-"_s});
    QCOMPARE(cut.status, 0);
    QVERIFY(cut.out.startsWith("%PDF-"));
    QVERIFY(ClassFolder::writeFile(pdf, cut.out));
    const QString last = ClassFolder::pdfPages(pdf).constLast();
    QVERIFY2(last.contains(u"záznam 3 je neúplný alebo poškodený"_s) && !last.contains(u".txt"_s), qPrintable(last));
}

void TestPupilReport::statuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // @CWD@ is the current folder, @FOLDER@ the program folder

    const QString usage = u"\nmorenda-report: Použitie: morenda-report"_s;
    QTest::newRow("bare name found nowhere")
        << QStringList{u"--pupil"_s, u"nikto_iny_7.txt"_s, u"--csv"_s, u"-"_s} << 1
        << u"nikto_iny_7.txt: nenašiel sa v aktuálnom priečinku @CWD@ ani v priečinku programu @FOLDER@\n"_s;
    QTest::newRow("missing file given with its folder")
        << QStringList{u"--pupil"_s, u"@FOLDER@/nikto_iny_7.txt"_s, u"--csv"_s, u"-"_s} << 1
        << u"@FOLDER@/nikto_iny_7.txt: neexistuje"_s;
    QTest::newRow("a folder") << QStringList{u"--pupil"_s, u"priecinok_ziak_7.txt"_s, u"--csv"_s, u"-"_s} << 1
                              << u"priecinok_ziak_7.txt: nie je obyčajný súbor"_s;
    QTest::newRow("no sheet file name") << QStringList{u"--pupil"_s, u"poznamky.txt"_s, u"--csv"_s, u"-"_s} << 1
                                        << u"poznamky.txt: Tento súbor nemá názov v tvare meno_priezvisko_ročník.txt!"_s;
    // Files that give no record: the report is written, and the reason named.
    QTest::newRow("empty file, no record") << QStringList{u"--pupil"_s, u"prazdny_subor_7.txt"_s, u"--csv"_s, u"-"_s}
                                           << 0 << u"prazdny_subor_7.txt: neobsahuje ani jeden celý záznam hárku\n"_s;
    QTest::newRow("only other pupils' records")
        << QStringList{u"--pupil"_s, u"iny_ziak_7.txt"_s, u"--csv"_s, u"-"_s} << 0
        << u"iny_ziak_7.txt: neobsahuje záznam žiaka, ktorého meno, priezvisko a ročník tvoria názov súboru\n"
           "morenda-report: iny_ziak_7.txt: vynechané záznamy iných žiakov: 1\n"_s;
    QTest::newRow("no output") << QStringList{u"--pupil"_s, u"ján_cibuľa_7.txt"_s} << 2
                               << u"Zadajte --csv SÚBOR alebo --pdf SÚBOR."_s + usage;
    QTest::newRow("no file argument") << QStringList{u"--csv"_s, u"-"_s, u"--pupil"_s} << 2
                                      << u"Voľbe --pupil chýba hodnota."_s + usage;
    QTest::newRow("with --year")
        << QStringList{u"--pupil"_s, u"ján_cibuľa_7.txt"_s, u"--year"_s, u"7"_s, u"--csv"_s, u"-"_s} << 2
        << u"Voľby --pupil a --year sa nedajú použiť spolu."_s + usage;
}

void TestPupilReport::statuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    arguments.replaceInStrings(u"@FOLDER@"_s, folder());
    message.replace(u"@FOLDER@"_s, folder()).replace(u"@CWD@"_s, QDir::currentPath());

    QVERIFY(QDir(folder()).mkpath(u"priecinok_ziak_7.txt"_s));
    QVERIFY(ClassFolder::writeFile(file(u"poznamky.txt"_s), "text"));
    QVERIFY(ClassFolder::writeFile(file(u"prazdny_subor_7.txt"_s), QByteArray()));
    QVERIFY(ClassFolder::writeFile(file(u"iny_ziak_7.txt"_s),
                                   ClassFolder::bytesOf({ClassFolder::record(u"eva"_s, u"čech"_s, u"7"_s, u"9"_s)})));

    const ClassFolder::Run run = ClassFolder::report(QStringList{u"--folder"_s, folder()} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(u"morenda-report: "_s.toUtf8() + message.toUtf8()), run.err.constData());
    if (status != 0) {
        QVERIFY(run.out.isEmpty());
    } else {
        QCOMPARE(run.out, ClassFolder::csvOf({Header}));
        QCOMPARE(run.err, u"morenda-report: "_s.toUtf8() + message.toUtf8());
    }
}

QTEST_GUILESS_MAIN(TestPupilReport)
#include "tst_pupilreport.moc"
