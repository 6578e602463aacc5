/*
 * Drives the import window through its real widgets and compares what they show with literal
 * Slovak texts. Each test writes its input bytes into a temporary folder, hands the file to
 * FrmImportTried::load or to a file dialog opened from another window, and reads the result back
 * from the widgets, from outcome() or from the stored class lists. A handler set before each test
 * answers the program's messages and records them in m_messages. Where a click opens modal
 * dialogs, the steps for those dialogs must be set up before the click, because the click does not
 * return until they are closed.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../overview/classfolder.h"
#include "../shell/login.h"
#include "classgrading/classgrading.h"
#include "classgrading/frmhodnotenietriedy.h"
#include "classimport/frmimporttried.h"
#include "shell/mdlmain.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/messageboxes.h"
#include "workbooks.h"

using namespace Qt::StringLiterals;

// The window "Import tried" on files in the shapes the school systems export: what it shows
// of the file, the columns the teacher changes, the question before a list is replaced, and
// the way in from the class overview.
class TestFrmImportTried final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and also around each data row,
    // so rows share neither folder nor messages. A slot ending in _data supplies the rows of the
    // slot with the same name.
    void init();
    void cleanup();
    void twoClassesFromXlsx();
    void teacherChoosesTheColumns();
    void hostileFileIsNamed_data();
    void hostileFileIsNamed();
    void fromTheClassOverview();
    void fromTheClassWindowToTheClassBook();

private:
    QStringList items(const FrmImportTried &window, const char *list) const;

    // Made anew in init() and destroyed in cleanup(), which also deletes the files on disk.
    std::unique_ptr<QTemporaryDir> m_folder;
    QList<Message> m_messages;
    // The reply to messages of kind Question; other kinds get Ok whatever stands here. A test that
    // wants a refusal must change it after init(), which puts it back to Yes.
    MsgAnswer m_answer = MsgAnswer::Yes;
};

namespace {

// True only when the file opened and took all the bytes. The QFile closes as it goes out of scope,
// so buffered data is on disk before the caller loads the file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Finds a widget by object name at any depth below the window. The result is null when the name or
// the type T does not match, so the names in the tests have to follow those in the forms.
template <typename T>
T *child(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Runs act on the modal window of type T once it is up (the dialogs run loops of their own).
template <typename T>
void whenModal(QObject *context, const std::function<void(T *)> &act)
{
    // The timer belongs to context, so one whose window never appears dies with the test object.
    // It holds its own copy of act, because whenModal returns long before the window is up.
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before act runs: act may call whenModal again or spin an event loop, and a
            // timer still ticking would run the same steps a second time. It is deleted later, not
            // here, since this code is running in its own signal.
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    // Looks every 20 ms. A modal window of another type is passed over and the timer goes on
    // waiting.
    timer->start(20);
}

} // namespace

void TestFrmImportTried::init()
{
    m_messages.clear();
    m_answer = MsgAnswer::Yes;
    // The handler captures this, which is why cleanup() takes it out again.
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message;
        return message.kind == MsgKind::Question ? m_answer : MsgAnswer::Ok;
    });
    m_folder = std::make_unique<QTemporaryDir>();
}

void TestFrmImportTried::cleanup()
{
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

// The texts of a list widget from top to bottom, so a comparison also checks the order of the
// rows. The name must belong to a QListWidget in the window.
QStringList TestFrmImportTried::items(const FrmImportTried &window, const char *list) const
{
    QStringList texts;
    const auto *widget = child<QListWidget>(window, list);
    for (int i = 0; i < widget->count(); ++i)
        texts << widget->item(i)->text();
    return texts;
}

void TestFrmImportTried::twoClassesFromXlsx()
{
    const QString f = m_folder->path();
    // Only 7.B has a list beforehand, with one pupil who is not in the export. So 7.A must come
    // out as new and 7.B as a replacement.
    QVERIFY(ClassList::write(f, {u"7.B"_s, {{u"Starý"_s, u"Zoznam"_s, u"7"_s}}}));
    const QString path = QDir(f).filePath(u"export.xlsx"_s);
    QVERIFY(writeFile(path, Workbooks::twoClasses()));

    FrmImportTried window(f);
    QVERIFY(window.load(path));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"Import tried"_s);
    QCOMPARE(child<QLabel>(window, "lblSubor")->text(), u"export.xlsx"_s);
    QCOMPARE(child<QLabel>(window, "lblFormat")->text(), u"zošit XLSX"_s);
    // Encoding and separator mean nothing to a workbook; one sheet leaves nothing to choose.
    QVERIFY(!child<QComboBox>(window, "cmbKodovanie")->isEnabled());
    QVERIFY(!child<QComboBox>(window, "cmbOddelovac")->isEnabled());
    QVERIFY(!child<QComboBox>(window, "cmbHarok")->isEnabled());
    QCOMPARE(child<QComboBox>(window, "cmbHarok")->currentText(), u"Žiaci"_s);
    QCOMPARE(child<QComboBox>(window, "cmbHlavicka")->currentText(), u"riadok 1"_s);
    // The guessed columns appear as the column letter and the header text. No header gives a year,
    // so that box stays on its "no column" entry.
    QCOMPARE(child<QComboBox>(window, "cmbPriezvisko")->currentText(), u"A: Priezvisko"_s);
    QCOMPARE(child<QComboBox>(window, "cmbMeno")->currentText(), u"B: Meno"_s);
    QCOMPARE(child<QComboBox>(window, "cmbTrieda")->currentText(), u"C: Trieda"_s);
    QCOMPARE(child<QComboBox>(window, "cmbRocnik")->currentText(), u"(žiadny stĺpec)"_s);
    QCOMPARE(items(window, "lstPrevezme"),
             (QStringList{u"trieda 7.A: počet žiakov 2, z nich s hárkom 0 (nový zoznam)"_s,
                          u"trieda 7.B: počet žiakov 2, z nich s hárkom 0 (nahradí uložený zoznam)"_s}));
    QVERIFY(items(window, "lstNeprevezme").isEmpty());

    // Enter is the import; the teacher answers Yes to the question about 7.B.
    QTest::keyClick(&window, Qt::Key_Return);
    // One question and one summary: 7.A, which replaces nothing, must not raise a question of its
    // own.
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.at(0).kind, MsgKind::Question);
    QCOMPARE(m_messages.at(0).text, int(TextNo::ImportReplaceQuestion));
    QCOMPARE(m_messages.at(1).text, int(TextNo::ImportDone));
    QCOMPARE(m_messages.at(1).detail, u"Uložené zoznamy tried: 7.A, 7.B."_s);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.writtenLists(), (QStringList{u"7.A"_s, u"7.B"_s}));
    QCOMPARE(ClassList::names(f), (QStringList{u"7.A"_s, u"7.B"_s}));
    // The old pupil is gone, so the list was replaced and not merged. A pupil is written here as
    // first name, surname, year; the 7 comes from the class 7.B, as the file has no year column.
    QCOMPARE(ClassList::read(f, u"7.B"_s).list->pupils,
             (QList<ClassList::Pupil>{{u"Žofia"_s, u"Horváthová-Kišš"_s, u"7"_s}, {u"Oto"_s, u"Malý"_s, u"7"_s}}));
}

void TestFrmImportTried::teacherChoosesTheColumns()
{
    // Windows-1250 with tabs and no header: full names, first name first, and the class.
    QStringEncoder encoder("windows-1250");
    // encode() returns an object that converts only when assigned, so the type QByteArray must be
    // named here; auto would keep the unconverted object.
    const QByteArray bytes = encoder.encode(u"Ľubica Čierna\t7.A\r\nOto Malý\tVII.A\r\nEva\t7.A\r\n"_s);
    const QString path = QDir(m_folder->path()).filePath(u"trieda.xls"_s); // text under a workbook's name
    QVERIFY(writeFile(path, bytes));
    FrmImportTried window(m_folder->path());
    QVERIFY(window.load(path));
    QCOMPARE(child<QLabel>(window, "lblFormat")->text(), u"CSV alebo text, polia bez úvodzoviek"_s);
    auto *encoding = child<QComboBox>(window, "cmbKodovanie");
    QCOMPARE(encoding->currentText(), u"Windows-1250"_s);
    QCOMPARE(child<QComboBox>(window, "cmbOddelovac")->currentText(), u"tabulátor"_s);
    QCOMPARE(child<QComboBox>(window, "cmbHlavicka")->currentText(), u"bez hlavičky"_s);
    auto *cmdImportovat = child<QPushButton>(window, "cmdImportovat");
    const auto *status = child<QLabel>(window, "lblStav");
    // With no header nothing can be guessed for the names, so the import is barred and the status
    // line says what is needed.
    QVERIFY(!cmdImportovat->isEnabled());
    QCOMPARE(status->text(), LoadText(TextNo::ImportChooseNames));

    auto *both = child<QComboBox>(window, "cmbMenoAPriezvisko");
    QCOMPARE(both->itemText(1), u"stĺpec A"_s);
    // Entry 0 stands for no column, so index 1 is column A with the full names, and index 2 in the
    // class box below is column B.
    both->setCurrentIndex(1);
    child<QComboBox>(window, "cmbTrieda")->setCurrentIndex(2);
    // Surname first until the teacher says otherwise.
    QCOMPARE(window.outcome().classes.constFirst().pupils.constFirst().pupil.priezvisko, u"Ľubica"_s);
    auto *order = child<QComboBox>(window, "cmbPoradie");
    QVERIFY(order->isEnabled());
    order->setCurrentIndex(1);
    // 7.A and VII.A are two spellings of one class, so the rows fall into a single list.
    QCOMPARE(window.outcome().classes.size(), 1);
    QCOMPARE(window.outcome().classes.constFirst().list().pupils,
             (QList<ClassList::Pupil>{{u"Ľubica"_s, u"Čierna"_s, u"7"_s}, {u"Oto"_s, u"Malý"_s, u"7"_s}}));
    // "Eva" is one word and cannot give both names. The row is refused under its number in the
    // file, counted from 1, and the button is enabled all the same for the two good rows.
    QCOMPARE(items(window, "lstNeprevezme"), QStringList{u"riadok 3 (Eva, 7.A): chýba meno alebo priezvisko"_s});
    QCOMPARE(child<QLabel>(window, "lblNeprevezme")->text(), u"Neprevezmú sa riadky (1):"_s);
    QVERIFY(cmdImportovat->isEnabled());

    // Read as UTF-8 the letters are lost; back to Windows-1250 they are there again.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    encoding->setFocus();
    // Changing the encoding reads the file again and guesses the columns afresh, which drops the
    // teacher's earlier choices.
    QTest::keyClick(encoding, Qt::Key_Home); // UTF-8, the first entry
    QCOMPARE(encoding->currentText(), u"UTF-8"_s);
    QCOMPARE(child<QComboBox>(window, "cmbMenoAPriezvisko")->currentIndex(), 0); // guessed again: nothing
    // End goes to the last entry and Up one back from it, so these keys rely on Windows-1250 being
    // the last but one.
    QTest::keyClick(encoding, Qt::Key_End);
    QTest::keyClick(encoding, Qt::Key_Up); // Windows-1250
    QCOMPARE(encoding->currentText(), u"Windows-1250"_s);
    // The names have to be chosen again after the rereading. The class box is left alone on
    // purpose, which makes all three rows fail.
    both->setCurrentIndex(1);
    QCOMPARE(window.outcome().refused.size(), 3); // no class chosen now: no year
    // The refused row quotes the text of the file, so its letters show that the bytes were decoded
    // as Windows-1250 again.
    QVERIFY(window.outcome().refused.constFirst().content.startsWith(u"Ľubica Čierna"_s));
}

void TestFrmImportTried::hostileFileIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    // The length is given because the first byte is NUL; built from the pointer alone, the array
    // would be empty.
    QTest::newRow("binary under a .csv name") << u"ziaci.csv"_s << QByteArray("\0\1\2\3\4\5\6\7", 8)
                                              << u"ziaci.csv: obsahuje binárne údaje: nie je to tabuľka ani text"_s;
    // The first 300 bytes keep the ZIP signature, but the directory at the end of the archive is
    // cut off.
    QTest::newRow("damaged workbook") << u"ziaci.xlsx"_s << Workbooks::twoClasses().left(300)
                                      << u"ziaci.xlsx: je poškodený zošit XLSX (ZIP sa nedá rozbaliť)"_s;
    // A sound workbook with nothing in its one sheet: it can be read, yet there is nothing to
    // import.
    QTest::newRow("empty sheet") << u"prazdny.xlsx"_s
                                 << Workbooks::xlsx([](lxw_workbook *book) { workbook_add_worksheet(book, nullptr); })
                                 << LoadText(TextNo::ImportEmptySheet);
}

void TestFrmImportTried::hostileFileIsNamed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const QString path = QDir(m_folder->path()).filePath(name);
    QVERIFY(writeFile(path, bytes));
    FrmImportTried window(m_folder->path());
    window.load(path);
    // The reason goes to the status label and no message box is raised. The listing below also
    // proves that a failed load leaves the folder with the input file alone.
    QCOMPARE(child<QLabel>(window, "lblStav")->text(), said);
    QVERIFY(!child<QPushButton>(window, "cmdImportovat")->isEnabled());
    QVERIFY(items(window, "lstPrevezme").isEmpty());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
}

void TestFrmImportTried::fromTheClassOverview()
{
    ProgramFolder folder;
    QVERIFY(folder.write(ClassFolder::tables()));
    // One pupil already has a sheet file, written in small letters. The import has to match her to
    // the Ľubica Čierna of the workbook, which is the 1 in "s hárkom 1" for 7.A below.
    QVERIFY(ClassFolder::save(folder.path(), {ClassFolder::record(u"ľubica"_s, u"čierna"_s, u"7"_s, u"9"_s)}));
    // The export lies in the other folder, so the listing of the program folder at the end shows
    // just what the import added.
    const QString path = QDir(m_folder->path()).filePath(u"export.xlsx"_s);
    QVERIFY(writeFile(path, Workbooks::twoClasses()));
    MdlMain session(folder.path());
    QVERIFY(session.Main());
    QVERIFY(logIn(session));
    session.frmMain()->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
    FrmPrehlad *overview = session.frmPrehlad();
    QVERIFY(overview && QTest::qWaitForWindowExposed(overview));

    bool chosen = false;
    QStringList shown;
    // Set up before the click, which blocks in the dialogs. The captured locals stay valid because
    // the click returns only after both windows are closed.
    whenModal<QFileDialog>(this, [&](QFileDialog *dialog) {
        chosen = dialog->objectName() == u"dlgImportovat";
        // Typed into the name box, as the teacher would.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
        // QFileDialog::accept is protected, so it is called through QDialog, where it is public;
        // being virtual, the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
        // Set up while the file dialog is closing. The timer asks for the type FrmImportTried, so
        // it cannot act on the file dialog itself.
        whenModal<FrmImportTried>(this, [&](FrmImportTried *window) {
            shown = items(*window, "lstPrevezme");
            window->importLists();
        });
    });
    m_messages.clear(); // what the start said of the limit tables the folder's database lacks
    QTest::mouseClick(overview->findChild<QPushButton *>(u"cmdImportovatTriedy"_s), Qt::LeftButton);
    QVERIFY(chosen);
    QCOMPARE(shown, (QStringList{u"trieda 7.A: počet žiakov 2, z nich s hárkom 1 (nový zoznam)"_s,
                                 u"trieda 7.B: počet žiakov 2, z nich s hárkom 0 (nový zoznam)"_s}));
    QCOMPARE(ClassList::names(folder.path()), (QStringList{u"7.A"_s, u"7.B"_s}));
    QCOMPARE(m_messages.size(), 1); // the summary; no list was there to ask about
    // Only the lists are new in the program folder: no sheet file for the new pupils.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             (QStringList{u"morenda.ini"_s, u"morenda.mdb"_s, u"ľubica_čierna_7.txt"_s}));
}

void TestFrmImportTried::fromTheClassWindowToTheClassBook()
{
    // A spreadsheet's list of two classes opens as two class lists in the class window, one
    // pupil's marks are typed and saved, and the class's marks go to the clipboard.
    ProgramFolder folder;
    QVERIFY(folder.write(ClassFolder::tables()));
    const QString path = QDir(m_folder->path()).filePath(u"export.xlsx"_s);
    QVERIFY(writeFile(path, Workbooks::twoClasses()));
    MdlMain session(folder.path());
    QVERIFY(session.Main());
    QVERIFY(logIn(session));
    session.frmMain()->findChild<QAction *>(u"mnuHodnotenieTriedy"_s)->trigger();
    FrmHodnotenieTriedy *window = session.frmHodnotenieTriedy();
    QVERIFY(window && QTest::qWaitForWindowExposed(window));

    whenModal<QFileDialog>(this, [&](QFileDialog *dialog) {
        // fileNameEdit is the line edit of Qt's own file dialog; a native dialog has no such
        // child.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
        static_cast<QDialog *>(dialog)->accept();
        whenModal<FrmImportTried>(this, [](FrmImportTried *importWindow) { importWindow->importLists(); });
    });
    m_messages.clear();
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdImportovatTriedy"_s), Qt::LeftButton);
    QCOMPARE(ClassList::names(folder.path()), (QStringList{u"7.A"_s, u"7.B"_s}));
    const auto *classes = window->findChild<QComboBox *>(u"cmbTrieda"_s);
    QVERIFY(classes->findText(u"7.A"_s) >= 0 && classes->findText(u"7.B"_s) >= 0);
    // After the import the window shows the first of the new classes, with its two pupils as rows.
    QCOMPARE(window->className(), u"7.A"_s);
    QCOMPARE(window->table().rowCount(), 2);

    // Čierna gets every mark 1 and saves; Šťastný has none yet.
    QAbstractItemModel *model = window->findChild<QTableView *>(u"grdTrieda"_s)->model();
    using ClassGrading::Kind;
    for (const Kind kind : {Kind::GymMark, Kind::SportMark}) {
        // Marks go in through the model, as an editor would put them, and setData returns false
        // for a cell that takes no value.
        for (int i = 0; i < RowsPerArea; ++i)
            QVERIFY(model->setData(model->index(0, ClassGrading::columnOf(kind, i)), u"1"_s));
    }
    QVERIFY(model->setData(model->index(0, ClassGrading::columnOf(Kind::Theory)), u"1"_s));
    QVERIFY(model->setData(model->index(0, ClassGrading::columnOf(Kind::Kit)), u"0"_s));
    // Both pupils are in the table, but only the one with entries counts as saved.
    QCOMPARE(window->save().saved, 1);
    // The final mark is read from the table and not written as a literal, so this test does not
    // depend on how marks are worked out.
    const QString mark = window->table().text(0, ClassGrading::columnOf(Kind::FinalMark));
    QVERIFY(!mark.isEmpty());
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdKopirovatZnamky"_s), Qt::LeftButton);
    // One line for each pupil in table order. A pupil without a mark keeps the line with an empty
    // field after the tab, and the status text counts both.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Čierna Ľubica\t%1\nŠťastný Ďurko\t\n"_s.arg(mark));
    QCOMPARE(window->findChild<QStatusBar *>()->currentMessage(),
             u"Známky žiakov (2) sú v schránke: priezvisko a meno, tabulátor, známka."_s);
    // The saved pupil has the sheet file Save made; the other one none yet.
    QVERIFY(QFile::exists(QDir(folder.path()).filePath(u"ľubica_čierna_7.txt"_s)));
    QVERIFY(!QFile::exists(QDir(folder.path()).filePath(u"ďurko_šťastný_7.txt"_s)));
}

// QTEST_MAIN creates the application object that widgets, clipboard and timers need. The moc file
// is included because a class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestFrmImportTried)
#include "tst_frmimporttried.moc"
