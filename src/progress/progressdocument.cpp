#include "progress/progressdocument.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>

#include "report/pdfpages.h"
#include "report/pupilnames.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ProgressDocument {

namespace {

constexpr qreal TextSize = 7.5;     // points
constexpr qreal ChartTextSize = 7.5;
constexpr qreal LineStep = 9.5;     // one line of a table's cell
constexpr qreal CellPadding = 5;    // above and below a record's lines
constexpr qreal LineHeight = 14;    // one line of text under the table
constexpr qreal HeaderHeight = 24;  // two lines for the longer column headers
constexpr qreal LegendHeight = 16;  // the colours of the bands under the charts
constexpr qreal Gap = 12;
constexpr int ChartColumns = 3;
constexpr int ChartRows = 2;

// The record's number, the five areas and the final mark: shares of the body's width, in the
// order of tableHeaders().
constexpr std::array<qreal, 7> ColumnWidths = {0.6, 2.2, 1.8, 1.9, 0.9, 1.1, 0.9};

QStringList tableHeaders()
{
    return QStringList{LoadText(TextNo::ColumnRecord)} + ReportText::areaHeaders();
}

// One record as a line of the table: each cell's lines, the first of each the verdict of its
// area (the final mark in the last cell), worded as on paper.
QList<QStringList> recordCells(const PupilProgress::Record &record)
{
    const QStringList verdicts = ReportText::areaFields(record.evaluated, ReportText::Wording::Printed);
    const QList<QStringList> entries = PupilProgress::areaEntries(record);
    QList<QStringList> cells{{QString::number(record.number)}};
    for (qsizetype area = 0; area < entries.size(); ++area)
        cells.append(QStringList{verdicts.at(area)} + entries.at(area));
    cells.append({verdicts.constLast()});
    return cells;
}

qreal rowHeight(const QList<QStringList> &cells)
{
    qsizetype lines = 1;
    for (const QStringList &cell : cells)
        lines = std::max(lines, cell.size());
    return qreal(lines) * LineStep + 2 * CellPadding;
}

// What one page holds: charts from `firstChart`, or table rows from `firstRow`, and the
// problems from `firstProblem` after them.
struct Page
{
    qsizetype firstChart = 0;
    qsizetype charts = 0;
    bool table = false;
    qsizetype firstRow = 0;
    qsizetype rows = 0;
    qreal rowsHeight = 0;
    qsizetype firstProblem = 0;
    qsizetype problems = 0;
};

QList<Page> paginate(const Content &content, const QList<qreal> &heights, const QStringList &problems,
                     const QRectF &body)
{
    QList<Page> pages;
    constexpr qsizetype chartsPerPage = ChartColumns * ChartRows;
    for (qsizetype first = 0; first < content.charts.size(); first += chartsPerPage)
        pages.append(Page{first, qMin(chartsPerPage, content.charts.size() - first)});

    // As many records as fit under the header, at least one to a page.
    const qsizetype records = content.progress.records.size();
    qsizetype row = 0;
    do {
        Page page;
        page.table = true;
        page.firstRow = row;
        while (row < records && (page.rows == 0 || HeaderHeight + page.rowsHeight + heights.at(row) <= body.height())) {
            page.rowsHeight += heights.at(row);
            ++page.rows;
            ++row;
        }
        pages.append(page);
    } while (row < records);

    // The problems under the last rows, as far as they fit, then on pages of their own.
    qreal used = HeaderHeight + pages.last().rowsHeight + Gap;
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (used + LineHeight > body.height()) {
            pages.append(Page{});
            used = 0;
        }
        if (pages.last().problems == 0)
            pages.last().firstProblem = i;
        ++pages.last().problems;
        used += LineHeight;
    }
    return pages;
}

void drawCharts(QPainter &painter, const QRectF &body, const Content &content, const Page &page)
{
    const QRectF charts = body.adjusted(0, 0, 0, -LegendHeight);
    const qreal width = (charts.width() - (ChartColumns - 1) * Gap) / ChartColumns;
    const qreal height = (charts.height() - (ChartRows - 1) * Gap) / ChartRows;
    painter.setFont(PdfPages::font(painter, ChartTextSize));
    const int records = int(content.progress.records.size());
    for (qsizetype i = 0; i < page.charts; ++i) {
        const int column = int(i % ChartColumns);
        const int row = int(i / ChartColumns);
        const QRectF cell(charts.left() + column * (width + Gap), charts.top() + row * (height + Gap), width, height);
        ProgressCharts::draw(painter, cell, content.charts.at(page.firstChart + i), records);
    }
    ProgressCharts::drawLegend(painter, QRectF(body.left(), body.bottom() - LegendHeight, body.width(), LegendHeight));
}

