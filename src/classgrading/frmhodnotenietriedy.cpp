/*
 * Runs the window in which a class is graded in one table: it opens a whole year or a named class
 * list, and saves, prints, exports and copies what the table holds. The rows live in the model's
 * table, which the window reads through table() and changes through the model. Both ways of
 * opening end in showTable(), which swaps the table and brings the class choice, title, column
 * widths and cursor in line with it. Before a table is replaced or the window closes,
 * settleUnsavedRows() has to agree; a false result leaves the present table in place.
 */
#include "classgrading/frmhodnotenietriedy.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "classgrading/gradingtable.h"
#include "classimport/frmimporttried.h"
#include "report/exportbuttons.h"
#include "schoolinfo/schoolinfo.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/accessiblecontrols.h"
#include "ui/messageboxes.h"
#include "ui/windowplacement.h"

using namespace Qt::StringLiterals;

namespace {

using ClassGrading::Kind;

// An entry of the class choice carries its value under one of these two roles only, so an empty
// ListRole tells chooseClass() that a year was picked. Positions in the list would not do, as the
// separator takes one too.
constexpr int YearRole = Qt::UserRole + 1;
constexpr int ListRole = Qt::UserRole + 2;
// Lines of the status line's list of faults; the rest are counted.
constexpr int ShownProblems = 3;

// Takes the caption by value, so the ampersands are removed from a copy. The result suits places
// that give no meaning to an access key, such as a window title or an accessible name.
QString withoutAccessKey(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

// The export callbacks capture the window and run when an export is made, so they take the table,
// class name and date of that moment. m_export and m_form differ in the document they draw and in
// their file name; their CSV is the same.
FrmHodnotenieTriedy::FrmHodnotenieTriedy(const QString &programFolder, const Evaluation::MarkLookup &lookup,
                                         const ClassGrading::Saver &saver, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_programFolder(programFolder)
    , m_lookup(lookup)
    , m_saver(saver)
    , m_model(new GradingWindow::GradingModel(this))
    , m_grdTrieda(new GradingWindow::GradingView(this))
    , m_cmbTrieda(new QComboBox(this))
    , m_lblChyby(new QLabel(this))
    , m_stb(new QStatusBar(this))
    , m_commands(new QHBoxLayout)
    , m_export(new ExportButtons(this, {[this] { return GradingPdf::tableCsv(table()); },
                                        [this] { return GradingPdf::tablePdf(content()); },
                                        [this](QPagedPaintDevice &device) {
                                            return GradingPdf::printTable(device, content());
                                        },
                                        [this] { return GradingPdf::tableFileStem(className()); }}))
    , m_form(new ExportButtons(this, {[this] { return GradingPdf::tableCsv(table()); },
                                      [this] { return GradingPdf::formPdf(content()); },
                                      [this](QPagedPaintDevice &device) {
                                          return GradingPdf::printForm(device, content());
                                      },
                                      [this] { return GradingPdf::formFileStem(className()); }}))
{
    setObjectName(u"FrmHodnotenieTriedy"_s);
    setWindowTitle(LoadText(TextNo::GradingCaption));
    m_grdTrieda->setObjectName(u"grdTrieda"_s);
    m_cmbTrieda->setObjectName(u"cmbTrieda"_s);
    m_lblChyby->setObjectName(u"lblChyby"_s);
    m_lblChyby->setWordWrap(true);
    m_lblChyby->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblChyby->setStyleSheet(u"color: #a00000"_s);
    // Stays hidden until cellsChanged() has a fault to list.
    m_lblChyby->hide();
    m_stb->setObjectName(u"Stb"_s);
    m_stb->setSizeGripEnabled(false);
    m_form->setObjectName(u"formButtons"_s);
    m_export->setFolder(programFolder);
    m_form->setFolder(programFolder);

    auto *lblTrieda = new QLabel(LoadText(TextNo::GradingClass), this);
    lblTrieda->setBuddy(m_cmbTrieda);
    AccessibleControls::labelList(*m_cmbTrieda, withoutColon(withoutAccessKey(LoadText(TextNo::GradingClass))));
    const auto button = [this](int text, const QString &name) {
        auto *pushButton = new QPushButton(LoadText(text), this);
        pushButton->setObjectName(name);
        return pushButton;
    };
    QPushButton *cmdOdobrat = button(TextNo::GradingRemoveRow, u"cmdOdobrat"_s);
    QPushButton *cmdUlozitTriedu = button(TextNo::GradingSaveAsList, u"cmdUlozitTriedu"_s);
    QPushButton *cmdUlozit = button(150, u"cmdUlozit"_s); // "&Uložiť", as the main window's menu
    QPushButton *cmdTlacitHarok = button(TextNo::GradingPrintForm, u"cmdTlacitHarok"_s);
    // m_form puts no buttons into the layout, unlike m_export below. This menu is the way to it,
    // with its PDF and printer slots connected directly.
    auto *mnuHarok = new QMenu(cmdTlacitHarok);
    mnuHarok->setObjectName(u"mnuHarok"_s);
    connect(mnuHarok->addAction(LoadText(TextNo::OverviewSavePdf)), &QAction::triggered, m_form,
            &ExportButtons::choosePdfFile);
    connect(mnuHarok->addAction(LoadText(TextNo::OverviewPrint)), &QAction::triggered, m_form,
            &ExportButtons::choosePrinter);
    cmdTlacitHarok->setMenu(mnuHarok);

    auto *top = new QHBoxLayout;
    top->addWidget(lblTrieda);
    top->addWidget(m_cmbTrieda);
    top->addStretch();
    top->addWidget(cmdOdobrat);
    top->addWidget(cmdUlozitTriedu);
    top->addWidget(cmdUlozit);
    QPushButton *cmdImportovatTriedy = button(TextNo::ImportButton, u"cmdImportovatTriedy"_s);
    QPushButton *cmdKopirovatZnamky = button(TextNo::CopyMarks, u"cmdKopirovatZnamky"_s);
    m_commands->addWidget(cmdTlacitHarok);
    m_export->addButtons(m_commands);
    m_commands->addStretch();
    m_commands->addWidget(cmdImportovatTriedy);
    m_commands->addWidget(cmdKopirovatZnamky);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grdTrieda, 1);
    layout->addWidget(m_lblChyby);
    layout->addLayout(m_commands);
    layout->addWidget(m_stb);

    m_grdTrieda->setModel(m_model);
    const QFontMetrics metrics = m_grdTrieda->fontMetrics();
    m_grdTrieda->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);
    m_grdTrieda->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The longer heads on three lines.
    m_grdTrieda->horizontalHeader()->setFixedHeight(metrics.height() * 3 + 10);
    m_grdTrieda->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grdTrieda->setIconSize(QSize(metrics.height() + 2, metrics.height() + 2));
    m_grdTrieda->setCornerButtonEnabled(false);
    resize(1240, 700);
    WindowPlacement::placeOnFirstShow(*this);

    // From the choice of class straight into its table.
    setTabOrder(m_cmbTrieda, m_grdTrieda);

    // activated comes from the user's choice only, not from setCurrentIndex(), so showing the open
    // class in the box does not open it again.
    connect(m_cmbTrieda, &QComboBox::activated, this, &FrmHodnotenieTriedy::chooseClass);
    connect(m_grdTrieda, &GradingWindow::GradingView::headChoiceRequested, this, &FrmHodnotenieTriedy::chooseHead);
    connect(m_grdTrieda, &GradingWindow::GradingView::keyRefused, this, [this](int text) { say(LoadText(text)); });
    connect(m_grdTrieda, &GradingWindow::GradingView::pasted, this, [this](const ClassGrading::PasteResult &result) {
        say(LoadText(TextNo::GradingPasted).arg(result.pasted).arg(result.refused));
    });
    connect(m_model, &GradingWindow::GradingModel::cellsChanged, this, &FrmHodnotenieTriedy::cellsChanged);
    // A head chosen anew may need another width.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation != Qt::Horizontal)
            return;
        // Every column with a choice at its head is measured again, whichever of them changed; the
        // section range of the signal is not used.
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (ClassGrading::hasHead(ClassGrading::columns().at(c).kind))
                sizeColumn(c);
        }
    });
    connect(cmdUlozit, &QPushButton::clicked, this, &FrmHodnotenieTriedy::save);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &FrmHodnotenieTriedy::save);
    connect(cmdOdobrat, &QPushButton::clicked, this, &FrmHodnotenieTriedy::removeCurrentRow);
    connect(cmdUlozitTriedu, &QPushButton::clicked, this, &FrmHodnotenieTriedy::askListName);
    connect(cmdImportovatTriedy, &QPushButton::clicked, this, &FrmHodnotenieTriedy::importLists);
    connect(cmdKopirovatZnamky, &QPushButton::clicked, this, &FrmHodnotenieTriedy::copyMarks);
}

