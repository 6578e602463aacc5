#pragma once

#include <QWidget>

#include <memory>

#include "progress/progresscharts.h"
#include "progress/progressdocument.h"
#include "progress/pupilprogress.h"

class ExportButtons;
class QLabel;
class QScrollArea;
class QSplitter;
class QTableView;

namespace ProgressWindow {
class RecordModel;
class ChartsView;
} // namespace ProgressWindow

// The window "Vývoj žiaka": the charts of a pupil's progress over the limits of their year,
// the table of every record, and what the reading met under it. It computes nothing: the
// progress and its charts come in whole, and a chosen record is a signal that the shell reads
// into the main window.
class FrmVyvoj final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmVyvoj)

public:
    explicit FrmVyvoj(QWidget *parent = nullptr);
    ~FrmVyvoj() override;

    // Shows the progress of a pupil of the program folder in place of what the window showed.
    void showProgress(const PupilProgress::Progress &progress, const QList<ProgressCharts::Chart> &charts,
                      const QString &folder);

    const PupilProgress::Progress &progress() const { return m_progress; }

    // The report of what the window shows, as the buttons write it; false (and message 282)
    // when it cannot be written.
    bool exportCsv(const QString &path);
    bool exportPdf(const QString &path);

signals:
    // A double click or Enter on a record: its number among the pupil's records.
    void recordChosen(const PupilProgress::Pupil &pupil, int record);

private:
    void chooseRow(const QModelIndex &index);
    ProgressDocument::Content document() const;

    PupilProgress::Progress m_progress;
    QList<ProgressCharts::Chart> m_charts;
    QString m_folder;
    QLabel *m_lblZiak;
    QSplitter *m_splitter;
    QScrollArea *m_scroll;
    ProgressWindow::ChartsView *m_chartsView;
    QTableView *m_grdZaznamy;
    QLabel *m_lblProblemy;
    ProgressWindow::RecordModel *m_model;
    ExportButtons *m_export;
};
