#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../overview/classfolder.h"
#include "../shell/login.h"
#include "classgrading/frmhodnotenietriedy.h"
#include "classgrading/gradingtable.h"
#include "classlist/classlist.h"
#include "overview/frmprehlad.h"
#include "report/exportbuttons.h"
#include "sheetfile/readchoice.h"
#include "shell/mdlmain.h"
#include "texts/texttable.h"
#include "ui/messageboxes.h"

using namespace Qt::StringLiterals;
using ClassGrading::Kind;

namespace {

int col(Kind kind, int index = 0)
{
    return ClassGrading::columnOf(kind, index);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one pupil gets typed: five performances, five gymnastics and five games marks, theory, kit.
struct Typed
{
    QStringList performances;
    QString gym;
    QString sport;
    QString theory;
    QString kit;

    // The inputs as the 17 cells they are typed into, left to right.
    QStringList cells() const
    {
        QStringList all = performances;
        for (int i = 0; i < RowsPerArea; ++i)
            all << gym.at(i);
        for (int i = 0; i < RowsPerArea; ++i)
            all << sport.at(i);
        return all << theory << kit;
    }

    // The main window's sheet with the same header, choices and inputs.
    PupilSheet sheet(const QString &meno, const QString &priezvisko, const Rows<int> &atl) const
    {
        PupilSheet s;
        s.txtMeno = meno;
        s.txtPriezvisko = priezvisko;
        s.txtRocnik = u"7"_s;
        s.cmbAtl = atl;
        s.cmbGym = {0, 1, 2, 3, 4};
        s.cmbSport = {0, 1, 2, 3, 4};
        for (int i = 0; i < RowsPerArea; ++i) {
            s.txtAtl[i] = performances.value(i);
            s.cmbGymResult[i] = gym.at(i).digitValue() - 1;
            s.cmbSportResult[i] = sport.at(i).digitValue() - 1;
        }
        s.cmbTeoria = theory.toInt() - 1;
        s.cmbUbory = kit.toInt();
        return s;
    }
};

} // namespace

// The window "Hodnotenie triedy" as the teacher opens it from the main window, on a real folder
// and database, driven by keys.
class TestFrmHodnotenieTriedy final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gradeByKeysAlone();
    void moves_data();
    void moves();
    void editKeys();
    void headsByKeys();
    void pasteAndCopy();
    void athleticsFaultsInCells();
    void refusedRowsAndSummary();
    void rowTakenOut();
    void questionOnClosing_data();
    void questionOnClosing();
    void programEndAsks();
    void classLists();
    void formAndTableOnPaper();
    void accessibleCells();
    void openedFromOverview();
    void firstClassListOfAFolderWithoutPupils();

private:
    FrmHodnotenieTriedy *openGrading();
    GradingWindow::GradingView *view() const;
    QString cell(int row, int column) const;
    void go(int row, int column);
    void type(const QString &text);
    void press(QKeyCombination key);
    QString status() const;
    // Makes the window the one the keys go to, once the application says so too.
    static bool activate(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }
    // Whether a cell's editor has the keys.
    static bool editing() { return qobject_cast<GradingWindow::CellEditor *>(QApplication::focusWidget()); }
    QString path(const QString &name) const { return QDir(m_folder->path()).filePath(name); }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MdlMain> m_session;
    QList<Message> m_messages;
    MsgAnswer m_answer = MsgAnswer::Yes;
};

void TestFrmHodnotenieTriedy::init()
{
    using ClassFolder::record;
    m_messages.clear();
    m_answer = MsgAnswer::Yes;
    MessageBoxes::setTestHandler([this](const Message &message) {
        m_messages << message;
        const bool question = message.kind == MsgKind::Question || message.kind == MsgKind::QuestionWithCancel;
        return question ? m_answer : MsgAnswer::Ok;
    });
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->write(MdbWriter::withEveryLimitTable(ClassFolder::tables())));
    const QString f = m_folder->path();
    // Three pupils of year 7 who ran 60m last term, one of year 6.
    QVERIFY(ClassFolder::save(f, {record(u"ivan"_s, u"chovanec"_s, u"7"_s, u"11"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"eva"_s, u"čech"_s, u"7"_s, u"9"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"ján"_s, u"cibuľa"_s, u"7"_s, u"10"_s)}));
    QVERIFY(ClassFolder::save(f, {record(u"mária"_s, u"ďurčeková-nová"_s, u"6"_s, QString())}));
    m_session = std::make_unique<MdlMain>(f);
    QVERIFY(m_session->Main());
    QVERIFY(logIn(*m_session));
}

void TestFrmHodnotenieTriedy::cleanup()
{
    m_session.reset();
    m_folder.reset();
    MessageBoxes::setTestHandler({});
}

