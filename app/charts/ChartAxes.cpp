#include "charts/ChartAxes.h"

#include "platform/core/Currency.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <algorithm>
#include <cmath>
#include <memory>

using platform::Currency;

namespace ChartAxes {

namespace {

// Ticks a value axis fewer than this leave the reader guessing; more crowd it.
constexpr double kValueTicks = 5;
// The most date labels an axis shows, however wide the window.
constexpr int kMostDateTicks = 12;

// A category axis with a label at each tick's value, from the first tick to
// the last.
QCategoryAxis* TickedAxis(const QList<double>& values, const QStringList& labels)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double step = values.size() > 1 ? values[1] - values[0] : 1.0;
    axis->setStartValue(values.first() - step);
    for (qsizetype i = 0; i < values.size(); ++i)
        axis->append(labels[i], values[i]);
    axis->setRange(values.first(), values.last());
    return axis;
}

// The room one label takes on a horizontal axis: its text and a gap of two
// characters to the next.
double LabelRoom(const QFont& font, const QString& widest)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(widest) + 2 * metrics.averageCharWidth();
}

}  // namespace

QList<double> RoundTicks(double low, double high, double smallest)
{
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low <= 0)
        high = low + 1;
    const double rough = (high - low) / kValueTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    step = std::max(step, smallest);
    const double first = std::floor(low / step) * step;
    const int count = static_cast<int>(std::ceil((high - first) / step - 1e-9)) + 1;
    QList<double> ticks;
    ticks.reserve(count);
    for (int i = 0; i < count; ++i)
        ticks.append(first + i * step);
    return ticks;
}

QCategoryAxis* MoneyAxis(double low, double high, const QLocale& locale)
{
    // Ticks below a cent are no amounts.
    const QList<double> values = RoundTicks(low, high, 0.01);
    const bool whole = values.size() < 2 || values[1] - values[0] >= 1;
    QStringList labels;
    for (const double tick : values)
        labels << (whole ? locale.toCurrencyString(static_cast<qlonglong>(std::llround(tick)))
                         : Currency::FromDouble(std::round(tick * 100) / 100).ToCurrencyText(locale));
    return TickedAxis(values, labels);
}

QCategoryAxis* CountAxis(double high, const QLocale& locale)
{
    const QList<double> values = RoundTicks(0, std::max(high, 1.0), 1.0);
    QStringList labels;
    for (const double tick : values)
        labels << locale.toString(static_cast<qlonglong>(std::llround(tick)));
    return TickedAxis(values, labels);
}

int LabelStep(int count, double labelWidth, double width)
{
    if (count <= 1 || width <= 0)
        return 1;
    const double slot = width / count;
    for (int power = 1;; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            const int step = factor * power;
            if (slot * step >= labelWidth || step >= count)
                return step;
        }
    }
}

QDateTimeAxis* DateAxis(QChart& chart, QDate first, QDate last, const QLocale& locale)
{
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    auto* axis = new QDateTimeAxis;
    const QString format = locale.dateFormat(QLocale::ShortFormat)
                               .replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    axis->setFormat(format);
    axis->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59)));
    // A date whose day and month take two digits each, in the widest month name the format may use.
    const QString widest = locale.toString(QDate(2000, 9, 28), format);
    const auto fit = [&chart, axis, widest] {
        const double room = LabelRoom(axis->labelsFont(), widest);
        // The labels stand centred on their ticks: the outer two take half
        // their width beyond the plot on either side.
        const int ticks = std::clamp(static_cast<int>(chart.plotArea().width() / room), 2, kMostDateTicks);
        if (axis->tickCount() != ticks)
            axis->setTickCount(ticks);
    };
    QObject::connect(&chart, &QChart::plotAreaChanged, axis, fit);
    fit();
    return axis;
}

QCategoryAxis* YearAxis(QChart& chart, const QList<int>& years)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineVisible(false);
    axis->setStartValue(-0.5);
    axis->setRange(-0.5, static_cast<double>(years.size()) - 0.5);
    QString widest;
    for (const int year : years)
        widest = std::max(widest, QString::number(year),
                          [](const QString& a, const QString& b) { return a.size() < b.size(); });
    auto shownStep = std::make_shared<int>(0);
    const auto fit = [&chart, axis, years, widest, shownStep] {
        const int step =
            LabelStep(static_cast<int>(years.size()), LabelRoom(axis->labelsFont(), widest), chart.plotArea().width());
        if (step == *shownStep)
            return;
        *shownStep = step;
        for (const QString& label : axis->categoriesLabels())
            axis->remove(label);
        for (qsizetype i = 0; i < years.size(); i += step)
            axis->append(QString::number(years[i]), static_cast<double>(i));
    };
    QObject::connect(&chart, &QChart::plotAreaChanged, axis, fit);
    fit();
    return axis;
}

}  // namespace ChartAxes
