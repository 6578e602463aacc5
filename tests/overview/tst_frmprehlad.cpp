#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../shell/login.h"
#include "classfolder.h"
#include "classimport/importtable.h"
#include "overview/frmprehlad.h"
#include "report/exportbuttons.h"
#include "sheetfile/readchoice.h"
#include "shell/mdlmain.h"
#include "ui/messageboxes.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

// The window "Prehľad triedy" as the teacher opens it from the main window's menu, on a
// real folder and database.
class TestFrmPrehlad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTheClass();
    void filterAndYear();
    void filterIgnoresAccentsAndCase_data();
    void filterIgnoresAccentsAndCase();
    void sortBySurname();
    void readAgainKeepsWhatWasChosen();
    void changesOfTheFolderShow_data();
    void changesOfTheFolderShow();
    void exportShownPupils();
    void marksForClassBook();
    void saveDialogSuggestsAName_data();
    void saveDialogSuggestsAName();
    void printOnChosenPaper_data();
    void printOnChosenPaper();
    void printFailureIsSaid();
    void readingCanBeCancelled();
    void unlistableFolder();
    void openPupil_data();
    void openPupil();

private:
    FrmPrehlad *openOverview();
    QStringList column(int column) const;

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<int> m_messages;
};

void TestFrmPrehlad::init()
{
    using ClassFolder::record;
    m_messages.clear();
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message.text;
        return MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable(ClassFolder::tables())));
    const QString f = m_folder->path();
    QVERIFY(ClassFolder::save(f, {record(u"ivan"_s, u"chovanec"_s, u"7"_s, u"11"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"peter"_s, u"hudák"_s, u"7"_s, u"5:53"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"eva"_s, u"čech"_s, u"7"_s, u"11"_s),
                                  record(u"eva"_s, u"čech"_s, u"7"_s, u"9"_s, 5)}));
    QVERIFY(ClassFolder::save(f, {record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"9"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"mária"_s, u"ďurčeková-nová"_s, u"6"_s, QString())}));
    QVERIFY(ClassFolder::save(f, {record(u"a"_s, u"b_c"_s, u"7"_s, u"11"_s), record(u"a_b"_s, u"c"_s, u"7"_s, u"9"_s)}));
    QVERIFY(ClassFolder::writeFile(QDir(f).filePath(u"poznamky.txt"_s), "text"));

    m_session = std::make_unique<MdlMain>(f);
    QVERIFY(m_session->Main());
    QVERIFY(logIn(*m_session));
}

void TestFrmPrehlad::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

FrmPrehlad *TestFrmPrehlad::openOverview()
{
    m_session->frmMain()->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
    FrmPrehlad *window = m_session->frmPrehlad();
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

QStringList TestFrmPrehlad::column(int column) const
{
    const QTableView *table = m_session->frmPrehlad()->findChild<QTableView *>(u"grdPrehlad"_s);
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

void TestFrmPrehlad::showsTheClass()
{
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Prehľad triedy"_s);
    // The report's order: year, surname, first name.
    QCOMPARE(column(1), (QStringList{u"Ďurčeková-Nová"_s, u"B_c"_s, u"C"_s, u"Cibuľa"_s, u"Čech"_s, u"Hudák"_s,
                                     u"Chovanec"_s}));
    QCOMPARE(column(3), (QStringList{u"nie"_s, u"nie"_s, u"áno"_s, u"áno"_s, u"áno"_s, QString(), u"nie"_s}));
    QCOMPARE(column(8), (QStringList{u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"2"_s}));
    QCOMPARE(column(9), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s}));
    const auto *problems = window->findChild<QLabel *>(u"lblNecitatelne"_s);
    QVERIFY(problems->isVisible());
    QCOMPARE(problems->text(),
             u"Nečitateľné súbory: poznamky.txt: Tento súbor nemá názov v tvare meno_priezvisko_ročník.txt!"_s);
    QVERIFY(m_messages.isEmpty()); // no message box, not even for the 196 of Hudák
    // Hudák's empty athletics verdict says why; the others' verdicts need no word.
    const QAbstractItemModel *shown = window->findChild<QTableView *>(u"grdPrehlad"_s)->model();
    QCOMPARE(shown->index(5, 3).data(Qt::ToolTipRole).toString(), LoadText(196));
    QVERIFY(!shown->index(5, 3).data(Qt::DecorationRole).isNull());
    QVERIFY(shown->index(4, 3).data(Qt::ToolTipRole).isNull());

    // A second choice of the menu reads the folder again into the same window.
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"oto"_s, u"zeman"_s, u"7"_s, u"9"_s)}));
    QCOMPARE(openOverview(), window);
    QCOMPARE(column(1).constLast(), u"Zeman"_s);
}