FrmHodnotenieTriedy *TestFrmHodnotenieTriedy::openGrading()
{
    m_session->frmMain()->findChild<QAction *>(u"mnuHodnotenieTriedy"_s)->trigger();
    FrmHodnotenieTriedy *window = m_session->frmHodnotenieTriedy();
    return window && activate(window) ? window : nullptr;
}

GradingWindow::GradingView *TestFrmHodnotenieTriedy::view() const
{
    return m_session->frmHodnotenieTriedy()->findChild<GradingWindow::GradingView *>(u"grdTrieda"_s);
}

QString TestFrmHodnotenieTriedy::cell(int row, int column) const
{
    return view()->model()->index(row, column).data().toString();
}

void TestFrmHodnotenieTriedy::go(int row, int column)
{
    // Back from a dialog, the window takes the keys again.
    QVERIFY(activate(m_session->frmHodnotenieTriedy()));
    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(row, column));
}

// Keys go where the teacher's would: to the control with the focus, an editor once one is open.
void TestFrmHodnotenieTriedy::type(const QString &text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(c), Qt::NoModifier);
    }
}

void TestFrmHodnotenieTriedy::press(QKeyCombination key)
{
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
}

QString TestFrmHodnotenieTriedy::status() const
{
    return m_session->frmHodnotenieTriedy()->findChild<QStatusBar *>(u"Stb"_s)->currentMessage();
}

void TestFrmHodnotenieTriedy::gradeByKeysAlone()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    QCOMPARE(window->className(), u"7. ročník – všetci žiaci"_s);
    // The folder's pupils of the year in the overview's order, the last term's discipline at the
    // heads, the inputs empty.
    QCOMPARE(view()->model()->rowCount(), 4);
    QCOMPARE((QStringList{cell(0, 1), cell(1, 1), cell(2, 1)}), (QStringList{u"Cibuľa"_s, u"Čech"_s, u"Chovanec"_s}));
    QCOMPARE(view()->model()->headerData(col(Kind::Performance, 4), Qt::Horizontal).toString(), u"60m"_s);
    QCOMPARE(view()->model()->headerData(col(Kind::GymMark, 1), Qt::Horizontal).toString(), u"Kotúľ vzad"_s);
    QCOMPARE(cell(0, col(Kind::Performance)), QString());
    QCOMPARE(view()->currentIndex(), view()->model()->index(0, col(Kind::Performance)));

    const QList<std::pair<QStringList, Typed>> pupils{
        {{u"Ján"_s, u"Cibuľa"_s}, {{u"9,1"_s, u"9.2"_s, u"9"_s, u"10"_s, u"9.5"_s}, u"11211"_s, u"22222"_s, u"1"_s, u"0"_s}},
        {{u"Eva"_s, u"Čech"_s}, {{u"10.2"_s, u"12"_s, u"5:53"_s, u"9"_s, u"9"_s}, u"12345"_s, u"33333"_s, u"5"_s, u"3"_s}},
        {{u"Ivan"_s, u"Chovanec"_s}, {{u"11"_s, u"11"_s, u"11"_s, u"11"_s, u"11"_s}, u"55555"_s, u"11111"_s, u"2"_s, u"1"_s}},
        {{u"Zuzana"_s, u"Horváthová"_s}, {{u"8,8"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s}, u"11111"_s, u"11111"_s, u"1"_s, u"2"_s}},
    };
    // The first column down, Enter after each pupil.
    for (int row = 0; row < 3; ++row) {
        type(pupils.at(row).second.performances.at(0));
        press(Qt::Key_Return);
    }
    QCOMPARE(view()->currentIndex().row(), 3);
    QCOMPARE(cell(1, col(Kind::AthleticsMark)), u"2"_s);
    // Then each pupil along the row: Tab passes over the computed cells, and from the kit on to
    // the next pupil's first performance.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Up);
    press(Qt::Key_Tab);
    for (int row = 0; row < 3; ++row) {
        const QStringList cells = pupils.at(row).second.cells().mid(1);
        for (const QString &value : cells) {
            type(value);
            press(Qt::Key_Tab);
        }
        QCOMPARE(view()->currentIndex().column(), row < 2 ? col(Kind::Performance) : col(Kind::Meno));
        if (row < 2)
            press(Qt::Key_Tab);
    }
    // A pupil the folder does not know yet, typed in on the last line.
    type(u"Zuzana"_s);
    press(Qt::Key_Tab);
    type(u"Horváthová"_s);
    press(Qt::Key_Tab);
    for (const QString &value : pupils.at(3).second.cells()) {
        type(value);
        press(Qt::Key_Tab);
    }
    QCOMPARE(view()->model()->rowCount(), 5);
    // Every area passed; none (the athletics error leaves its verdict empty); three; all five.
    QCOMPARE((QStringList{cell(0, col(Kind::FinalMark)), cell(1, col(Kind::FinalMark)),
                          cell(2, col(Kind::FinalMark)), cell(3, col(Kind::FinalMark))}),
             (QStringList{u"1"_s, u"5"_s, u"3"_s, u"1"_s}));
    QCOMPARE(cell(1, col(Kind::Verdict, 0)), QString());

    QMap<QString, QByteArray> before;
    for (const auto &[names, typed] : pupils) {
        const QString name = SheetFile::fileNameFor(names.at(0), names.at(1), u"7"_s);
        before.insert(name, fileBytes(path(name)));
    }
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.constFirst().text, 323);
    QCOMPARE(m_messages.constFirst().kind, MsgKind::Information);
    QVERIFY(m_messages.constFirst().detail.isEmpty());
    QCOMPARE(status(), u"Uložené záznamy: 4"_s);
    QVERIFY(!window->table().hasUnsavedRows());

    // Every record as the main window's Save writes it for the same inputs.
    FrmMain *main = m_session->frmMain();
    for (const auto &[names, typed] : pupils) {
        const QString name = SheetFile::fileNameFor(names.at(0), names.at(1), u"7"_s);
        const QByteArray fromTable = fileBytes(path(name)).mid(before.value(name).size());
        QVERIFY2(!fromTable.isEmpty(), qPrintable(name));
        main->showSheet(typed.sheet(names.at(0), names.at(1), {0, 0, 0, 0, 0}));
        QTest::mouseClick(main->findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
        const QByteArray fromMainWindow = fileBytes(path(name)).mid(before.value(name).size() + fromTable.size());
        QCOMPARE(fromTable, fromMainWindow);
    }
}

