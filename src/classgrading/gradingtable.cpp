/*
 * Shows a class grading table as a spreadsheet and lets it be edited there. GradingModel wraps the
 * table and adds one line at the end for a new pupil; GradingDelegate makes the cell editors, and
 * GradingView handles keys, clipboard and movement. A typed character is first checked by
 * GradingView::edit, then goes through the editor to GradingModel::setData, which changes the
 * table and announces the whole row, as marks and verdicts follow from the inputs. Rows must be
 * announced around each change to the table's row count, and the line for the new pupil must never
 * be looked up in the table, which has no such row.
 */
#include "classgrading/gradingtable.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "ui/pictures.h"

using namespace Qt::StringLiterals;

namespace GradingWindow {

namespace {

using ClassGrading::Kind;

// Needs a valid index, since the column is looked up without a check.
Kind kindOf(const QModelIndex &index)
{
    return ClassGrading::columns().at(index.column()).kind;
}

bool isMark(Kind kind)
{
    return kind == Kind::GymMark || kind == Kind::SportMark || kind == Kind::Theory;
}

// Every keystroke of these goes into the row at once, so that its mark and verdicts follow it.
bool isLive(Kind kind)
{
    // Names are left out and reach the row when the edit is committed. A half-typed name in the
    // last line therefore adds no pupil, and Escape leaves nothing behind.
    return kind == Kind::Performance || isMark(kind) || kind == Kind::Kit;
}

// The pictures of the main window at the size of a line.
QIcon pictureIcon(int entry)
{
    // Pictures are looked up once and kept, because data() asks for them at each repaint. The
    // iterator is taken again from insert, as inserting can move the entries.
    static QHash<int, QIcon> icons;
    auto found = icons.find(entry);
    if (found == icons.end())
        found = icons.insert(entry, QIcon(Pictures::picture(PictureList::ImgBig, entry)));
    return *found;
}

// The final face of a final mark 1 to 5 is entry 2 + mark of the large list.
constexpr int FinalFaceBefore = 2;

const QColor ComputedBackground(0xee, 0xee, 0xee);
const QColor FaultBackground(0xf6, 0xc4, 0xc4);

} // namespace

GradingModel::GradingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void GradingModel::setTable(const ClassGrading::Table &table)
{
    // The reset makes views drop the indexes, selection and editors that belong to the former
    // class.
    beginResetModel();
    m_table = table;
    endResetModel();
    emit cellsChanged();
}

int GradingModel::rowCount(const QModelIndex &parent) const
{
    // One more than the pupils: with 30 of them there are 31 rows, and row 30 is the line for a
    // new one. Even an empty class has that line. A valid parent gives 0 because the cells have no
    // children.
    return parent.isValid() ? 0 : m_table.rowCount() + 1;
}

int GradingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ClassGrading::columns().size());
}

