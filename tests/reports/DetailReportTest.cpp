// The Detail report: a block per item with its current valuation, and the
// valuation totals and item summary after the last item.
#include "ValuedItems.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"

using namespace reportoriumtest;

namespace {

// Adds to ValuedItems only the shortcut for running Detail with the fixture's valuations switched
// on.
class DetailReportTest : public ValuedItems {
protected:
    // The caller owns reports and passes it in, so a second call can run on the same object and
    // meet whatever the first run left in it. Valuations are switched on before the launch in each
    // mode, so a run that shows none has left them out because of its mode.
    std::shared_ptr<Reportorium::ICReport> Run(RailkeepReportorium::CReports& reports, qint32 mode,
                                               const QString& clause)
    {
        ShowValuations(reports, QStringLiteral("Detail"), true);
        return LaunchAs(reports, QStringLiteral("Detail"), mode, QStringLiteral("Engines"), SummaryQueryWith(clause));
    }
};

TEST_F(DetailReportTest, ItemsShowTheirValuationAndTheFooterSumsThemEvenInAGermanLocale)
{
    // The expected amounts and dates are built inside the loop, after LocaleScope has taken
    // effect, so they are formatted under the same locale as the report.
    for (const QLocale& locale : TotalsLocales()) {
        SCOPED_TRACE(locale.name().toStdString());
        LocaleScope scope(locale);
        RailkeepReportorium::CReports reports;
        auto entry = Run(reports, 4, Clause());
        const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("detail.pdf")));

        // Each item once, in order, with its date, units and valuation text;
        // the one without a valuation shows "(none)".
        EXPECT_TRUE(InOrder(
            text, {QStringLiteral("Engines"), QStringLiteral("Alpha"), platform::FormatShortDate(QDate(2001, 3, 15)),
                   QStringLiteral("INV-1"), QStringLiteral("(mm)"), QStringLiteral("Current Valuation"), Money(250),
                   QStringLiteral("Beta"), QStringLiteral("INV-2"), QStringLiteral("(cm)"),
                   Money(100) + QStringLiteral(" to ") + Money(150), QStringLiteral("Gamma"),
                   platform::FormatShortDate(QDate(1999, 12, 31)), QStringLiteral("(in)"), QStringLiteral("(none)")}))
            << text.toStdString();
        // The line break on both sides counts a title only where it fills a whole line, not where
        // it is part of a longer one.
        for (const char* title : {"Alpha", "Beta", "Gamma"})
            EXPECT_EQ(Occurrences(text, QStringLiteral("\n") + QLatin1String(title) + QStringLiteral("\n")), 1)
                << title;
        // 999 is neither an amount expected above nor a total expected below, so it must not be
        // printed at all.
        EXPECT_EQ(Occurrences(text, Money(999)), 0);
        // 250 + 100 + nothing; midpoints 250 + 125; upper ends 250 + 150; the
        // item without a valuation counts in the average: 375 / 3.
        EXPECT_TRUE(InOrder(text, QStringList{QStringLiteral("(none)")} + Totals(350, 375, 400, 100, 125, 250)))
            << text.toStdString();
        // The ordered check above would also pass with a footer after each item; the count rules
        // that out.
        EXPECT_EQ(Occurrences(text, QStringLiteral("Valuation Totals:")), 1);
    }
}

TEST_F(DetailReportTest, AnUpperAmountBelowOneHalfIsNoRangeInDetailAndList)
{
    const qint64 delta = fx.AddItem(QStringLiteral("Delta"), QStringLiteral("20050505"), QStringLiteral("C"));
    // The upper amount of 0.40 has to be ignored. Taken as a range, it would give a highest total
    // of 0.40 and a midpoint of (60 + 0.40) / 2 = 30.20 instead of 60.
    fx.AddValuation(delta, QStringLiteral("20250101"), 60, 0.40, QStringLiteral("Insurance"), true);
    for (const char* name : {"Detail", "List"}) {
        SCOPED_TRACE(name);
        RailkeepReportorium::CReports reports;
        ShowValuations(reports, QLatin1String(name), true);
        // The clause picks Delta by its ID, so the fixture's other items can't add to the totals.
        auto entry = LaunchAs(reports, QLatin1String(name), 4, QStringLiteral("Delta"),
                              SummaryQueryWith(QStringLiteral(" WHERE Items.ID = %1").arg(delta)));
        const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("delta.pdf")));
        // With one item at a fixed 60, the three totals and the three item figures are all the
        // same.
        EXPECT_TRUE(InOrder(text, QStringList{QStringLiteral("Delta"), Money(60)} + Totals(60, 60, 60, 60, 60, 60)))
            << text.toStdString();
        // " to " joins the two ends of a range, as in Beta's 100 to 150, so a fixed figure must
        // print without it.
        EXPECT_FALSE(text.contains(QStringLiteral(" to "))) << text.toStdString();

        // Items without any current valuation give 0 everywhere, the lowest valued item too.
        entry = LaunchAs(reports, QLatin1String(name), 4, QStringLiteral("None"),
                         SummaryQueryWith(QStringLiteral(" WHERE Items.ID = %1").arg(gamma)));
        const QString none = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("none.pdf")));
        // The title "None" can't satisfy this check, because the item's text has parentheses and a
        // small n.
        EXPECT_TRUE(InOrder(none, QStringList{QStringLiteral("(none)")} + Totals(0, 0, 0, 0, 0, 0)))
            << none.toStdString();
    }
}

TEST_F(DetailReportTest, ASpottingInventoryHidesUnitsValuationsAndFooterUntilAnotherModeRuns)
{
    // One object serves both runs on purpose: anything the first run hides and doesn't show again
    // would be missing from the second.
    RailkeepReportorium::CReports reports;
    auto entry = Run(reports, 3, Clause());
    const QString spotting = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("spotting.pdf")));
    // The titles must still be there, or the checks for absent text would pass on an empty report.
    EXPECT_TRUE(InOrder(spotting, {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    for (const char* absent : {"(mm)", "(cm)", "DimensionsUnits:", "Current Valuation", "(none)", "Valuation Totals:"})
        EXPECT_FALSE(spotting.contains(QLatin1String(absent))) << absent;
    // Alpha's amount must be gone as well as its caption, although Run switched valuations on.
    EXPECT_FALSE(spotting.contains(Money(250)));

    // An inventory run afterwards shows its units again.
    entry = Run(reports, 4, Clause());
    const QString inventory = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("inventory.pdf")));
    for (const char* present : {"(mm)", "(cm)", "(in)", "DimensionsUnits:", "Current Valuation", "Valuation Totals:"})
        EXPECT_TRUE(inventory.contains(QLatin1String(present))) << present;
}

}  // namespace