void TestFrmHodnotenieTriedy::moves_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key"); // a QKeyCombination
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");
    const int perf0 = col(Kind::Performance);
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { return QKeyCombination(m, k).toCombined(); };
    QTest::newRow("Enter down") << 0 << perf0 << key(Qt::Key_Return) << 1 << perf0;
    QTest::newRow("Enter of the keypad down") << 0 << perf0 << key(Qt::Key_Enter, Qt::KeypadModifier) << 1 << perf0;
    QTest::newRow("Shift+Enter up") << 1 << perf0 << key(Qt::Key_Return, Qt::ShiftModifier) << 0 << perf0;
    QTest::newRow("Enter at the last pupil to the new line") << 2 << perf0 << key(Qt::Key_Return) << 3 << perf0;
    QTest::newRow("Enter on the new line stays") << 3 << perf0 << key(Qt::Key_Return) << 3 << perf0;
    QTest::newRow("Tab over the computed mark") << 0 << perf0 << key(Qt::Key_Tab) << 0 << col(Kind::Performance, 1);
    QTest::newRow("Tab from athletics to gymnastics") << 0 << col(Kind::Performance, 4) << key(Qt::Key_Tab) << 0
                                                      << col(Kind::GymMark);
    QTest::newRow("Shift+Tab over the computed mark") << 0 << col(Kind::Performance, 1) << key(Qt::Key_Backtab) << 0
                                                      << perf0;
    QTest::newRow("Tab from a computed cell") << 0 << col(Kind::Verdict, 2) << key(Qt::Key_Tab) << 1 << perf0;
    QTest::newRow("Tab from the kit to the next pupil") << 0 << col(Kind::Kit) << key(Qt::Key_Tab) << 1 << perf0;
    QTest::newRow("Shift+Tab to the pupil above's kit") << 1 << perf0 << key(Qt::Key_Backtab) << 0 << col(Kind::Kit);
    QTest::newRow("Tab from the last pupil to the new name") << 2 << col(Kind::Kit) << key(Qt::Key_Tab) << 3 << 0;
    QTest::newRow("Tab on the new line to the surname") << 3 << 0 << key(Qt::Key_Tab) << 3 << 1;
    QTest::newRow("arrow right onto the computed mark") << 0 << perf0 << key(Qt::Key_Right) << 0
                                                        << col(Kind::AthleticsMark);
    QTest::newRow("arrow down") << 0 << col(Kind::GymMark) << key(Qt::Key_Down) << 1 << col(Kind::GymMark);
    QTest::newRow("arrow left onto a pupil's name") << 1 << perf0 << key(Qt::Key_Left) << 1 << 1;
}

void TestFrmHodnotenieTriedy::moves()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    QVERIFY(openGrading());
    go(row, column);
    press(QKeyCombination::fromCombined(key));
    QCOMPARE(view()->currentIndex(), view()->model()->index(toRow, toColumn));
    // The same from an editor that typing opened, where the cell takes input: the value goes in
    // and no editor stays open.
    if (view()->model()->index(row, column).flags() & Qt::ItemIsEditable) {
        const bool name = column < col(Kind::Performance);
        go(row, column);
        type(name ? u"Nový"_s : u"1"_s);
        QVERIFY(editing());
        press(QKeyCombination::fromCombined(key));
        QVERIFY(!editing());
        QCOMPARE(cell(row, column), name ? u"Nový"_s : u"1"_s);
        QCOMPARE(view()->currentIndex(), view()->model()->index(toRow, toColumn));
    }
}