QVariant GradingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    const Kind kind = kindOf(index);
    if (role == Qt::TextAlignmentRole) {
        const bool name = kind == Kind::Meno || kind == Kind::Priezvisko;
        return int((name ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
    // This branch answers all remaining roles for the last line and has to come before the table's
    // cells are read, whose rows end one earlier.
    if (isNewPupil(row)) {
        const bool name = kind == Kind::Meno || kind == Kind::Priezvisko;
        switch (role) {
        case Qt::ToolTipRole:
            return name ? LoadText(TextNo::GradingNewPupil) : QVariant();
        case Qt::AccessibleTextRole:
            return u"%1, %2: %3"_s.arg(LoadText(TextNo::GradingNewPupil),
                                      ClassGrading::columnName(m_table, column), LoadText(TextNo::GradingEmpty));
        case Qt::BackgroundRole:
            return name ? QVariant() : QVariant(ComputedBackground);
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        // A verdict is its picture, as in the main window.
        return kind == Kind::Verdict ? QVariant() : QVariant(m_table.text(row, column));
    case Qt::EditRole:
        return m_table.editText(row, column);
    case Qt::DecorationRole: {
        const QString text = m_table.text(row, column);
        // The verdict is recognised by its text, so the table must give exactly the text of
        // VerdictPassed for a pass; anything else that is not empty gets the failed picture.
        if (kind == Kind::Verdict && !text.isEmpty())
            return pictureIcon(text == LoadText(TextNo::VerdictPassed) ? Pictures::AreaPassed : Pictures::AreaFailed);
        // Mark 1 gives entry 3 and mark 5 gives entry 7.
        if (kind == Kind::FinalMark && !text.isEmpty())
            return pictureIcon(FinalFaceBefore + text.toInt());
        return {};
    }
    case Qt::ToolTipRole:
        if (kind == Kind::Verdict || kind == Kind::FinalMark)
            return ClassGrading::accessibleText(m_table, row, column);
        return ClassGrading::toolTip(m_table, row, column);
    case Qt::BackgroundRole:
        // The fault colour is tested first, so it also shows in a cell that would otherwise be
        // plain or grey.
        if (ClassGrading::isFaulty(m_table, row, column))
            return FaultBackground;
        return m_table.isEditable(row, column) ? QVariant() : QVariant(ComputedBackground);
    case Qt::AccessibleTextRole:
        return ClassGrading::accessibleText(m_table, row, column);
    case Qt::AccessibleDescriptionRole:
        return ClassGrading::isFaulty(m_table, row, column) ? ClassGrading::toolTip(m_table, row, column)
                                                            : QString();
    default:
        return {};
    }
}

// Returns true when the table took the text. Both the editors' keystrokes and the emptying of
// cells come through here, so the views and the window are told from one place.
bool GradingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int row = index.row();
    const QString text = value.toString();
    const bool added = isNewPupil(row);
    if (added) {
        // A name typed into the last line makes it a pupil's, and a new last line follows.
        if (text.isEmpty() || !(flags(index) & Qt::ItemIsEditable))
            return false;
        // The inserted row is the one after the line typed into. With 30 pupils, row 30 turns into
        // the pupil and row 31 is announced as new, so an index or open editor on row 30 keeps its
        // place.
        beginInsertRows({}, row + 1, row + 1);
        m_table.addRow(QString(), QString(), true);
        endInsertRows();
    }
    // Read before the text is set, to see afterwards whether the change turned the row from saved
    // to unsaved or back.
    const bool wasUnsaved = m_table.needsSave(row);
    if (!m_table.setText(row, index.column(), text))
        return false;
    // The whole row is announced, because one input can change the marks, verdicts and final mark
    // beside it.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    // The row's head says who the pupil is and whether the row is saved: told only when that
    // changes, since the heads are measured again each time.
    const Kind kind = kindOf(index);
    if (added || kind == Kind::Meno || kind == Kind::Priezvisko || wasUnsaved != m_table.needsSave(row))
        emit headerDataChanged(Qt::Vertical, row, row);
    emit cellsChanged();
    return true;
}

Qt::ItemFlags GradingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Computed cells can be selected too, so that they can be copied; they just cannot be edited.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Kind kind = kindOf(index);
    const bool editable = isNewPupil(index.row()) ? kind == Kind::Meno || kind == Kind::Priezvisko
                                                  : m_table.isEditable(index.row(), index.column());
    if (editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant GradingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return ClassGrading::headerText(m_table, section);
        case Qt::ToolTipRole: {
            const QString name = ClassGrading::columnName(m_table, section);
            return ClassGrading::hasHead(ClassGrading::columns().at(section).kind)
                       ? name + u'\n' + LoadText(TextNo::GradingChooseHead)
                       : name;
        }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter | Qt::TextWordWrap);
        default:
            return {};
        }
    }
    if (section < 0 || section >= rowCount())
        return {};
    const bool newPupil = isNewPupil(section);
    // The new pupil's line is tested first, which keeps needsSave from being asked about a row the
    // table does not hold.
    const bool unsaved = !newPupil && m_table.needsSave(section);
    switch (role) {
    case Qt::DisplayRole: {
        if (newPupil)
            return u"+"_s;
        // The pupil stays in sight when the table is scrolled to the columns on the right.
        const QString number = QString::number(section + 1) + (unsaved ? u"*"_s : u" "_s);
        // The number is followed by a star while the row is unsaved and by a space otherwise: row
        // 4 begins with "5*" before the pupil's name.
        return u"%1 %2"_s.arg(number, ClassGrading::pupilName(m_table.row(section)));
    }
    case Qt::ToolTipRole:
        if (newPupil)
            return LoadText(TextNo::GradingNewPupil);
        return unsaved ? LoadText(TextNo::GradingRowUnsaved) : QVariant();
    case Qt::FontRole: {
        if (!unsaved)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

// Announces cells and row heads from first to last, both included. Callers pass the pupil count
// less 1 as last, which is -1 for an empty class; then nothing is sent, not even cellsChanged.
void GradingModel::rowsChanged(int first, int last)
{
    if (last < first)
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, first, last);
    emit cellsChanged();
}

// Another head for a column can change marks in any row, so the heads and all pupils' rows are
// announced. Choosing the head already set does nothing.
void GradingModel::setHead(int column, int position)
{
    const ClassGrading::Column c = ClassGrading::columns().at(column);
    if (m_table.head(c) == position)
        return;
    m_table.setHead(c, position);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    rowsChanged(0, m_table.rowCount() - 1);
}

// The line for a new pupil cannot be removed, and a row below 0, as when no cell is current, is
// ignored.
void GradingModel::removePupil(int row)
{
    if (row < 0 || isNewPupil(row))
        return;
    beginRemoveRows({}, row, row);
    m_table.removeRow(row);
    endRemoveRows();
    // The numbers of the rows after it have changed.
    emit headerDataChanged(Qt::Vertical, row, m_table.rowCount());
    emit cellsChanged();
}

ClassGrading::SaveSummary GradingModel::save(const ClassGrading::Saver &saver)
{
    const ClassGrading::SaveSummary summary = m_table.save(saver);
    // Any row may have lost its unsaved star, so all pupils are announced rather than those that
    // were saved.
    rowsChanged(0, m_table.rowCount() - 1);
    return summary;
}

ClassGrading::PasteResult GradingModel::paste(int row, int column, const QList<QStringList> &block)
{
    // Tried on a copy first, so that the rows it adds are announced before they are there.
    ClassGrading::Table pasted = m_table;
    // The trial run gives the number of rows to announce, which beginInsertRows needs before the
    // model's table grows.
    const ClassGrading::PasteResult result = pasted.paste(row, column, block);
    const int before = m_table.rowCount();
    // Counted as in setData: with 30 pupils and 3 rows added, row 30 becomes a pupil and rows 31
    // to 33 are announced.
    if (result.rowsAdded > 0)
        beginInsertRows({}, before + 1, before + result.rowsAdded);
    // The replacement has to stand between begin and end, as that is where rowCount() must change.
    m_table = std::move(pasted);
    if (result.rowsAdded > 0)
        endInsertRows();
    rowsChanged(row, m_table.rowCount() - 1);
    return result;
}

// Builds a rectangle from the rows and columns in which something is selected, whatever the order
// of the cells. Cells in row 2, column 1 and row 4, column 3 give two lines of two, with the other
// two places empty; row 3 and column 2 do not appear.
QList<QStringList> GradingModel::block(const QModelIndexList &cells) const
{
    QList<int> rows;
    QList<int> columns;
    for (const QModelIndex &cell : cells) {
        rows << cell.row();
        columns << cell.column();
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QList<QStringList> block;
    for (const int row : rows) {
        QStringList line;
        for (const int column : columns) {
            // The new pupil's line counts as empty, since the table has no texts for it.
            const bool taken = !isNewPupil(row) && cells.contains(index(row, column));
            line << (taken ? m_table.text(row, column) : QString());
        }
        block << line;
    }
    return block;
}

// The cell's text is kept before the first keystroke is written to the row, and Escape puts it
// back.
CellEditor::CellEditor(const QModelIndex &index, QWidget *parent)
    : QLineEdit(parent)
    , m_index(index)
    , m_original(index.data(Qt::EditRole).toString())
{
}

QWidget *GradingDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new CellEditor(index, parent);
    editor->setObjectName(u"txtBunka"_s);
    editor->setFrame(false);
    const Kind kind = kindOf(index);
    if (isMark(kind) || kind == Kind::Kit) {
        // The question mark lets the editor be empty, so that a mark can be deleted.
        const QString digits = kind == Kind::Kit ? u"[0-3]?"_s : u"[1-5]?"_s;
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), editor));
        editor->setMaxLength(1);
        editor->setAlignment(Qt::AlignHCenter);
    }
    if (isLive(kind)) {
        // textEdited is sent for the user's typing but not for setText, so a text put in by
        // setEditorData is not written back to the model.
        connect(editor, &QLineEdit::textEdited, editor, [editor] {
            if (editor->index().isValid())
                const_cast<QAbstractItemModel *>(editor->index().model())->setData(editor->index(), editor->text());
        });
    }
    return editor;
}

void GradingDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cell changes with every keystroke; the line keeps its cursor while it says the same.
    auto *line = static_cast<CellEditor *>(editor);
    // Writing a keystroke sends dataChanged, which makes the view call this for the open editor.
    // Setting the text again would throw the cursor to the end in the middle of typing.
    const QString text = index.data(Qt::EditRole).toString();
    if (line->text() != text)
        line->setText(text);
}

void GradingDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // For marks, performances and the kit the row already holds this text from the last keystroke;
    // for a name this is the first time it is written.
    model->setData(index, static_cast<CellEditor *>(editor)->text());
}

// Sees the keys before the editor does. What is not handled here goes to the base class, which
// commits on Tab and closes the editor with a hint that GradingView::closeEditor acts on.
bool GradingDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<CellEditor *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            // The cell as it was before the edit, its keystrokes and what followed from them undone.
            if (editor->index().isValid())
                const_cast<QAbstractItemModel *>(editor->index().model())
                    ->setData(editor->index(), editor->original());
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The order matters: the text is committed while the editor is still open, and the
            // move comes last, when the row has its new content. A name entered in the last line
            // has by then added the line below, so Enter can move down to it.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit enterPressed(key->modifiers() & Qt::ShiftModifier);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // As in a spreadsheet: what typing began, an arrow ends, and moves on.
            if (editor->inPlace() || key->modifiers() != Qt::NoModifier)
                break;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit arrowPressed(Qt::Key(key->key()));
            return true;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GradingView::GradingView(QWidget *parent)
    : QTableView(parent)
{
    setEditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked);
    setTabKeyNavigation(true);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setWordWrap(false);
    auto *delegate = new GradingDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &GradingDelegate::enterPressed, this, [this](bool up) { moveVertically(up ? -1 : 1); });
    connect(delegate, &GradingDelegate::arrowPressed, this, [this](Qt::Key key) {
        // moveCursor is asked rather than counting columns here, so the table's own rules for its
        // edges and hidden columns apply.
        const QModelIndex next = moveCursor(key == Qt::Key_Left ? MoveLeft : MoveRight, Qt::NoModifier);
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (ClassGrading::hasHead(ClassGrading::columns().at(section).kind))
            emit headChoiceRequested(section);
    });
}