FrmHodnotenieTriedy::~FrmHodnotenieTriedy() = default;

// The window keeps no second copy of the rows, so whatever is read through this reflects the
// latest edit, save or change of class.
const ClassGrading::Table &FrmHodnotenieTriedy::table() const
{
    return m_model->table();
}

// An empty m_shownList means that a whole year is shown, and the name is then made from the
// table's year. The title, the exports and their file names all take it from here.
QString FrmHodnotenieTriedy::className() const
{
    return m_shownList.isEmpty() ? LoadText(TextNo::GradingWholeYear).arg(table().rocnik()) : m_shownList;
}

// Reads the folder anew at each call. An overview that cannot be had gives an empty list, which
// callers cannot tell from a folder without pupils.
QList<Overview::PupilLine> FrmHodnotenieTriedy::folderPupils() const
{
    // Only who the pupils are and their last records matter here, not their verdicts.
    const std::optional<Overview::ClassOverview> overview = Overview::readClass(m_programFolder, {});
    return overview ? overview->pupils : QList<Overview::PupilLine>();
}

// An empty year leaves the choice to this method: the year with the most pupils or, when the
// folder has none, the first class list. With neither pupils nor lists, largestYear() gives "5"
// and an empty table for that year opens. False means that the teacher kept the present table.
bool FrmHodnotenieTriedy::openYear(const QString &rocnik)
{
    if (!settleUnsavedRows(true))
        return false;
    // Read after the unsaved rows are settled, so that records appended by that save already count
    // towards the year and the heads.
    const QList<Overview::PupilLine> pupils = folderPupils();
    // A folder of no pupils yet, but with class lists: the first class is the one to grade.
    if (rocnik.isEmpty() && pupils.isEmpty()) {
        const QStringList lists = ClassList::names(m_programFolder);
        if (!lists.isEmpty() && openList(lists.constFirst()))
            return true;
    }
    const QString year = rocnik.isEmpty() ? ClassGrading::largestYear(pupils) : rocnik;
    showTable(ClassGrading::yearTable(year, pupils, Evaluation::cachedLookup(m_lookup)), QString());
    return true;
}