void TestFrmHodnotenieTriedy::editKeys()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    const int perf0 = col(Kind::Performance);
    const int mark0 = col(Kind::AthleticsMark);
    go(0, perf0);
    type(u"9"_s);
    press(Qt::Key_Return);
    QCOMPARE(cell(0, mark0), u"1"_s);

    // Typing replaces the cell, and every keystroke shows its mark at once; Esc restores the
    // cell and its mark as they were before the edit.
    go(0, perf0);
    type(u"1"_s);
    QCOMPARE(cell(0, mark0), u"1"_s);
    type(u"2"_s);
    QCOMPARE(cell(0, perf0), u"12"_s);
    QCOMPARE(cell(0, mark0), u"3"_s);
    press(Qt::Key_Escape);
    QVERIFY(!editing());
    QCOMPARE(cell(0, perf0), u"9"_s);
    QCOMPARE(cell(0, mark0), u"1"_s);
    QVERIFY(window->isVisible()); // Esc closes nothing

    // F2 edits in place, after what the cell holds.
    press(Qt::Key_F2);
    type(u",9"_s);
    press(Qt::Key_Return);
    QCOMPARE(cell(0, perf0), u"9,9"_s);
    QCOMPARE(cell(0, mark0), u"2"_s);

    // Delete empties the cells chosen; a row with nothing in it is graded no more.
    go(0, perf0);
    press(Qt::Key_Delete);
    QCOMPARE(cell(0, perf0), QString());
    QCOMPARE(cell(0, mark0), QString());
    QCOMPARE(cell(0, col(Kind::FinalMark)), QString());

    // What a mark cell does not take never starts an edit, and the status line says what it takes.
    const int gym = col(Kind::GymMark, 2);
    for (const auto &[column, typed, said] : {std::tuple{gym, u"6"_s, 327}, {gym, u"0"_s, 327}, {gym, u"x"_s, 327},
                                              {col(Kind::Theory), u"9"_s, 327}, {col(Kind::Kit), u"4"_s, 328},
                                              {mark0, u"1"_s, 339}, {col(Kind::FinalMark), u"a"_s, 339}}) {
        go(1, column);
        type(typed);
        QVERIFY2(!editing(), qPrintable(typed));
        QCOMPARE(cell(1, column), QString());
        QCOMPARE(status(), LoadText(said));
    }
    // In an open mark editor, a second digit is refused as well.
    go(1, gym);
    type(u"2"_s);
    type(u"3"_s);
    press(Qt::Key_Return);
    QCOMPARE(cell(1, gym), u"2"_s);
    go(1, col(Kind::Kit));
    type(u"3"_s);
    press(Qt::Key_Return);
    QCOMPARE(cell(1, col(Kind::Kit)), u"3 a viac"_s);
    QVERIFY(m_messages.isEmpty());
}

void TestFrmHodnotenieTriedy::headsByKeys()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    const QAbstractItemModel *model = view()->model();
    go(0, col(Kind::Performance, 1));
    type(u"9"_s);
    press(Qt::Key_Return);
    QCOMPARE(cell(0, col(Kind::AthleticsMark, 1)), u"1"_s);
    // Alt+Down on a mark of the column, or F4: the list of the column's head, its entry chosen.
    const auto choose = [this](QKeyCombination opening, const QList<Qt::Key> &keys) {
        press(opening);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (const Qt::Key key : keys)
            QTest::keyClick(menu, key);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    };
    go(1, col(Kind::AthleticsMark, 1));
    choose(QKeyCombination(Qt::AltModifier, Qt::Key_Down), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(model->headerData(col(Kind::Performance, 1), Qt::Horizontal).toString(), u"1000m"_s);
    QCOMPARE(window->table().record(0).cmbAtl[1], 2);
    QCOMPARE(cell(0, col(Kind::AthleticsMark, 1)), u"0"_s); // no 1000m in this limit table
    QVERIFY(window->table().needsSave(0));
    // Esc leaves the head as it was; so does a column without one.
    go(0, col(Kind::GymMark, 3));
    choose(QKeyCombination(Qt::NoModifier, Qt::Key_F4), {Qt::Key_Down, Qt::Key_Escape});
    QCOMPARE(model->headerData(col(Kind::GymMark, 3), Qt::Horizontal).toString(), u"Stojka na hlave"_s);
    go(0, col(Kind::Theory));
    press(Qt::Key_F4);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(view()->currentIndex(), model->index(0, col(Kind::Theory)));
}