void TestFrmPrehlad::filterAndYear()
{
    QVERIFY(ClassFolder::writeFile(QDir(m_folder->path()).filePath(u"prazdny_subor_7.txt"_s), QByteArray()));
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    auto *filter = window->findChild<QLineEdit *>(u"txtHladat"_s);
    auto *year = window->findChild<QComboBox *>(u"cmbRocnik"_s);
    const auto *problems = window->findChild<QLabel *>(u"lblNecitatelne"_s);
    QCOMPARE(year->count(), 3);
    QCOMPARE(year->itemText(0), u"Všetky ročníky"_s);
    QCOMPARE(year->itemText(1), u"6. ročník"_s);
    QCOMPARE(year->itemText(2), u"7. ročník"_s);
    const QString noYear = u"poznamky.txt: Tento súbor nemá názov v tvare meno_priezvisko_ročník.txt!"_s;
    const QString ofYear7 = u"prazdny_subor_7.txt: neobsahuje ani jeden celý záznam hárku"_s;
    QCOMPARE(problems->text(), u"Nečitateľné súbory: %1; %2"_s.arg(noYear, ofYear7));

    QTest::keyClicks(filter, u"CH"_s);
    QCOMPARE(column(1), (QStringList{u"Čech"_s, u"Chovanec"_s}));
    filter->clear();
    QTest::keyClicks(filter, u"a_"_s); // a part of the first name
    QCOMPARE(column(1), (QStringList{u"C"_s}));
    filter->clear();

    year->setCurrentIndex(year->findText(u"6. ročník"_s));
    QCOMPARE(column(0), (QStringList{u"Mária"_s}));
    // Under the table, the files of the year chosen and those of no year.
    QCOMPARE(problems->text(), u"Nečitateľné súbory: "_s + noYear);
    QCOMPARE(window->shownProblems().size(), 1);
    filter->setText(u"čech"_s); // typed as the teacher would; keyClicks knows no "č"
    QVERIFY(column(0).isEmpty());
    QVERIFY(window->shownPupils().isEmpty());
    year->setCurrentIndex(0);
    QCOMPARE(window->shownProblems().size(), 2);
    QCOMPARE(window->shownPupils().size(), 1);
    QCOMPARE(window->shownPupils().constFirst().fileName, u"eva_čech_7.txt"_s);
}

void TestFrmPrehlad::filterIgnoresAccentsAndCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("no accents for a caron") << u"cech"_s << QStringList{u"Čech"_s};
    QTest::newRow("no accents for an acute and a caron") << u"durcekova"_s << QStringList{u"Ďurčeková-Nová"_s};
    QTest::newRow("capitals for small letters with accents") << u"CIBULA"_s << QStringList{u"Cibuľa"_s};
    QTest::newRow("accents typed where the name has none") << u"chóváneč"_s << QStringList{u"Chovanec"_s};
    QTest::newRow("a first name") << u"MARIA"_s << QStringList{u"Ďurčeková-Nová"_s};
    QTest::newRow("blanks around") << u"  hudak "_s << QStringList{u"Hudák"_s};
    QTest::newRow("no such name") << u"šimko"_s << QStringList{};
}

void TestFrmPrehlad::filterIgnoresAccentsAndCase()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, surnames);
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    window->findChild<QLineEdit *>(u"txtHladat"_s)->setText(typed); // keyClicks knows no "č"
    QCOMPARE(column(1), surnames);
}

