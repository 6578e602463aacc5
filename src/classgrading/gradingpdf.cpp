/*
 * Lays a graded class out as the results form or the filled table, for a PDF, a printer or a CSV
 * file. The Content is first reduced to a Sheet of plain texts and column weights; paginate then
 * spreads its lines over pages, and layOut wraps both in a function that PdfPages calls once it
 * knows the body of the paper. The filled table's PDF and CSV take their heads and cells from
 * tableHeaders and tableLines, so a change there reaches both. The row number is no column of the
 * class table: it is put in front separately in heads, weights and lines, and the three must stay
 * in step.
 */
#include "classgrading/gradingpdf.h"

#include <QPainter>

#include "report/csv.h"
#include "report/pdfpages.h"
#include "report/pupilnames.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace GradingPdf {

namespace {

using ClassGrading::Kind;

constexpr qreal HeadingHeight = 22;
constexpr qreal HeaderHeight = 34; // three lines of the longer heads
constexpr qreal HeaderText = 6.5;  // points
constexpr qreal CellText = 7.5;
constexpr qreal FormRowHeight = 20; // room for a hand's writing
constexpr qreal TableRowHeight = 13;

// A table as it goes onto pages: a heading on the first, the header on every one.
struct Sheet
{
    QString heading;
    QStringList headers;
    // Weights against each other, not fractions: they add up to more than 1. A name at 1.5 stands
    // against 0.5 for the row number.
    QList<qreal> shares; // of the body's width, per column
    QList<QStringList> lines;
    qreal rowHeight = TableRowHeight;
    bool fillLastPage = false; // empty lines to the foot of the last page
};

qreal shareOf(Kind kind)
{
    switch (kind) {
    case Kind::Meno:
    case Kind::Priezvisko:
        return 1.5;
    case Kind::Performance:
        return 1.1;
    case Kind::Kit:
        return 0.9;
    case Kind::Verdict:
    case Kind::FinalMark:
        return 1.0;
    default:
        return 0.8;
    }
}

// The columns a sheet shows: the form every input, the filled table every column but the
// athletics marks, which stand beside their performances.
QList<int> columnsOf(bool form)
{
    // These are positions in ClassGrading::columns(), not places on the page, where the row number
    // comes first and moves the rest one to the right.
    QList<int> shown;
    for (int c = 0; c < int(ClassGrading::columns().size()); ++c) {
        const Kind kind = ClassGrading::columns().at(c).kind;
        if (form ? ClassGrading::isInput(kind) : kind != Kind::AthleticsMark)
            shown << c;
    }
    return shown;
}

QStringList headersOf(const ClassGrading::Table &table, const QList<int> &shown)
{
    QStringList headers{LoadText(TextNo::GradingNumber)};
    for (const int c : shown)
        headers << ClassGrading::headerText(table, c);
    return headers;
}

QList<qreal> sharesOf(const QList<int> &shown)
{
    QList<qreal> shares{0.5};
    for (const int c : shown)
        shares << shareOf(ClassGrading::columns().at(c).kind);
    return shares;
}

// The lines hold just the number and the two names, and the cells after them are left for
// handwriting. This relies on Meno and Priezvisko being the first two input columns, in that
// order; otherwise the names would stand under the wrong heads.
Sheet formSheet(const Content &content)
{
    const QList<int> shown = columnsOf(true);
    Sheet sheet{content.className, headersOf(content.table, shown), sharesOf(shown), {}, FormRowHeight, true};
    for (int row = 0; row < content.table.rowCount(); ++row) {
        const ClassGrading::Row &r = content.table.row(row);
        sheet.lines << QStringList{QString::number(row + 1), r.meno, r.priezvisko};
    }
    return sheet;
}

Sheet tableSheet(const Content &content)
{
    const QList<int> shown = columnsOf(false);
    return {content.className, tableHeaders(content.table), sharesOf(shown), tableLines(content.table),
            TableRowHeight, false};
}

// Which lines go on which page: the first page also carries the heading.
QList<QList<int>> paginate(const Sheet &sheet, const QRectF &body)
{
    // For a body 500 high, a table's first page takes (500 - 22 - 34) / 13 = 34 lines and a later
    // one (500 - 34) / 13 = 35. The loop tests at its end, so a class without pupils still gets
    // one page.
    QList<QList<int>> pages;
    int line = 0;
    const int total = int(sheet.lines.size());
    do {
        const qreal top = pages.isEmpty() ? HeadingHeight + HeaderHeight : HeaderHeight;
        // At least one line goes on a page even when the body is too low for it, since with none
        // the loop would never reach the last line.
        const int fit = qMax(1, int((body.height() - top) / sheet.rowHeight));
        QList<int> page;
        // With 25 pupils on the form and a body 500 high, the first page takes 22 and the second
        // the other 3 and 20 empty lines. Pupils who exactly fill a page bring no further page of
        // empty lines.
        for (int i = 0; i < fit && (line < total || sheet.fillLastPage); ++i) {
            // An empty line for writing in is -1.
            page << (line < total ? line : -1);
            ++line;
        }
        pages << page;
    } while (line < total);
    return pages;
}

void drawGrid(QPainter &painter, const QList<QRectF> &cells)
{
    for (const QRectF &cell : cells)
        painter.drawRect(cell);
}

PdfPages::LayOut layOut(const Sheet &sheet)
{
    // Both lambdas keep copies, because the sheet passed in is a temporary of the caller. The
    // pages are worked out in here, as the body's height depends on the paper.
    return [sheet](const QRectF &body) {
        const QList<QList<int>> pages = paginate(sheet, body);
        const PdfPages::DrawPage draw = [sheet, pages](QPainter &painter, int page, const QRectF &area) {
            painter.setPen(QPen(Qt::black, 0.4));
            // Counted from the upper edge of the area. The steps down must use the same heights as
            // paginate, or lines would run past the foot of the page.
            qreal top = 0;
            if (page == 0) {
                painter.setFont(PdfPages::font(painter, 11, true));
                painter.drawText(QRectF(area.left(), area.top(), area.width(), HeadingHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, sheet.heading);
                top = HeadingHeight;
            }
            const QList<QRectF> header = PdfPages::columns(area, top, HeaderHeight, sheet.shares);
            painter.setFont(PdfPages::font(painter, HeaderText, true));
            PdfPages::drawCells(painter, header, sheet.headers, true);
            drawGrid(painter, header);
            top += HeaderHeight;
            painter.setFont(PdfPages::font(painter, CellText));
            for (const int line : pages.at(page)) {
                const QList<QRectF> cells = PdfPages::columns(area, top, sheet.rowHeight, sheet.shares);
                // An empty line has no texts to look up, but its boxes are drawn like those of a
                // pupil.
                if (line >= 0)
                    PdfPages::drawCells(painter, cells, sheet.lines.at(line), false);
                drawGrid(painter, cells);
                top += sheet.rowHeight;
            }
        };
        return PdfPages::Pages{int(pages.size()), draw};
    };
}

PdfPages::Frame frameOf(const Content &content, int title)
{
    return {LoadText(title), content.issuer, content.date, QPageLayout::Landscape};
}

} // namespace

QStringList tableHeaders(const ClassGrading::Table &table)
{
    return headersOf(table, columnsOf(false));
}

QList<QStringList> tableLines(const ClassGrading::Table &table)
{
    QList<QStringList> lines;
    const QList<int> shown = columnsOf(false);
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList line{QString::number(row + 1)};
        for (const int c : shown) {
            const ClassGrading::Column column = ClassGrading::columns().at(c);
            QString text = table.text(row, c);
            // A performance carries its mark in brackets, so "8.4" with the mark 2 becomes "8.4
            // (2)". This stands in for the mark columns that columnsOf leaves out.
            if (column.kind == Kind::Performance && !text.isEmpty()) {
                // The index shared by the two kinds of column leads from a performance to its own
                // mark.
                const QString mark = table.text(row, ClassGrading::columnOf(Kind::AthleticsMark, column.index));
                if (!mark.isEmpty())
                    text += u" ("_s + mark + u')';
            }
            line << text;
        }
        lines << line;
    }
    return lines;
}

