#include "overview/classpdf.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>

#include "report/pdfpages.h"
#include "report/pupilnames.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace ClassPdf {

namespace {

constexpr qreal TextSize = 8;       // points
constexpr qreal RowHeight = 14;
constexpr qreal HeaderHeight = 24;  // two lines for the longer column headers
constexpr qreal HeadingHeight = 24; // the year's heading
constexpr qreal ChartHeight = 170;
constexpr qreal Gap = 12;

// Shares of the body's width per column, in the order of Overview::columnHeaders.
constexpr std::array<qreal, 11> ColumnWidths = {1.3, 1.6, 0.6, 0.8, 0.9, 0.9, 0.7, 0.9, 0.8, 0.7, 2.6};

enum class Kind { Heading, TableHeader, Row, Chart, ProblemsHeading, Problem };

struct Item
{
    Kind kind;
    qreal top;          // from the top of the body
    qsizetype index = 0; // Row: the pupil; Problem: the problem; Heading, Chart: first pupil of the year
    qsizetype count = 0; // Chart: the pupils of the year
};

using Page = QList<Item>;

// Lays the content out on pages: each year on a page of its own, the table's header again on
// every page its rows run on to, the chart after the rows, the problems at the end.
class Layout
{
public:
    explicit Layout(qreal height)
        : m_height(height)
    {
    }

    void newPage()
    {
        m_pages.append(Page());
        m_top = 0;
    }

    bool fits(qreal height) const { return !m_pages.isEmpty() && m_top + height <= m_height; }

    void add(Kind kind, qreal height, qsizetype index = 0, qsizetype count = 0)
    {
        m_pages.last().append({kind, m_top, index, count});
        m_top += height;
    }

    void gap() { m_top += Gap; }

    QList<Page> pages() const { return m_pages; }

private:
    qreal m_height;
    qreal m_top = 0;
    QList<Page> m_pages;
};

QList<Page> paginate(const Content &content, const QRectF &body)
{
    Layout layout(body.height());
    const QList<Overview::PupilLine> &pupils = content.pupils;
    for (qsizetype first = 0; first < pupils.size();) {
        qsizetype end = first;
        while (end < pupils.size() && pupils.at(end).rocnik == pupils.at(first).rocnik)
            ++end;
        layout.newPage();
        layout.add(Kind::Heading, HeadingHeight, first);
        layout.add(Kind::TableHeader, HeaderHeight);
        for (qsizetype i = first; i < end; ++i) {
            if (!layout.fits(RowHeight)) {
                layout.newPage();
                layout.add(Kind::TableHeader, HeaderHeight);
            }
            layout.add(Kind::Row, RowHeight, i);
        }
        layout.gap();
        if (!layout.fits(ChartHeight))
            layout.newPage();
        layout.add(Kind::Chart, ChartHeight, first, end - first);
        first = end;
    }
    if (pupils.isEmpty() || !content.problems.isEmpty()) {
        if (pupils.isEmpty())
            layout.newPage();
        else
            layout.gap();
        if (!content.problems.isEmpty()) {
            if (!layout.fits(HeadingHeight + RowHeight))
                layout.newPage();
            layout.add(Kind::ProblemsHeading, HeadingHeight);
            for (qsizetype i = 0; i < content.problems.size(); ++i) {
                if (!layout.fits(RowHeight))
                    layout.newPage();
                layout.add(Kind::Problem, RowHeight, i);
            }
        }
    }
    return layout.pages();
}

void drawChart(QPainter &painter, const QRectF &area, const QList<Overview::PupilLine> &pupils)
{
    std::array<int, 5> counts{};
    for (const Overview::PupilLine &pupil : pupils) {
        if (pupil.finalMark >= 1 && pupil.finalMark <= 5)
            ++counts[std::size_t(pupil.finalMark - 1)];
    }
    const int most = std::max(1, *std::max_element(counts.cbegin(), counts.cend()));

    painter.setFont(PdfPages::font(painter, 10, true));
    const QRectF title(area.left(), area.top(), area.width(), 18);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, LoadText(166));
    painter.setFont(PdfPages::font(painter, TextSize));

