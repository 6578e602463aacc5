#pragma once

#include <QProxyStyle>

class QPainter;
class QStyleOptionGroupBox;

// Frames with their caption set into the top border line: a thin rounded border in the
// palette's mid colour, 7 pixels below the frame's top, broken where the caption stands
// 6 pixels from the left with 2 pixels of room either side. Set on the frames alone, so
// every other control keeps the plain style.
class CaptionInBorderStyle final : public QProxyStyle
{
public:
    explicit CaptionInBorderStyle(const QString &baseKey);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;

private:
    static constexpr int FrameTop = 7;
    static constexpr int CaptionLeft = 6;
    static constexpr int CaptionRoom = 2;
    static constexpr int BorderWidth = 1;
    static constexpr qreal Radius = 3;

    // The caption's width with a space's room after it, in whole pixels.
    static int captionWidth(const QStyleOptionGroupBox &box);
    // Straight edges as one-pixel bars, each corner as two antialiased eighth arcs.
    static void drawBorder(QPainter &painter, const QRect &frame, const QColor &colour);
};
