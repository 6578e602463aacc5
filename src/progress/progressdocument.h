#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>

#include "progress/progresscharts.h"
#include "progress/pupilprogress.h"
#include "report/pdfpages.h"

class QPagedPaintDevice;

// A pupil's progress on paper, for a parents' meeting: A4 landscape as a PDF, the paper
// chosen on a printer, in the reports' frame (the school, the teacher and the school year,
// the pupil's name and year, the date and page numbers on every page; no file's name). First
// the charts, three by two to a page, over the legend of their bands' colours; then the table
// of the records (its header again on every page), each with every area's entries under the
// area's verdict; then what the reading met (a record cut short, records of other pupils
// left out).
namespace ProgressDocument {

struct Content
{
    const PupilProgress::Progress &progress;
    QList<ProgressCharts::Chart> charts; // the disciplines', then the final marks'
    PdfPages::Issuer issuer;
    QDate date;
};

// The pages as the bytes of a PDF file.
QByteArray pdf(const Content &content);

// The same laid out on the paper the printer is set up for; false when it cannot be
// printed on.
bool print(QPagedPaintDevice &device, const Content &content);

// The pupil as the document and the window name them: "Ján Cibuľa, 7. ročník".
QString pupilLine(const PupilProgress::Progress &progress);

// The document's title: "Vývoj žiaka: Ján Cibuľa, 7. ročník".

// The name a save dialog suggests for the pupil's report, without its suffix:
// "vyvoj_jan_cibula_7".
QString fileStem(const PupilProgress::Pupil &pupil);
QString title(const PupilProgress::Progress &progress);

} // namespace ProgressDocument
