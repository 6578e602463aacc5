#pragma once

#include <QByteArray>
#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QPagedPaintDevice;
class QPainter;

// The page frame of the reports: A4, the report's title and the program folder's name at the
// top of every page, the date and "page / pages" at its foot, and the body between them.
// Text is drawn as text, so the PDF can be searched and copied from. Everything is laid out
// in points (1/72 inch), whatever the device's resolution.
namespace PdfPages {

struct Frame
{
    QString title;
    QString folderName;
    QDate date;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The body of a page, in points, for a frame of that orientation.
QRectF body(QPageLayout::Orientation orientation);

// Draws one page's content inside body; page counts from 0.
using DrawPage = std::function<void(QPainter &painter, int page, const QRectF &body)>;

// Draws pageCount pages onto the device (a PDF writer, a printer), each in the frame. False
// when the device cannot be painted on.
bool render(QPagedPaintDevice &device, const Frame &frame, int pageCount, const DrawPage &draw);

// The same pages as the bytes of a PDF file.
QByteArray pdf(const Frame &frame, int pageCount, const DrawPage &draw);

// A font of the given size in points for a painter that render() set up.
QFont font(const QPainter &painter, qreal points, bool bold = false);

// The cells of one line of a table at `top` in body: the body's width shared out among the
// columns in proportion to their shares.
QList<QRectF> columns(const QRectF &body, qreal top, qreal height, std::span<const qreal> shares);

// Each text in its cell, a little in from its edges: wrapped onto more lines (a header), or
// cut short with an ellipsis where it is too long.
void drawCells(QPainter &painter, const QList<QRectF> &cells, const QStringList &texts, bool wrap);

} // namespace PdfPages