// The list is read before the question about unsaved rows, so a list that cannot be read costs the
// teacher an error message and nothing else. False leaves the shown table as it was.
bool FrmHodnotenieTriedy::openList(const QString &name)
{
    const ClassList::Read read = ClassList::read(m_programFolder, name);
    if (!read.list) {
        MessageBoxes::show({MsgKind::Error, TextNo::GradingListUnreadable, TextNo::TitleError,
                            ClassList::describe(name, *read.fault)},
                           this);
        return false;
    }
    if (!settleUnsavedRows(true))
        return false;
    // A list of no pupils has its year in its name, or keeps the year shown.
    QString rocnik = table().rocnik();
    // The first pupil's year goes before the one in the name: a list named "7.A" whose first pupil
    // is in year 6 opens as a table of year 6. The name is parsed only when the list is empty.
    if (!read.list->pupils.isEmpty())
        rocnik = read.list->pupils.constFirst().rocnik;
    else if (const std::optional<ClassList::ClassName> parsed = ClassList::parseClassName(name))
        rocnik = parsed->rocnik;
    showTable(ClassGrading::listTable(*read.list, rocnik, folderPupils(), Evaluation::cachedLookup(m_lookup)), name);
    return true;
}

// The list name and the model's table are set first, because fillClassChoice() and className()
// read both. Unsaved rows must be settled by the caller, as nothing is asked here.
void FrmHodnotenieTriedy::showTable(const ClassGrading::Table &table, const QString &listName)
{
    m_shownList = listName;
    m_model->setTable(table);
    fillClassChoice();
    setWindowTitle(u"%1 – %2"_s.arg(LoadText(TextNo::GradingCaption), className()));
    m_stb->clearMessage();

    for (int c = 0; c < m_model->columnCount(); ++c)
        sizeColumn(c);
    // Ready for the first performance of the first pupil, or for the name of a first one.
    const int start = table.rowCount() > 0 ? ClassGrading::columnOf(Kind::Performance) : 0;
    // A class opened from the start of its table, wherever the one before was scrolled to.
    m_grdTrieda->scrollToTop();
    m_grdTrieda->horizontalScrollBar()->setValue(0);
    // With pupils this is column 2, just after the two names; without any it is column 0, the
    // first name.
    m_grdTrieda->setCurrentIndex(m_model->index(0, start));
    m_grdTrieda->setFocus();
}