void TestFrmPrehlad::sortBySurname()
{
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>(u"grdPrehlad"_s);
    QHeaderView *header = table->horizontalHeader();
    const QPoint surname(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, surname);
    const QStringList ascending{u"B_c"_s, u"C"_s, u"Cibuľa"_s, u"Čech"_s, u"Ďurčeková-Nová"_s, u"Hudák"_s,
                                u"Chovanec"_s};
    QCOMPARE(column(1), ascending);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, surname);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(1), descending);
}

void TestFrmPrehlad::readAgainKeepsWhatWasChosen()
{
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>(u"grdPrehlad"_s);
    auto *filter = window->findChild<QLineEdit *>(u"txtHladat"_s);
    auto *year = window->findChild<QComboBox *>(u"cmbRocnik"_s);
    year->setCurrentIndex(year->findData(u"7"_s));
    filter->setText(u"c"_s);
    // By surname, Z to A.
    QHeaderView *header = table->horizontalHeader();
    const QPoint surname(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, surname);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, surname);
    const QStringList before{u"Chovanec"_s, u"Čech"_s, u"Cibuľa"_s, u"C"_s, u"B_c"_s};
    QCOMPARE(column(1), before);
    table->setCurrentIndex(table->model()->index(int(before.indexOf(u"Čech"_s)), 8));
    QCOMPARE(table->currentIndex().data().toString(), u"2"_s);

    // Since: Čech saved again with another final mark, a pupil of the filter added, one of
    // another year too. The Save itself is what the watch sees; F5 reads at once.
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"eva"_s, u"čech"_s, u"7"_s, u"11"_s),
                                                 ClassFolder::record(u"eva"_s, u"čech"_s, u"7"_s, u"11"_s, 4)}));
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"oto"_s, u"čierny"_s, u"7"_s, u"9"_s)}));
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"ivo"_s, u"cyril"_s, u"8"_s, u"9"_s)}));
    QTest::keyClick(table, Qt::Key_F5);

    QCOMPARE(filter->text(), u"c"_s);
    QCOMPARE(year->currentData().toString(), u"7"_s);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    const QStringList after{u"Chovanec"_s, u"Čierny"_s, u"Čech"_s, u"Cibuľa"_s, u"C"_s, u"B_c"_s};
    QCOMPARE(column(1), after);
    // The same pupil chosen, in the same column, with what the file says now: athletics and
    // theory failed.
    QCOMPARE(table->currentIndex().row(), int(after.indexOf(u"Čech"_s)));
    QCOMPARE(table->currentIndex().column(), 8);
    QCOMPARE(table->currentIndex().data().toString(), u"3"_s);
    QCOMPARE(table->model()->index(table->currentIndex().row(), 9).data().toString(), u"2"_s); // records
    QVERIFY(window->findChild<QPushButton *>(u"cmdVyvojZiaka"_s)->isEnabled());
}

void TestFrmPrehlad::changesOfTheFolderShow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("records");
    QTest::newRow("a new sheet file") << u"new"_s << u"Zeman"_s << u"1"_s;
    QTest::newRow("a save appended to a file") << u"append"_s << u"Hudák"_s << u"2"_s;
    QTest::newRow("a file removed") << u"remove"_s << u"Hudák"_s << QString();
    // Named under the table until then: the save is the file's first whole record.
    QTest::newRow("a save appended to a file of no whole record") << u"first record"_s << u"Zeman"_s << u"1"_s;
}

