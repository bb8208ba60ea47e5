// Charts benchmark: a generated collection (300,000 items by default, each
// with one to three valuations, a range among them, and a cost, and an entry
// of each look-up list), and each of the collection's charts worked out,
// drawn, laid out and painted in the shown window as the collector waits for
// it from choosing it, against the bare statements a user would run instead
// on the same connection for the same figures, with the engine's own SUM over
// the stored numbers, without exact money and without a chart. The value over
// time is timed against two: the series in plain SQL alone, and the same
// valuations read once in date order with each item's value kept by the
// client. The machine's load is printed before and after.
//   make bench            (or build/bench/ChartsBenchmark [item count] [--runs N])
#include "OpenCatalogueBench.h"
#include "charts/ChartDrawing.h"
#include "charts/ChartWindow.h"
#include "charts/CollectionValueSeries.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <cstdio>
#include <ctime>

using benchsupport::Fail;
using benchsupport::Row;
using platform::db::Api;

namespace {

constexpr int kCollection = 100;

// The look-up lists besides the category, each with its entries' count.
struct List {
    LookupField lookup;
    const char* field;
    const char* table;
    const char* column;
    int entries;
};
constexpr List kLists[] = {
    {LookupField::SubCategory, "SubCategory", "SubCategory", "SubCategory", 12},
    {LookupField::Medium, "Medium", "Medium", "Medium", 8},
    {LookupField::Location, "Location", "Location", "Location", 30},
    {LookupField::Artist, "Artist", "Artists", "Name", 50},
};

// The machine's load average over the last minute, five and fifteen.
QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

void Run(platform::db::Connection& cn, const QString& sql)
{
    char* error = nullptr;
    if (Api().exec(cn.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        Fail(QStringLiteral("the collection could not be made: %1").arg(QString::fromUtf8(error)));
}

// Items in twenty categories; each valued on one to three dates (a range
// every fifth time, the last one present) and with a cost across the years.
void MakeCollection(platform::db::Connection& cn, int count)
{
    cn.Execute(QStringLiteral("INSERT INTO Collections (ID, CollectionName, DateAdded, CollectionType) VALUES "
                              "(%1, 'Big', '20260101', 1)")
                   .arg(kCollection));
    platform::db::Transaction t(cn);
    for (int i = 0; i < 20; ++i)
        cn.Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES (?, ?)"),
                   {QStringLiteral("Class %1").arg(i), kCollection});
    // The other look-up lists with more entries than a chart shows, so that
    // the smallest are gathered.
    for (const List& list : kLists) {
        for (int i = 0; i < list.entries; ++i)
            cn.Execute(QStringLiteral("INSERT INTO [%1] ([%2], CollectionID) VALUES (?, ?)")
                           .arg(QLatin1String(list.table), QLatin1String(list.column)),
                       {QStringLiteral("%1 %2").arg(QLatin1String(list.table)).arg(i), kCollection});
    }
    const auto first = [&](const char* table) {
        return QString::number(
            cn.Scalar(QStringLiteral("SELECT MIN(ID) FROM [%1] WHERE CollectionID = ?").arg(QLatin1String(table)),
                      {kCollection})
                .toLongLong());
    };
    const qint64 firstCategory = first("Category").toLongLong();
    // Statements with printf formats are put together, not filled in with
    // arg(), whose markers the formats would look like.
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
        QString::number(count - 1) + QStringLiteral(") ");
    const QString collection = QString::number(kCollection);
    QString columns;
    QString values;
    for (const List& list : kLists) {
        columns += QStringLiteral(", [%1]").arg(QLatin1String(list.field));
        values += QStringLiteral(", %1 + i % %2").arg(first(list.table)).arg(list.entries);
    }
    Run(cn, numbers + QStringLiteral("INSERT INTO Items (CollectionID, Title, Category") + columns +
                QStringLiteral(") SELECT ") + collection + QStringLiteral(", printf('Engine %06d', i), ") +
                QString::number(firstCategory) + QStringLiteral(" + i % 20") + values + QStringLiteral(" FROM n"));
    const QString firstItem = QString::number(
        cn.Scalar(QStringLiteral("SELECT MIN(ID) FROM Items WHERE CollectionID = ?"), {kCollection}).toLongLong());
    for (int k = 0; k < 3; ++k) {
        const QString step = QString::number(k);
        Run(cn, numbers +
                    QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationPresent, Amount, "
                                   "AmountUpper, IsRange) SELECT ") +
                    firstItem + QStringLiteral(" + i, printf('%04d%02d%02d       ', 2000 + (i + ") + step +
                    QStringLiteral(" * 7) % 25, 1 + i % 12, 1 + i % 28), CASE WHEN i % 3 = ") + step +
                    QStringLiteral(" THEN -1 ELSE 0 END, (i % 1000) + 0.005 * ") + step +
                    QStringLiteral(", CASE WHEN i % 5 = 0 THEN (i % 1000) + 99.99 ELSE 0 END, CASE WHEN i % 5 = 0 "
                                   "THEN -1 ELSE 0 END FROM n WHERE i % 3 >= ") +
                    step);
    }
    Run(cn, numbers + QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, Actual, Budget) SELECT ") +
                firstItem +
                QStringLiteral(" + i, printf('%04d%02d%02d', 2000 + i % 25, 1 + i % 12, 1 + i % 28), (i % 500) + "
                               "0.0125, (i % 600) FROM n"));
    t.Commit();
}

