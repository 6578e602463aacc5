#include "progress/progresscharts.h"

#include <QColor>
#include <QFontMetricsF>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "evaluation/evaluation.h"
#include "evaluation/sheetlists.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ProgressCharts {

namespace {

// The best mark's interval below the worst one's, by the middles of their rows.
bool lowerIsBetter(const QList<Band> &bands)
{
    if (bands.isEmpty())
        return false;
    const auto [least, most] = std::minmax_element(bands.cbegin(), bands.cend(),
                                                   [](const Band &a, const Band &b) { return a.mark < b.mark; });
    const auto middle = [&bands](int mark) {
        double sum = 0;
        int count = 0;
        for (const Band &band : bands) {
            if (band.mark == mark) {
                sum += (band.from + band.to) / 2;
                ++count;
            }
        }
        return sum / count;
    };
    return least->mark != most->mark && middle(least->mark) < middle(most->mark);
}

QColor markColour(int mark)
{
    switch (mark) {
    case 1:
        return QColor(0x43, 0xa0, 0x47);
    case 2:
        return QColor(0x9c, 0xcc, 0x65);
    case 3:
        return QColor(0xfd, 0xd8, 0x35);
    case 4:
        return QColor(0xfb, 0x8c, 0x00);
    case 5:
        return QColor(0xe5, 0x39, 0x35);
    default:
        return QColor(0x9e, 0x9e, 0x9e);
    }
}

// A mark's band as the charts shade it.
QColor bandColour(int mark)
{
    QColor colour = markColour(mark);
    colour.setAlpha(90);
    return colour;
}

// A step of 1, 2 or 5 times a power of ten that cuts span into about `parts` parts.
double niceStep(double span, int parts)
{
    if (!(span > 0))
        return 1;
    const double raw = span / parts;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    const double factor = normal < 1.5 ? 1 : normal < 3 ? 2 : normal < 7 ? 5 : 10;
    return factor * magnitude;
}

// Numbers as Slovak documents write them, whatever the locale the program runs under.
QString numberText(double value, int decimals)
{
    QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    slovak.setNumberOptions(QLocale::OmitGroupSeparator);
    return slovak.toString(value, 'f', decimals);
}

int decimalsOf(double step)
{
    return std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 6);
}

int shortestDecimals(double value)
{
    for (int decimals = 0; decimals < 6; ++decimals) {
        if (std::fabs(value - std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals)) < 1e-9)
            return decimals;
    }
    return 6;
}

} // namespace

QList<Chart> disciplineCharts(const PupilProgress::Progress &progress, const QList<LimitsDb::LimitRow> &limitRows)
{
    static const QStringList titles = SheetLists::athletics();
    QMap<int, Chart> charts; // by list position
    for (const PupilProgress::Record &record : progress.records) {
        for (size_t row = 0; row < RowsPerArea; ++row) {
            const int position = record.stored.cmbAtl[row];
            if (position < 0 || position >= titles.size())
                continue;
            const std::optional<double> value = Evaluation::parsePerformance(record.stored.txtAtl[row]);
            if (!value || *value == 0)
                continue;
            charts[position].points.append({record.number, *value});
        }
    }
    QList<Chart> result;
    for (auto it = charts.begin(); it != charts.end(); ++it) {
        Chart &chart = it.value();
        chart.title = titles.at(it.key());
        const QString code = LimitsDb::DisciplineCode(chart.title);
        for (const LimitsDb::LimitRow &row : limitRows) {
            if (row.isOf(code))
                chart.bands.append({row.mark, row.od, row.doValue});
        }
        chart.lowerIsBetter = lowerIsBetter(chart.bands);
        result.append(std::move(chart));
    }
    return result;
}

Chart finalMarkChart(const PupilProgress::Progress &progress)
{
    Chart chart;
    chart.title = LoadText(166);
    for (int mark = 1; mark <= 5; ++mark)
        chart.bands.append({mark, mark - 0.5, mark + 0.5});
    chart.lowerIsBetter = true;
    chart.wholeTable = true;
    for (const PupilProgress::Record &record : progress.records) {
        if (const int mark = Evaluation::finalMark(record.evaluated); mark > 0)
            chart.points.append({record.number, double(mark)});
    }
    return chart;
}

QList<Chart> progressCharts(const PupilProgress::Progress &progress, const QList<LimitsDb::LimitRow> &limitRows)
{
    return disciplineCharts(progress, limitRows) << finalMarkChart(progress);
}

