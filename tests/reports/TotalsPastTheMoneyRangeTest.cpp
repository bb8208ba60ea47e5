// Every report that adds up money, over amounts whose sum passes the money
// range: eleven items each valued at 99,999,999,999,999 (nine of them still
// add up), one item with eleven such valuations and eleven such cost
// entries; and over an amount stored past the money range, as a catalogue
// restored or brought in from elsewhere may hold one. Stored through the
// program's own records, as its windows store them. Read back with
// pdftotext: each amount prints whole, no sum that left an amount out is
// printed (its field is blank), and the collector is told.
#include "ItemReportQueries.h"
#include "ReportoriumFixture.h"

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

// The largest amount the valuation and cost boxes take: nine of them add up
// to 899,999,999,999,991, ten pass the money range.
const Currency kLargest = Currency::FromRaw(999999999999990000);
const QString kLargestText = QStringLiteral("99,999,999,999,999.00");

// The items, valuations and cost entries of a collection, stored through the
// program's records, and the reports run as their callers run them.
class MoneyReports : public ::testing::Test {
protected:
    void TearDown() override { RailkeepReportorium::ResetLibrary(); }

    qint32 AddItem(const QString& title)
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        item.SetTitle(title);
        item.SetOriginalDate(QStringLiteral("19380303"));
        item.SetInventoryNumber(QStringLiteral("INV-") + title.right(2));
        item.ApplyEdit();
        return item.ID();
    }
    static qint32 AddValuation(qint32 item, const QString& date, bool present, Currency amount = kLargest)
    {
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(item);
        valuation.SetValuationDate(date);
        valuation.SetValuationPresent(present);
        valuation.SetAmount(amount);
        valuation.ApplyEdit();
        return valuation.ID();
    }
    static qint32 AddCost(qint32 item, int n, Currency budget = kLargest, Currency actual = Currency())
    {
        CCostSchedule entry;
        entry.BeginEdit();
        entry.SetPennetID(item);
        entry.SetCreatedDate(QStringLiteral("202001%1").arg(n, 2, 10, QLatin1Char('0')));
        entry.SetDetails(QStringLiteral("Restoration %1").arg(n));
        entry.SetBudget(budget);
        entry.SetActual(actual);
        entry.ApplyEdit();
        return entry.ID();
    }

    QString Clause() const
    {
        return QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID());
    }

    // A catalogue entry run as the report chooser runs it, with the
    // valuations shown where the chooser may hide them.
    std::shared_ptr<platform::report::Report> Launch(const QString& entry, const QString& sql)
    {
        auto report = reports.Item(entry)->Report();
        if (entry == QLatin1String("Detail") || entry == QLatin1String("List")) {
            for (const char* name : {"lblValuation", "txtValue"})
                report->Get(QLatin1String(name)).SetVisible(true);
            report->GetSection(QStringLiteral("GroupFooter1")).SetVisible(true);
        }
        fx.Launch(reports, entry, QStringLiteral("Insurance"), sql);
        return report;
    }

    // The custom inventory report with the current value shown, run as its
    // designer's Display Report runs it.
    std::shared_ptr<platform::report::Report> RunCustom()
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(4);
        auto entry = reports.Item(QStringLiteral("Custom Inventory"));
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetItemsSelected(false);
        entry->SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        entry->SetAscDesc(QStringLiteral("ASC"));
        entry->SetInventorySQL(QLatin1String(kItemColumns) +
                               QStringLiteral("Items.OriginalDateAnnual, IIf(IsNull([amount]),'(none)',[amount]) AS "
                                              "TrueAmount, Report_Present_Valuations.AmountUpper, Medium.Medium ") +
                               ItemsFrom(QStringLiteral("LEFT JOIN Report_Present_Valuations ON Items.ID = "
                                                        "Report_Present_Valuations.PennetID")));
        RailkeepReportorium::Library().showCaptions = true;
        RailkeepReportorium::Library().showCurrentValue = true;
        const ChosenFields designer({"Title"}, {"Title"}, QStringLiteral("Insurance"));
        auto report = RailkeepReportorium::CreateLayout(QStringLiteral("rptCustomInventory"));
        RailkeepReportorium::RunAndTell(*report);
        return report;
    }

    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
};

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