GradingModel *GradingView::gradingModel() const
{
    // The cast is unchecked: the view must be given a GradingModel and no proxy in front of it.
    return static_cast<GradingModel *>(model());
}

void GradingView::moveVertically(int rows)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The move stops at the first and last line instead of wrapping round. The upper bound is
    // never below 0, as the model has its line for a new pupil even in an empty class.
    const int row = std::clamp(current.row() + rows, 0, model()->rowCount() - 1);
    selectionModel()->setCurrentIndex(model()->index(row, current.column()), QItemSelectionModel::ClearAndSelect);
}

void GradingView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return;
    }
    // From here on the keys concern the current cell with no editor open; while one is open, the
    // delegate's event filter deals with Enter, Escape and the arrows.
    const QModelIndex current = currentIndex();
    const bool withHead = current.isValid() && ClassGrading::hasHead(kindOf(current));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveVertically(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return;
    case Qt::Key_Delete:
        emptySelection();
        return;
    case Qt::Key_Escape:
        // Nothing is being edited: there is nothing to restore.
        event->ignore();
        return;
    case Qt::Key_F4:
        if (withHead)
            emit headChoiceRequested(current.column());
        return;
    case Qt::Key_Down:
        // Alt+Down asks for the head choice as F4 does. It is used up even in a column without
        // one, so that the cell does not move down.
        if (event->modifiers() & Qt::AltModifier) {
            if (withHead)
                emit headChoiceRequested(current.column());
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

// Finds the next editable cell in reading order, or the one before it. Computed cells are passed
// over, and if no input is left in that direction the starting cell is returned, without wrapping
// round.
QModelIndex GradingView::nextInput(const QModelIndex &from, bool forward) const
{
    if (!from.isValid())
        return from;
    const int columns = model()->columnCount();
    const int cells = model()->rowCount() * columns;
    // Cells are numbered through the table, row by row. With 12 columns, row 2, column 11 is cell
    // 35, and the next, 36, is row 3, column 0.
    for (int cell = from.row() * columns + from.column() + (forward ? 1 : -1); cell >= 0 && cell < cells;
         cell += forward ? 1 : -1) {
        const QModelIndex index = model()->index(cell / columns, cell % columns);
        if (index.flags() & Qt::ItemIsEditable)
            return index;
    }
    return from;
}

QModelIndex GradingView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Tab and Shift+Tab arrive here as MoveNext and MovePrevious when no cell is being edited.
    if (action == MoveNext || action == MovePrevious)
        return nextInput(currentIndex(), action == MoveNext);
    return QTableView::moveCursor(action, modifiers);
}

bool GradingView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Keys that give no printable character, such as function keys, begin no edit and bring no
        // message.
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        const Kind kind = kindOf(index);
        // Tested before the digits, so a mark cell in the new pupil's line is refused as no input
        // instead of asking for a mark.
        if (!(index.flags() & Qt::ItemIsEditable)) {
            emit keyRefused(TextNo::GradingNotInput);
            return false;
        }
        // A mark cell takes its digits and nothing else, not even to begin an edit.
        if (isMark(kind) && !(typed.size() == 1 && typed.at(0) >= u'1' && typed.at(0) <= u'5')) {
            emit keyRefused(TextNo::GradingMarkOnly);
            return false;
        }
        if (kind == Kind::Kit && !(typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'3')) {
            emit keyRefused(TextNo::GradingKitOnly);
            return false;
        }
    }
    const bool opened = QTableView::edit(index, trigger, event);
    // A double click comes this way as well. The in-place flag is what makes the delegate leave
    // Left and Right to the editor; an edit begun by typing stays without it.
    if (opened && trigger != AnyKeyPressed) {
        // F2 edits in place: the cursor after what the cell holds, nothing selected.
        for (CellEditor *editor : viewport()->findChildren<CellEditor *>()) {
            if (editor->index() == index) {
                editor->setInPlace();
                editor->deselect();
                editor->end(false);
            }
        }
    }
    return opened;
}