void TestFrmHodnotenieTriedy::pasteAndCopy()
{
    QVERIFY(openGrading());
    // Two pupils' 60m and 100m as a spreadsheet copies them: the marks beside them are passed over.
    QGuiApplication::clipboard()->setText(u"9,1\t10.2\r\n11\t7\r\n"_s);
    go(1, col(Kind::Performance, 1));
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_V));
    QCOMPARE(cell(1, col(Kind::Performance, 1)), u"9,1"_s);
    QCOMPARE(cell(1, col(Kind::Performance, 2)), u"10.2"_s);
    QCOMPARE(cell(2, col(Kind::Performance, 1)), u"11"_s);
    QCOMPARE(cell(2, col(Kind::Performance, 2)), u"7"_s);
    QCOMPARE(cell(2, col(Kind::AthleticsMark, 1)), u"3"_s);
    QCOMPARE(status(), u"Vložené hodnoty: 4, nevložené: 0."_s);

    // A class's names and first results pasted on the new line: a pupil for every line.
    QGuiApplication::clipboard()->setText(u"Zuzana\tHorváthová\t9\nPeter\tHudák\t12\t\t8\n"_s);
    go(3, col(Kind::Meno));
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_V));
    QCOMPARE(view()->model()->rowCount(), 6);
    QCOMPARE(cell(4, col(Kind::Priezvisko)), u"Hudák"_s);
    QCOMPARE(cell(4, col(Kind::Performance, 2)), u"8"_s);
    QCOMPARE(status(), u"Vložené hodnoty: 8, nevložené: 0."_s);

    // Ctrl+C copies the chosen cells, computed ones too, as a spreadsheet pastes them.
    const QAbstractItemModel *model = view()->model();
    view()->selectionModel()->select(QItemSelection(model->index(1, col(Kind::Performance, 1)),
                                                    model->index(2, col(Kind::AthleticsMark, 1))),
                                     QItemSelectionModel::ClearAndSelect);
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_C));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"9,1\t1\n11\t3\n"_s);
}

void TestFrmHodnotenieTriedy::athleticsFaultsInCells()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    const auto *problems = window->findChild<QLabel *>(u"lblChyby"_s);
    QVERIFY(problems->isHidden());
    go(0, col(Kind::Performance, 1));
    type(u"5:53"_s);
    press(Qt::Key_Return);
    // Between 9.5 and 9.6 of the limit table: no limit row.
    go(1, col(Kind::Performance, 0));
    type(u"9.55"_s);
    press(Qt::Key_Return);
    QVERIFY(m_messages.isEmpty()); // no message box for either

    const QModelIndex wrong = view()->model()->index(0, col(Kind::Performance, 1));
    QCOMPARE(wrong.data(Qt::ToolTipRole).toString(), LoadText(196));
    QCOMPARE(wrong.data(Qt::AccessibleDescriptionRole).toString(), LoadText(196));
    QVERIFY(wrong.data(Qt::BackgroundRole).isValid());
    QVERIFY(!problems->isHidden());
    QCOMPARE(problems->text(), u"Ján Cibuľa, Atletika, výkon 2 (60m): "_s + LoadText(196));

    const QModelIndex gap = view()->model()->index(1, col(Kind::AthleticsMark, 0));
    QCOMPARE(gap.data().toString(), u"0"_s);
    QCOMPARE(gap.data(Qt::ToolTipRole).toString(), LoadText(326));
    QVERIFY(gap.data(Qt::BackgroundRole) == wrong.data(Qt::BackgroundRole));

    go(0, col(Kind::Performance, 1));
    type(u"9"_s);
    QVERIFY(problems->isHidden());
}

void TestFrmHodnotenieTriedy::refusedRowsAndSummary()
{
    using ClassFolder::record;
    // Two pupils sharing a file, and a folder in the place of a pupil's file.
    QVERIFY(ClassFolder::save(m_folder->path(), {record(u"a"_s, u"b_c"_s, u"7"_s, u"11"_s),
                                                 record(u"a_b"_s, u"c"_s, u"7"_s, u"9"_s)}));
    QVERIFY(QDir(m_folder->path()).mkdir(u"oto_zeman_7.txt"_s));
    const QByteArray sharedBefore = fileBytes(path(u"a_b_c_7.txt"_s));
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    QCOMPARE((QStringList{cell(0, 0), cell(1, 0), cell(2, 0)}), (QStringList{u"A"_s, u"A_b"_s, u"Ján"_s}));
    go(5, col(Kind::Meno));
    type(u"Oto"_s);
    press(Qt::Key_Tab);
    type(u"Zeman"_s);
    press(Qt::Key_Return);
    for (int row : {0, 1, 2, 5}) {
        go(row, col(Kind::Theory));
        type(u"1"_s);
        press(Qt::Key_Return);
    }
    QCOMPARE(view()->model()->headerData(5, Qt::Vertical).toString(), u"6* Oto Zeman"_s);

    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdUlozit"_s), Qt::LeftButton);
    // One message for the whole Save: how many were saved and every row refused, with its reason.
    QCOMPARE(m_messages.size(), 1);
    const Message summary = m_messages.constFirst();
    QCOMPARE(summary.text, 323);
    QCOMPARE(summary.kind, MsgKind::Error);
    QCOMPARE(summary.detail, u"Neuložené riadky:\nA_b C: %1\nOto Zeman: %2"_s.arg(LoadText(221), LoadText(215)));
    QCOMPARE(status(), u"Uložené záznamy: 2"_s);
    // The refused rows stay marked and unsaved; only the others were written.
    for (int row : {1, 5}) {
        QVERIFY(window->table().needsSave(row));
        QVERIFY(view()->model()->headerData(row, Qt::Vertical).toString().startsWith(QString::number(row + 1) + u'*'));
        QCOMPARE(view()->model()->index(row, 0).data(Qt::ToolTipRole).toString(),
                 LoadText(row == 1 ? 221 : 215));
    }
    QVERIFY(!window->table().needsSave(0));
    const QByteArray shared = fileBytes(path(u"a_b_c_7.txt"_s));
    QVERIFY(shared.startsWith(sharedBefore));
    QCOMPARE(shared.mid(sharedBefore.size()), SheetFile::encodeRecord(window->table().record(0)).bytes);
    QVERIFY(QFileInfo(path(u"oto_zeman_7.txt"_s)).isDir());
    QVERIFY(QDir(path(u"oto_zeman_7.txt"_s)).isEmpty());
}