// With an average character of 7 pixels, a name column is kept between 70 and 140 pixels. For
// another column whose widest text measures 40, the width is 40 + 2 * 7 = 54.
void FrmHodnotenieTriedy::sizeColumn(int column)
{
    // The names as long as they are, within bounds; every other column as narrow as a mark and
    // the longest word of its head allow, the head wrapped onto its lines.
    const QFontMetrics metrics = m_grdTrieda->fontMetrics();
    const int chars = metrics.averageCharWidth();
    const Kind kind = ClassGrading::columns().at(column).kind;
    if (kind == Kind::Meno || kind == Kind::Priezvisko) {
        m_grdTrieda->resizeColumnToContents(column);
        m_grdTrieda->setColumnWidth(column, std::clamp(m_grdTrieda->columnWidth(column), chars * 10, chars * 20));
        return;
    }
    int width = metrics.horizontalAdvance(LoadText(163));
    const QString head = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The widest single word sets the width, not the whole head, since the header wraps at spaces.
    // A head of several words therefore makes the column no wider than its longest word.
    for (const QString &word : head.split(u' ', Qt::SkipEmptyParts))
        width = std::max(width, metrics.horizontalAdvance(word));
    m_grdTrieda->setColumnWidth(column, width + 2 * chars);
}

// Rebuilds the whole choice from the folder's lists and selects the class shown. It also serves to
// put the choice back after a class was picked but not opened.
void FrmHodnotenieTriedy::fillClassChoice()
{
    const QSignalBlocker blocker(m_cmbTrieda);
    m_cmbTrieda->clear();
    for (int year = 5; year <= 9; ++year) {
        m_cmbTrieda->addItem(LoadText(TextNo::GradingWholeYear).arg(year));
        // Stored as a string because findData() below looks for the table's year, which is a
        // QString.
        m_cmbTrieda->setItemData(m_cmbTrieda->count() - 1, QString::number(year), YearRole);
    }
    const QStringList lists = ClassList::names(m_programFolder);
    if (!lists.isEmpty())
        m_cmbTrieda->insertSeparator(m_cmbTrieda->count());
    for (const QString &name : lists) {
        m_cmbTrieda->addItem(name);
        m_cmbTrieda->setItemData(m_cmbTrieda->count() - 1, name, ListRole);
    }
    const int shown = m_shownList.isEmpty() ? m_cmbTrieda->findData(table().rocnik(), YearRole)
                                            : m_cmbTrieda->findData(m_shownList, ListRole);
    // findData() gives -1 when the class has no entry, for example a list whose file is no longer
    // found, and the box then shows no selection.
    m_cmbTrieda->setCurrentIndex(shown);
    AccessibleControls::markList(*m_cmbTrieda); // chosen with its signals blocked
}

// The box already displays the new entry when this runs, while the table still holds the old
// class. A successful opening refills the box through showTable(); after a failed one it has to be
// done here.
void FrmHodnotenieTriedy::chooseClass(int choice)
{
    const QString list = m_cmbTrieda->itemData(choice, ListRole).toString();
    const bool opened = list.isEmpty() ? openYear(m_cmbTrieda->itemData(choice, YearRole).toString()) : openList(list);
    // Kept as it was: the choice shows what the table shows.
    if (!opened)
        fillClassChoice();
}

// True means that the caller may go on, which is not the same as everything being saved: answering
// No also gives true and leaves the rows as they are. With canCancel false, every path returns
// true.
bool FrmHodnotenieTriedy::settleUnsavedRows(bool canCancel)
{
    if (!table().hasUnsavedRows())
        return true;
    const MsgKind kind = canCancel ? MsgKind::QuestionWithCancel : MsgKind::Question;
    switch (MessageBoxes::show({kind, TextNo::GradingUnsavedQuestion, TextNo::GradingCaption}, this)) {
    // If Save refuses two rows, a change of class is stopped (false || false), whereas the end of
    // the program goes on (false || true).
    case MsgAnswer::Yes:
        // Refused rows stay in sight to be mended, unless the program is ending.
        return save().refusedRows.isEmpty() || !canCancel;
    case MsgAnswer::No:
        return true;
    default:
        // Reached by Cancel or any answer other than Yes and No. It holds the window only where
        // cancelling was offered.
        return !canCancel;
    }
}

