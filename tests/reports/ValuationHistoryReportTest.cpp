// The Valuation History report: a block per item with its whole valuation
// history under the column headings.
#include "ValuedItems.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"

using namespace reportoriumtest;

namespace {

// Runs the Valuation History report over the three items of ValuedItems and checks what it prints
// and what it keeps between runs. Both tests fetch the report by name and change its layout first,
// then LaunchAs looks the same entry up again, so they rely on the collection handing out one
// lasting report per name. The first test reads the text back from a PDF; the second looks at the
// subreport and the page count.
class ValuationHistoryReportTest : public ValuedItems { };

TEST_F(ValuationHistoryReportTest, EachItemAndEachValuationOnceNewestFirstUnderTheCollectionsCaptions)
{
    // Beta's newest valuation is thus not its current one. SetUp and this line both add valuations
    // oldest first, so a report printing them in the order added would give 2023 before 2025 and
    // fail. The high value 0 makes a single amount, 120, where 100 and 150 print as a range.
    fx.AddValuation(beta, QStringLiteral("20250101"), 120, 0, QStringLiteral("Insurance"));
    RailkeepReportorium::CReports reports;
    auto report = reports.Item(QStringLiteral("Valuation History"))->Report();
    // Captions set before the launch must survive it, since LaunchAs itself sets only the title
    // label.
    report->Get<platform::report::TextControl>(QStringLiteral("lblNotes")).SetText(QStringLiteral("Remarks"));
    report->Get<platform::report::TextControl>(QStringLiteral("lblInventoryNumber"))
        .SetText(QStringLiteral("Stock No."));
    report->GetSection(QStringLiteral("Detail")).SetNewPage(0);
    auto entry = LaunchAs(reports, QStringLiteral("Valuation History"), 4, QStringLiteral("History"),
                          SummaryQueryWith(Clause()));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("history.pdf")));

    const QString headings = QStringLiteral("Date Type Amount Current");
    // Gamma has no valuations, yet its block still carries the headings, followed by the line
    // saying there is no history.
    EXPECT_TRUE(InOrder(text, {QStringLiteral("History"),
                               QStringLiteral("\nAlpha\n"),
                               QStringLiteral("Stock No."),
                               QStringLiteral("Remarks"),
                               QStringLiteral("INV-1"),
                               QStringLiteral("Notes of Alpha"),
                               headings,
                               platform::FormatShortDate(QDate(2024, 6, 1)),
                               QStringLiteral("Insurance"),
                               Money(250),
                               platform::FormatShortDate(QDate(2020, 1, 1)),
                               QStringLiteral("Market value"),
                               Money(999),
                               QStringLiteral("Valuation Summary"),
                               QStringLiteral("\nBeta\n"),
                               headings,
                               platform::FormatShortDate(QDate(2025, 1, 1)),
                               Money(120),
                               platform::FormatShortDate(QDate(2023, 3, 1)),
                               Money(100) + QStringLiteral(" to ") + Money(150),
                               QStringLiteral("Valuation Summary"),
                               QStringLiteral("\nGamma\n"),
                               QStringLiteral("INV-3"),
                               headings,
                               QStringLiteral("(This Item has no valuation history details)")}))
        << text.toStdString();
    // The line breaks around a name match it only on a line of its own; a bare "Alpha" would also
    // count "Notes of Alpha".
    for (const QString& once : {QStringLiteral("\nAlpha\n"), QStringLiteral("\nBeta\n"), QStringLiteral("\nGamma\n"),
                                Money(120), QStringLiteral("(This Item has no valuation history details)")})
        EXPECT_EQ(Occurrences(text, once), 1) << once.toStdString();
    // One heading row per item, Gamma included.
    EXPECT_EQ(Occurrences(text, headings), 3);
}

TEST_F(ValuationHistoryReportTest, EveryRunMakesItsOwnSubreportAndKeepsItToTheNext)
{
    RailkeepReportorium::CReports reports;
    auto report = reports.Item(QStringLiteral("Valuation History"))->Report();
    auto& holder = report->Get<platform::report::SubReport>(QStringLiteral("Subreport1"));
    LaunchAs(reports, QStringLiteral("Valuation History"), 4, QStringLiteral("One"), SummaryQueryWith(Clause()));
    // Holding a shared pointer keeps the first subreport alive, so the second cannot be given its
    // address and pass for the same object.
    const std::shared_ptr<platform::report::Report> first = holder.Report();
    ASSERT_NE(first, nullptr);
    LaunchAs(reports, QStringLiteral("Valuation History"), 4, QStringLiteral("Two"), SummaryQueryWith(Clause()));
    EXPECT_NE(holder.Report(), nullptr);
    EXPECT_NE(holder.Report(), first);

    // With a new page per item each block starts a page of its own.
    report->GetSection(QStringLiteral("Detail")).SetNewPage(2);
    LaunchAs(reports, QStringLiteral("Valuation History"), 4, QStringLiteral("Pages"), SummaryQueryWith(Clause()));
    report->GetSection(QStringLiteral("Detail")).SetNewPage(0);
    // Three items give three pages. The count belongs to the run already made, so setting the
    // section back to 0 does not change it.
    EXPECT_EQ(report->Pages().Count(), 3);
}

}  // namespace