void TestFrmPrehlad::changesOfTheFolderShow()
{
    QFETCH(QString, change);
    QFETCH(QString, surname);
    QFETCH(QString, records);
    QDir folder(m_folder->path());
    if (change == u"first record")
        QVERIFY(ClassFolder::writeFile(folder.filePath(u"oto_zeman_7.txt"_s), QByteArray()));
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    if (change == u"new") {
        QVERIFY(ClassFolder::save(folder.path(), {ClassFolder::record(u"oto"_s, u"zeman"_s, u"7"_s, u"9"_s)}));
    } else if (change == u"append" || change == u"first record") {
        // As a Save of the main window, or of another program on the same folder, appends.
        const bool first = change == u"first record";
        QFile file(folder.filePath(first ? u"oto_zeman_7.txt"_s : u"peter_hudák_7.txt"_s));
        QVERIFY(file.open(QIODevice::Append));
        const PupilSheet record = first ? ClassFolder::record(u"oto"_s, u"zeman"_s, u"7"_s, u"9"_s)
                                        : ClassFolder::record(u"peter"_s, u"hudák"_s, u"7"_s, u"9"_s);
        QVERIFY(file.write(ClassFolder::bytesOf({record})) > 0);
    } else {
        QVERIFY(folder.remove(u"peter_hudák_7.txt"_s));
    }
    const auto recordsOf = [this](const QString &name) {
        const qsizetype row = column(1).indexOf(name);
        return row < 0 ? QString() : column(9).at(row);
    };
    QTRY_COMPARE_WITH_TIMEOUT(recordsOf(surname), records, 5000);
    QVERIFY(m_messages.isEmpty());
}

void TestFrmPrehlad::exportShownPupils()
{
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    QTest::keyClicks(window->findChild<QLineEdit *>(u"txtHladat"_s), u"ch"_s);
    QTemporaryDir out;
    const QString csv = out.filePath(u"ch.csv"_s);
    QVERIFY(window->exportCsv(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // the header, two pupils, and nothing after the last CR LF
    QVERIFY(lines.at(1).startsWith(u"Eva;Čech;7;"_s.toUtf8()));
    QVERIFY(lines.at(2).startsWith(u"Ivan;Chovanec;7;"_s.toUtf8()));

    const QString pdf = out.filePath(u"ch.pdf"_s);
    QVERIFY(window->exportPdf(pdf));
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("%PDF-"));

    // A file that cannot be written is said so, and nothing is left behind.
    QVERIFY(!window->exportCsv(out.filePath(u"chyba/ch.csv"_s)));
    QCOMPARE(m_messages, QList<int>{282});

    // Through the buttons' save dialog, a name typed without its suffix gets it.
    for (const auto &[button, suffix] : {std::pair{"cmdUlozitCsv", ".csv"}, std::pair{"cmdUlozitPdf", ".pdf"}}) {
        const QString typed = out.filePath(u"trieda"_s);
        QTimer::singleShot(0, window, [typed] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(typed);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
        QTest::mouseClick(window->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        QVERIFY2(QFile::exists(typed + QString::fromLatin1(suffix)), suffix);
    }
    QVERIFY(!QFile::exists(out.filePath(u"trieda"_s)));
}

void TestFrmPrehlad::marksForClassBook()
{
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    // In the report's order first, with an empty mark where there is none.
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"oto"_s, u"zeman"_s, u""_s, u"9"_s)}));
    window = openOverview();
    auto *copy = window->findChild<QPushButton *>(u"cmdKopirovatZnamky"_s);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"Zeman Oto\t\nĎurčeková-Nová Mária\t2\nB_c A\t2\nC A_b\t1\nCibuľa Ján\t1\nČech Eva\t2\nHudák Peter\t2\n"
             "Chovanec Ivan\t2\n"_s);
    // Then as the table shows them: year 7, by surname from Z to A.
    auto *year = window->findChild<QComboBox *>(u"cmbRocnik"_s);
    year->setCurrentIndex(year->findData(u"7"_s));
    QHeaderView *header = window->findChild<QTableView *>(u"grdPrehlad"_s)->horizontalHeader();
    const QPoint surname(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, surname);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, surname);
    QCOMPARE(window->copyMarks(), 6);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"Chovanec Ivan\t2\nHudák Peter\t2\nČech Eva\t2\nCibuľa Ján\t1\nC A_b\t1\nB_c A\t2\n"_s);
    QVERIFY(m_messages.isEmpty());

    // The XLSX beside the CSV holds the same shown pupils.
    QTemporaryDir out;
    const QString xlsx = out.filePath(u"trieda.xlsx"_s);
    QVERIFY(window->exportXlsx(xlsx));
    const ImportTable::Read read = ImportTable::fromFile(xlsx);
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->rows.size(), 7);
    QCOMPARE(read.table->rows.at(1).cells, (QStringList{u"A"_s, u"B_c"_s, u"7"_s, u"nie"_s, u"áno"_s, u"áno"_s,
                                                       u"áno"_s, u"áno"_s, u"2"_s, u"1"_s, u"a_b_c_7.txt"_s}));
}