// Saves the rows that need it and reports the result in the status line and in a message box, an
// error box with the reasons if any row was refused. The summary is returned because
// settleUnsavedRows() decides by its refused rows.
ClassGrading::SaveSummary FrmHodnotenieTriedy::save()
{
    const ClassGrading::SaveSummary summary = m_model->save(m_saver);
    const QString refused = ClassGrading::refusals(table(), summary);
    const QString count = QString::number(summary.saved);
    say(LoadText(TextNo::GradingSaved).arg(count));
    // Emitted before the message box, so receivers need not wait for the teacher to close it, and
    // only if at least one record was appended.
    if (summary.saved > 0)
        emit saved();
    if (refused.isEmpty())
        MessageBoxes::show({MsgKind::Information, TextNo::GradingSaved, TextNo::TitleMessage}, this, count);
    else
        MessageBoxes::show({MsgKind::Error, TextNo::GradingSaved, TextNo::TitleWarning, refused}, this, count);
    return summary;
}

// Nothing is written until the name, the year, the pupils' names and the question about an
// existing list have all been passed. False covers a refusal, a No to overwriting and a failed
// write alike.
bool FrmHodnotenieTriedy::saveAsClassList(const QString &name)
{
    // Returns false itself, so that each check can show its message and leave the method in one
    // statement.
    const auto refuse = [this](int text, const QString &argument = QString()) {
        MessageBoxes::show({MsgKind::Error, text, TextNo::TitleWarning}, this, argument);
        return false;
    };
    // A class as the school's systems write it is named as they name it: "7a" is "7.A".
    const QString typed = name.trimmed();
    const std::optional<ClassList::ClassName> parsed = ClassList::parseClassName(typed);
    const QString listName = parsed ? parsed->name : typed;
    if (!ClassList::isListName(listName))
        return refuse(TextNo::GradingListNameInvalid);
    // With a table of year 7, "8b" is refused because its parsed year is 8. A name that does not
    // parse as a class carries no year and skips this check.
    if (parsed && parsed->rocnik != table().rocnik())
        return refuse(TextNo::GradingListOtherYear, listName);
    // One pupil lacking either name refuses the whole list; no shorter list is written without
    // that pupil.
    for (int row = 0; row < table().rowCount(); ++row) {
        if (table().row(row).meno.isEmpty() || table().row(row).priezvisko.isEmpty())
            return refuse(TextNo::GradingListNoName);
    }
    if (ClassList::exists(m_programFolder, listName)
        && MessageBoxes::show({MsgKind::Question, TextNo::GradingListExists, TextNo::GradingCaption}, this, listName)
               != MsgAnswer::Yes)
        return false;
    if (!ClassList::write(m_programFolder, table().classList(listName)))
        return refuse(TextNo::GradingListNotWritten, listName);
    // The window now stands for this list, though the table stays the same: its rows, heads and
    // unsaved inputs are untouched. Only the choice and the title need to follow.
    m_shownList = listName;
    fillClassChoice();
    setWindowTitle(u"%1 – %2"_s.arg(LoadText(TextNo::GradingCaption), className()));
    return true;
}

void FrmHodnotenieTriedy::askListName()
{
    QInputDialog dialog(this);
    dialog.setObjectName(u"dlgNazovTriedy"_s);
    dialog.setWindowTitle(withoutAccessKey(LoadText(TextNo::GradingSaveAsList)).remove(u'…'));
    dialog.setLabelText(LoadText(TextNo::GradingListName));
    // Proposes the list now shown, so accepting it unchanged leads to the question about
    // overwriting. For a whole year the field starts empty.
    dialog.setTextValue(m_shownList);
    if (dialog.exec() == QDialog::Accepted)
        saveAsClassList(dialog.textValue());
}

