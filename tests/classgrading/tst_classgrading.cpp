#include "classgrading/classgrading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "evaluation/sheetlists.h"
#include "sheetfile/sheetcommands.h"
#include "sheetfile/sheetfile.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;
using ClassGrading::Kind;

Q_DECLARE_METATYPE(ClassGrading::Heads)
Q_DECLARE_METATYPE(PupilSheet)

namespace {

// 60m of the year in seconds: 9.5 and under mark 1, 9.6 to 10.5 mark 2, 10.6 to 20 mark 3; a
// performance between two rows or outside them gets 0. Any other discipline has no rows.
std::optional<quint8> sprint(const QString &discipline, const QString &year, double performance)
{
    if (year != u"7")
        return std::nullopt; // as for a year without a limit table
    if (discipline != u"60m")
        return quint8(0);
    if (performance <= 9.5)
        return quint8(1);
    if (performance >= 9.6 && performance <= 10.5)
        return quint8(2);
    if (performance >= 10.6 && performance <= 20)
        return quint8(3);
    return quint8(0);
}

int col(Kind kind, int index = 0)
{
    return ClassGrading::columnOf(kind, index);
}

// A pupil graded as a class's best: every row of the class the same way.
void gradeFully(ClassGrading::Table &table, int row, const QString &performance)
{
    for (int i = 0; i < RowsPerArea; ++i) {
        QVERIFY(table.setText(row, col(Kind::Performance, i), performance));
        QVERIFY(table.setText(row, col(Kind::GymMark, i), u"1"_s));
        QVERIFY(table.setText(row, col(Kind::SportMark, i), u"2"_s));
    }
    QVERIFY(table.setText(row, col(Kind::Theory), u"2"_s));
    QVERIFY(table.setText(row, col(Kind::Kit), u"0"_s));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The class's table without a window: what its cells take, what follows from them, what Save
// writes and refuses, and the text of copied and pasted cells.
class TestClassGrading final : public QObject
{
    Q_OBJECT

private slots:
    void heads_data();
    void heads();
    void cellsTake_data();
    void cellsTake();
    void rowIsTheMainWindowsSheet();
    void athleticsFaults();
    void saveAppendsChangedRows();
    void saveRefuses_data();
    void saveRefuses();
    void parseBlock_data();
    void parseBlock();
    void pasteOntoInputs();
    void classListOfRows();
};

void TestClassGrading::heads_data()
{
    QTest::addColumn<QList<PupilSheet>>("records");
    QTest::addColumn<ClassGrading::Heads>("heads");
    const auto record = [](const Rows<int> &atl, const Rows<int> &gym, const Rows<int> &sport) {
        PupilSheet s;
        s.cmbAtl = atl;
        s.cmbGym = gym;
        s.cmbSport = sport;
        return s;
    };
    QTest::newRow("no records: the lists' first entries") << QList<PupilSheet>{} << ClassGrading::Heads{};
    const PupilSheet usual = record({0, 9, 2, 11, 4}, {8, 7, 6, 5, 4}, {20, 19, 18, 17, 16});
    QTest::newRow("the choices of the only record")
        << QList<PupilSheet>{usual}
        << ClassGrading::Heads{{0, 9, 2, 11, 4}, {8, 7, 6, 5, 4}, {20, 19, 18, 17, 16}};
    QTest::newRow("most used wins")
        << QList<PupilSheet>{usual, usual, record({1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0})}
        << ClassGrading::Heads{{0, 9, 2, 11, 4}, {8, 7, 6, 5, 4}, {20, 19, 18, 17, 16}};
    QTest::newRow("a tie: the earlier entry of the list")
        << QList<PupilSheet>{record({5, 3, 3, 3, 3}, {2, 2, 2, 2, 2}, {9, 9, 9, 9, 9}),
                             record({4, 7, 7, 7, 7}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3})}
        << ClassGrading::Heads{{4, 3, 3, 3, 3}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}};
    // Nothing chosen, or a position a hand-edited file holds beyond its list, counts for nothing.
    QTest::newRow("no choice and positions outside the lists")
        << QList<PupilSheet>{record({-1, 12, -1, 40, -1}, {9, -1, 9, -1, 9}, {21, -1, 21, -1, 21})}
        << ClassGrading::Heads{};
}

