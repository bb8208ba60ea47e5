#include "charts/ChartDrawing.h"

#include <QColor>
#include <QCursor>
#include <QDateTime>
#include <QPen>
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
#include <QtCharts/QValueAxis>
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

QLineSeries* LineOf(const QString& name, const QList<DatedAmount>& points, const QLocale& locale)
{
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPointsVisible(true);
    // Handed over whole: each point appended alone is told to the chart
    // and its axes again.
    QList<QPointF> placed;
    placed.reserve(points.size());
    for (const DatedAmount& p : points)
        placed.append({Place(p.date), Place(p.amount)});
    series->replace(placed);
    QObject::connect(series, &QLineSeries::hovered, series, [points, locale](const QPointF& at, bool state) {
        // The nearest point by date gives the exact amount.
        const auto nearest = std::min_element(points.begin(), points.end(), [&](const auto& a, const auto& b) {
            return std::abs(Place(a.date) - at.x()) < std::abs(Place(b.date) - at.x());
        });
        if (nearest != points.end())
            ShowHoverText(state, PointText(nearest->date, nearest->amount, locale));
    });
    return series;
}

QCategoryAxis* MoneyAxis(double low, double high, const QLocale& locale)
{
    const MoneyTicks ticks = MoneyAxisTicks(low, high, locale);
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double step = ticks.values.size() > 1 ? ticks.values[1] - ticks.values[0] : 1.0;
    axis->setStartValue(ticks.values.first() - step);
    for (qsizetype i = 0; i < ticks.values.size(); ++i)
        axis->append(ticks.labels[i], ticks.values[i]);
    axis->setRange(ticks.values.first(), ticks.values.last());
    return axis;
}

QDateTimeAxis* DateAxis(QDate first, QDate last, const QLocale& locale)
{
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    auto* axis = new QDateTimeAxis;
    axis->setFormat(locale.dateFormat(QLocale::ShortFormat)
                        .replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy")));
    axis->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59)));
    axis->setTickCount(6);
    return axis;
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

MoneyTicks MoneyAxisTicks(double low, double high, const QLocale& locale)
{
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low <= 0)
        high = low + 1;
    const double rough = (high - low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    // Ticks below a cent are no amounts.
    step = std::max(step, 0.01);
    MoneyTicks ticks;
    const double first = std::floor(low / step) * step;
    const int count = static_cast<int>(std::ceil((high - first) / step - 1e-9)) + 1;
    for (int i = 0; i < count; ++i) {
        const double tick = first + i * step;
        ticks.values.append(tick);
        const Currency amount = Currency::FromDouble(std::round(tick * 100) / 100);
        ticks.labels.append(step >= 1 ? locale.toCurrencyString(static_cast<qlonglong>(std::llround(tick)))
                                      : amount.ToCurrencyText(locale));
    }
    return ticks;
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
    auto* dates = DateAxis(first, last, locale);
    auto* money = MoneyAxis(extremes.low, extremes.high, locale);
    drawn.chart->addAxis(dates, Qt::AlignBottom);
    drawn.chart->addAxis(money, Qt::AlignLeft);
    const std::pair<const Line*, QString> lines[] = {{&value, QStringLiteral("Value")},
                                                     {&cost, QStringLiteral("Actual cost to date")}};
    for (const auto& [line, name] : lines) {
        if (line->drawn.isEmpty())
            continue;
        QLineSeries* series = LineOf(name, line->drawn, locale);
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
    QStringList years;
    Extremes extremes;
    int pastCount = 0;
    for (const YearSpending& y : figures.years) {
        years << QString::number(y.year);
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
    auto* axis = new QBarCategoryAxis;
    axis->append(years);
    drawn.chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    auto* money = MoneyAxis(extremes.low, extremes.high, locale);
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
    QAbstractAxis* size = nullptr;
    if (face.byValue) {
        size = MoneyAxis(extremes.low, extremes.high, face.locale);
    } else {
        auto* count = new QValueAxis;
        count->setRange(0, std::max(1.0, extremes.high));
        count->setLabelFormat(QStringLiteral("%d"));
        size = count;
    }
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
    auto* dates = DateAxis(values.first().date, values.last().date, locale);
    Extremes extremes;
    const bool anyRange = std::any_of(points.begin(), points.end(), [](const auto& p) { return p.isRange; });
    if (anyRange) {
        // The band runs from each valuation's lower end to its upper one; a
        // fixed amount narrows it to the line.
        auto* lower = new QLineSeries;
        auto* upper = new QLineSeries;
        for (const ValuationPoint& p : points) {
            lower->append(Place(p.date), Place(p.amount));
            upper->append(Place(p.date), Place(p.isRange ? p.upper : p.amount));
            extremes.Offer(Place(p.amount));
            extremes.Offer(Place(p.isRange ? p.upper : p.amount));
        }
        auto* band = new QAreaSeries(upper, lower);
        band->setName(QStringLiteral("Range"));
        QColor fill(70, 130, 180, 70);
        band->setBrush(fill);
        band->setPen(QPen(fill.darker(), 1));
        drawn.chart->addSeries(band);
    }
    for (const DatedAmount& v : values)
        extremes.Offer(Place(v.amount));
    auto* money = MoneyAxis(extremes.low, extremes.high, locale);
    drawn.chart->addAxis(dates, Qt::AlignBottom);
    drawn.chart->addAxis(money, Qt::AlignLeft);
    for (QAbstractSeries* band : drawn.chart->series()) {
        band->attachAxis(dates);
        band->attachAxis(money);
    }
    QLineSeries* line = LineOf(QStringLiteral("Value"), values, locale);
    drawn.chart->addSeries(line);
    line->attachAxis(dates);
    line->attachAxis(money);
    return drawn;
}

}  // namespace ChartDrawing
