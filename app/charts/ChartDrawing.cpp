#include "charts/ChartDrawing.h"

#include "charts/ChartAxes.h"

#include <QColor>
#include <QCursor>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QPointer>
#include <QRegularExpression>
#include <QToolTip>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <algorithm>
#include <cmath>

using platform::Currency;

namespace ChartDrawing {

namespace {

double Place(const QDate& date) { return static_cast<double>(QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch()); }

// A drawn amount in whole units: only ever a place on an axis.
double Place(const HeldMoney& amount) { return amount.Amount().ToDouble(); }

void ShowHoverText(bool state, const QString& text)
{
    if (state)
        QToolTip::showText(QCursor::pos(), text);
    else
        QToolTip::hideText();
}

// The points of a line, the amounts past the range left out.
struct Line {
    QList<DatedAmount> drawn;
    int leftOut = 0;
};

Line Drawable(const QList<DatedAmount>& points)
{
    Line line;
    for (const DatedAmount& p : points) {
        if (!p.amount.IsAmount())
            ++line.leftOut;
        else
            line.drawn.append(p);
    }
    return line;
}

// The corners of a step line through `points` (in date order): each value
// holds until the next one's date, where the line rises or falls to it, and
// the last holds until `end` when that is later.
QList<QPointF> StepCorners(const QList<QPointF>& points, double end)
{
    QList<QPointF> corners;
    corners.reserve(points.size() * 2 + 1);
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0 && points[i].x() != points[i - 1].x())
            corners.append({points[i].x(), points[i - 1].y()});
        corners.append(points[i]);
    }
    if (!points.isEmpty() && end > points.last().x())
        corners.append({end, points.last().y()});
    return corners;
}

// The date the figures of a chart from `first` to `last` are drawn to: a
// little past the last, so that the last figure shows as a level of its own
// rather than a rise at the chart's edge.
QDate HeldTo(QDate first, QDate last)
{
    constexpr qint64 kShare = 40;
    return last.addDays(std::max<qint64>(1, first.daysTo(last) / kShare));
}

// How far, in pixels of `chart`, `at` lies from the level that the value of
// `points[i]` holds on the step line (from its date to the next one's, or to
// `end`).
double DistanceToLevel(QChart& chart, QAbstractSeries* series, const QList<DatedAmount>& points, qsizetype i,
                       double end, QPointF at)
{
    const double until = i + 1 < points.size() ? Place(points[i + 1].date) : std::max(end, Place(points[i].date));
    const QPointF from = chart.mapToPosition({Place(points[i].date), Place(points[i].amount)}, series);
    const QPointF to = chart.mapToPosition({until, Place(points[i].amount)}, series);
    const QPointF pointer = chart.mapToPosition(at, series);
    const double dx = pointer.x() < from.x() ? from.x() - pointer.x() : std::max(0.0, pointer.x() - to.x());
    return std::hypot(dx, pointer.y() - from.y());
}

// The point whose value the step line holds where the pointer rests: the
// level nearest on the screen among the one in force at the pointer's date
// and its neighbours, so that on a rise the end the pointer is at counts;
// within half a pixel, the later one, in force from its date on.
qsizetype LevelAt(QChart& chart, QAbstractSeries* series, const QList<DatedAmount>& points, double end, QPointF at)
{
    constexpr double kHalfPixel = 0.5;
    const auto after = std::upper_bound(points.begin(), points.end(), at.x(),
                                        [](double x, const DatedAmount& p) { return x < Place(p.date); });
    const qsizetype inForce = std::max<qsizetype>(0, std::distance(points.begin(), after) - 1);
    qsizetype nearest = -1;
    double best = 0;
    for (qsizetype i = std::max<qsizetype>(0, inForce - 1); i <= std::min(inForce + 1, points.size() - 1); ++i) {
        const double distance = DistanceToLevel(chart, series, points, i, end, at);
        if (nearest < 0 || distance <= best + kHalfPixel) {
            best = nearest < 0 ? distance : std::min(best, distance);
            nearest = i;
        }
    }
    return nearest;
}

