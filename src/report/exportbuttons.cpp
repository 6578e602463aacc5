#include "report/exportbuttons.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/wholefile.h"
#include "ui/messageboxes.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

ExportButtons::ExportButtons(QWidget *window, Report report)
    : QObject(window)
    , m_window(window)
    , m_report(std::move(report))
{
    setObjectName(QStringLiteral("exportButtons"));
}

void ExportButtons::addButtons(QBoxLayout *layout)
{
    const auto button = [this, layout](int text, const char *name) {
        auto *pushButton = new QPushButton(LoadText(text), m_window);
        pushButton->setObjectName(QString::fromLatin1(name));
        layout->addWidget(pushButton);
        return pushButton;
    };
    connect(button(TextNo::OverviewSaveCsv, "cmdUlozitCsv"), &QPushButton::clicked, this, [this] {
        save(TextNo::OverviewSaveCsv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), &ExportButtons::exportCsv);
    });
    if (m_report.xlsx) {
        connect(button(TextNo::SaveXlsx, "cmdUlozitXlsx"), &QPushButton::clicked, this, [this] {
            save(TextNo::SaveXlsx, QStringLiteral("XLSX (*.xlsx)"), QStringLiteral("xlsx"), &ExportButtons::exportXlsx);
        });
    }
    connect(button(TextNo::OverviewSavePdf, "cmdUlozitPdf"), &QPushButton::clicked, this, &ExportButtons::choosePdfFile);
    connect(button(TextNo::OverviewPrint, "cmdTlacit"), &QPushButton::clicked, this, &ExportButtons::choosePrinter);
}

void ExportButtons::save(int caption, const QString &filter, const QString &suffix,
                         bool (ExportButtons::*write)(const QString &))
{
    QFileDialog dialog(m_window, LoadText(caption), QString(), filter);
    dialog.setObjectName(QStringLiteral("dlgUlozit"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // "trieda" becomes "trieda.csv", as a spreadsheet expects to find it.
    dialog.setDefaultSuffix(suffix);
    if (!m_folder.isEmpty())
        dialog.setDirectory(m_folder);
    if (m_report.fileStem)
        dialog.selectFile(m_report.fileStem() + u'.' + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if ((this->*write)(path)) {
        MessageBoxes::show({MsgKind::Information, TextNo::ReportSavedTo, TextNo::TitleMessage,
                            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())},
                           m_window);
    }
}

void ExportButtons::choosePdfFile()
{
    save(TextNo::OverviewSavePdf, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), &ExportButtons::exportPdf);
}

bool ExportButtons::exportCsv(const QString &path)
{
    return write(path, m_report.csv());
}

bool ExportButtons::exportPdf(const QString &path)
{
    return write(path, m_report.pdf());
}

bool ExportButtons::exportXlsx(const QString &path)
{
    return write(path, m_report.xlsx ? m_report.xlsx() : QByteArray());
}

bool ExportButtons::write(const QString &path, const QByteArray &bytes)
{
    // No bytes: the pages could not be drawn, or the workbook made; nothing is written in their place.
    const bool written = !bytes.isEmpty() && WholeFile::write(path, bytes);
    if (!written)
        MessageBoxes::show({MsgKind::Error, TextNo::ReportNotWritten, TextNo::TitleError}, m_window, path);
    return written;
}

void ExportButtons::choosePrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    // Only the orientation the dialog shows first; should the printer refuse it, the dialog
    // shows what it has.
    printer.setPageOrientation(m_report.orientation);
    QPrintDialog dialog(&printer, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(printer);
}

bool ExportButtons::print(QPrinter &printer)
{
    const bool printed = m_report.print(printer);
    if (!printed)
        MessageBoxes::show({MsgKind::Error, TextNo::PrintFailed, TextNo::TitleError}, m_window);
    return printed;
}
