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

// The page frame of the reports: at the top of every page the school, the school year, the
// report's title and the teacher, at its foot the date and "page / pages", and the body
// between them.
// Text is drawn as text, so the PDF can be searched and copied from. Everything is laid out
// in points (1/72 inch), whatever the device's resolution, on the paper the device is set up
// for: A4 for a PDF, what the teacher chose in the print dialog for a printer.
namespace PdfPages {

// Who a printout comes from, as the teacher set it in the window "Údaje školy"; either may
// be empty.
struct Issuer
{
    QString school;
    QString teacher;

    friend bool operator==(const Issuer &, const Issuer &) = default;
};

// The school year a date falls in, from September to August: 10 March 2026 gives
// "2025/2026", 1 September 2026 gives "2026/2027".
QString schoolYear(const QDate &date);

struct Frame
{
    QString title;
    Issuer issuer;
    QDate date; // the day it is printed, and so its school year
    QPageLayout::Orientation orientation = QPageLayout::Portrait; // of a PDF's A4 pages
};

// Draws one page's content inside body; page counts from 0.
using DrawPage = std::function<void(QPainter &painter, int page, const QRectF &body)>;

// A document laid out on pages: how many, and how each is drawn.
struct Pages
{
    int count = 0;
    DrawPage draw;
};

// Lays a document out for the body of a page (in points, from the painter's origin); called
// once, before anything is drawn.
using LayOut = std::function<Pages(const QRectF &body)>;

// The body of a page of the device as it is set up, in points from the painter's origin:
// the paper less the frame's margins (and never outside what the device can print on).
QRectF body(const QPagedPaintDevice &device);

// Draws the document onto the device (a PDF writer, a printer) as set up, each page in the
// frame. False when the device cannot be painted on or a page cannot be begun.
bool render(QPagedPaintDevice &device, const Frame &frame, const LayOut &layOut);

// The same pages on A4 in the frame's orientation, as the bytes of a PDF file; empty when
// they cannot be drawn.
QByteArray pdf(const Frame &frame, const LayOut &layOut);

// A font of the given size in points for a painter that render() set up.
QFont font(const QPainter &painter, qreal points, bool bold = false);

// The cells of one line of a table at `top` in body: the body's width shared out among the
// columns in proportion to their shares.
QList<QRectF> columns(const QRectF &body, qreal top, qreal height, std::span<const qreal> shares);

// Each text in its cell, a little in from its edges: wrapped onto more lines (a header), or
// cut short with an ellipsis where it is too long.
void drawCells(QPainter &painter, const QList<QRectF> &cells, const QStringList &texts, bool wrap);

} // namespace PdfPages
