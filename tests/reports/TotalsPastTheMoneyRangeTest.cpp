// Every report that adds up money, over amounts whose sum passes the money
// range: eleven items each valued at 99,999,999,999,999 (nine of them still
// add up), one item with eleven such valuations and eleven such cost
// entries; and over an amount stored past the money range, as a catalogue
// restored or brought in from elsewhere may hold one. Stored through the
// program's own records, as its windows store them. Read back with
// pdftotext: each amount prints whole, no sum that left an amount out is
// printed (its field is blank), and the collector is told.
#include "MoneyReportsFixture.h"

#include "reports/CReports.h"
#include "reports/CustomInventoryChoices.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/MoneySum.h"

#include "data/CCostSchedule.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "platform/core/Currency.h"
#include "support/ScriptedPrompter.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace reportoriumtest;
using platform::Currency;
using testsupport::ScriptedPrompter;

namespace {

const QString kLargestText = QStringLiteral("99,999,999,999,999.00");

class TotalsPastTheMoneyRangeTest : public MoneyReports {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 11; ++i) {
            const qint32 engine = AddItem(QStringLiteral("Engine %1").arg(i, 2, 10, QLatin1Char('0')));
            AddValuation(engine, QStringLiteral("20240101"), true);
        }
        heirloom = AddItem(QStringLiteral("Heirloom"));
        for (int i = 1; i <= 11; ++i) {
            AddValuation(heirloom, QStringLiteral("2010%1").arg(i, 2, 10, QLatin1Char('0')) + QStringLiteral("01"),
                         false);
            AddCost(heirloom, i);
        }
    }

    qint32 heirloom = 0;
};

// Every amount the text prints, as "#,##0.00" without its currency sign.
QStringList AmountsIn(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("\\d[\\d,]*\\.\\d\\d"));
    QStringList found;
    for (auto it = amount.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

TEST_F(TotalsPastTheMoneyRangeTest, EveryReportThatAddsMoneyLeavesTheSumBlankAndSaysSo)
{
    const QString summary = SummaryQueryWith(Clause());
    const struct {
        const char* entry;
        std::function<std::shared_ptr<platform::report::Report>()> run;
        int amounts;  // each stored amount the report prints, at least
    } cases[] = {
        {"Detail", [&] { return Launch(QStringLiteral("Detail"), summary); }, 11},
        {"List", [&] { return Launch(QStringLiteral("List"), summary); }, 11},
        {"Current Valuation",
         [&] { return Launch(QStringLiteral("Current Valuation"), ValuationDetailQueryWith(Clause())); }, 11},
        {"Custom Inventory", [&] { return RunCustom(); }, 11},
        // The valuation history of the heirloom: eleven rows, and its summary.
        {"Summary", [&] { return Launch(QStringLiteral("Summary"), summary); }, 22},
        {"Summary without pictures", [&] { return Launch(QStringLiteral("Summary without pictures"), summary); }, 22},
        {"Valuation History", [&] { return Launch(QStringLiteral("Valuation History"), summary); }, 22},
        // The heirloom's schedule of costs: eleven budgets.
        {"Costs", [&] { return Launch(QStringLiteral("Costs"), summary); }, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ScriptedPrompter prompter;
        prompter.Expect(QStringLiteral("RailkeepReportorium"), RailkeepReportorium::SumPastTheRangeText());
        std::shared_ptr<platform::report::Report> report;
        try {
            report = c.run();
        } catch (const platform::ComError& e) {
            ADD_FAILURE() << "the report failed: " << e.Description().toStdString();
            continue;
        }
        EXPECT_TRUE(prompter.AllShown());
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("totals.pdf")));
        // Each amount whole; no sum of some of them, nor any other figure.
        const QStringList amounts = AmountsIn(text);
        EXPECT_GE(amounts.count(kLargestText), c.amounts) << text.toStdString();
        for (const QString& amount : amounts)
            EXPECT_TRUE(amount == kLargestText || amount == QLatin1String("0.00"))
                << amount.toStdString() << " printed in:\n"
                << text.toStdString();
    }
}

// Below the range, the totals still print as sums: nine of the largest
// amounts in one run, the other two items left out of the statement.
TEST_F(TotalsPastTheMoneyRangeTest, NineOfTheLargestAmountsStillAddUp)
{
    const QString nine = SummaryQueryWith(QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 AND Items.Title <= "
                                                         "'Engine 09' ORDER BY Items.Title ASC")
                                              .arg(fx.CollectionID()));
    ScriptedPrompter none;
    const QString text = PdfTextOf(*Launch(QStringLiteral("Detail"), nine), fx.TempFile(QStringLiteral("nine.pdf")));
    EXPECT_TRUE(InOrder(text, {QStringLiteral("Lowest Valuation"), QStringLiteral("899,999,999,999,991.00"),
                               QStringLiteral("Average Valuation"), QStringLiteral("899,999,999,999,991.00"),
                               QStringLiteral("Highest Valuation"), QStringLiteral("899,999,999,999,991.00")}))
        << text.toStdString();
}