void TestFrmPrehlad::saveDialogSuggestsAName_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("CSV of year 7") << u"cmdUlozitCsv"_s << u"7"_s << u"trieda_7.csv"_s;
    QTest::newRow("PDF of year 6") << u"cmdUlozitPdf"_s << u"6"_s << u"trieda_6.pdf"_s;
    QTest::newRow("CSV of every year") << u"cmdUlozitCsv"_s << QString() << u"trieda.csv"_s;
}

void TestFrmPrehlad::saveDialogSuggestsAName()
{
    QFETCH(QString, button);
    QFETCH(QString, year);
    QFETCH(QString, suggested);
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    auto *years = window->findChild<QComboBox *>(u"cmbRocnik"_s);
    years->setCurrentIndex(years->findData(year));
    QList<Message> shown;
    MessageBoxes::setTestHandler([&shown](const Message &message) {
        shown << message;
        return MsgAnswer::Ok;
    });
    const QString expected = QDir(m_folder->path()).filePath(suggested);
    QString offered;
    QString startedIn;
    QTimer::singleShot(0, window, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        startedIn = dialog->directory().absolutePath();
        offered = dialog->selectedFiles().value(0);
        static_cast<QDialog *>(dialog)->accept(); // the name as offered
    });
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(startedIn, QDir(m_folder->path()).absolutePath());
    QCOMPARE(offered, expected);
    QVERIFY(QFile::exists(expected));
    // Where it went, said once it is there.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.constFirst().kind, MsgKind::Information);
    QCOMPARE(shown.constFirst().text, 449);
    QCOMPARE(shown.constFirst().detail, expected);
}

void TestFrmPrehlad::printOnChosenPaper_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QSizeF>("points"); // the page as the PDF holds it
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape << QSizeF(842, 595);
    QTest::newRow("Letter portrait") << QPageSize::Letter << QPageLayout::Portrait << QSizeF(612, 792);
    QTest::newRow("A5 portrait") << QPageSize::A5 << QPageLayout::Portrait << QSizeF(420, 595);
}

void TestFrmPrehlad::printOnChosenPaper()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QSizeF, points);
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed; scripts/setup.sh installs it");
    FrmPrehlad *window = openOverview();
    QVERIFY(window);

    // A printer as the print dialog leaves it, printing into a file.
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(u"tlac.pdf"_s));
    QVERIFY(printer.setPageSize(QPageSize(paper)));
    QVERIFY(printer.setPageOrientation(orientation));
    QVERIFY(window->findChild<ExportButtons *>()->print(printer));
    QVERIFY(m_messages.isEmpty());

    QProcess info;
    info.start(u"pdfinfo"_s, {printer.outputFileName()});
    QVERIFY(info.waitForFinished(30000));
    const QRegularExpressionMatch size =
        QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(size.hasMatch());
    QVERIFY(qAbs(size.captured(1).toDouble() - points.width()) < 1);
    QVERIFY(qAbs(size.captured(2).toDouble() - points.height()) < 1);
    // Every page in its frame, within the paper: the title, and the last page numbered.
    const QStringList pages = ClassFolder::pdfPages(printer.outputFileName());
    QVERIFY(!pages.isEmpty());
    for (const QString &page : pages)
        QVERIFY2(page.contains(u"Prehľad triedy"_s), qPrintable(page));
    const QRegularExpression last(u"%1\\s*/\\s*%1\\s*$"_s.arg(pages.size()));
    QVERIFY2(pages.constLast().contains(last), qPrintable(pages.constLast().right(300)));
    QVERIFY(pages.join(QString()).contains(u"Chovanec"_s));
}