void TestClassGrading::heads()
{
    QFETCH(QList<PupilSheet>, records);
    QFETCH(ClassGrading::Heads, heads);
    QCOMPARE(ClassGrading::headsOf(records), heads);
}

void TestClassGrading::cellsTake_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("addedRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown"); // the cell afterwards; it starts empty
    QTest::newRow("gymnastics mark") << col(Kind::GymMark, 2) << false << u"1"_s << true << u"1"_s;
    QTest::newRow("games mark 5") << col(Kind::SportMark, 4) << false << u"5"_s << true << u"5"_s;
    QTest::newRow("theory with blanks") << col(Kind::Theory) << false << u" 3 "_s << true << u"3"_s;
    QTest::newRow("mark 0") << col(Kind::GymMark) << false << u"0"_s << false << QString();
    QTest::newRow("mark 6") << col(Kind::SportMark) << false << u"6"_s << false << QString();
    QTest::newRow("mark 12") << col(Kind::Theory) << false << u"12"_s << false << QString();
    QTest::newRow("mark as a word") << col(Kind::GymMark) << false << u"jeden"_s << false << QString();
    QTest::newRow("kit 0") << col(Kind::Kit) << false << u"0"_s << true << u"0"_s;
    QTest::newRow("kit 3 is three and more") << col(Kind::Kit) << false << u"3"_s << true << u"3 a viac"_s;
    QTest::newRow("kit as its entry") << col(Kind::Kit) << false << u"3 a viac"_s << true << u"3 a viac"_s;
    QTest::newRow("kit 4") << col(Kind::Kit) << false << u"4"_s << false << QString();
    // The main window's box takes any text; Evaluate judges it.
    QTest::newRow("performance as typed") << col(Kind::Performance, 1) << false << u"5:53"_s << true << u"5:53"_s;
    QTest::newRow("computed athletics mark") << col(Kind::AthleticsMark) << false << u"1"_s << false << QString();
    QTest::newRow("computed verdict") << col(Kind::Verdict, 1) << false << u"áno"_s << false << QString();
    QTest::newRow("computed final mark") << col(Kind::FinalMark) << false << u"1"_s << false << QString();
    QTest::newRow("the name of the class's pupil") << col(Kind::Meno) << false << u"Eva"_s << false << QString();
    QTest::newRow("the name of a pupil added here") << col(Kind::Priezvisko) << true << u"Nová"_s << true
                                                    << u"Nová"_s;
}

void TestClassGrading::cellsTake()
{
    QFETCH(int, column);
    QFETCH(bool, addedRow);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    ClassGrading::Table table(u"7"_s, {}, sprint);
    table.addRow(addedRow ? QString() : u"Ivan"_s, addedRow ? QString() : u"Chovanec"_s, addedRow);
    QCOMPARE(table.setText(0, column, typed), taken);
    const bool name = column == col(Kind::Meno) || column == col(Kind::Priezvisko);
    QCOMPARE(table.text(0, column), name && !addedRow ? (column == col(Kind::Meno) ? u"Ivan"_s : u"Chovanec"_s)
                                                       : shown);
    // An empty text empties whatever it takes.
    if (taken) {
        QVERIFY(table.setText(0, column, QString()));
        QCOMPARE(table.text(0, column), QString());
    }
}

