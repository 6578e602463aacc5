#pragma once

#include <QFont>

// The windows are laid out for Arial; where it is missing, a metric-compatible face
// (Liberation Sans) takes its place through the font configuration.
inline QFont arialFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
