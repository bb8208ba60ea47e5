// Charts benchmark: a generated collection (300,000 items by default, each
// with one to three valuations, a range among them, and a cost), and each of
// the collection's charts worked out, drawn and painted as the collector
// waits for it, against the bare aggregate statement a user would run
// instead on the same connection: the same groups added up by the engine's
// own SUM over the stored numbers, without exact money and without a chart.
//   make bench            (or build/bench/ChartsBenchmark [item count] [--runs N])
#include "charts/ChartDrawing.h"
#include "charts/ChartWindow.h"
#include "charts/CollectionValueSeries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/ui/Conventions.h"
#include "shell/ShellWindowLink.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QLocale>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <cstdio>

using benchsupport::Fail;
using benchsupport::Row;
using platform::db::Api;

namespace {

constexpr int kCollection = 100;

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
    const qint64 firstCategory =
        cn.Scalar(QStringLiteral("SELECT MIN(ID) FROM Category WHERE CollectionID = ?"), {kCollection}).toLongLong();
    // Statements with printf formats are put together, not filled in with
    // arg(), whose markers the formats would look like.
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
        QString::number(count - 1) + QStringLiteral(") ");
    const QString collection = QString::number(kCollection);
    Run(cn, numbers + QStringLiteral("INSERT INTO Items (CollectionID, Title, Category) SELECT ") + collection +
                QStringLiteral(", printf('Engine %06d', i), ") + QString::number(firstCategory) +
                QStringLiteral(" + i % 20 FROM n"));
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

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    platform::ui::InstallControlConventions();
    InstallShellWindowLink();
    const benchsupport::Arguments args = benchsupport::ReadArguments(app.arguments(), 300000);
    const int count = std::max(100, args.sizes.first());
    benchsupport::BenchProgramFolder folder;
    try {
        modDatabase::SetADOProvider();
        if (!modDatabase::OpenPennetsConnection())
            Fail(QStringLiteral("the catalogue could not be opened"));
        auto& cn = *modDatabase::SharedConnection();
        const double generate = benchsupport::Seconds([&] { MakeCollection(cn, count); });
        benchsupport::ResetPeakMemory();

        const QLocale locale(QLocale::German, QLocale::Germany);
        ChartWindow window;
        window.resize(1024, 700);
        // Until the chart is painted: worked out, drawn and shown.
        const auto paint = [&](ChartDrawing::Drawn drawn) {
            window.Show(std::move(drawn), QString());
            window.View()->grab();
        };
        const QString items = QStringLiteral("SELECT ID FROM Items WHERE CollectionID = %1").arg(kCollection);
        qint64 bareRows = 0;
        const auto bare = [&](const QString& sql) {
            return [&cn, &bareRows, sql] {
                for (auto rs = cn.Query(sql); !rs.Eof(); rs.MoveNext())
                    ++bareRows;
            };
        };
        struct Chart {
            QString step;
            std::function<ChartDrawing::Drawn(CollectionValueSeries&)> draw;
            QString bareSql;
        };
        const Chart charts[] = {
            {QStringLiteral("value over time and cost to date against the valuations and costs added by date"),
             [&](CollectionValueSeries& s) { return ChartDrawing::ValueOverTimeChart(s.ValueAndCost(), locale); },
             // The valuations' values added by their date: what a user sums
             // with SQL alone, without the value each replaces.
             QStringLiteral("SELECT trim(ValuationDate), SUM(CASE WHEN AmountUpper > 0.5 THEN (Amount + AmountUpper) "
                            "/ 2 ELSE Amount END) FROM ValuationHistory WHERE PennetID IN (%1) GROUP BY "
                            "trim(ValuationDate) UNION ALL SELECT CreatedDate, SUM(Actual) FROM CostSchedule WHERE "
                            "PennetID IN (%1) GROUP BY CreatedDate")
                 .arg(items)},
            {QStringLiteral("spending per year against SUM of actual costs and budgets by year"),
             [&](CollectionValueSeries& s) { return ChartDrawing::SpendingChart(s.Spending(), locale); },
             QStringLiteral("SELECT substr(CreatedDate, 1, 4), SUM(Actual), SUM(Budget) FROM CostSchedule WHERE "
                            "PennetID IN (%1) GROUP BY substr(CreatedDate, 1, 4)")
                 .arg(items)},
            {QStringLiteral("value by category (bars) against COUNT and SUM of present values by category"),
             [&](CollectionValueSeries& s) {
                 return ChartDrawing::GroupsChart(s.ByField(LookupField::Category, GroupMeasure::Value),
                                                  GroupMeasure::Value, false, QStringLiteral("Category"), locale);
             },
             QStringLiteral("SELECT Items.Category, COUNT(*), SUM(p.Amount) FROM Items LEFT JOIN "
                            "Report_Present_Valuations AS p ON p.PennetID = Items.ID WHERE Items.CollectionID = %1 "
                            "GROUP BY Items.Category")
                 .arg(kCollection)},
        };
        QList<Row> rows;
        double slowestMedian = 0;
        for (const Chart& chart : charts) {
            Row row{chart.step, {}, {}};
            benchsupport::Compare(
                row, args.runs,
                [&] {
                    CollectionValueSeries series(cn, ChartItems::Collection(kCollection));
                    paint(chart.draw(series));
                },
                bare(chart.bareSql));
            if (!window.Chart())
                Fail(QStringLiteral("nothing was drawn for: %1").arg(chart.step));
            slowestMedian = std::max(slowestMedian, benchsupport::Summarise(row.program).median);
            rows << row;
        }
        std::printf("items: %d (generated in %.2f s); rows read by the bare statements: %lld\n", count, generate,
                    static_cast<long long>(bareRows));
        benchsupport::PrintTable(QStringLiteral("Charts, %1 items (%2 cores; %3 alternating runs of each side)")
                                     .arg(QLocale(QLocale::English).toString(count))
                                     .arg(benchsupport::CoreCount())
                                     .arg(args.runs),
                                 rows);
        benchsupport::PrintFigure(QStringLiteral("Charts"), QStringLiteral("slowest chart, median"),
                                  QStringLiteral("%1 ms").arg(slowestMedian * 1000, 0, 'f', 0));
        benchsupport::PrintPeakMemory(QStringLiteral("the charts' process"));
        window.Show({}, QString());
        modDatabase::ReleaseSharedConnection();
    } catch (const platform::ComError& e) {
        Fail(e.Description());
    }
    return 0;
}