void TestClassGrading::rowIsTheMainWindowsSheet()
{
    ClassGrading::Heads heads;
    heads.cmbAtl = {0, 0, 5, 0, 0};
    heads.cmbGym = {8, 7, 6, 5, 4};
    heads.cmbSport = {0, 4, 8, 12, 16};
    ClassGrading::Table table(u"7"_s, heads, sprint);
    table.addRow(u"Ján"_s, u"Cibuľa"_s, false);
    table.addRow(u"Eva"_s, u"Čech"_s, false);
    const QStringList performances{u"9.1"_s, u"10,2"_s, u"150"_s, u"9"_s, QString()};
    for (int i = 0; i < RowsPerArea; ++i)
        QVERIFY(table.setText(0, col(Kind::Performance, i), performances.at(i)));
    for (const auto &[column, mark] : {std::pair{col(Kind::GymMark, 0), u"1"_s}, {col(Kind::GymMark, 1), u"2"_s},
                                       {col(Kind::GymMark, 2), u"2"_s}, {col(Kind::GymMark, 3), u"1"_s},
                                       {col(Kind::SportMark, 0), u"3"_s}, {col(Kind::Theory), u"4"_s},
                                       {col(Kind::Kit), u"2"_s}})
        QVERIFY(table.setText(0, column, mark));

    // The sheet the main window holds when the teacher types the same.
    PupilSheet typed;
    typed.txtMeno = u"Ján"_s;
    typed.txtPriezvisko = u"Cibuľa"_s;
    typed.txtRocnik = u"7"_s;
    typed.cmbAtl = heads.cmbAtl;
    typed.cmbGym = heads.cmbGym;
    typed.cmbSport = heads.cmbSport;
    for (int i = 0; i < RowsPerArea; ++i)
        typed.txtAtl[i] = performances.at(i);
    typed.cmbGymResult = {0, 1, 1, 0, NoChoice};
    typed.cmbSportResult = {2, NoChoice, NoChoice, NoChoice, NoChoice};
    typed.cmbTeoria = 3;
    typed.cmbUbory = 2;
    QCOMPARE(table.record(0), typed);

    // Every computed cell as Evaluate shows it on that sheet.
    PupilSheet evaluated = typed;
    Evaluation::EvaluateSheet(evaluated, sprint, {});
    for (int i = 0; i < RowsPerArea; ++i)
        QCOMPARE(table.text(0, col(Kind::AthleticsMark, i)), evaluated.txtAtlResult[i]);
    QCOMPARE(table.text(0, col(Kind::AthleticsMark, 2)), u"0"_s); // no rows for Hod Medicinbalom
    QCOMPARE(table.text(0, col(Kind::Verdict, 0)), u"nie"_s);    // three good rows
    QCOMPARE(table.text(0, col(Kind::Verdict, 1)), u"áno"_s);
    QCOMPARE(table.text(0, col(Kind::Verdict, 2)), u"nie"_s);
    QCOMPARE(table.text(0, col(Kind::Verdict, 3)), u"nie"_s);
    QCOMPARE(table.text(0, col(Kind::Verdict, 4)), u"áno"_s);
    QCOMPARE(table.text(0, col(Kind::FinalMark)), QString::number(Evaluation::finalMark(evaluated)));
    QCOMPARE(table.text(0, col(Kind::FinalMark)), u"4"_s);

    // A head chosen anew evaluates every row again: 9 is no mark of Skok z miesta.
    table.setHead({Kind::AthleticsMark, 3}, 6);
    QCOMPARE(table.record(0).cmbAtl[3], 6);
    QCOMPARE(table.text(0, col(Kind::AthleticsMark, 3)), u"0"_s);
    QCOMPARE(table.text(0, col(Kind::Verdict, 0)), u"nie"_s);

    // A row nobody has typed into is not graded yet: nothing is computed for it.
    for (const int computed : {col(Kind::AthleticsMark), col(Kind::Verdict, 1), col(Kind::FinalMark)})
        QCOMPARE(table.text(1, computed), QString());
    QVERIFY(!table.needsSave(1));
}

void TestClassGrading::athleticsFaults()
{
    ClassGrading::Table table(u"7"_s, ClassGrading::Heads{{0, 0, 0, 0, 0}, {}, {}}, sprint);
    table.addRow(u"Peter"_s, u"Hudák"_s, false);
    for (const auto &[i, typed] : {std::pair{0, u"9"_s}, {1, u"9.55"_s}, {2, u"5:53"_s}, {3, u"9"_s}})
        QVERIFY(table.setText(0, col(Kind::Performance, i), typed));

    // Between the rows 9.5 and 9.6: no limit row, said instead of a bare 0.
    const int gap = col(Kind::AthleticsMark, 1);
    QCOMPARE(table.text(0, gap), u"0"_s);
    QVERIFY(ClassGrading::isFaulty(table, 0, gap));
    QCOMPARE(ClassGrading::toolTip(table, 0, gap), LoadText(326));
    // Where Evaluate would show message 196: that cell, and no mark from it on.
    const int wrong = col(Kind::Performance, 2);
    QVERIFY(ClassGrading::isFaulty(table, 0, wrong));
    QCOMPARE(ClassGrading::toolTip(table, 0, wrong), LoadText(196));
    QCOMPARE(ClassGrading::toolTip(table, 0, col(Kind::Performance, 3)), LoadText(141));
    QCOMPARE(table.text(0, col(Kind::AthleticsMark, 3)), QString());
    QCOMPARE(table.text(0, col(Kind::Verdict, 0)), QString());
    QCOMPARE(ClassGrading::problems(table),
             QStringList{u"Peter Hudák, Atletika, výkon 3 (60m): "_s + LoadText(196)});

    QVERIFY(table.setText(0, wrong, u"5.53"_s));
    QVERIFY(ClassGrading::problems(table).isEmpty());
    QCOMPARE(table.text(0, col(Kind::AthleticsMark, 3)), u"1"_s);

    // A year without a limit table takes the error path at the first performance.
    ClassGrading::Table noTable(u"8"_s, {}, sprint);
    noTable.addRow(u"Oto"_s, u"Zeman"_s, false);
    QVERIFY(noTable.setText(0, col(Kind::Performance, 1), u"9"_s));
    QVERIFY(ClassGrading::isFaulty(noTable, 0, col(Kind::Performance, 1)));
}

