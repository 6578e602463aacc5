#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "classgrading/classgrading.h"
#include "report/pdfpages.h"

class QPagedPaintDevice;

// The graded class on paper, in the reports' frame, A4 landscape as a PDF or the paper chosen
// on a printer, the column heads again on every page:
// - the results form, for writing results by hand on the sports ground before they are typed
//   in: the pupils with a column for every input under the chosen heads, the cells empty, and
//   the rest of the last page in empty lines for pupils not on the list;
// - the table as filled in: the inputs, each performance with its mark, the verdicts and the
//   final mark.
namespace GradingPdf {

struct Content
{
    ClassGrading::Table table;
    QString className;  // "7.A", or the year's "7. ročník – všetci žiaci"
    PdfPages::Issuer issuer;
    QDate date;
};

// The pages as the bytes of a PDF file; empty when they cannot be drawn.
QByteArray formPdf(const Content &content);
QByteArray tablePdf(const Content &content);

// The same laid out on the paper the printer is set up for; false when it cannot be printed on.
bool printForm(QPagedPaintDevice &device, const Content &content);
bool printTable(QPagedPaintDevice &device, const Content &content);

// The filled table's header and lines, as its PDF and its CSV give them.
QStringList tableHeaders(const ClassGrading::Table &table);
QList<QStringList> tableLines(const ClassGrading::Table &table);
QByteArray tableCsv(const ClassGrading::Table &table);

// The names the save dialogs suggest, without their suffix: "hodnotenie_7.a", "harok_7.a".
QString tableFileStem(const QString &className);
QString formFileStem(const QString &className);

} // namespace GradingPdf