void TestFrmHodnotenieTriedy::rowTakenOut()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    const QByteArray before = fileBytes(path(u"eva_čech_7.txt"_s));
    auto *remove = window->findChild<QPushButton *>(u"cmdOdobrat"_s);
    // A row with nothing typed goes at once; one with unsaved values only when the teacher says so.
    go(0, col(Kind::Theory));
    remove->click();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(cell(0, col(Kind::Meno)), u"Eva"_s);
    type(u"1"_s);
    press(Qt::Key_Return);
    go(0, col(Kind::Theory));
    m_answer = MsgAnswer::No;
    remove->click();
    QCOMPARE(m_messages.constFirst().text, 330);
    QCOMPARE(cell(0, col(Kind::Meno)), u"Eva"_s);
    m_answer = MsgAnswer::Yes;
    remove->click();
    QCOMPARE(cell(0, col(Kind::Meno)), u"Ivan"_s);
    QCOMPARE(view()->model()->rowCount(), 2);
    QCOMPARE(view()->currentIndex(), view()->model()->index(0, col(Kind::Theory)));
    // The pupil's file is as it was, and the pupil is there again when the class is opened anew.
    QCOMPARE(fileBytes(path(u"eva_čech_7.txt"_s)), before);
    QVERIFY(window->openYear(u"7"_s));
    QCOMPARE(view()->model()->rowCount(), 4);
}

void TestFrmHodnotenieTriedy::questionOnClosing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("Áno saves and closes") << int(MsgAnswer::Yes) << true << true;
    QTest::newRow("Nie closes without saving") << int(MsgAnswer::No) << true << false;
    QTest::newRow("Zrušiť keeps the window") << int(MsgAnswer::Cancel) << false << false;
}

void TestFrmHodnotenieTriedy::questionOnClosing()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    // Nothing unsaved: no question.
    QVERIFY(window->close());
    QVERIFY(m_messages.isEmpty());
    QTRY_VERIFY(!m_session->frmHodnotenieTriedy());

    window = openGrading();
    QVERIFY(window);
    const QByteArray before = fileBytes(path(u"eva_čech_7.txt"_s));
    go(1, col(Kind::Theory));
    type(u"2"_s);
    press(Qt::Key_Return);
    m_answer = MsgAnswer(answer);
    QCOMPARE(window->close(), closed);
    QCOMPARE(m_messages.constFirst().text, 325);
    QCOMPARE(m_messages.constFirst().kind, MsgKind::QuestionWithCancel);
    QCOMPARE(fileBytes(path(u"eva_čech_7.txt"_s)).size() > before.size(), written);
    if (!closed)
        QVERIFY(window->isVisible() && window->table().hasUnsavedRows());
}

void TestFrmHodnotenieTriedy::programEndAsks()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    const QByteArray before = fileBytes(path(u"eva_čech_7.txt"_s));
    go(1, col(Kind::Kit));
    type(u"0"_s);
    press(Qt::Key_Return);
    // The program ends whatever the answer: the question has no Zrušiť.
    m_session->frmMain()->close();
    QCOMPARE(m_messages.constFirst().text, 325);
    QCOMPARE(m_messages.constFirst().kind, MsgKind::Question);
    QVERIFY(fileBytes(path(u"eva_čech_7.txt"_s)).size() > before.size());
}

