#include "report/pdfpages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace PdfPages {

namespace {

constexpr qreal Margin = 36;      // half an inch round the page
constexpr qreal HeadHeight = 28;  // title and folder, and a rule under them
constexpr qreal FootHeight = 22;  // date and page number, over a rule
constexpr qreal FrameText = 9;    // points

QSizeF pageSize(QPageLayout::Orientation orientation)
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

void drawFrame(QPainter &painter, const Frame &frame, int page, int pageCount, QPageLayout::Orientation orientation)
{
    const QSizeF size = pageSize(orientation);
    const QRectF head(Margin, Margin, size.width() - 2 * Margin, HeadHeight - 8);
    const QRectF foot(Margin, size.height() - Margin - FootHeight + 8, size.width() - 2 * Margin, FootHeight - 8);
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setFont(font(painter, 12, true));
    painter.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, frame.title);
    painter.setFont(font(painter, FrameText));
    painter.drawText(head, Qt::AlignRight | Qt::AlignVCenter, frame.folderName);
    painter.drawLine(QPointF(head.left(), head.bottom() + 4), QPointF(head.right(), head.bottom() + 4));
    painter.drawLine(QPointF(foot.left(), foot.top() - 4), QPointF(foot.right(), foot.top() - 4));
    // The date the same way in every locale, as a Slovak reader writes it.
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, frame.date.toString(QStringLiteral("d. M. yyyy")));
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount));
}

} // namespace

QRectF body(QPageLayout::Orientation orientation)
{
    const QSizeF size = pageSize(orientation);
    return QRectF(Margin, Margin + HeadHeight, size.width() - 2 * Margin,
                  size.height() - 2 * Margin - HeadHeight - FootHeight);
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

bool render(QPagedPaintDevice &device, const Frame &frame, int pageCount, const DrawPage &draw)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), frame.orientation, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal scale = device.logicalDpiX() / 72.0;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            device.newPage();
        painter.resetTransform();
        painter.scale(scale, scale);
        drawFrame(painter, frame, page, pageCount, frame.orientation);
        painter.save();
        draw(painter, page, body(frame.orientation));
        painter.restore();
    }
    return painter.end();
}

QByteArray pdf(const Frame &frame, int pageCount, const DrawPage &draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(frame.title);
        writer.setCreator(QStringLiteral("Morenda"));
        writer.setResolution(300);
        if (!render(writer, frame, pageCount, draw))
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
