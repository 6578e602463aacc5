#pragma once

#include <QWidget>

#include "classgrading/classgrading.h"
#include "classgrading/gradingpdf.h"

class ExportButtons;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace GradingWindow {
class GradingModel;
class GradingView;
} // namespace GradingWindow

// The window "Hodnotenie triedy": one class in one table, a row per pupil, graded with the keys
// of a spreadsheet. The class is every pupil of a year in the program folder, or a class list of
// triedy/. It computes nothing itself: the rows, their evaluation and what Save writes come from
// the class grading.
class FrmHodnotenieTriedy final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmHodnotenieTriedy)

public:
    // lookup: the mark lookup of the running program; saver: the Save command without its
    // messages, appending to the program folder's sheet files.
    FrmHodnotenieTriedy(const QString &programFolder, const Evaluation::MarkLookup &lookup,
                        const ClassGrading::Saver &saver, QWidget *parent = nullptr);
    ~FrmHodnotenieTriedy() override;

    // Shows every pupil of the year ("5" to "9") that the program folder holds (an empty year:
    // the year of the most pupils, or the first class list while the folder holds no pupil), or
    // the class list of that name; false (and the table as it was) when the teacher keeps the unsaved rows
    // shown or the list cannot be read (said in a message box).
    bool openYear(const QString &rocnik);
    bool openList(const QString &name);

    const ClassGrading::Table &table() const;
    // What the choice of class says: "7.A", or the year's "7. ročník – všetci žiaci".
    QString className() const;

    // The Save button: every changed row appended to its pupil's file, then one message with
    // how many were saved and every row refused with its reason.
    ClassGrading::SaveSummary save();
    // "Uložiť ako triedu…" once a name is given: the rows as a class list in triedy/; false (and
    // a message box) when the name is no class's, the class is of another year, the teacher keeps
    // the list already there, or it cannot be written.
    bool saveAsClassList(const QString &name);

    // "Importovať triedy…": class lists from the school system's export into triedy/, the first
    // of them shown.
    void importLists();
    // "Kopírovať známky": the rows' final marks on the clipboard as lines for a class book, in
    // the table's order; the number of rows.
    int copyMarks();

    // Closes the window as the program ends: unsaved rows are saved or left, but the window goes.
    void closeWithProgram();

    // The buttons of the table's reports and of the results form; more commands join them here.
    QBoxLayout *commandsLayout() const { return m_commands; }

signals:
    // Records were appended to sheet files.
    void saved();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks what becomes of the unsaved rows; false when the teacher keeps them shown.
    bool settleUnsavedRows(bool canCancel);
    // The table of a class in place of what the window showed; listName empty for a whole year.
    void showTable(const ClassGrading::Table &table, const QString &listName);
    void sizeColumn(int column);
    void fillClassChoice();
    void chooseClass(int choice);
    void chooseHead(int column);
    void removeCurrentRow();
    void askListName();
    void cellsChanged();
    void say(const QString &text);
    GradingPdf::Content content() const;
    QList<Overview::PupilLine> folderPupils() const;

    const QString m_programFolder;
    const Evaluation::MarkLookup m_lookup;
    const ClassGrading::Saver m_saver;
    GradingWindow::GradingModel *m_model;
    GradingWindow::GradingView *m_grdTrieda;
    QComboBox *m_cmbTrieda;
    QLabel *m_lblChyby;
    QStatusBar *m_stb;
    QBoxLayout *m_commands;
    ExportButtons *m_export;
    ExportButtons *m_form;
    QString m_shownList; // the class list shown, empty while the window shows a whole year
    bool m_endingWithProgram = false;
};