// An amount wider than the box the layout gives it prints whole, in a
// smaller size, never broken over two lines or cut: one item, one valuation,
// one cost entry, each the largest amount.
TEST_F(TotalsPastTheMoneyRangeTest, AnAmountWiderThanItsBoxPrintsWhole)
{
    const qint32 engine = fx.Db().Scalar(QStringLiteral("SELECT ID FROM Items WHERE Title = 'Engine 01'")).toInt();
    AddCost(engine, 1);
    const QString one = SummaryQueryWith(
        QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 AND Items.ID = %2").arg(fx.CollectionID()).arg(engine));
    const struct {
        const char* entry;
        int amounts;  // the amount in the row, and each sum or summary of it
    } cases[] = {{"Summary", 4}, {"Valuation History", 4}, {"Costs", 5}, {"Detail", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ScriptedPrompter none;
        auto report = Launch(QLatin1String(c.entry), one);
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("one.pdf")));
        const QStringList amounts = AmountsIn(text);
        EXPECT_EQ(amounts.count(kLargestText), c.amounts) << text.toStdString();
        for (const QString& amount : amounts)
            EXPECT_TRUE(amount == kLargestText || amount == QLatin1String("0.00")) << text.toStdString();
        // Inside its box on the page.
        for (const auto& page : report->Pages())
            for (const auto& item : page.Items()) {
                if (item.kind != platform::report::PageItem::Kind::Text)
                    continue;
                const QFontMetricsF metrics(item.font.ToQFont());
                for (const auto& line : item.lines)
                    EXPECT_LE(metrics.horizontalAdvance(line.text), item.rect.width() + 1) << line.text.toStdString();
            }
    }
}

}  // namespace

namespace {

// An amount stored past the money range, as a catalogue restored or brought
// in from elsewhere may hold one: the heirloom's current valuation and the
// budget of its cost entry, first the largest amount of money as the records
// store it, then a number beyond it as a catalogue from elsewhere holds it.
// Beside it the engine is valued at 250 and the cost entry's actual is 40.
class AmountPastTheMoneyRangeTest : public MoneyReports {
protected:
    void SetUp() override
    {
        const qint32 engine = AddItem(QStringLiteral("Engine 01"));
        AddValuation(engine, QStringLiteral("20240101"), true, Currency::FromRaw(2500000));
        const qint32 heirloom = AddItem(QStringLiteral("Heirloom"));
        valuation = AddValuation(heirloom, QStringLiteral("20240101"), true, kMost);
        cost = AddCost(heirloom, 1, kMost, Currency::FromRaw(400000));
    }
    void StoreBeyondTheRange()
    {
        fx.Db().Execute(QStringLiteral("UPDATE ValuationHistory SET Amount = ? WHERE ID = ?"), {1e15, valuation});
        fx.Db().Execute(QStringLiteral("UPDATE CostSchedule SET Budget = ? WHERE ID = ?"), {1e15, cost});
    }

    // 922,337,203,685,477.5807
    static constexpr Currency kMost = Currency::FromRaw(std::numeric_limits<qint64>::max());
    qint32 valuation = 0;
    qint32 cost = 0;
};

TEST_F(AmountPastTheMoneyRangeTest, EveryReportLeavesItAndItsTotalsBlankAndSaysSo)
{
    const QString summary = SummaryQueryWith(Clause());
    const struct {
        const char* entry;
        std::function<std::shared_ptr<platform::report::Report>()> run;
        int engine;  // how often the engine's 250.00 prints
        int actual;  // and the cost entry's 40.00
    } cases[] = {
        // The engine's amount, and the lowest valued item.
        {"Detail", [&] { return Launch(QStringLiteral("Detail"), summary); }, 2, 0},
        {"List", [&] { return Launch(QStringLiteral("List"), summary); }, 2, 0},
        {"Current Valuation",
         [&] { return Launch(QStringLiteral("Current Valuation"), ValuationDetailQueryWith(Clause())); }, 2, 0},
        {"Custom Inventory", [&] { return RunCustom(); }, 2, 0},
        // The engine's valuation history: its line and its lowest, average and highest value.
        {"Summary", [&] { return Launch(QStringLiteral("Summary"), summary); }, 4, 0},
        {"Summary without pictures", [&] { return Launch(QStringLiteral("Summary without pictures"), summary); }, 4, 0},
        {"Valuation History", [&] { return Launch(QStringLiteral("Valuation History"), summary); }, 4, 0},
        // The heirloom's cost entry: its actual, the item's actual total and the grand one.
        {"Costs", [&] { return Launch(QStringLiteral("Costs"), summary); }, 0, 3},
    };
    for (const bool beyond : {false, true}) {
        SCOPED_TRACE(beyond ? "a number beyond the money range" : "the largest amount of money");
        if (beyond)
            StoreBeyondTheRange();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entry);
            ScriptedPrompter prompter;
            prompter.Expect(QStringLiteral("RailkeepReportorium"), RailkeepReportorium::AmountPastTheRangeText());
            std::shared_ptr<platform::report::Report> report;
            try {
                report = c.run();
            } catch (const platform::ComError& e) {
                ADD_FAILURE() << "the report failed: Error " << e.Number() << ": " << e.Description().toStdString();
                continue;
            }
            EXPECT_TRUE(prompter.AllShown());
            const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("past.pdf")));
            // The other amounts whole; the one past the range, and every sum
            // or extreme that would hold it, blank: no other figure at all.
            const QStringList amounts = AmountsIn(text);
            EXPECT_EQ(amounts.count(QStringLiteral("250.00")), c.engine) << text.toStdString();
            EXPECT_EQ(amounts.count(QStringLiteral("40.00")), c.actual) << text.toStdString();
            EXPECT_EQ(amounts.size(), c.engine + c.actual) << text.toStdString();
        }
    }
}

}  // namespace