QByteArray tableCsv(const ClassGrading::Table &table)
{
    Csv::Writer csv;
    csv.addLine(tableHeaders(table));
    for (const QStringList &line : tableLines(table))
        csv.addLine(line);
    return csv.bytes();
}

QString tableFileStem(const QString &className)
{
    return LoadText(TextNo::GradingTableStem) + u'_' + ReportText::fileNamePart({className});
}

QString formFileStem(const QString &className)
{
    return LoadText(TextNo::GradingFormStem) + u'_' + ReportText::fileNamePart({className});
}

QByteArray formPdf(const Content &content)
{
    return PdfPages::pdf(frameOf(content, TextNo::GradingFormCaption), layOut(formSheet(content)));
}

QByteArray tablePdf(const Content &content)
{
    return PdfPages::pdf(frameOf(content, TextNo::GradingCaption), layOut(tableSheet(content)));
}

// The same sheet as in formPdf, but paged anew for the device's paper, so the page breaks may
// differ from the PDF's.
bool printForm(QPagedPaintDevice &device, const Content &content)
{
    return PdfPages::render(device, frameOf(content, TextNo::GradingFormCaption), layOut(formSheet(content)));
}

bool printTable(QPagedPaintDevice &device, const Content &content)
{
    return PdfPages::render(device, frameOf(content, TextNo::GradingCaption), layOut(tableSheet(content)));
}

} // namespace GradingPdf
