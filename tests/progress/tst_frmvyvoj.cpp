#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../shell/login.h"
#include "../overview/classfolder.h"
#include "overview/frmprehlad.h"
#include "progress/frmvyvoj.h"
#include "shell/mdlmain.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;

// The window "Vývoj žiaka" as the teacher opens it from the main window and from the class
// overview, on a real folder and database; a chosen record goes into the main window.
class TestFrmVyvoj final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entryNeedsAFilledHeader();
    void listsEveryRecord();
    void chosenRecordReachesTheMainWindow_data();
    void chosenRecordReachesTheMainWindow();
    void openedFromTheOverview();
    void chartsStayWholeInALowWindow_data();
    void chartsStayWholeInALowWindow();
    void saveDialogSuggestsAName();

private:
    void typeHeader(const QString &meno, const QString &priezvisko, const QString &rocnik);
    FrmVyvoj *openFromMainWindow();
    QStringList column(QTableView *table, int column) const;

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<int> m_messages;
};

namespace {

constexpr int FinalMarkColumn = 11;

} // namespace

void TestFrmVyvoj::init()
{
    using ClassFolder::record;
    m_messages.clear();
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message.text;
        return MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable(ClassFolder::tables())));
    // Three saves and a fourth cut short: the Read command fails on this file (message 188),
    // yet each whole record opens from the progress.
    const QByteArray saves = ClassFolder::bytesOf({record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"11"_s),
                                                   record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"9"_s, 3),
                                                   record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"9,2"_s)});
    const QByteArray cut = ClassFolder::bytesOf({record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"5:53"_s)}).left(40);
    QVERIFY(ClassFolder::writeFile(QDir(m_folder->path()).filePath(u"ján_cibuľa_7.txt"_s), saves + cut));
    QVERIFY(ClassFolder::save(m_folder->path(), {record(u"eva"_s, u"čech"_s, u"7"_s, u"5:53"_s)}));

    m_session = std::make_unique<MdlMain>(m_folder->path());
    QVERIFY(m_session->Main());
    QVERIFY(logIn(*m_session));
}

void TestFrmVyvoj::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

void TestFrmVyvoj::typeHeader(const QString &meno, const QString &priezvisko, const QString &rocnik)
{
    FrmMain *main = m_session->frmMain();
    for (const auto &[name, text] : {std::pair{u"txtMeno"_s, meno}, {u"txtPriezvisko"_s, priezvisko}, {u"txtRocnik"_s, rocnik}}) {
        // As typed; the test's keys know no accented letters.
        main->findChild<QLineEdit *>(name)->setText(text);
    }
}

FrmVyvoj *TestFrmVyvoj::openFromMainWindow()
{
    typeHeader(u"Ján"_s, u"Cibuľa"_s, u"7"_s);
    m_session->frmMain()->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
    return m_session->frmVyvoj();
}

QStringList TestFrmVyvoj::column(QTableView *table, int column) const
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

void TestFrmVyvoj::entryNeedsAFilledHeader()
{
    auto *entry = m_session->frmMain()->findChild<QAction *>(u"mnuVyvojZiaka"_s);
    QVERIFY(entry);
    QCOMPARE(entry->text(), u"&Vývoj žiaka"_s);
    QVERIFY(!entry->isEnabled());
    typeHeader(u"Ján"_s, u"Cibuľa"_s, QString());
    QVERIFY(!entry->isEnabled());
    typeHeader(u"Ján"_s, u"Cibuľa"_s, u"7"_s);
    QVERIFY(entry->isEnabled());
    m_session->frmMain()->findChild<QLineEdit *>(u"txtMeno"_s)->clear();
    QVERIFY(!entry->isEnabled());
}

void TestFrmVyvoj::listsEveryRecord()
{
    FrmVyvoj *window = openFromMainWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(window->windowTitle(), u"Vývoj žiaka: Ján Cibuľa, 7. ročník"_s);

    auto *table = window->findChild<QTableView *>(u"grdZaznamy"_s);
    QCOMPARE(column(table, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(column(table, 1), (QStringList{u"60m: 11 → 3"_s, u"60m: 9 → 1"_s, u"60m: 9,2 → 1"_s}));
    QCOMPARE(column(table, FinalMarkColumn), (QStringList{u"2"_s, u"2"_s, u"1"_s}));
    const QString problems = window->findChild<QLabel *>(u"lblProblemy"_s)->text();
    QCOMPARE(problems, u"ján_cibuľa_7.txt: záznam 4 je neúplný alebo poškodený"_s);

    // The file mended and saved to since: opened again, the window shows it as it is now.
    // Until the table is told of the new records, it reads the ones it shows.
    QVERIFY(ClassFolder::save(m_folder->path(), {ClassFolder::record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"11"_s),
                                                 ClassFolder::record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"9"_s)}));
    QStringList announced;
    const QMetaObject::Connection reset = connect(table->model(), &QAbstractItemModel::modelAboutToBeReset, this,
                                                  [&] { announced = column(table, 1); });
    m_session->frmMain()->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
    disconnect(reset);
    QCOMPARE(announced, (QStringList{u"60m: 11 → 3"_s, u"60m: 9 → 1"_s, u"60m: 9,2 → 1"_s}));
    QCOMPARE(m_session->frmVyvoj(), window);
    QCOMPARE(column(table, FinalMarkColumn), (QStringList{u"2"_s, u"1"_s}));
    QVERIFY(window->findChild<QLabel *>(u"lblProblemy"_s)->isHidden());

    // Emptied: no records, and the window says why.
    QVERIFY(ClassFolder::writeFile(QDir(m_folder->path()).filePath(u"ján_cibuľa_7.txt"_s), QByteArray()));
    m_session->frmMain()->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(window->findChild<QLabel *>(u"lblProblemy"_s)->text(),
             u"ján_cibuľa_7.txt: neobsahuje ani jeden celý záznam hárku"_s);
}

