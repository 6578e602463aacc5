#include "captionstyle.h"

#include <QPainter>
#include <QStyleOptionGroupBox>

CaptionInBorderStyle::CaptionInBorderStyle(const QString &baseKey)
    : QProxyStyle(baseKey)
{
}

QRect CaptionInBorderStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                           const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect frame = box->rect.adjusted(0, FrameTop, 0, 0);
    switch (sub) {
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxLabel:
        return {box->rect.left() + CaptionLeft + CaptionRoom, box->rect.top(),
                captionWidth(*box), box->fontMetrics.height()};
    case SC_GroupBoxContents:
        return frame.adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    default:
        return {};
    }
}

void CaptionInBorderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                              QPainter *painter, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    if (!box->text.isEmpty())
        painter->setClipRegion(QRegion(box->rect) - label.adjusted(-CaptionRoom, 0, CaptionRoom, 0));
    drawBorder(*painter, subControlRect(control, option, SC_GroupBoxFrame, widget),
               box->palette.color(QPalette::Mid));
    painter->restore();
    if (box->text.isEmpty())
        return;
    int alignment = int(Qt::AlignCenter);
    if (!styleHint(SH_UnderlineShortcut, option, widget))
        alignment |= Qt::TextHideMnemonic;
    QPalette palette = box->palette;
    palette.setColor(QPalette::WindowText, box->textColor);
    drawItemText(painter, label, alignment, palette, box->state & State_Enabled, box->text,
                 QPalette::WindowText);
}

int CaptionInBorderStyle::captionWidth(const QStyleOptionGroupBox &box)
{
    return box.fontMetrics.size(Qt::TextShowMnemonic, box.text + QLatin1Char(' ')).width();
}

void CaptionInBorderStyle::drawBorder(QPainter &painter, const QRect &frame, const QColor &colour)
{
    const QRectF r(frame);
    const qreal w = BorderWidth;
    const qreal half = w / 2;
    const qreal d = 2 * Radius - w;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen arcPen(colour, w, Qt::SolidLine, Qt::SquareCap);
    // An edge's bar, then the pen for its corner arcs.
    const auto edge = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
        painter.setPen(arcPen);
        painter.setBrush(Qt::NoBrush);
    };
    const qreal left = r.x();
    const qreal top = r.y();
    const qreal right = r.x() + r.width();
    const qreal bottom = r.y() + r.height();
    // Bottom.
    edge(left + Radius, bottom - w, right - Radius, bottom);
    painter.drawArc(QRectF(left + half, bottom - 2 * Radius + half, d, d), -90 * 16, -45 * 16);
    painter.drawArc(QRectF(right - 2 * Radius + half, bottom - 2 * Radius + half, d, d), -90 * 16, 45 * 16);
    // Right.
    edge(right - w, top + Radius, right, bottom - Radius);
    painter.drawArc(QRectF(right - 2 * Radius + half, top + half, d, d), 45 * 16, -45 * 16);
    painter.drawArc(QRectF(right - 2 * Radius + half, bottom - 2 * Radius + half, d, d), 315 * 16, 45 * 16);
    // Left.
    edge(left, top + Radius, left + w, bottom - Radius);
    painter.drawArc(QRectF(left + half, top + half, d, d), 135 * 16, 45 * 16);
    painter.drawArc(QRectF(left + half, bottom - 2 * Radius + half, d, d), 180 * 16, 45 * 16);
    // Top.
    edge(left + Radius, top, right - Radius, top + w);
    painter.drawArc(QRectF(left + half, top + half, d, d), 135 * 16, -45 * 16);
    painter.drawArc(QRectF(right - 2 * Radius + half, top + half, d, d), 45 * 16, 45 * 16);
}