void TestClassGrading::saveAppendsChangedRows()
{
    QTemporaryDir folder;
    QTemporaryDir mainWindows; // where the main window's Save writes the same sheets
    ClassGrading::Table table(u"7"_s, {}, sprint);
    table.addRow(u"Ján"_s, u"Cibuľa"_s, false);
    table.addRow(u"Eva"_s, u"Čech"_s, false);
    table.addRow(u"Oto"_s, u"Zeman"_s, false); // nothing typed for him
    gradeFully(table, 0, u"9,1"_s);
    gradeFully(table, 1, u"10.2"_s);
    QVERIFY(table.hasUnsavedRows());
    QVERIFY(table.needsSave(0) && table.needsSave(1) && !table.needsSave(2));

    QString lastFileName;
    const ClassGrading::Saver saver = [&](const PupilSheet &record) {
        return SheetFile::saveQuietly(record, folder.path(), lastFileName);
    };
    ClassGrading::SaveSummary summary = table.save(saver);
    QCOMPARE(summary.saved, 2);
    QVERIFY(summary.refusedRows.isEmpty());
    QVERIFY(!table.hasUnsavedRows());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             (QStringList{u"eva_čech_7.txt"_s, u"ján_cibuľa_7.txt"_s}));
    for (int row = 0; row < 2; ++row) {
        QString unused;
        SheetFile::SaveSheet(table.record(row), mainWindows.path(), unused, {});
        const QString name = SheetFile::fileNameFor(table.row(row).meno, table.row(row).priezvisko, u"7"_s);
        QCOMPARE(fileBytes(QDir(folder.path()).filePath(name)), fileBytes(QDir(mainWindows.path()).filePath(name)));
    }

    // Nothing changed since: nothing is written. A change, and only that row appends again.
    const QString eva = QDir(folder.path()).filePath(u"eva_čech_7.txt"_s);
    const QString jan = QDir(folder.path()).filePath(u"ján_cibuľa_7.txt"_s);
    const QByteArray evaFirst = fileBytes(eva);
    const QByteArray janFirst = fileBytes(jan);
    QCOMPARE(table.save(saver).saved, 0);
    QVERIFY(table.setText(1, col(Kind::Theory), u"1"_s));
    QVERIFY(table.setText(0, col(Kind::Theory), u"1"_s));
    QVERIFY(table.setText(0, col(Kind::Theory), u"2"_s)); // typed back as it was saved
    summary = table.save(saver);
    QCOMPARE(summary.saved, 1);
    QCOMPARE(lastFileName, eva);
    QCOMPARE(fileBytes(eva).size(), 2 * evaFirst.size());
    QVERIFY(fileBytes(eva).startsWith(evaFirst));
    QCOMPARE(fileBytes(jan), janFirst);
}

void TestClassGrading::saveRefuses_data()
{
    QTest::addColumn<QString>("rocnik");
    QTest::addColumn<QString>("meno");
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<int>("reason");
    // The Read command could not tell the first name from the surname.
    QTest::newRow("first name with _") << u"7"_s << u"a_b"_s << false << 221;
    QTest::newRow("year of two characters") << u"10"_s << u"Ivan"_s << false << 222;
    QTest::newRow("a folder in the file's place") << u"7"_s << u"Ivan"_s << true << 215;
    QTest::newRow("no first name") << u"7"_s << QString() << false << 173;
    QTest::newRow("a quote in the name") << u"7"_s << u"I\"van"_s << false << 210;
}