    const qreal labels = 14;
    const QRectF bars(area.left(), title.bottom() + labels, 5 * 60.0, area.height() - title.height() - 2 * labels);
    const qreal slot = bars.width() / 5;
    painter.drawLine(bars.bottomLeft(), bars.bottomRight());
    for (int mark = 1; mark <= 5; ++mark) {
        const int count = counts[std::size_t(mark - 1)];
        const qreal height = bars.height() * count / most;
        const qreal left = bars.left() + (mark - 1) * slot;
        const QRectF bar(left + slot * 0.2, bars.bottom() - height, slot * 0.6, height);
        painter.fillRect(bar, QColor(0x4a, 0x7d, 0xb8));
        painter.drawText(QRectF(left, bar.top() - labels, slot, labels), Qt::AlignCenter, QString::number(count));
        painter.drawText(QRectF(left, bars.bottom(), slot, labels), Qt::AlignCenter, QString::number(mark));
    }
}

PdfPages::Frame frameOf(const Content &content)
{
    return {LoadText(TextNo::OverviewCaption), content.issuer, content.date, QPageLayout::Landscape};
}

PdfPages::DrawPage drawer(const Content &content, const QList<Page> &pages)
{
    return [&content, pages](QPainter &painter, int page, const QRectF &body) {
        for (const Item &item : pages.at(page)) {
            switch (item.kind) {
            case Kind::Heading:
                painter.setFont(PdfPages::font(painter, 11, true));
                painter.drawText(QRectF(body.left(), body.top() + item.top, body.width(), HeadingHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter,
                                 ReportText::yearName(content.pupils.at(item.index).rocnik));
                break;
            case Kind::TableHeader: {
                painter.setFont(PdfPages::font(painter, TextSize, true));
                PdfPages::drawCells(painter, PdfPages::columns(body, item.top, HeaderHeight, ColumnWidths),
                                    Overview::columnHeaders(), true);
                const qreal rule = body.top() + item.top + HeaderHeight;
                painter.drawLine(QPointF(body.left(), rule), QPointF(body.right(), rule));
                break;
            }
            case Kind::Row:
                painter.setFont(PdfPages::font(painter, TextSize));
                PdfPages::drawCells(painter, PdfPages::columns(body, item.top, RowHeight, ColumnWidths),
                                    Overview::fields(content.pupils.at(item.index), ReportText::Wording::Printed), false);
                break;
            case Kind::Chart:
                drawChart(painter, QRectF(body.left(), body.top() + item.top, body.width(), ChartHeight),
                          content.pupils.mid(item.index, item.count));
                break;
            case Kind::ProblemsHeading:
                painter.setFont(PdfPages::font(painter, 10, true));
                painter.drawText(QRectF(body.left(), body.top() + item.top, body.width(), HeadingHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, LoadText(TextNo::UnreadableFiles));
                break;
            case Kind::Problem: {
                const Overview::FileProblem &problem = content.problems.at(item.index);
                painter.setFont(PdfPages::font(painter, TextSize));
                painter.drawText(QRectF(body.left(), body.top() + item.top, body.width(), RowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter,
                                 problem.fileName + QStringLiteral(": ") + fileFaultReason(problem.fault, problem.record));
                break;
            }
            }
        }
    };
}

// The pages laid out on the body they are given.
PdfPages::LayOut layOut(const Content &content)
{
    return [&content](const QRectF &body) {
        const QList<Page> pages = paginate(content, body);
        return PdfPages::Pages{int(pages.size()), drawer(content, pages)};
    };
}

} // namespace

QByteArray pdf(const Content &content)
{
    return PdfPages::pdf(frameOf(content), layOut(content));
}

bool print(QPagedPaintDevice &device, const Content &content)
{
    return PdfPages::render(device, frameOf(content), layOut(content));
}

} // namespace ClassPdf
