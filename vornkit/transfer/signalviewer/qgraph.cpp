/*
 * Keeps the last 200 samples of three levels and paints them as two translucent areas and a line
 * over a grid. Each append stores a sample and schedules a repaint; paintEvent then rebuilds all
 * points from the stored samples and the current widget size. A series holds raw values with their
 * full scale, so resizing needs no conversion of old data. The speed is kept beside them and drawn
 * as text.
 */
#include "qgraph.h"

#include <QPainter>
#include <QPainterPath>

#include <deque>

namespace {

constexpr int capacity = 200;
constexpr double magnitudeFullScale = 100.0;
constexpr double signalFullScale = 1.0;
constexpr int bottomMargin = 30;
constexpr int leftMargin = 30;
constexpr int rightMargin = 0;
constexpr int verticalDivisions = 20;
constexpr int horizontalDivisions = 10;
constexpr int labelPointSize = 11;

constexpr QColor inPhaseColor(255, 0, 0, 128);
constexpr QColor quadratureColor(0, 255, 0, 128);
constexpr int gridAlpha = 35;

/// The latest samples of one level.
class Series
{
public:
    explicit Series(double fullScale)
        : m_fullScale(fullScale)
    {}

    void append(double value)
    {
        // The oldest sample goes before the new one comes, so the size never passes capacity.
        if (m_newestFirst.size() >= capacity)
            m_newestFirst.pop_back();
        m_newestFirst.push_front(value);
    }

    /// From the right edge of the plot leftwards.
    QPolygonF points(const QRectF &plot) const;

private:
    double m_fullScale;
    std::deque<double> m_newestFirst;
};

double xOfSample(const QRectF &plot, int age)
{
    // Age 0 lies on the right edge and age 199 on the left, because 200 samples span 199 gaps. In
    // a plot 398 wide, neighbours are 2 apart.
    return plot.right() - age * plot.width() / (capacity - 1);
}

QPolygonF Series::points(const QRectF &plot) const
{
    QPolygonF points;
    // The number of points so far is the age of the next sample. With a full scale of 100, a value
    // of 50 lands at half the height; y grows downwards, hence the subtraction.
    for (const double value : m_newestFirst)
        points.append({xOfSample(plot, points.size()), plot.bottom() - value * plot.height() / m_fullScale});
    return points;
}

/// The grid, the envelope and the words take the palette's colour for text on the window, so that they show on a
/// dark background as on a light one.
void paintGrid(QPainter &painter, const QRectF &plot, QColor gridColor)
{
    gridColor.setAlpha(gridAlpha);
    const auto vertical = [&](double x) { painter.drawLine(int(x), 0, int(x), int(plot.bottom())); };
    const auto horizontal = [&](double y) { painter.drawLine(int(plot.left()), int(y), int(plot.right()), int(y)); };

    painter.setPen(QPen(gridColor, 1, Qt::DashLine));
    // The right edge itself lies just outside the widget.
    vertical(plot.right() - 0.01);
    constexpr int samplesPerDivision = capacity / verticalDivisions;
    // With 10 samples to a division, the lines fall on ages 9, 19 and so on up to 199, which is
    // the left edge.
    for (int sample = samplesPerDivision; sample <= capacity; sample += samplesPerDivision)
        vertical(xOfSample(plot, sample - 1));
    for (int band = 0; band <= horizontalDivisions; ++band)
        horizontal(band * plot.height() / horizontalDivisions);
}

void paintArea(QPainter &painter, const QRectF &plot, const Series &series, const QColor &color)
{
    const QPolygonF points = series.points(plot);
    if (points.isEmpty())
        return;
    QPainterPath path;
    // The outline runs from the newest sample to the oldest, drops to the bottom there and returns
    // along it to the right corner. Filling closes the last side.
    path.addPolygon(points);
    path.lineTo(points.last().x(), plot.bottom());
    path.lineTo(plot.bottomRight());
    painter.fillPath(path, color);
}

void paintAxisLabels(QPainter &painter, const QSize &size, const QString &xLabel, const QString &yLabel)
{
    QFont font;
    font.setPointSize(labelPointSize);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics = painter.fontMetrics();

    painter.drawText(
        QPointF(size.width() / 2 - metrics.horizontalAdvance(xLabel) / 2, size.height() - 0.35 * metrics.height()),
        xLabel);
    // The origin moves half the label's length below the middle, since the text runs upwards after
    // the turn and so ends up centred. The painter stays moved and turned afterwards.
    painter.translate(0.85 * metrics.height(), size.height() / 2 + metrics.horizontalAdvance(yLabel) / 2);
    painter.rotate(-90);
    painter.drawText(0, 0, yLabel);
}

} // namespace

struct QGraph::Private {
    Series inPhase{magnitudeFullScale};
    Series quadrature{magnitudeFullScale};
    Series signal{signalFullScale};
    double speed = 0;
};

QGraph::QGraph(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

QGraph::~QGraph() = default;

void QGraph::appendInPhase(int value)
{
    d->inPhase.append(value);
    // update() only schedules a paint, so several samples that arrive together can share one.
    update();
}

void QGraph::appendQuadrature(int value)
{
    d->quadrature.append(value);
    update();
}

void QGraph::appendSignal(double value)
{
    d->signal.append(value);
    update();
}

void QGraph::setSpeed(double speed)
{
    d->speed = speed;
}

QString QGraph::speedText() const
{
    // Exactly 0 stands for no target. A speed of -12.6 reads "-13 Mph" with "Away" on the next
    // line.
    if (d->speed == 0)
        return {};
    return QString("%1 Mph\r\n%2").arg(qRound(d->speed)).arg(d->speed > 0 ? tr("Towards") : tr("Away"));
}

void QGraph::paintEvent(QPaintEvent *)
{
    const QRectF plot = rect().marginsRemoved({leftMargin, 0, rightMargin, bottomMargin});
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // The grid comes before antialiasing is switched on, which keeps its thin lines crisp, and
    // before the areas, which let it show through.
    paintGrid(painter, plot, ink);

    painter.setRenderHint(QPainter::Antialiasing);
    paintArea(painter, plot, d->inPhase, inPhaseColor);
    paintArea(painter, plot, d->quadrature, quadratureColor);
    painter.setPen(ink);
    painter.drawPolyline(d->signal.points(plot));

    painter.drawText(rect(), speedText(), QTextOption());
    // This comes last because it changes the painter's font and coordinates and does not restore
    // them.
    paintAxisLabels(painter, size(), tr("Time"), tr("Strength"));
}