void TestClassGrading::saveRefuses()
{
    QFETCH(QString, rocnik);
    QFETCH(QString, meno);
    QFETCH(bool, folderInItsPlace);
    QFETCH(int, reason);
    QTemporaryDir folder;
    const QString blocked = SheetFile::fileNameFor(meno, u"Chovanec"_s, rocnik);
    if (folderInItsPlace)
        QVERIFY(QDir(folder.path()).mkdir(blocked));

    ClassGrading::Table table(rocnik, {}, sprint);
    table.addRow(meno, u"Chovanec"_s, true);
    QVERIFY(table.setText(0, col(Kind::Theory), u"1"_s));
    QString lastFileName;
    const ClassGrading::SaveSummary summary = table.save([&](const PupilSheet &record) {
        return SheetFile::saveQuietly(record, folder.path(), lastFileName);
    });
    QCOMPARE(summary.saved, 0);
    QCOMPARE(summary.refusedRows, QList<int>{0});
    QCOMPARE(table.row(0).refusal->text, reason);
    QVERIFY(table.needsSave(0));
    QVERIFY(ClassGrading::isFaulty(table, 0, col(Kind::Meno)));
    QCOMPARE(ClassGrading::toolTip(table, 0, col(Kind::Priezvisko)), LoadText(reason));
    // Nothing was written: only the folder that stood in the way is there.
    const QStringList expected = folderInItsPlace ? QStringList{blocked} : QStringList{};
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), expected);
    const QString pupil = meno.isEmpty() ? u"Chovanec"_s : meno + u" Chovanec"_s;
    QCOMPARE(ClassGrading::refusals(table, summary), u"%1\n%2: %3"_s.arg(LoadText(324), pupil, LoadText(reason)));

    // A change to the row leaves the refusal to the next Save.
    QVERIFY(table.setText(0, col(Kind::Theory), u"3"_s));
    QVERIFY(!ClassGrading::isFaulty(table, 0, col(Kind::Meno)));
}

void TestClassGrading::parseBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("block");
    const QList<QStringList> twoByTwo{{u"9,1"_s, u"2"_s}, {u"10.2"_s, u"1"_s}};
    QTest::newRow("lines ended by LF") << u"9,1\t2\n10.2\t1\n"_s << twoByTwo;
    QTest::newRow("lines ended by CR LF") << u"9,1\t2\r\n10.2\t1\r\n"_s << twoByTwo;
    QTest::newRow("the last line without its end") << u"9,1\t2\n10.2\t1"_s << twoByTwo;
    QTest::newRow("lines ended by CR") << u"9,1\t2\r10.2\t1\r"_s << twoByTwo;
    QTest::newRow("empty cells") << u"\t\t3\n\n"_s << QList<QStringList>{{QString(), QString(), u"3"_s}, {QString()}};
    QTest::newRow("one cell") << u"9.3"_s << QList<QStringList>{{u"9.3"_s}};
    QTest::newRow("quoted cell with a tab, a line end and a quote")
        << u"\"a\tb\nc \"\"d\"\"\"\t2\n"_s << QList<QStringList>{{u"a\tb\nc \"d\""_s, u"2"_s}};
    QTest::newRow("a quote inside a cell is the cell's") << u"5\"3\t1"_s
                                                         << QList<QStringList>{{u"5\"3"_s, u"1"_s}};
    QTest::newRow("nothing") << QString() << QList<QStringList>{};
}

void TestClassGrading::parseBlock()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, block);
    QCOMPARE(ClassGrading::parseBlock(text), block);
    // What is copied reads back as it was.
    QCOMPARE(ClassGrading::parseBlock(ClassGrading::blockText(block)), block);
}