void GradingView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab in an editor move on to the next input cell without editing it.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        // The hint is replaced because the base class would open an editor on the next cell. The
        // current cell is still the edited one here, so the search starts from it.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next = nextInput(currentIndex(), hint == QAbstractItemDelegate::EditNextItem);
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void GradingView::copySelection()
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    // With nothing selected the current cell is copied, and with no current cell the clipboard
    // keeps what it holds.
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    if (cells.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(ClassGrading::blockText(gradingModel()->block(cells)));
}

void GradingView::pasteClipboard()
{
    const QModelIndex current = currentIndex();
    const QList<QStringList> block = ClassGrading::parseBlock(QGuiApplication::clipboard()->text());
    if (!current.isValid() || block.isEmpty())
        return;
    // The block's upper left corner goes to the current cell, whatever else is selected. The
    // result is passed on with the signal, so that the window can report it.
    emit pasted(gradingModel()->paste(current.row(), current.column(), block));
}

void GradingView::emptySelection()
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    for (const QModelIndex &cell : cells) {
        // Computed cells in the selection are skipped. Emptying both names of a pupil does not
        // remove the row; that is left to removePupil.
        if ((cell.flags() & Qt::ItemIsEditable) && !gradingModel()->isNewPupil(cell.row()))
            model()->setData(cell, QString());
    }
}

} // namespace GradingWindow