// The valuations' values as plain SQL reads them (the engine's numbers, a
// range at its midpoint when its upper end is one), over the alias `v`.
QString PlainValue(const QString& v)
{
    return QStringLiteral("CASE WHEN abs(%1.AmountUpper) > 0.5 THEN (%1.Amount + %1.AmountUpper) / 2 ELSE %1.Amount "
                          "END")
        .arg(v);
}

// The collection's value over time as plain SQL gives it, without window
// functions (the engine has none): each valuation's value less that of the
// one it replaces, the item's previous valuation (found through the item's
// index), added by date; the client keeps the running sum as the dates come.
QString PlainValueChanges(const QString& items)
{
    return QStringLiteral("SELECT trim(v.ValuationDate) AS d, SUM(%1 - COALESCE((SELECT %2 FROM ValuationHistory AS q "
                          "WHERE q.PennetID = v.PennetID AND (trim(q.ValuationDate) < trim(v.ValuationDate) OR "
                          "(trim(q.ValuationDate) = trim(v.ValuationDate) AND q.ID < v.ID)) ORDER BY "
                          "trim(q.ValuationDate) DESC, q.ID DESC LIMIT 1), 0)) FROM ValuationHistory AS v WHERE "
                          "v.PennetID IN (%3) GROUP BY 1 ORDER BY 1")
        .arg(PlainValue(QStringLiteral("v")), PlainValue(QStringLiteral("q")), items);
}

// The same series from the same valuations read once in date order, each
// item's value in force kept by the client: the least work that gives it.
QString PlainValuationsInOrder(const QString& items)
{
    return QStringLiteral("SELECT trim(v.ValuationDate), v.PennetID, %1 FROM ValuationHistory AS v WHERE v.PennetID "
                          "IN (%2) ORDER BY 1, 2, v.ID")
        .arg(PlainValue(QStringLiteral("v")), items);
}