// The position of an entry in the menu is its position in the head's list, which is what setHead()
// takes. popup() returns at once, so the menu is on the heap and deletes itself when closed, and
// the entries capture column and position by value.
void FrmHodnotenieTriedy::chooseHead(int column)
{
    const ClassGrading::Column c = ClassGrading::columns().at(column);
    const QStringList choices = ClassGrading::headChoices(c.kind);
    const int current = table().head(c);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"mnuHlavicka"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int position = 0; position < int(choices.size()); ++position) {
        QAction *entry = menu->addAction(choices.at(position));
        entry->setCheckable(true);
        entry->setChecked(position == current);
        connect(entry, &QAction::triggered, this, [this, column, position] { m_model->setHead(column, position); });
    }
    // Under the column's head, the chosen entry ready for the arrows.
    QHeaderView *header = m_grdTrieda->horizontalHeader();
    // sectionViewportPosition() allows for horizontal scrolling, so the menu opens under the head
    // where it is now seen.
    const QPoint under = header->mapToGlobal(QPoint(header->sectionViewportPosition(column), header->height()));
    // value() gives a null action for a position outside the list, where at() would assert; the
    // menu then opens with no entry chosen.
    QAction *chosen = menu->actions().value(current);
    menu->popup(under, chosen);
    menu->setActiveAction(chosen);
}

// Does nothing without a current cell (row -1) or on the model's line for a new pupil. The
// question is asked only when the row has inputs that are not saved; other rows go at once.
void FrmHodnotenieTriedy::removeCurrentRow()
{
    const int row = m_grdTrieda->currentIndex().row();
    if (row < 0 || m_model->isNewPupil(row))
        return;
    if (table().needsSave(row)
        && MessageBoxes::show({MsgKind::Question, TextNo::GradingRemoveQuestion, TextNo::GradingCaption}, this,
                              ClassGrading::pupilName(table().row(row)))
               != MsgAnswer::Yes)
        return;
    // Taken before the removal, which can move the current index.
    const int column = m_grdTrieda->currentIndex().column();
    m_model->removePupil(row);
    // Selects the row that moved up into the gap, or the last one left: after removing row 4 of
    // rows 0 to 4, min(4, 3) gives row 3.
    m_grdTrieda->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), column));
    m_grdTrieda->setFocus();
}

// Rebuilds the list of faults from the whole table at each change. Five problems give three lines
// and a fourth that counts the remaining 2; exactly three give no counting line.
void FrmHodnotenieTriedy::cellsChanged()
{
    const QStringList problems = ClassGrading::problems(table());
    QStringList shown = problems.mid(0, ShownProblems);
    if (problems.size() > ShownProblems)
        shown << LoadText(TextNo::GradingMoreLines).arg(problems.size() - ShownProblems);
    m_lblChyby->setText(shown.join(u'\n'));
    m_lblChyby->setVisible(!problems.isEmpty());
}

void FrmHodnotenieTriedy::importLists()
{
    const QStringList written = importClassLists(this, m_programFolder);
    if (written.isEmpty())
        return;
    // The class lists now there are offered, and the first one imported is shown.
    if (!openList(written.constFirst()))
        fillClassChoice();
}

// Replaces the clipboard's text. The count reported is that of all rows, since a row not evaluated
// still gets its line, with nothing after the tab.
int FrmHodnotenieTriedy::copyMarks()
{
    QGuiApplication::clipboard()->setText(table().classBookLines());
    say(LoadText(TextNo::MarksCopied).arg(table().rowCount()));
    return table().rowCount();
}

void FrmHodnotenieTriedy::say(const QString &text)
{
    // Shown without a timeout, so the text stays until another message replaces it or showTable()
    // clears it.
    m_stb->showMessage(text);
}

// Put together anew for each export or print, so the school's details are loaded from the folder
// each time and the date is the day of printing.
GradingPdf::Content FrmHodnotenieTriedy::content() const
{
    return {table(), className(), SchoolInfo::load(m_programFolder), QDate::currentDate()};
}

void FrmHodnotenieTriedy::closeWithProgram()
{
    // Must be set before close(), which runs closeEvent() before it returns. Rows that Save
    // refuses then no longer keep the window open.
    m_endingWithProgram = true;
    close();
}

// Closed on its own, the window stays open if the teacher cancels or a row is refused. When the
// program is ending, the question is still asked but the event is accepted whatever the answer.
void FrmHodnotenieTriedy::closeEvent(QCloseEvent *event)
{
    if (settleUnsavedRows(!m_endingWithProgram))
        event->accept();
    else
        event->ignore();
}