QList<LimitsDb::LimitRow> limitRowsOfYear(Adodb::Connection &conn, const QString &year, QString &lastSql)
{
    for (quint8 y = 5; y <= 9; ++y) {
        if (year == QString::number(y))
            return LimitsDb::limitRows(conn, y, lastSql).valueOr({});
    }
    return {};
}

Range valueRange(const Chart &chart)
{
    QList<double> edges;
    for (const Band &band : chart.bands)
        edges << band.from << band.to;
    std::sort(edges.begin(), edges.end());
    if (chart.wholeTable && !edges.isEmpty() && edges.constFirst() < edges.constLast())
        return {edges.constFirst(), edges.constLast()};
    QList<double> values;
    if (edges.size() > 2)
        values = edges.mid(1, edges.size() - 2);
    for (const Point &point : chart.points)
        values << point.value;
    if (values.isEmpty())
        values = edges;
    if (values.isEmpty())
        return {};
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    const double span = *high - *low;
    const double pad = span > 0 ? span * 0.08 : std::max(std::fabs(*low) * 0.1, 1.0);
    return {*low - pad, *high + pad};
}

QList<Point> thinned(const QList<Point> &points, int records, int columns)
{
    if (columns < 1 || points.size() <= 2 * qsizetype(columns))
        return points;
    QList<Point> kept;
    kept.reserve(2 * columns);
    const double perColumn = double(columns) / std::max(records, 1);
    qsizetype first = 0;
    while (first < points.size()) {
        const int column = int((points.at(first).record - 1) * perColumn);
        qsizetype lowest = first;
        qsizetype highest = first;
        qsizetype next = first + 1;
        for (; next < points.size() && int((points.at(next).record - 1) * perColumn) == column; ++next) {
            if (points.at(next).value < points.at(lowest).value)
                lowest = next;
            if (points.at(next).value > points.at(highest).value)
                highest = next;
        }
        kept.append(points.at(std::min(lowest, highest)));
        if (lowest != highest)
            kept.append(points.at(std::max(lowest, highest)));
        first = next;
    }
    return kept;
}

