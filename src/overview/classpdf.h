#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "overview/classoverview.h"
#include "report/pdfpages.h"

class QPagedPaintDevice;

// The class overview on paper: A4 landscape as a PDF, the paper chosen on a printer, in the
// reports' frame (the school, the teacher and the school year, the date and page numbers on
// every page). One section per year, each starting on a page of its own: the table of its
// pupils (the header repeated on every page), their verdicts worded as on paper, and a bar
// chart of its final marks. The files that give no pupil are listed at the end.
namespace ClassPdf {

struct Content
{
    QList<Overview::PupilLine> pupils;     // in report order
    QList<Overview::FileProblem> problems;
    PdfPages::Issuer issuer;
    QDate date;
};

// The pages as the bytes of a PDF file.
QByteArray pdf(const Content &content);

// The same laid out on the paper the printer is set up for; false when it cannot be
// printed on.
bool print(QPagedPaintDevice &device, const Content &content);

} // namespace ClassPdf
