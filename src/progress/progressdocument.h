#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>

#include "progress/progresscharts.h"
#include "progress/pupilprogress.h"

class QPagedPaintDevice;

// A pupil's progress on paper, for a parents' meeting: A4 landscape as a PDF, the paper
// chosen on a printer, in the reports' frame (the
// pupil's name and year, the file, the date and page numbers on every page). First the charts,
// three by two to a page, then the table of the records (its header again on every page),
// then what the reading met (a record cut short, records of other pupils left out).
namespace ProgressDocument {

struct Content
{
    const PupilProgress::Progress &progress;
    QList<ProgressCharts::Chart> charts; // the disciplines', then the final marks'
    QDate date;
};

// The pages as the bytes of a PDF file.
QByteArray pdf(const Content &content);

// The same laid out on the paper the printer is set up for; false when it cannot be
// printed on.
bool print(QPagedPaintDevice &device, const Content &content);

// The pupil as the document and the window name them: "Ján Cibuľa, Ročník 7".
QString pupilLine(const PupilProgress::Progress &progress);

// The document's title: "Vývoj žiaka: Ján Cibuľa, Ročník 7".
QString title(const PupilProgress::Progress &progress);

} // namespace ProgressDocument