// Each cell's lines from its top; the first line bold.
void drawRow(QPainter &painter, const QList<QRectF> &cells, const QList<QStringList> &texts)
{
    const QFont regular = PdfPages::font(painter, TextSize);
    const QFont bold = PdfPages::font(painter, TextSize, true);
    for (qsizetype c = 0; c < cells.size() && c < texts.size(); ++c) {
        const QRectF cell = cells.at(c).adjusted(2, CellPadding, -2, 0);
        const QStringList &lines = texts.at(c);
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QFont &font = l == 0 ? bold : regular;
            painter.setFont(font);
            const QRectF line(cell.left(), cell.top() + l * LineStep, cell.width(), LineStep);
            const QString text = QFontMetricsF(font, painter.device()).elidedText(lines.at(l), Qt::ElideRight, line.width());
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
}

void drawTable(QPainter &painter, const QRectF &body, const QList<QList<QStringList>> &rows,
               const QList<qreal> &heights, const Page &page)
{
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setFont(PdfPages::font(painter, TextSize, true));
    PdfPages::drawCells(painter, PdfPages::columns(body, 0, HeaderHeight, ColumnWidths), tableHeaders(), true);
    painter.drawLine(QPointF(body.left(), body.top() + HeaderHeight), QPointF(body.right(), body.top() + HeaderHeight));
    const QPen text(Qt::black);
    const QPen rule(QColor(0xbd, 0xbd, 0xbd), 0.3);
    qreal top = HeaderHeight;
    for (qsizetype i = 0; i < page.rows; ++i) {
        const qsizetype record = page.firstRow + i;
        const qreal height = heights.at(record);
        painter.setPen(text);
        drawRow(painter, PdfPages::columns(body, top, height, ColumnWidths), rows.at(record));
        top += height;
        painter.setPen(rule);
        painter.drawLine(QPointF(body.left(), body.top() + top), QPointF(body.right(), body.top() + top));
    }
}

PdfPages::Frame frameOf(const Content &content)
{
    // A page for the pupil's parents: who it comes from, never the files it was made of.
    return {title(content.progress), content.issuer, content.date, QPageLayout::Landscape};
}

// The pages laid out on the body they are given.
PdfPages::LayOut layOut(const Content &content)
{
    return [&content](const QRectF &body) {
        const QStringList problems = PupilProgress::reasons(content.progress);
        QList<QList<QStringList>> rows;
        QList<qreal> heights;
        for (const PupilProgress::Record &record : content.progress.records) {
            rows.append(recordCells(record));
            heights.append(rowHeight(rows.constLast()));
        }
        const QList<Page> pages = paginate(content, heights, problems, body);
        const PdfPages::DrawPage draw = [&content, problems, pages, rows, heights](QPainter &painter, int number,
                                                                                  const QRectF &area) {
            const Page &page = pages.at(number);
            if (page.charts > 0)
                drawCharts(painter, area, content, page);
            qreal top = 0;
            if (page.table) {
                drawTable(painter, area, rows, heights, page);
                top = HeaderHeight + page.rowsHeight + Gap;
            }
            painter.setPen(Qt::black);
            painter.setFont(PdfPages::font(painter, TextSize));
            for (qsizetype i = 0; i < page.problems; ++i) {
                painter.drawText(QRectF(area.left(), area.top() + top + i * LineHeight, area.width(), LineHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, problems.at(page.firstProblem + i));
            }
        };
        return PdfPages::Pages{int(pages.size()), draw};
    };
}

} // namespace

QString pupilLine(const PupilProgress::Progress &progress)
{
    return PupilProgress::displayName(progress.pupil) + u", "_s + ReportText::yearName(progress.pupil.rocnik);
}

QString title(const PupilProgress::Progress &progress)
{
    return LoadText(TextNo::ProgressCaption) + u": "_s + pupilLine(progress);
}

QString fileStem(const PupilProgress::Pupil &pupil)
{
    return LoadText(TextNo::ProgressFileStem) + u'_'
           + ReportText::fileNamePart({pupil.meno, pupil.priezvisko, pupil.rocnik});
}

QByteArray pdf(const Content &content)
{
    return PdfPages::pdf(frameOf(content), layOut(content));
}

bool print(QPagedPaintDevice &device, const Content &content)
{
    return PdfPages::render(device, frameOf(content), layOut(content));
}

} // namespace ProgressDocument