// The processor time this process has used, in seconds.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    OpenCatalogueBench bench(argc, argv, 300000);
    const benchsupport::Arguments& args = bench.Args();
    const int count = bench.Count();
    try {
        auto& cn = bench.Catalogue();
        const double generate = benchsupport::Seconds([&] { MakeCollection(cn, count); });
        benchsupport::ResetPeakMemory();
        const QString loadBefore = LoadAverage();

        const QLocale locale(QLocale::German, QLocale::Germany);
        ChartWindow window;
        window.resize(1024, 700);
        window.show();
        QCoreApplication::processEvents();
        // Until the chart is painted: worked out, drawn, laid out and painted
        // in the shown window.
        const auto paint = [&](ChartDrawing::Drawn drawn) {
            window.Show(std::move(drawn), QString());
            QCoreApplication::processEvents();
            window.View()->grab();
        };
        const QString items = QStringLiteral("SELECT ID FROM Items WHERE CollectionID = %1").arg(kCollection);
        // The bare statements' sums, read as a client reads them.
        double bareSum = 0;
        const auto bare = [&](const QString& sql) {
            return [&cn, &bareSum, sql] {
                for (auto rs = cn.Query(sql); !rs.Eof(); rs.MoveNext())
                    bareSum += rs.Field(rs.FieldCount() - 1).toDouble();
            };
        };
        const auto costsByDate =
            QStringLiteral("SELECT CreatedDate, SUM(Actual) FROM CostSchedule WHERE PennetID IN (%1) GROUP BY "
                           "CreatedDate ORDER BY CreatedDate")
                .arg(items);
        // The value over time in plain SQL, and the costs added by date.
        const auto plainValueOverTime = [&] {
            double running = 0;
            for (auto rs = cn.Query(PlainValueChanges(items)); !rs.Eof(); rs.MoveNext())
                running += rs.Field(1).toDouble();
            bareSum += running;
            bare(costsByDate)();
        };
        const auto valuationsInOrder = [&] {
            QHash<qint64, double> inForce;
            double running = 0;
            cn.ForEachRow(PlainValuationsInOrder(items), {}, [&](const platform::db::Connection::RowView& row) {
                const double value = row.Field(2).toDouble();
                double& held = inForce[row.Field(1).toLongLong()];
                running += value - held;
                held = value;
            });
            bareSum += running;
            bare(costsByDate)();
        };
        const auto valueOverTime = [&](CollectionValueSeries& s) {
            return ChartDrawing::ValueOverTimeChart(s.ValueAndCost(), locale);
        };
        // Counts and values by each look-up list, as bars and as a pie.
        const auto groups = [&](LookupField field, GroupMeasure measure, bool pie, const QString& caption) {
            return [&locale, field, measure, pie, caption](CollectionValueSeries& s) {
                return ChartDrawing::GroupsChart(s.ByField(field, measure), measure, pie, caption, locale);
            };
        };
        const auto countsBare = [&](const QString& field) {
            return bare(QStringLiteral("SELECT Items.[%1], COUNT(*) FROM Items WHERE Items.CollectionID = %2 GROUP BY "
                                       "Items.[%1]")
                            .arg(field)
                            .arg(kCollection));
        };
        const auto valuesBare = [&](const QString& field) {
            return bare(QStringLiteral("SELECT Items.[%1], COUNT(*), SUM(p.Amount) FROM Items LEFT JOIN "
                                       "Report_Present_Valuations AS p ON p.PennetID = Items.ID WHERE "
                                       "Items.CollectionID = %2 GROUP BY Items.[%1]")
                            .arg(field)
                            .arg(kCollection));
        };
        struct Chart {
            QString step;
            std::function<ChartDrawing::Drawn(CollectionValueSeries&)> draw;
            std::function<void()> bare;
        };
        QList<Chart> charts = {
            {QStringLiteral("value over time and cost to date against the same series in plain SQL (each "
                            "valuation less the one it replaces, added by date)"),
             valueOverTime, plainValueOverTime},
            {QStringLiteral("value over time and cost to date against the same valuations read in date order, "
                            "each item's value kept by the client"),
             valueOverTime, valuationsInOrder},
            {QStringLiteral("spending per year against SUM of actual costs and budgets by year"),
             [&](CollectionValueSeries& s) { return ChartDrawing::SpendingChart(s.Spending(), locale); },
             bare(QStringLiteral("SELECT substr(CreatedDate, 1, 4), SUM(Actual), SUM(Budget) FROM CostSchedule WHERE "
                                 "PennetID IN (%1) GROUP BY substr(CreatedDate, 1, 4)")
                      .arg(items))},
        };
        QList<std::pair<LookupField, QString>> lists = {{LookupField::Category, QStringLiteral("Category")}};
        for (const List& list : kLists)
            lists.append({list.lookup, QLatin1String(list.field)});
        for (const auto& [field, name] : lists) {
            // The category each way; the other lists one way each.
            const bool everyWay = field == LookupField::Category;
            const QString lower = name.toLower();
            charts.append({QStringLiteral("items by %1 (bars) against COUNT by %1").arg(lower),
                           groups(field, GroupMeasure::Items, false, name), countsBare(name)});
            if (everyWay)
                charts.append({QStringLiteral("items by %1 (pie) against COUNT by %1").arg(lower),
                               groups(field, GroupMeasure::Items, true, name), countsBare(name)});
            if (everyWay)
                charts.append(
                    {QStringLiteral("value by %1 (bars) against COUNT and SUM of present values by %1").arg(lower),
                     groups(field, GroupMeasure::Value, false, name), valuesBare(name)});
            charts.append({QStringLiteral("value by %1 (pie) against COUNT and SUM of present values by %1").arg(lower),
                           groups(field, GroupMeasure::Value, true, name), valuesBare(name)});
        }
        QList<Row> rows;
        double slowestMedian = 0;
        // The processor time the chart took as well: on a machine busy with
        // other work it tells what an idle one would take better than the
        // time that passed.
        double slowestCpuMedian = 0;
        for (const Chart& chart : charts) {
            Row row{chart.step, {}, {}};
            QList<double> cpu;
            benchsupport::Compare(
                row, args.runs,
                [&] {
                    const double start = ProcessorSeconds();
                    CollectionValueSeries series(cn, ChartItems::Collection(kCollection));
                    paint(chart.draw(series));
                    cpu << ProcessorSeconds() - start;
                },
                chart.bare);
            if (!window.Chart())
                Fail(QStringLiteral("nothing was drawn for: %1").arg(chart.step));
            slowestMedian = std::max(slowestMedian, benchsupport::Summarise(row.program).median);
            slowestCpuMedian = std::max(slowestCpuMedian, benchsupport::Summarise(cpu).median);
            rows << row;
        }
        std::printf("items: %d (generated in %.2f s); the bare statements' sums came to %.2f\n", count, generate,
                    bareSum);
        std::printf("load average (1, 5, 15 minutes): %s before the runs, %s after them\n", qPrintable(loadBefore),
                    qPrintable(LoadAverage()));
        benchsupport::PrintTable(QStringLiteral("Charts, %1 items (%2 cores; %3 alternating runs of each side)")
                                     .arg(QLocale(QLocale::English).toString(count))
                                     .arg(benchsupport::CoreCount())
                                     .arg(args.runs),
                                 rows);
        benchsupport::PrintFigure(QStringLiteral("Charts"), QStringLiteral("slowest chart shown, median"),
                                  QStringLiteral("%1 ms").arg(slowestMedian * 1000, 0, 'f', 0));
        benchsupport::PrintFigure(QStringLiteral("Charts"),
                                  QStringLiteral("slowest chart shown, median processor time"),
                                  QStringLiteral("%1 ms").arg(slowestCpuMedian * 1000, 0, 'f', 0));
        benchsupport::PrintPeakMemory(QStringLiteral("the charts' process"));
        window.Show({}, QString());
    } catch (const platform::ComError& e) {
        Fail(e.Description());
    }
    return 0;
}
