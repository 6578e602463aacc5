#include "report/pdfpages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace PdfPages {

namespace {

constexpr qreal Margin = 36;      // half an inch round the page
constexpr qreal HeadHeight = 40;  // school and school year, title and teacher, a rule under them
constexpr qreal FootHeight = 22;  // date and page number, over a rule
constexpr qreal FrameText = 9;    // points

// Where the frame goes on a page, in points from the painter's origin: the paper less the
// margins, within what the device prints on. The origin is the corner of that printable part
// (the paper's own corner for a PDF and a printer set to its full page).
QRectF pageArea(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const QRectF area = paper.adjusted(Margin, Margin, -Margin, -Margin).intersected(printable);
    return area.translated(-printable.topLeft());
}

QRectF bodyOf(const QRectF &area)
{
    return area.adjusted(0, HeadHeight, 0, -FootHeight);
}

// A line of the head: left at the left, right at the right, each in its own font; the left
// text keeps what it needs and the right one is cut short with an ellipsis before they meet.
void drawHeadLine(QPainter &painter, const QRectF &line, const QString &left, const QFont &leftFont,
                  const QString &right)
{
    painter.setFont(leftFont);
    const qreal leftWidth = QFontMetricsF(leftFont, painter.device()).horizontalAdvance(left);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, left);
    const QFont rightFont = font(painter, FrameText);
    painter.setFont(rightFont);
    const qreal room = line.width() - (left.isEmpty() ? 0 : leftWidth + 18);
    if (room > 0) {
        const QString shown = QFontMetricsF(rightFont, painter.device()).elidedText(right, Qt::ElideRight, room);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, shown);
    }
}

void drawFrame(QPainter &painter, const Frame &frame, const QRectF &area, int page, int pageCount)
{
    const QRectF head(area.left(), area.top(), area.width(), HeadHeight - 8);
    const QRectF foot(area.left(), area.bottom() - FootHeight + 8, area.width(), FootHeight - 8);
    painter.setPen(QPen(Qt::black, 0.5));
    const qreal upper = 12;
    const QRectF schoolLine(head.left(), head.top(), head.width(), upper);
    const QRectF titleLine(head.left(), head.top() + upper, head.width(), head.height() - upper);
    drawHeadLine(painter, schoolLine, frame.issuer.school, font(painter, FrameText),
                 LoadText(TextNo::PrintedSchoolYear).arg(schoolYear(frame.date)));
    drawHeadLine(painter, titleLine, frame.title, font(painter, 12, true),
                 frame.issuer.teacher.isEmpty() ? QString() : LoadText(TextNo::PrintedTeacher).arg(frame.issuer.teacher));
    painter.setFont(font(painter, FrameText));
    painter.drawLine(QPointF(head.left(), head.bottom() + 4), QPointF(head.right(), head.bottom() + 4));
    painter.drawLine(QPointF(foot.left(), foot.top() - 4), QPointF(foot.right(), foot.top() - 4));
    // The date the same way in every locale, as a Slovak reader writes it.
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, frame.date.toString(QStringLiteral("d. M. yyyy")));
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount));
}

} // namespace

QString schoolYear(const QDate &date)
{
    const int first = date.month() >= 9 ? date.year() : date.year() - 1;
    return QStringLiteral("%1/%2").arg(first).arg(first + 1);
}

QRectF body(const QPagedPaintDevice &device)
{
    return bodyOf(pageArea(device));
}

QFont font(const QPainter &painter, qreal points, bool bold)
{
    // The painter is scaled to points; a font's size is taken in the device's own units.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    const qreal scale = painter.device() ? painter.device()->logicalDpiY() / 72.0 : 1.0;
    f.setPointSizeF(points / scale);
    f.setBold(bold);
    return f;
}

bool render(QPagedPaintDevice &device, const Frame &frame, const LayOut &layOut)
{
    const QRectF area = pageArea(device);
    const Pages pages = layOut(bodyOf(area));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal scale = device.logicalDpiX() / 72.0;
    for (int page = 0; page < pages.count; ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        drawFrame(painter, frame, area, page, pages.count);
        painter.save();
        pages.draw(painter, page, bodyOf(area));
        painter.restore();
    }
    return painter.end();
}

QByteArray pdf(const Frame &frame, const LayOut &layOut)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(frame.title);
        writer.setCreator(QStringLiteral("Morenda"));
        writer.setResolution(300);
        if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), frame.orientation, QMarginsF()))
            || !render(writer, frame, layOut))
            return QByteArray();
    }
    return bytes;
}

QList<QRectF> columns(const QRectF &body, qreal top, qreal height, std::span<const qreal> shares)
{
    qreal total = 0;
    for (const qreal share : shares)
        total += share;
    QList<QRectF> cells;
    qreal left = body.left();
    for (const qreal share : shares) {
        const qreal width = body.width() * share / total;
        cells.append(QRectF(left, body.top() + top, width, height));
        left += width;
    }
    return cells;
}

void drawCells(QPainter &painter, const QList<QRectF> &cells, const QStringList &texts, bool wrap)
{
    // Measured on the device, whose units the font's size is given in (see font()).
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (qsizetype c = 0; c < cells.size() && c < texts.size(); ++c) {
        const QRectF cell = cells.at(c).adjusted(2, 0, -2, 0);
        if (wrap)
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, texts.at(c));
        else
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(texts.at(c), Qt::ElideRight, cell.width()));
    }
}

} // namespace PdfPages