// While the pointer is on a step line, keeps the hover text on the figure
// of the level under it: the series tells only when the pointer comes onto
// the line and leaves it, and a step line holds several figures along its
// way.
class StepHover : public QObject {
public:
    StepHover(QLineSeries* series, QList<DatedAmount> points, double end, QLocale locale)
        : QObject(series), m_series(series), m_points(std::move(points)), m_end(end), m_locale(std::move(locale))
    {
        connect(series, &QLineSeries::hovered, this, &StepHover::Hovered);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_on && event->type() == QEvent::GraphicsSceneMouseMove) {
            if (QChart* chart = m_series->chart()) {
                const QPointF scene = static_cast<QGraphicsSceneMouseEvent*>(event)->scenePos();
                Show(*chart, chart->mapToValue(chart->mapFromScene(scene), m_series));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Hovered(QPointF at, bool state)
    {
        QChart* chart = m_series->chart();
        m_on = state && chart && !m_points.isEmpty();
        if (!m_on) {
            m_shown = -1;
            ShowHoverText(false, {});
            return;
        }
        if (chart->scene() && chart->scene() != m_watched) {
            if (m_watched)
                m_watched->removeEventFilter(this);
            m_watched = chart->scene();
            m_watched->installEventFilter(this);
        }
        m_shown = -1;
        Show(*chart, at);
    }
    void Show(QChart& chart, QPointF at)
    {
        const qsizetype level = LevelAt(chart, m_series, m_points, m_end, at);
        if (level == m_shown)
            return;
        m_shown = level;
        ShowHoverText(true, PointText(m_points[level].date, m_points[level].amount, m_locale));
    }

    QLineSeries* m_series;
    QList<DatedAmount> m_points;
    double m_end;
    QLocale m_locale;
    QPointer<QGraphicsScene> m_watched;
    bool m_on = false;
    qsizetype m_shown = -1;
};

// A step line through the points (in date order) to `end`; hovering it
// shows the date and exact amount of the value it holds there.
QLineSeries* StepLineOf(const QString& name, const QList<DatedAmount>& points, double end, const QLocale& locale)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QList<QPointF> placed;
    placed.reserve(points.size());
    for (const DatedAmount& p : points)
        placed.append({Place(p.date), Place(p.amount)});
    // Handed over whole: each point appended alone is told to the chart
    // and its axes again.
    series->replace(StepCorners(placed, end));
    // The dots would mark the corners between valuations as well.
    series->setPointsVisible(false);
    new StepHover(series, points, end, locale);
    return series;
}

std::unique_ptr<QChart> NewChart(const QString& title, const QLocale& locale)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(title);
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// "1 valuation lies ... and is", "2 valuations lie ... and are".
QString LeftOutText(qint64 count, const char* one, const char* many)
{
    return count == 1 ? QStringLiteral("1 %1 lies past the range of amounts Railkeep can hold and is not drawn.")
                            .arg(QLatin1String(one))
                      : QStringLiteral("%1 %2 lie past the range of amounts Railkeep can hold and are not drawn.")
                            .arg(count)
                            .arg(QLatin1String(many));
}

QString UndatedText(qint64 count, const char* one, const char* many)
{
    return count == 1 ? QStringLiteral("1 %1 without a date is left out.").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2 without a date are left out.").arg(count).arg(QLatin1String(many));
}

// Draws a series of amounts on a chart: the extremes of the drawn amounts,
// 0 among them.
struct Extremes {
    double low = 0;
    double high = 0;
    void Offer(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

}  // namespace

QString AmountText(const HeldMoney& amount, const QLocale& locale)
{
    return !amount.IsAmount() ? amount.Words() : amount.Amount().ToCurrencyText(locale);
}

QString DateText(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

QString PointText(const QDate& date, const HeldMoney& amount, const QLocale& locale)
{
    return DateText(date, locale) + QStringLiteral(": ") + AmountText(amount, locale);
}

Drawn ValueOverTimeChart(const ValueOverTime& figures, const QLocale& locale)
{
    Drawn drawn;
    const Line value = Drawable(figures.value);
    const Line cost = Drawable(figures.cost);
    if (value.leftOut > 0)
        drawn.leftOut << LeftOutText(value.leftOut, "value of the collection", "values of the collection");
    if (cost.leftOut > 0)
        drawn.leftOut << LeftOutText(cost.leftOut, "total of the costs", "totals of the costs");
    if (figures.undated > 0)
        drawn.leftOut << UndatedText(figures.undated, "valuation or cost", "valuations or costs");
    if (value.drawn.isEmpty() && cost.drawn.isEmpty())
        return drawn;

    drawn.chart = NewChart(QStringLiteral("Value over time and what it cost"), locale);
    Extremes extremes;
    QDate first;
    QDate last;
    for (const Line* line : {&value, &cost}) {
        for (const DatedAmount& p : line->drawn) {
            extremes.Offer(Place(p.amount));
            first = first.isValid() ? std::min(first, p.date) : p.date;
            last = last.isValid() ? std::max(last, p.date) : p.date;
        }
    }
    last = HeldTo(first, last);
    auto* dates = ChartAxes::DateAxis(*drawn.chart, first, last, locale);
    auto* money = ChartAxes::MoneyAxis(extremes.low, extremes.high, locale);
    drawn.chart->addAxis(dates, Qt::AlignBottom);
    drawn.chart->addAxis(money, Qt::AlignLeft);
    // Each line holds its last figure to the end of the axis: a value stands
    // until the next valuation, a cost to date until the next cost.
    const std::pair<const Line*, QString> lines[] = {{&value, QStringLiteral("Value")},
                                                     {&cost, QStringLiteral("Actual cost to date")}};
    for (const auto& [line, name] : lines) {
        if (line->drawn.isEmpty())
            continue;
        QLineSeries* series = StepLineOf(name, line->drawn, Place(last), locale);
        drawn.chart->addSeries(series);
        series->attachAxis(dates);
        series->attachAxis(money);
    }
    return drawn;
}

Drawn SpendingChart(const SpendingPerYear& figures, const QLocale& locale)
{
    Drawn drawn;
    if (figures.undated > 0)
        drawn.leftOut << UndatedText(figures.undated, "cost", "costs");
    if (figures.IsEmpty())
        return drawn;
    drawn.chart = NewChart(QStringLiteral("Spending per year"), locale);
    auto* actual = new QBarSet(QStringLiteral("Actual"));
    auto* budget = new QBarSet(QStringLiteral("Budget"));
    QList<int> years;
    Extremes extremes;
    int pastCount = 0;
    for (const YearSpending& y : figures.years) {
        years << y.year;
        for (const auto& [set, amount] : {std::pair{actual, y.actual}, std::pair{budget, y.budget}}) {
            if (!amount.IsAmount()) {
                ++pastCount;
                *set << 0.0;
            } else {
                *set << Place(amount);
                extremes.Offer(Place(amount));
            }
        }
    }
    if (pastCount > 0)
        drawn.leftOut << LeftOutText(pastCount, "yearly sum", "yearly sums");
    const QList<YearSpending> all = figures.years;
    for (QBarSet* set : {actual, budget}) {
        const bool isActual = set == actual;
        QObject::connect(set, &QBarSet::hovered, set, [all, isActual, locale](bool state, int index) {
            if (index < 0 || index >= all.size())
                return;
            const YearSpending& y = all[index];
            ShowHoverText(state, QStringLiteral("%1 %2: %3")
                                     .arg(y.year)
                                     .arg(isActual ? QStringLiteral("Actual") : QStringLiteral("Budget"),
                                          AmountText(isActual ? y.actual : y.budget, locale)));
        });
    }
    auto* series = new QBarSeries;
    series->append(actual);
    series->append(budget);
    drawn.chart->addSeries(series);
    auto* axis = ChartAxes::YearAxis(*drawn.chart, years);
    drawn.chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    auto* money = ChartAxes::MoneyAxis(extremes.low, extremes.high, locale);
    drawn.chart->addAxis(money, Qt::AlignLeft);
    series->attachAxis(money);
    return drawn;
}

namespace {

// How a group is named and sized on a chart by its count or its value.
struct GroupFace {
    bool byValue;
    QLocale locale;
    QString Text(const GroupFigure& g) const
    {
        return g.name + QStringLiteral(": ") +
               (byValue ? AmountText(g.value, locale) : locale.toString(static_cast<qlonglong>(g.items)));
    }
    double Size(const GroupFigure& g) const { return byValue ? Place(g.value) : static_cast<double>(g.items); }
};

void AddPie(QChart& chart, const QList<GroupFigure>& shown, const GroupFace& face)
{
    auto* series = new QPieSeries;
    for (const GroupFigure& g : shown) {
        QPieSlice* slice = series->append(face.Text(g), face.Size(g));
        slice->setLabelVisible(true);
        QObject::connect(slice, &QPieSlice::hovered, slice, [slice, label = face.Text(g)](bool state) {
            slice->setExploded(state);
            ShowHoverText(state, label);
        });
    }
    chart.addSeries(series);
}

void AddBars(QChart& chart, const QList<GroupFigure>& shown, const GroupFace& face, const QString& what)
{
    auto* set = new QBarSet(what);
    QStringList names;
    Extremes extremes;
    for (const GroupFigure& g : shown) {
        *set << face.Size(g);
        names << g.name;
        extremes.Offer(face.Size(g));
    }
    QObject::connect(set, &QBarSet::hovered, set, [shown, face](bool state, int index) {
        if (index >= 0 && index < shown.size())
            ShowHoverText(state, face.Text(shown[index]));
    });
    auto* series = new QBarSeries;
    series->append(set);
    chart.addSeries(series);
    auto* axis = new QBarCategoryAxis;
    axis->append(names);
    chart.addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    QAbstractAxis* size = face.byValue ? ChartAxes::MoneyAxis(extremes.low, extremes.high, face.locale)
                                       : ChartAxes::CountAxis(extremes.high, face.locale);
    chart.addAxis(size, Qt::AlignLeft);
    series->attachAxis(size);
}

}  // namespace

Drawn GroupsChart(const QList<GroupFigure>& groups, GroupMeasure measure, bool pie, const QString& caption,
                  const QLocale& locale)
{
    Drawn drawn;
    const GroupFace face{measure == GroupMeasure::Value, locale};
    // A pie has no slice for a group of nothing; a value past the range is
    // told, not drawn.
    QList<GroupFigure> shown;
    int pastCount = 0;
    for (const GroupFigure& g : CollectionValueSeries::GatherSmallest(groups, kGroupsShown)) {
        if (face.byValue && !g.value.IsAmount())
            ++pastCount;
        else if (!pie || face.Size(g) > 0)
            shown.append(g);
    }
    if (pastCount > 0)
        drawn.leftOut << LeftOutText(pastCount, "group's value", "groups' values");
    const bool nothing =
        std::all_of(shown.begin(), shown.end(), [&](const GroupFigure& g) { return face.Size(g) == 0; });
    if (shown.isEmpty() || (face.byValue && nothing))
        return drawn;
    const QString what = face.byValue ? QStringLiteral("Value") : QStringLiteral("Items");
    drawn.chart = NewChart(what + QStringLiteral(" by ") + caption, locale);
    if (pie)
        AddPie(*drawn.chart, shown, face);
    else
        AddBars(*drawn.chart, shown, face, what);
    drawn.chart->legend()->hide();
    return drawn;
}

Drawn ItemValuationsChart(const ItemValuations& figures, const QString& itemTitle, const QLocale& locale)
{
    Drawn drawn;
    QList<DatedAmount> values;
    QList<ValuationPoint> points;
    int pastCount = 0;
    for (const ValuationPoint& p : figures.points) {
        if (!p.value.IsAmount() || !p.amount.IsAmount()) {
            ++pastCount;
            continue;
        }
        values.append({p.date, p.value});
        points.append(p);
    }
    if (pastCount > 0)
        drawn.leftOut << LeftOutText(pastCount, "valuation", "valuations");
    if (figures.undated > 0)
        drawn.leftOut << UndatedText(figures.undated, "valuation", "valuations");
    if (values.isEmpty())
        return drawn;
    drawn.chart = NewChart(QStringLiteral("Valuations of ") + itemTitle, locale);
    const QDate heldTo = HeldTo(values.first().date, values.last().date);
    auto* dates = ChartAxes::DateAxis(*drawn.chart, values.first().date, heldTo, locale);
    const double end = Place(heldTo);
    Extremes extremes;
    const bool anyRange = std::any_of(points.begin(), points.end(), [](const auto& p) { return p.isRange; });
    if (anyRange) {
        // The band runs from each valuation's lower end to its upper one
        // until the next valuation, as the value does; a fixed amount
        // narrows it to the line.
        QList<QPointF> lowerEnds;
        QList<QPointF> upperEnds;
        for (const ValuationPoint& p : points) {
            lowerEnds.append({Place(p.date), Place(p.amount)});
            upperEnds.append({Place(p.date), Place(p.isRange ? p.upper : p.amount)});
            extremes.Offer(lowerEnds.last().y());
            extremes.Offer(upperEnds.last().y());
        }
        auto* lower = new QLineSeries;
        auto* upper = new QLineSeries;
        lower->replace(StepCorners(lowerEnds, end));
        upper->replace(StepCorners(upperEnds, end));
        auto* band = new QAreaSeries(upper, lower);
        band->setName(QStringLiteral("Range"));
        QColor fill(70, 130, 180, 70);
        band->setBrush(fill);
        band->setPen(QPen(fill.darker(), 1));
        drawn.chart->addSeries(band);
    }
    for (const DatedAmount& v : values)
        extremes.Offer(Place(v.amount));
    auto* money = ChartAxes::MoneyAxis(extremes.low, extremes.high, locale);
    drawn.chart->addAxis(dates, Qt::AlignBottom);
    drawn.chart->addAxis(money, Qt::AlignLeft);
    for (QAbstractSeries* band : drawn.chart->series()) {
        band->attachAxis(dates);
        band->attachAxis(money);
    }
    QLineSeries* line = StepLineOf(QStringLiteral("Value"), values, end, locale);
    drawn.chart->addSeries(line);
    line->attachAxis(dates);
    line->attachAxis(money);
    return drawn;
}

}  // namespace ChartDrawing
