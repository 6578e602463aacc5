#include "progress/progressdocument.h"

#include <QPainter>

#include <array>

#include "report/pdfpages.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ProgressDocument {

namespace {

constexpr qreal TextSize = 7.5;     // points
constexpr qreal ChartTextSize = 7.5;
constexpr qreal RowHeight = 23;     // two lines: a discipline above its result
constexpr qreal LineHeight = 14;    // one line of text
constexpr qreal HeaderHeight = 24;  // two lines for the longer column headers
constexpr qreal Gap = 12;
constexpr int ChartColumns = 3;
constexpr int ChartRows = 2;

// Shares of the body's width per column, in the order of PupilProgress::tableHeaders.
constexpr std::array<qreal, 12> ColumnWidths = {0.7, 1.6, 1.6, 1.6, 1.6, 1.6, 1, 1, 1, 1, 1, 1};

// What one page holds: charts from `firstChart`, or table rows from `firstRow`, and the
// problems from `firstProblem` after them.
struct Page
{
    qsizetype firstChart = 0;
    qsizetype charts = 0;
    bool table = false;
    qsizetype firstRow = 0;
    qsizetype rows = 0;
    qsizetype firstProblem = 0;
    qsizetype problems = 0;
};

QList<Page> paginate(const Content &content, const QStringList &problems, const QRectF &body)
{
    QList<Page> pages;
    constexpr qsizetype chartsPerPage = ChartColumns * ChartRows;
    for (qsizetype first = 0; first < content.charts.size(); first += chartsPerPage)
        pages.append(Page{first, qMin(chartsPerPage, content.charts.size() - first)});

    const qsizetype rowsPerPage = qMax(qsizetype(1), qsizetype((body.height() - HeaderHeight) / RowHeight));
    const qsizetype records = content.progress.records.size();
    qsizetype first = 0;
    do {
        Page page;
        page.table = true;
        page.firstRow = first;
        page.rows = qMin(rowsPerPage, records - first);
        pages.append(page);
        first += page.rows;
    } while (first < records);

    // The problems under the last rows, as far as they fit, then on pages of their own.
    qreal used = HeaderHeight + pages.last().rows * RowHeight + Gap;
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (used + LineHeight > body.height()) {
            pages.append(Page{});
            pages.last().firstProblem = i;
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
    const qreal width = (body.width() - (ChartColumns - 1) * Gap) / ChartColumns;
    const qreal height = (body.height() - (ChartRows - 1) * Gap) / ChartRows;
    painter.setFont(PdfPages::font(painter, ChartTextSize));
    const int records = int(content.progress.records.size());
    for (qsizetype i = 0; i < page.charts; ++i) {
        const int column = int(i % ChartColumns);
        const int row = int(i / ChartColumns);
        const QRectF cell(body.left() + column * (width + Gap), body.top() + row * (height + Gap), width, height);
        ProgressCharts::draw(painter, cell, content.charts.at(page.firstChart + i), records);
    }
}

void drawTable(QPainter &painter, const QRectF &body, const Content &content, const Page &page)
{
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setFont(PdfPages::font(painter, TextSize, true));
    PdfPages::drawCells(painter, PdfPages::columns(body, 0, HeaderHeight, ColumnWidths), PupilProgress::tableHeaders(),
                        true);
    painter.drawLine(QPointF(body.left(), body.top() + HeaderHeight), QPointF(body.right(), body.top() + HeaderHeight));
    painter.setFont(PdfPages::font(painter, TextSize));
    const QPen text(Qt::black);
    const QPen rule(QColor(0xbd, 0xbd, 0xbd), 0.3);
    for (qsizetype i = 0; i < page.rows; ++i) {
        const PupilProgress::Record &record = content.progress.records.at(page.firstRow + i);
        const qreal top = HeaderHeight + i * RowHeight;
        painter.setPen(text);
        PdfPages::drawCells(painter, PdfPages::columns(body, top, RowHeight, ColumnWidths),
                            PupilProgress::tableCells(record, true), true);
        painter.setPen(rule);
        painter.drawLine(QPointF(body.left(), body.top() + top + RowHeight),
                         QPointF(body.right(), body.top() + top + RowHeight));
    }
}

PdfPages::Frame frameOf(const Content &content)
{
    return {title(content.progress), content.progress.fileName, content.date, QPageLayout::Landscape};
}

// The pages laid out on the body they are given.
PdfPages::LayOut layOut(const Content &content)
{
    return [&content](const QRectF &body) {
        const QStringList problems = PupilProgress::problems(content.progress);
        const QList<Page> pages = paginate(content, problems, body);
        const PdfPages::DrawPage draw = [&content, problems, pages](QPainter &painter, int number, const QRectF &area) {
            const Page &page = pages.at(number);
            if (page.charts > 0)
                drawCharts(painter, area, content, page);
            qreal top = 0;
            if (page.table) {
                drawTable(painter, area, content, page);
                top = HeaderHeight + page.rows * RowHeight + Gap;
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
    return PupilProgress::displayName(progress.pupil) + u", "_s + LoadText(155) + u' ' + progress.pupil.rocnik;
}

QString title(const PupilProgress::Progress &progress)
{
    return LoadText(TextNo::ProgressCaption) + u": "_s + pupilLine(progress);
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
