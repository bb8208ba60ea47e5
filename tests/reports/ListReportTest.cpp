// The List report: a line per item with its current valuation, and the
// totals footer of the Detail report.
#include "ValuedItems.h"

#include "reports/CReports.h"

using namespace reportoriumtest;

namespace {

// Run prepares the List entry the way a caller would and launches it with the summary query and
// the clause from the base class; the tests compare the printed lines and totals.
class ListReportTest : public ValuedItems {
protected:
    // What the chooser sets for List: the valuation parts shown or hidden,
    // the column captions.
    std::shared_ptr<Reportorium::ICReport> Run(RailkeepReportorium::CReports& reports, qint32 mode, bool showValuations)
    {
        // Visibility and captions are set on the entry before the launch, and on each call, so a
        // run that hides the valuations does not affect the next one.
        ShowValuations(reports, QStringLiteral("List"), showValuations);
        auto report = reports.Item(QStringLiteral("List"))->Report();
        report->Get<platform::report::TextControl>(QStringLiteral("lblTitle")).SetText(QStringLiteral("Engine"));
        report->Get<platform::report::TextControl>(QStringLiteral("lblLocation")).SetText(QStringLiteral("Shelf"));
        return LaunchAs(reports, QStringLiteral("List"), mode, QStringLiteral("Stock list"),
                        SummaryQueryWith(Clause()));
    }
};

TEST_F(ListReportTest, LinesShowTheirValuationAndTheFooterSumsThemEvenInAGermanLocale)
{
    for (const QLocale& locale : TotalsLocales()) {
        SCOPED_TRACE(locale.name().toStdString());
        // Declared before the reports, so the locale is switched before they are made and restored
        // only after they are gone. Money below formats its amounts under the same locale.
        LocaleScope scope(locale);
        RailkeepReportorium::CReports reports;
        auto entry = Run(reports, 4, true);
        const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("list.pdf")));
        // Alpha has one amount, Beta a range and Gamma none. The low total is 250 + 100 = 350, the
        // high one 250 + 150 = 400, and 375 lies midway; Gamma adds nothing.
        EXPECT_TRUE(InOrder(
            text, QStringList{QStringLiteral("Stock list"), QStringLiteral("Engine"),
                              QStringLiteral("Inventory Number"), QStringLiteral("Shelf"),
                              QStringLiteral("Current Valuation"), QStringLiteral("Alpha INV-1 Shelf A ") + Money(250),
                              QStringLiteral("Beta INV-2 Shelf A ") + Money(100) + QStringLiteral(" to ") + Money(150),
                              QStringLiteral("Gamma INV-3 Shelf A (none)")} +
                      Totals(350, 375, 400, 100, 125, 250)))
            << text.toStdString();
        // The sequence check alone would also accept a footer printed more than once.
        EXPECT_EQ(Occurrences(text, QStringLiteral("Valuation Totals:")), 1);
    }
}

TEST_F(ListReportTest, HidingValuationsDropsTheColumnAndFooterAndASpottingInventoryKeepsThem)
{
    RailkeepReportorium::CReports reports;
    auto entry = Run(reports, 4, false);
    const QString hidden = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("hidden.pdf")));
    // The line break straight after the location shows that no amount follows on Alpha's line.
    EXPECT_TRUE(
        InOrder(hidden, {QStringLiteral("Alpha INV-1 Shelf A\n"), QStringLiteral("Beta"), QStringLiteral("Gamma")}))
        << hidden.toStdString();
    for (const char* absent : {"Current Valuation", "(none)", "Valuation Totals:", "Item Summary:"})
        EXPECT_FALSE(hidden.contains(QLatin1String(absent))) << absent;
    EXPECT_FALSE(hidden.contains(Money(250)));

    // Uses the same reports object with mode 3 and the valuations switched on again, and expects
    // the same totals as mode 4.
    entry = Run(reports, 3, true);
    const QString spotting = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("spotting.pdf")));
    EXPECT_TRUE(InOrder(spotting, QStringList{QStringLiteral("Current Valuation"), QStringLiteral("(none)")} +
                                      Totals(350, 375, 400, 100, 125, 250)))
        << spotting.toStdString();
}

}  // namespace