void TestFrmPrehlad::printFailureIsSaid()
{
    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(u"/nonexistent/tlac.pdf"_s);
    QVERIFY(!window->findChild<ExportButtons *>()->print(printer));
    QCOMPARE(m_messages, QList<int>{298});
}

void TestFrmPrehlad::readingCanBeCancelled()
{
    // What the progress bar's cancel does: the reading stops after the file it is at.
    QList<std::pair<int, int>> seen;
    const std::optional<Overview::ClassOverview> cancelled =
        Overview::readClass(m_folder->path(), {}, [&seen](int done, int total) {
            seen.append({done, total});
            return done < 2;
        });
    QVERIFY(!cancelled);
    QCOMPARE(seen, (QList<std::pair<int, int>>{{1, 7}, {2, 7}}));
    QVERIFY(Overview::readClass(m_folder->path(), {}, [](int, int) { return true; }));
}

void TestFrmPrehlad::unlistableFolder()
{
    // A name that is no folder cannot be listed, as a folder without the right to read it.
    const QString notAFolder = QDir(m_folder->path()).filePath(u"poznamky.txt"_s);
    const std::optional<Overview::ClassOverview> overview = Overview::readClass(notAFolder, {});
    QVERIFY(overview);
    QCOMPARE(overview->unlistedFolder, notAFolder);
    QVERIFY(overview->pupils.isEmpty() && overview->problems.isEmpty());

    FrmPrehlad window;
    window.showClass(*overview, u"poznamky.txt"_s);
    const auto *said = window.findChild<QLabel *>(u"lblNecitatelne"_s);
    QVERIFY(!said->isHidden());
    QCOMPARE(said->text(), u"Súbory v priečinku %1 sa nedajú vypísať (chýba právo na čítanie priečinka alebo je chybný "
                           "disk)."_s.arg(notAFolder));
    // The open dialog lists nothing there, as before.
    QVERIFY(SheetFile::listedFileNames(notAFolder).isEmpty());
}

void TestFrmPrehlad::openPupil_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("performance");
    QTest::addColumn<QList<int>>("messages");
    QTest::newRow("last of two records") << u"Čech"_s << QStringList{u"EVA"_s, u"ČECH"_s, u"7"_s} << u"9"_s
                                         << QList<int>{187};
    // The first name holds "_": the file's name alone would lead to the other pupil.
    QTest::newRow("shared file") << u"C"_s << QStringList{u"A_B"_s, u"C"_s, u"7"_s} << u"9"_s << QList<int>{187};
    QTest::newRow("message 196 as Read shows it") << u"Hudák"_s << QStringList{u"PETER"_s, u"HUDÁK"_s, u"7"_s}
                                                  << u"5:53"_s << QList<int>{196, 187};
}

void TestFrmPrehlad::openPupil()
{
    QFETCH(QString, surname);
    QFETCH(QStringList, header);
    QFETCH(QString, performance);
    QFETCH(QList<int>, messages);

    FrmPrehlad *window = openOverview();
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>(u"grdPrehlad"_s);
    const int row = int(column(1).indexOf(surname));
    QVERIFY(row >= 0);
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
    QTest::keyClick(table, Qt::Key_Return);

    QCOMPARE(m_messages, messages);
    const PupilSheet sheet = m_session->frmMain()->sheet();
    QCOMPARE((QStringList{sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik}), header);
    QCOMPARE(sheet.txtAtl[0], performance);
    QCOMPARE(m_session->Edit->LastFileName, QDir(m_folder->path()).filePath(window->shownPupils().at(row).fileName));
    QVERIFY(sheet.ImgNumber != 0); // evaluated
}

QTEST_MAIN(TestFrmPrehlad)
#include "tst_frmprehlad.moc"
