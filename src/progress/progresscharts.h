#pragma once

#include <QList>
#include <QString>

#include "limitsdb/limittables.h"
#include "progress/pupilprogress.h"

class QPainter;
class QRectF;

// The charts of a pupil's progress: for each discipline the pupil ran, the performances
// across the records over the bands of the year's limit table; and the final marks. The
// same drawing goes onto the screen and into the document.
namespace ProgressCharts {

struct Point
{
    int record = 0; // the record's number, from 1
    double value = 0;
};

// The interval of one limit row: a performance from `from` to `to` earns `mark`.
struct Band
{
    int mark = 0;
    double from = 0;
    double to = 0;
};

struct Chart
{
    QString title;
    QList<Point> points; // in record order
    // The limit rows of the discipline in table order. Where rows overlap, the first one is
    // what the lookup answers with, so it is drawn over the later ones.
    QList<Band> bands;
    bool lowerIsBetter = false; // the best mark's interval lies below the worst one's
    bool wholeTable = false;    // the axis spans every band, however far the points are
};

// One chart for each discipline that a record of the progress names with a performance that
// is a number (other than 0, which Evaluate passes over), in the order of the discipline
// list. limitRows: the rows of the limit table of the pupil's year (empty without one).
QList<Chart> disciplineCharts(const PupilProgress::Progress &progress, const QList<LimitsDb::LimitRow> &limitRows);

// The final marks of the records that have one, on bands of the marks 1 to 5 (1 the best).
Chart finalMarkChart(const PupilProgress::Progress &progress);

// Every chart of the progress: the disciplines', then the final marks'.
QList<Chart> progressCharts(const PupilProgress::Progress &progress, const QList<LimitsDb::LimitRow> &limitRows);

// The rows of the limit table of the pupil's year, for the bands; empty for a year other than
// "5" to "9" or a table that cannot be read.
QList<LimitsDb::LimitRow> limitRowsOfYear(Adodb::Connection &conn, const QString &year, QString &lastSql);

// The values the chart's axis spans: every point, and the band edges between marks, so that
// the next mark's interval shows above or below the pupil's results; the outer ends of the
// table (a mark 5 "up to 99") are left out unless the chart shows the whole table.
struct Range
{
    double low = 0;
    double high = 1;
};
Range valueRange(const Chart &chart);

// The points a line of at most `columns` columns needs: where there are more, each column
// keeps its lowest and highest point, in record order.
QList<Point> thinned(const QList<Point> &points, int records, int columns);

// Draws the chart into rect with the painter's font: the title, the bands with their marks,
// the axes (the better values at the top) and the line of the points over records 1 to
// `records`.
void draw(QPainter &painter, const QRectF &rect, const Chart &chart, int records);

// Draws what the bands' colours stand for into rect, on one line with the painter's font:
// a swatch of each mark's colour with the mark and its name ("1 výborný").
void drawLegend(QPainter &painter, const QRectF &rect);

} // namespace ProgressCharts
