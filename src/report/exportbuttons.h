#pragma once

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>

class QBoxLayout;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The buttons "Uložiť CSV…", "Uložiť PDF…" and "Tlačiť…" of a report window (and "Uložiť
// XLSX…" where the report is a workbook too), and what they do: a save dialog that starts in
// the program folder with a name for the report and adds the suffix the teacher left out, the
// file written whole or not at all and where it went said, the print dialog, and a message box
// when anything fails. The window gives only its report's bytes, its pages and its name.
class ExportButtons final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportButtons)

public:
    struct Report
    {
        std::function<QByteArray()> csv;
        std::function<QByteArray()> pdf; // empty bytes: the pages could not be drawn
        std::function<bool(QPagedPaintDevice &)> print; // lays the pages out on the device's paper
        // The name the save dialogs suggest, without its suffix ("trieda_7").
        std::function<QString()> fileStem;
        std::function<QByteArray()> xlsx{}; // empty bytes: the workbook could not be made; unset: no button
        // What the print dialog offers first; the teacher's choice there wins.
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
    };

    // Owned by window, over whose buttons and dialogs it stands.
    ExportButtons(QWidget *window, Report report);

    // Adds the buttons to layout, in their order: CSV, XLSX where there is one, PDF, print.
    void addButtons(QBoxLayout *layout);

    // Where the save dialogs start: the program folder of the report.
    void setFolder(const QString &folder) { m_folder = folder; }

    // The report as CSV or PDF into path (what the buttons do once a file is chosen); a
    // failure is reported in a message box and leaves the file as it was.
    bool exportCsv(const QString &path);
    bool exportPdf(const QString &path);
    bool exportXlsx(const QString &path);

    // The pages on a printer as it is set up (its paper and orientation); a failure is
    // reported in a message box.
    bool print(QPrinter &printer);

    // What the PDF and print buttons do, for a window that offers them its own way: the save
    // dialog, then the PDF; the print dialog, then the pages.
    void choosePdfFile();
    void choosePrinter();

private:
    void save(int caption, const QString &filter, const QString &suffix, bool (ExportButtons::*write)(const QString &));
    bool write(const QString &path, const QByteArray &bytes);

    QWidget *m_window;
    Report m_report;
    QString m_folder;
};