void draw(QPainter &painter, const QRectF &rect, const Chart &chart, int records)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = painter.font();
    const QFontMetricsF metrics(font, painter.device());
    const double line = metrics.height();

    QFont titleFont = font;
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    // Every text stays inside rect: the title is cut short with an ellipsis where it is too
    // long, and the plot leaves room for the widest of the axis' labels.
    const QRectF titleRect(rect.left(), rect.top(), rect.width(), line * 1.4);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont, painter.device()).elidedText(chart.title, Qt::ElideRight, rect.width()));
    painter.setFont(font);

    const Range range = valueRange(chart);
    const double valueStep = niceStep(range.high - range.low, 5);
    const int decimals = decimalsOf(valueStep);
    // Counted, not summed: next to a huge value a small step adds nothing.
    const double firstTick = std::ceil(range.low / valueStep) * valueStep;
    const int ticks = int(std::clamp(std::floor((range.high - firstTick) / valueStep + 1e-9), -1.0, 50.0));
    QStringList tickLabels;
    double labelWidth = 0;
    for (int tick = 0; tick <= ticks; ++tick) {
        tickLabels << numberText(firstTick + tick * valueStep, decimals);
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(tickLabels.constLast()));
    }
    labelWidth += line * 0.5;
    const double markWidth = metrics.horizontalAdvance(u"5"_s) + line * 0.6;
    const QRectF plot = rect.adjusted(labelWidth, titleRect.height(), -markWidth, -line * 1.3);
    if (plot.width() <= 1 || plot.height() <= 1) {
        painter.restore();
        return;
    }

    const auto yOf = [&](double value) {
        const double t = (value - range.low) / (range.high - range.low);
        return chart.lowerIsBetter ? plot.top() + t * plot.height() : plot.bottom() - t * plot.height();
    };
    const auto xOf = [&](double record) {
        if (records <= 1)
            return plot.center().x();
        return plot.left() + (record - 1) / (records - 1) * plot.width();
    };

    // The bands, the first row of the table on top, each mark written beside its band.
    painter.setClipRect(plot);
    painter.setPen(Qt::NoPen);
    for (auto band = chart.bands.crbegin(); band != chart.bands.crend(); ++band) {
        painter.setBrush(bandColour(band->mark));
        painter.drawRect(QRectF(QPointF(plot.left(), yOf(band->from)), QPointF(plot.right(), yOf(band->to))).normalized());
    }
    painter.setClipping(false);
    painter.setPen(QColor(0x42, 0x42, 0x42));
    for (const Band &band : chart.bands) {
        const double top = std::clamp(std::min(yOf(band.from), yOf(band.to)), plot.top(), plot.bottom());
        const double bottom = std::clamp(std::max(yOf(band.from), yOf(band.to)), plot.top(), plot.bottom());
        if (bottom - top < line * 0.8)
            continue;
        painter.drawText(QRectF(plot.right(), top, markWidth, bottom - top), Qt::AlignCenter, QString::number(band.mark));
    }

    // Axes: values at the left, records below.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x61, 0x61, 0x61), 0));
    painter.drawRect(plot);
    for (int tick = 0; tick <= ticks; ++tick) {
        const double y = yOf(firstTick + tick * valueStep);
        painter.drawLine(QPointF(plot.left() - line * 0.2, y), QPointF(plot.left(), y));
        painter.drawText(QRectF(rect.left(), y - line / 2, labelWidth - line * 0.3, line),
                         Qt::AlignRight | Qt::AlignVCenter, tickLabels.at(tick));
    }
    const int recordStep = std::max(1, int(niceStep(std::max(records - 1, 1), 6)));
    // The first record, then the round numbers: 1, 2000, 4000 rather than 1, 2001, 4001.
    for (int record = 1; record <= std::max(records, 1);
         record = record == 1 && recordStep > 1 ? recordStep : record + recordStep) {
        const double x = xOf(record);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + line * 0.2));
        // Under its tick, but never past the chart's sides: "10000" is wider than the room
        // beside the plot's last column.
        const QString text = QString::number(record);
        const double width = metrics.horizontalAdvance(text) + line * 0.2;
        const double left = std::max(rect.left(), std::min(x - width / 2, rect.right() - width));
        painter.drawText(QRectF(left, plot.bottom() + line * 0.2, width, line), Qt::AlignHCenter | Qt::AlignTop, text);
    }

    // The pupil's results.
    const QList<Point> points = thinned(chart.points, records, int(plot.width()));
    if (!points.isEmpty()) {
        QPolygonF polyline;
        polyline.reserve(points.size());
        for (const Point &point : points)
            polyline.append(QPointF(xOf(point.record), yOf(point.value)));
        const QColor ink(0x1a, 0x23, 0x7e);
        painter.setClipRect(plot.adjusted(-line, -line, line, line));
        if (points.size() < chart.points.size()) {
            // Thinned, the line runs up and down each column: a hairline draws it many times
            // faster than a smoothed stroke of some width, and looks the same there.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(ink, 0));
        } else {
            painter.setPen(QPen(ink, line * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter.drawPolyline(polyline);
        painter.setRenderHint(QPainter::Antialiasing);
        if (polyline.size() <= 60) {
            painter.setBrush(ink);
            for (const QPointF &p : polyline)
                painter.drawEllipse(p, line * 0.15, line * 0.15);
        }
        painter.setClipping(false);
        // The last result, so that the distance to the next mark reads off the bands.
        const Point &last = chart.points.constLast();
        const QPointF at = polyline.constLast();
        const QString text = numberText(last.value, shortestDecimals(last.value));
        const double width = metrics.horizontalAdvance(text) + line * 0.4;
        const double left = std::max(plot.left(), std::min(at.x() - width - line * 0.2, plot.right() - width));
        const double top = std::max(plot.top(), std::min(at.y() - line * 1.2, plot.bottom() - line));
        painter.setPen(ink);
        painter.drawText(QRectF(left, top, width, line), Qt::AlignCenter, text);
    }
    painter.restore();
}

void drawLegend(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();
    const double swatch = line * 0.9;
    const double gap = line;
    painter.setPen(Qt::black);
    const QString caption = LoadText(TextNo::LegendCaption);
    double left = rect.left();
    painter.drawText(QRectF(left, rect.top(), rect.width(), rect.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    left += metrics.horizontalAdvance(caption) + gap;
    for (int mark = 1; mark <= 5; ++mark) {
        // On white, as the bands lie on the white of the charts.
        const QRectF box(left, rect.center().y() - swatch / 2, swatch, swatch);
        painter.fillRect(box, Qt::white);
        painter.fillRect(box, bandColour(mark));
        painter.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 0));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        left = box.right() + line * 0.4;
        const QString text = QString::number(mark) + u' ' + LoadText(TextNo::MarkNameFirst + mark - 1);
        painter.drawText(QRectF(left, rect.top(), rect.right() - left, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        left += metrics.horizontalAdvance(text) + gap;
    }
    painter.restore();
}

} // namespace ProgressCharts
