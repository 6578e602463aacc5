#pragma once

#include <QWidget>

#include <optional>

#include "overview/classoverview.h"
#include "overview/classpdf.h"
#include "sheetfile/readchoice.h"

class ExportButtons;
class QComboBox;
class QFileSystemWatcher;
class QTimer;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The window "Prehľad triedy": one line per pupil of the program folder, a filter on the
// names, a choice of year, columns sorted with a click in Slovak collation, and the files
// that give no pupil under the table; the shown marks go to the clipboard for a class book.
// It computes nothing: the lines come from the class overview, and a chosen pupil is a signal
// that the shell reads into the main window. F5, and any change of the folder or of its sheet
// files while the window is open, asks for the class to be read again.
class FrmPrehlad final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrehlad)

public:
    explicit FrmPrehlad(QWidget *parent = nullptr);
    ~FrmPrehlad() override;

    // Shows the class of the folder in place of what the window showed, and watches the
    // folder from now on. The filter, the year (while it is still there), the sort and the
    // chosen pupil (while they are still there) stay as they were.
    void showClass(const Overview::ClassOverview &overview, const QString &folder);

    // The pupils the table shows now (filter and year applied), in the report's order.
    QList<Overview::PupilLine> shownPupils() const;
    // The files named under the table: those of the chosen year and those of no year.
    QList<Overview::FileProblem> shownProblems() const;

    // The shown pupils as CSV or PDF into path (what the buttons do once a file is chosen);
    // a failure is reported in a message box and leaves the file as it was.
    bool exportCsv(const QString &path);
    bool exportPdf(const QString &path);
    bool exportXlsx(const QString &path);

    // The shown pupils' final marks on the clipboard as lines for a class book, in the order
    // the table shows them (a column's sort, or the report's order); the number of pupils.
    int copyMarks();

signals:
    // A double click or Enter on a pupil's line: the header as the open dialog fills it.
    void pupilChosen(const SheetFile::Header &header);
    // The button "Vývoj žiaka" on a pupil's line: the same header.
    void pupilProgressRequested(const SheetFile::Header &header);
    // The button "Hodnotenie triedy": the year chosen, empty for every year.
    void classGradingRequested(const QString &year);
    // F5, or the folder changed: the class should be read again and shown with showClass.
    void reloadRequested();
    // The button "Importovať triedy…": class lists from the school's system into the folder.
    void importRequested();

private:
    void chooseRow(const QModelIndex &index);
    std::optional<SheetFile::Header> headerOf(const QModelIndex &index) const;
    ClassPdf::Content shownContent() const;
    void refilter();
    void watch(const QString &folder);
    QString chosenYear() const;

    Overview::ClassOverview m_class;
    QString m_folder;
    QLineEdit *m_txtHladat;
    QComboBox *m_cmbRocnik;
    QTableView *m_grdPrehlad;
    QLabel *m_lblNecitatelne;
    QFileSystemWatcher *m_watcher;
    QTimer *m_changed; // the folder's changes settling
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
    ExportButtons *m_export;
};

// Reads the class of the folder; a folder that takes longer than half a second shows a
// progress bar over parent, whose cancel gives nullopt.
std::optional<Overview::ClassOverview> readClassShowingProgress(const QString &folder,
                                                                const Evaluation::MarkLookup &lookup,
                                                                QWidget *parent);