void TestFrmHodnotenieTriedy::classLists()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    auto *choice = window->findChild<QComboBox *>(u"cmbTrieda"_s);
    const auto choose = [choice](const QString &text) {
        const int index = choice->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        choice->setCurrentIndex(index);
        emit choice->activated(index);
    };

    // The rows as a class list, its name as the school writes it, through the button's dialog.
    QTimer::singleShot(0, window, [] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), LoadText(318));
        dialog->setTextValue(u"7a"_s);
        dialog->accept();
    });
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdUlozitTriedu"_s), Qt::LeftButton);
    const ClassList::List written{u"7.A"_s,
                                  {{u"Ján"_s, u"Cibuľa"_s, u"7"_s}, {u"Eva"_s, u"Čech"_s, u"7"_s},
                                   {u"Ivan"_s, u"Chovanec"_s, u"7"_s}}};
    QCOMPARE(fileBytes(path(u"triedy/7.A.csv"_s)), ClassList::toCsv(written));
    QCOMPARE(choice->currentText(), u"7.A"_s);
    QCOMPARE(window->windowTitle(), u"Hodnotenie triedy – 7.A"_s);
    QVERIFY(m_messages.isEmpty());
    // A name of another year, or one that names no file, is refused.
    QVERIFY(!window->saveAsClassList(u"8.B"_s));
    QVERIFY(!window->saveAsClassList(u"../7.A"_s));
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.at(0).text, 322);
    QCOMPARE(m_messages.at(1).text, 321);
    QVERIFY(!QFile::exists(path(u"triedy/8.B.csv"_s)));
    // Replacing a list is asked first.
    m_messages.clear();
    m_answer = MsgAnswer::No;
    QVERIFY(!window->saveAsClassList(u"7.A"_s));
    QCOMPARE(m_messages.constFirst().text, 319);

    // A list read back: its pupils in its order, a pupil without a sheet file among them.
    const ClassList::List reordered{u"7.B"_s, {{u"Zuzana"_s, u"Horváthová"_s, u"7"_s}, {u"Eva"_s, u"Čech"_s, u"7"_s}}};
    QVERIFY(ClassList::write(m_folder->path(), reordered));
    QVERIFY(ClassFolder::writeFile(path(u"triedy/7.C.csv"_s), "\xEF\xBB\xBFMeno;Priezvisko\r\nEva;Čech\r\n"));
    // The open dialog and the overview list the folder's own files: triedy/ is never one of them.
    QVERIFY(!SheetFile::listedFileNames(m_folder->path()).contains(u"triedy"_s, Qt::CaseInsensitive));
    const std::optional<Overview::ClassOverview> overview = Overview::readClass(m_folder->path(), {});
    QVERIFY(overview);
    for (const Overview::FileProblem &problem : overview->problems)
        QVERIFY2(!problem.fileName.contains(u"triedy"_s), qPrintable(problem.fileName));

    window->openYear(u"7"_s); // the choice is read anew
    m_messages.clear();
    choose(u"7.B"_s);
    QCOMPARE(window->className(), u"7.B"_s);
    QCOMPARE(view()->model()->rowCount(), 3);
    QCOMPARE(cell(0, col(Kind::Priezvisko)), u"Horváthová"_s);
    QCOMPARE(view()->model()->headerData(col(Kind::Performance, 2), Qt::Horizontal).toString(), u"60m"_s);

    // A damaged list is named with its fault, and the table stays as it was.
    go(1, col(Kind::Theory));
    type(u"1"_s);
    press(Qt::Key_Return);
    choose(u"7.C"_s);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.constFirst().text, 334);
    QCOMPARE(m_messages.constFirst().detail, u"triedy/7.C.csv, riadok 1: "_s + LoadText(305));
    QCOMPARE(window->className(), u"7.B"_s);
    QCOMPARE(choice->currentText(), u"7.B"_s);
    // Another class while rows are unsaved: asked, and Zrušiť keeps what is shown.
    m_messages.clear();
    m_answer = MsgAnswer::Cancel;
    choose(LoadText(313).arg(6));
    QCOMPARE(m_messages.constFirst().text, 325);
    QCOMPARE(window->className(), u"7.B"_s);
    QCOMPARE(choice->currentText(), u"7.B"_s);
    m_answer = MsgAnswer::No;
    choose(LoadText(313).arg(6));
    QCOMPARE(cell(0, col(Kind::Meno)), u"Mária"_s);
}

void TestFrmHodnotenieTriedy::formAndTableOnPaper()
{
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    go(0, col(Kind::Performance));
    type(u"9,1"_s);
    press(Qt::Key_Return);
    QTemporaryDir out;
    for (const auto &[buttons, file] : {std::pair{"formButtons", "harok.pdf"}, std::pair{"exportButtons", "trieda.pdf"}}) {
        auto *exporter = window->findChild<ExportButtons *>(QString::fromLatin1(buttons));
        QVERIFY(exporter);
        QVERIFY(exporter->exportPdf(out.filePath(QString::fromLatin1(file))));
    }
    const QStringList form = ClassFolder::pdfPages(out.filePath(u"harok.pdf"_s));
    QCOMPARE(form.size(), 1);
    const QString page = form.constFirst();
    for (const QString &expected : {u"Hárok na zápis výsledkov"_s, u"7. ročník – všetci žiaci"_s, u"Cibuľa"_s,
                                    u"Chovanec"_s, u"Kotúľ"_s, u"Teória"_s, u"60m"_s})
        QVERIFY2(page.contains(expected), qPrintable(expected));
    // Empty cells for writing in: no result of the table, no computed column.
    QVERIFY(!page.contains(u"9,1"_s));
    QVERIFY(!page.contains(u"Výsledná"_s));
    QVERIFY(page.contains(QRegularExpression(u"1\\s*/\\s*1\\s*$"_s)));

    const QString table = ClassFolder::pdfPages(out.filePath(u"trieda.pdf"_s)).join(QString());
    for (const QString &expected : {u"Hodnotenie triedy"_s, u"9,1 (1)"_s, u"Výsledná"_s, u"Čech"_s})
        QVERIFY2(table.contains(expected), qPrintable(expected));
}