void TestClassGrading::pasteOntoInputs()
{
    ClassGrading::Table table(u"7"_s, {}, sprint);
    table.addRow(u"Ján"_s, u"Cibuľa"_s, false);
    table.addRow(u"Eva"_s, u"Čech"_s, false);
    // Three performances and two marks a line, from the first performance on: the computed marks
    // beside the performances are passed over.
    const QList<QStringList> results{{u"9.1"_s, u"10,2"_s, u"11"_s, u"1"_s, u"7"_s},
                                     {u"9.9"_s, QString(), u"12"_s, u"2"_s, u"3"_s}};
    ClassGrading::PasteResult pasted = table.paste(0, col(Kind::Performance, 2), results);
    QCOMPARE(pasted.refused, 1); // 7 is no mark
    QCOMPARE(pasted.pasted, 9);
    QCOMPARE(pasted.rowsAdded, 0);
    QCOMPARE(table.text(0, col(Kind::Performance, 2)), u"9.1"_s);
    QCOMPARE(table.text(0, col(Kind::Performance, 3)), u"10,2"_s);
    QCOMPARE(table.text(0, col(Kind::Performance, 4)), u"11"_s);
    QCOMPARE(table.text(0, col(Kind::GymMark, 0)), u"1"_s);
    QCOMPARE(table.text(0, col(Kind::GymMark, 1)), QString());
    QCOMPARE(table.text(1, col(Kind::GymMark, 1)), u"3"_s);
    QCOMPARE(table.text(1, col(Kind::AthleticsMark, 2)), u"0"_s); // 9.9 is no mark of 1000m here

    // A class list pasted from the names on: the class's own names stay, lines after the last
    // pupil become pupils, a line with no name is left out.
    const QList<QStringList> names{{u"ján"_s, u"Cibuľa"_s, u"9"_s},
                                   {u"Peter"_s, u"Hudák"_s},
                                   {u"Mária"_s, u"Nová"_s, u"9,5"_s},
                                   {QString(), QString(), u"10"_s}};
    pasted = table.paste(0, col(Kind::Meno), names);
    QCOMPARE(pasted.rowsAdded, 1);
    QCOMPARE(pasted.refused, 3); // Peter Hudák over Eva Čech, and the 10 of no pupil
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(ClassGrading::pupilName(table.row(1)), u"Eva Čech"_s);
    QCOMPARE(ClassGrading::pupilName(table.row(2)), u"Mária Nová"_s);
    QVERIFY(table.row(2).added);
    QCOMPARE(table.text(0, col(Kind::Performance, 0)), u"9"_s);
    QCOMPARE(table.text(2, col(Kind::Performance, 0)), u"9,5"_s);
    QCOMPARE(table.text(2, col(Kind::AthleticsMark, 0)), u"1"_s);

    // Pasted onto the line for a new pupil: a line of no name adds no row, and the named line
    // after it is the next pupil, right after the last one.
    const QList<QStringList> more{{QString()}, {QString(), QString(), u"10"_s}, {u"Pavol"_s, u"Malý"_s, u"9"_s}};
    pasted = table.paste(table.rowCount(), col(Kind::Meno), more);
    QCOMPARE(pasted.rowsAdded, 1);
    QCOMPARE(pasted.refused, 1);
    QCOMPARE(pasted.pasted, 3);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(ClassGrading::pupilName(table.row(3)), u"Pavol Malý"_s);
    QCOMPARE(table.text(3, col(Kind::Performance, 0)), u"9"_s);
}

void TestClassGrading::classListOfRows()
{
    ClassGrading::Table table(u"6"_s, {}, sprint);
    table.addRow(u"Ján"_s, u"Cibuľa"_s, false);
    table.addRow(u"Mária"_s, u"Ďurčeková-Nová"_s, true);
    const ClassList::List list = table.classList(u"6.B"_s);
    QCOMPARE(list, (ClassList::List{u"6.B"_s,
                                    {{u"Ján"_s, u"Cibuľa"_s, u"6"_s}, {u"Mária"_s, u"Ďurčeková-Nová"_s, u"6"_s}}}));

    // Read back as a table: the list's order, its names as written, nobody's names changeable.
    Overview::PupilLine last;
    last.meno = u"ján"_s;
    last.priezvisko = u"cibuľa"_s;
    last.rocnik = u"6"_s;
    last.lastRecord.cmbAtl = {9, 9, 9, 9, 9};
    const ClassGrading::Table back = ClassGrading::listTable(list, u"6"_s, {last}, sprint);
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.row(1).priezvisko, u"Ďurčeková-Nová"_s);
    QVERIFY(!back.row(1).added);
    QCOMPARE(back.heads().cmbAtl, (Rows<int>{9, 9, 9, 9, 9}));
}

QTEST_APPLESS_MAIN(TestClassGrading)
#include "tst_classgrading.moc"