void TestFrmVyvoj::chosenRecordReachesTheMainWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("performance");
    QTest::addColumn<int>("theory"); // position in the theory list
    QTest::addColumn<int>("finalMark");
    QTest::newRow("the oldest") << 0 << u"11"_s << 0 << 2;
    QTest::newRow("the second") << 1 << u"9"_s << 2 << 2;
    QTest::newRow("the last whole one") << 2 << u"9,2"_s << 0 << 1;
}

void TestFrmVyvoj::chosenRecordReachesTheMainWindow()
{
    QFETCH(int, row);
    QFETCH(QString, performance);
    QFETCH(int, theory);
    QFETCH(int, finalMark);

    FrmVyvoj *window = openFromMainWindow();
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>(u"grdZaznamy"_s);
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
    QTest::keyClick(table, Qt::Key_Return);

    // As the Read command shows a record: the header as the open dialog fills it, the values,
    // the evaluation, message 187.
    QCOMPARE(m_messages, QList<int>{187});
    const PupilSheet sheet = m_session->frmMain()->sheet();
    QCOMPARE((QStringList{sheet.txtMeno, sheet.txtPriezvisko, sheet.txtRocnik}),
             (QStringList{u"JÁN"_s, u"CIBUĽA"_s, u"7"_s}));
    QCOMPARE(sheet.txtAtl, allRows(performance));
    QCOMPARE(sheet.cmbTeoria, theory);
    QCOMPARE(sheet.ImgNumber, 7 + finalMark);
    QCOMPARE(m_session->Edit->LastFileName, QDir(m_folder->path()).filePath(u"ján_cibuľa_7.txt"_s));
}

void TestFrmVyvoj::openedFromTheOverview()
{
    m_session->frmMain()->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
    FrmPrehlad *overview = m_session->frmPrehlad();
    QVERIFY(overview);
    auto *lines = overview->findChild<QTableView *>(u"grdPrehlad"_s);
    const int row = int(column(lines, 1).indexOf(u"Čech"_s));
    QVERIFY(row >= 0);
    auto *button = overview->findChild<QPushButton *>(u"cmdVyvojZiaka"_s);
    QVERIFY(!button->isEnabled()); // no pupil's line chosen yet
    lines->setCurrentIndex(lines->model()->index(row, 0));
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);

    FrmVyvoj *window = m_session->frmVyvoj();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), u"Vývoj žiaka: Eva Čech, 7. ročník"_s);
    auto *table = window->findChild<QTableView *>(u"grdZaznamy"_s);
    // 5:53 is no number: no mark in the row, no athletics verdict.
    QCOMPARE(column(table, 1), QStringList{u"60m: 5:53"_s});
    QCOMPARE(column(table, 6), QStringList{QString()});
    QVERIFY(m_messages.isEmpty());
}

void TestFrmVyvoj::chartsStayWholeInALowWindow_data()
{
    QTest::addColumn<int>("height");   // of the window
    QTest::addColumn<bool>("scrolls"); // whether the two rows need more than the window has
    QTest::newRow("as it opens") << 0 << false;
    QTest::newRow("on a laptop's screen") << 560 << false;
    QTest::newRow("lower than two rows can be") << 300 << true;
}

void TestFrmVyvoj::chartsStayWholeInALowWindow()
{
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    // Four disciplines and the final marks: two rows of charts.
    PupilSheet s = ClassFolder::record(u"zuzana"_s, u"kováčová"_s, u"7"_s, QString());
    s.cmbAtl = {0, 2, 3, 7, NoChoice};
    s.txtAtl = {u"9"_s, u"4,1"_s, u"11,5"_s, u"360"_s, QString()};
    QVERIFY(ClassFolder::save(m_folder->path(), {s, s}));
    typeHeader(u"Zuzana"_s, u"Kováčová"_s, u"7"_s);
    m_session->frmMain()->findChild<QAction *>(u"mnuVyvojZiaka"_s)->trigger();
    FrmVyvoj *window = m_session->frmVyvoj();
    QVERIFY(window);
    if (height > 0)
        window->resize(window->width(), height);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *scroll = window->findChild<QScrollArea *>(u"scrVyvoj"_s);
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->viewport()->height() > 0);
    // Both rows, their labels under the plots too, within what the scroll area shows.
    const QWidget *charts = scroll->widget();
    QCOMPARE(charts->minimumHeight() > scroll->viewport()->height(), scrolls);
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
}

void TestFrmVyvoj::saveDialogSuggestsAName()
{
    FrmVyvoj *window = openFromMainWindow();
    QVERIFY(window);
    QString offered;
    QTimer::singleShot(0, window, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        offered = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdUlozitPdf"_s), Qt::LeftButton);
    // In the program folder, the name without accents as a file sent by mail keeps it.
    QCOMPARE(offered, QDir(m_folder->path()).filePath(u"vyvoj_jan_cibula_7.pdf"_s));
    QVERIFY(!QFile::exists(offered));
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(TestFrmVyvoj)
#include "tst_frmvyvoj.moc"