void TestFrmHodnotenieTriedy::accessibleCells()
{
    QVERIFY(openGrading());
    go(0, col(Kind::Performance));
    for (const QString &value : {u"9"_s, u"9"_s, u"9"_s, u"9"_s}) {
        type(value);
        press(Qt::Key_Tab);
    }
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view());
    QVERIFY(table && table->tableInterface());
    const auto name = [table](int row, int column) {
        return table->tableInterface()->cellAt(row, column)->text(QAccessible::Name);
    };
    QCOMPARE(name(0, col(Kind::Performance)), u"Ján Cibuľa, Atletika, výkon 1 (60m): 9"_s);
    QCOMPARE(name(0, col(Kind::AthleticsMark)), u"Ján Cibuľa, Atletika, známka 1 (60m): 1"_s);
    QCOMPARE(name(0, col(Kind::Performance, 4)), u"Ján Cibuľa, Atletika, výkon 5 (60m): prázdne"_s);
    QCOMPARE(name(0, col(Kind::GymMark, 1)), u"Ján Cibuľa, Gymnastika, známka 2 (Kotúľ vzad): prázdne"_s);
    QCOMPARE(name(0, col(Kind::Verdict, 0)), u"Ján Cibuľa, Atletika: splnené"_s);
    QCOMPARE(name(0, col(Kind::Verdict, 1)), u"Ján Cibuľa, Gymnastika: nesplnené"_s);
    QCOMPARE(name(0, col(Kind::FinalMark)), u"Ján Cibuľa, Výsledná známka: 5"_s);
    QCOMPARE(name(3, col(Kind::Meno)), u"Nový žiak: napíšte meno a priezvisko, Meno: prázdne"_s);
}

void TestFrmHodnotenieTriedy::openedFromOverview()
{
    m_session->frmMain()->findChild<QAction *>(u"mnuPrehladTriedy"_s)->trigger();
    FrmPrehlad *overview = m_session->frmPrehlad();
    QVERIFY(overview && QTest::qWaitForWindowExposed(overview));
    auto *year = overview->findChild<QComboBox *>(u"cmbRocnik"_s);
    year->setCurrentIndex(year->findData(u"6"_s));
    QVERIFY(activate(overview));
    auto *button = overview->findChild<QPushButton *>(u"cmdHodnotenieTriedy"_s);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    FrmHodnotenieTriedy *window = m_session->frmHodnotenieTriedy();
    QVERIFY(window && activate(window));
    QCOMPARE(window->className(), u"6. ročník – všetci žiaci"_s);
    QCOMPARE(view()->model()->rowCount(), 2);
    QCOMPARE(cell(0, col(Kind::Priezvisko)), u"Ďurčeková-Nová"_s);

    // Graded and saved, the overview in sight shows her new final mark at once.
    const QAbstractItemModel *lines = overview->findChild<QTableView *>(u"grdPrehlad"_s)->model();
    QCOMPARE(lines->index(0, 8).data().toString(), u"2"_s);
    go(0, col(Kind::Theory));
    type(u"5"_s);
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    QCOMPARE(m_messages.constFirst().text, 323);
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->index(0, 8).data().toString(), u"5"_s);
}

void TestFrmHodnotenieTriedy::firstClassListOfAFolderWithoutPupils()
{
    // As the demo folder starts: no sheet file yet, a class list.
    for (const QString &name : QDir(m_folder->path()).entryList({u"*.txt"_s}, QDir::Files))
        QVERIFY(QFile::remove(path(name)));
    const ClassList::List list{u"8.B"_s, {{u"Zuzana"_s, u"Horváthová"_s, u"8"_s}}};
    QVERIFY(ClassList::write(m_folder->path(), list));
    FrmHodnotenieTriedy *window = openGrading();
    QVERIFY(window);
    QCOMPARE(window->className(), u"8.B"_s);
    QCOMPARE(cell(0, col(Kind::Priezvisko)), u"Horváthová"_s);
    QCOMPARE(window->table().rocnik(), u"8"_s);
}

QTEST_MAIN(TestFrmHodnotenieTriedy)
#include "tst_frmhodnotenietriedy.moc"
