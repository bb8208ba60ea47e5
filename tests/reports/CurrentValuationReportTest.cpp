// The Current Valuation report: a block per item with its current valuation
// or the notice that it has none, and the totals after the items.
#include "ValuedItems.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"

using namespace reportoriumtest;

namespace {

// Prints the valuation report for three items in each test locale and reads the PDF back as text.
// Alpha has one amount, Beta a range and Gamma no current valuation, so a single run covers all
// three forms of an item block. The base class sets up the items; the test renames two labels,
// launches the report through the catalogue and then checks order, counts and totals.
class CurrentValuationReportTest : public ValuedItems { };

TEST_F(CurrentValuationReportTest, EachItemShowsItsCurrentValuationOrTheNoticeAndTheFooterSumsThem)
{
    // Restricted to the present valuation, so the note expected after Alpha's amount can only come
    // from that row.
    fx.Db().Execute(
        QStringLiteral("UPDATE ValuationHistory SET ValuationNotes = 'Insured with the club' WHERE PennetID = ? "
                       "AND ValuationPresent <> 0"),
        {alpha});
    for (const QLocale& locale : TotalsLocales()) {
        SCOPED_TRACE(locale.name().toStdString());
        LocaleScope scope(locale);
        RailkeepReportorium::CReports reports;
        auto report = reports.Item(QStringLiteral("Current Valuation"))->Report();
        // The labels change before the launch, and the PDF must show the new texts, so the launch
        // has to print this same report object, not a fresh layout.
        report->Get<platform::report::TextControl>(QStringLiteral("lblNotes")).SetText(QStringLiteral("Remarks"));
        report->Get<platform::report::TextControl>(QStringLiteral("lblInventoryNumber"))
            .SetText(QStringLiteral("Stock No."));
        auto entry = LaunchAs(reports, QStringLiteral("Current Valuation"), 4, QStringLiteral("Present values"),
                              ValuationDetailQueryWith(Clause()));
        const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("current.pdf")));

        EXPECT_TRUE(InOrder(text, {QStringLiteral("Present values"),
                                   QStringLiteral("Alpha"),
                                   QStringLiteral("Remarks"),
                                   QStringLiteral("Notes of Alpha"),
                                   QStringLiteral("Stock No."),
                                   QStringLiteral("INV-1"),
                                   QStringLiteral("Valuation Date:"),
                                   platform::FormatShortDate(QDate(2024, 6, 1)),
                                   QStringLiteral("Valuation Type:"),
                                   QStringLiteral("Insurance"),
                                   QStringLiteral("Amount:"),
                                   Money(250),
                                   QStringLiteral("Valuation Notes"),
                                   QStringLiteral("Insured with the club"),
                                   QStringLiteral("Beta"),
                                   platform::FormatShortDate(QDate(2023, 3, 1)),
                                   QStringLiteral("Market value"),
                                   Money(100) + QStringLiteral(" to ") + Money(150),
                                   QStringLiteral("Gamma"),
                                   QStringLiteral("INV-3"),
                                   QStringLiteral("(This item has no current valuation defined)")}))
            << text.toStdString();
        EXPECT_EQ(Occurrences(text, QStringLiteral("(This item has no current valuation defined)")), 1);
        // Gamma's block shows no valuation rows.
        const QString gammaBlock = text.mid(text.indexOf(QStringLiteral("\nGamma\n")));
        // The block ends where the totals begin. If Gamma's line were not found, mid(-1) would
        // keep the whole text and Alpha's amount row would fail the check.
        EXPECT_FALSE(gammaBlock.left(gammaBlock.indexOf(QStringLiteral("Valuation Totals:")))
                         .contains(QStringLiteral("Amount:")))
            << gammaBlock.toStdString();
        EXPECT_EQ(Occurrences(text, QStringLiteral("Amount:")), 2);
        // Sums: 250 + 100 = 350 lowest, 250 + 125 = 375 average, 250 + 150 = 400 highest. Per
        // item: 100 lowest, 250 highest, and 375 / 3 = 125 average, since Gamma counts as an item
        // without an amount.
        EXPECT_TRUE(InOrder(text, Totals(350, 375, 400, 100, 125, 250))) << text.toStdString();
    }
}

}  // namespace
