#pragma once

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

#include "classgrading/classgrading.h"

// The table of the window "Hodnotenie triedy": a model over the class's rows with one more
// line at the end for a new pupil, editors that put every keystroke of a performance or mark
// into the row at once, and a view with the keys of a spreadsheet.
namespace GradingWindow {

class GradingModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradingModel)

public:
    explicit GradingModel(QObject *parent = nullptr);

    const ClassGrading::Table &table() const { return m_table; }
    void setTable(const ClassGrading::Table &table);

    // The line after the last pupil, where a new pupil is typed in.
    bool isNewPupil(int row) const { return row == m_table.rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setHead(int column, int position);
    void removePupil(int row);
    ClassGrading::SaveSummary save(const ClassGrading::Saver &saver);
    ClassGrading::PasteResult paste(int row, int column, const QList<QStringList> &block);
    // The cells as a block, each row and column that holds one of them once, in their order.
    QList<QStringList> block(const QModelIndexList &cells) const;

signals:
    // The class's cells changed: what the window says of them may have changed too.
    void cellsChanged();

private:
    void rowsChanged(int first, int last);

    ClassGrading::Table m_table;
};

// A cell's editor: a line as the cell holds it, with the value it had when the edit began.
class CellEditor final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellEditor)

public:
    CellEditor(const QModelIndex &index, QWidget *parent);

    const QPersistentModelIndex &index() const { return m_index; }
    const QString &original() const { return m_original; }
    // Opened with F2 or a double click: the arrows then move in the text, not to other cells.
    bool inPlace() const { return m_inPlace; }
    void setInPlace() { m_inPlace = true; }

private:
    QPersistentModelIndex m_index;
    QString m_original;
    bool m_inPlace = false;
};

class GradingDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradingDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // Enter in an editor, after its value went into the cell: up with Shift.
    void enterPressed(bool up);
    // Left or Right in an editor that typing opened, after its value went into the cell.
    void arrowPressed(Qt::Key key);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

class GradingView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradingView)

public:
    explicit GradingView(QWidget *parent = nullptr);

    GradingModel *gradingModel() const;
    // One row up or down in the same column, as Enter and Shift+Enter move.
    void moveVertically(int rows);

signals:
    // Alt+Down or F4 in a column with a head, or a click on its header.
    void headChoiceRequested(int column);
    // A key the cell does not take: the number of the text that says what it takes.
    void keyRefused(int text);
    void pasted(const ClassGrading::PasteResult &result);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyboardSearch(const QString &) override {}

private:
    // The next (or previous) cell that takes input, in reading order; the current cell when
    // there is none.
    QModelIndex nextInput(const QModelIndex &from, bool forward) const;
    void copySelection();
    void pasteClipboard();
    void emptySelection();
};

} // namespace GradingWindow
