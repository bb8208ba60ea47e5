// The Costs report with its cost schedule subreport: each item's entries,
// newest first, with the item's totals and balance, and the grand totals of
// all items printed.
#include "ValuedItems.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"

using namespace reportoriumtest;

namespace {

// Gives Alpha two cost entries, Beta one and Gamma none, then launches the Costs entry on them and
// searches the PDF text. Alpha comes to 100 budget and 80 actual, balance 20; Beta to 50 and 90,
// balance -40. The grand totals are therefore 150 and 170, balance -20, and the tests rely on
// these figures, so a change to the entries in SetUp must be carried through to them.
class CostsReportTest : public ValuedItems {
protected:
    void SetUp() override
    {
        // Must come first: the entries below are stored under the IDs of alpha and beta, which the
        // base class supplies.
        ValuedItems::SetUp();
        // Alpha's older entry is added first, so printing Wheels before Paint requires sorting by
        // date and not by insertion.
        AddCost(alpha, QStringLiteral("20240101"), QStringLiteral("Paint"), 60, 30, QStringLiteral("20240201"));
        AddCost(alpha, QStringLiteral("20240301"), QStringLiteral("Wheels"), 40, 50);
        AddCost(beta, QStringLiteral("20230505"), QStringLiteral("Boiler"), 50, 90);
    }
    // Amounts are variants so that a test can store an entry without any. The follow-up text is
    // derived from the details, so Paint gives "Ask about Paint" even where there is no follow-up
    // date.
    void AddCost(qint64 item, const QString& created, const QString& details, const QVariant& budget,
                 const QVariant& actual, const QString& followUp = QString())
    {
        fx.Db().Execute(
            QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, FollowUpDate, Details, FollowUpDetails, "
                           "Budget, Actual) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {item, created, followUp, details, QStringLiteral("Ask about ") + details, budget, actual});
    }
    std::shared_ptr<Reportorium::ICReport> Run(RailkeepReportorium::CReports& reports, const QString& title,
                                               bool footer, const QString& clause, qint32 mode = 4)
    {
        // Set before the launch, which lays out the pages. The section belongs to a report object
        // that outlives the run, so the visibility is given each time instead of relying on what
        // the last run left.
        reports.Item(QStringLiteral("Costs"))->Report()->GetSection(QStringLiteral("GroupFooter1")).SetVisible(footer);
        return LaunchAs(reports, QStringLiteral("Costs"), mode, title, SummaryQueryWith(clause));
    }
    // Captions and amounts in the order in which the footer prints them. The balance is budget
    // less actual, so 150 and 170 give -20.
    static QStringList GrandTotals(double budget, double actual)
    {
        return {QStringLiteral("Total Budget Costs:"), Money(budget),
                QStringLiteral("Total Actual Costs:"), Money(actual),
                QStringLiteral("Total Balance:"),      Money(budget - actual)};
    }
};

TEST_F(CostsReportTest, EntriesNewestFirstWithItemAndGrandTotalsEvenInAGermanLocale)
{
    for (const QLocale& locale : TotalsLocales()) {
        SCOPED_TRACE(locale.name().toStdString());
        // Covers the run as well as the expected texts, because Money and FormatShortDate are
        // called inside the same scope. Building the expected texts outside it could compare the
        // formats of two locales.
        LocaleScope scope(locale);
        RailkeepReportorium::CReports reports;
        auto entry = Run(reports, QStringLiteral("All costs"), true, Clause());
        const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("costs.pdf")));

        // InOrder takes the texts in sequence, so an amount counts only after the entry or item
        // before it. The newlines around a title demand a line of its own. In Paint's row the
        // follow-up date and text come between budget 60 and actual 30.
        EXPECT_TRUE(InOrder(text, QStringList{QStringLiteral("All costs"),
                                              QStringLiteral("\nAlpha\n"),
                                              QStringLiteral("Created"),
                                              QStringLiteral("Details"),
                                              QStringLiteral("Budget Cost"),
                                              QStringLiteral("Actual Cost"),
                                              platform::FormatShortDate(QDate(2024, 3, 1)),
                                              QStringLiteral("Wheels"),
                                              Money(40),
                                              Money(50),
                                              platform::FormatShortDate(QDate(2024, 1, 1)),
                                              QStringLiteral("Paint"),
                                              Money(60),
                                              platform::FormatShortDate(QDate(2024, 2, 1)),
                                              QStringLiteral("Ask about Paint"),
                                              Money(30),
                                              Money(100),
                                              Money(80),
                                              QStringLiteral("Balance:"),
                                              Money(20),
                                              QStringLiteral("\nBeta\n"),
                                              QStringLiteral("Boiler"),
                                              Money(50),
                                              Money(90),
                                              QStringLiteral("Balance:"),
                                              Money(-40),
                                              QStringLiteral("\nGamma\n"),
                                              QStringLiteral("(No cost schedule details for this item)")} +
                                      GrandTotals(150, 170)))
            << text.toStdString();
        // Only Gamma has no entries, so the notice appears once.
        EXPECT_EQ(Occurrences(text, QStringLiteral("(No cost schedule details for this item)")), 1);
        EXPECT_EQ(Occurrences(text, QStringLiteral("Balance:")), 3);  // two items and the grand balance
        // Checked apart from the sequence above, which passes over Wheels' follow-up text; it has
        // no follow-up date, yet the text is printed.
        EXPECT_EQ(Occurrences(text, QStringLiteral("Ask about Wheels")), 1);
    }
}

TEST_F(CostsReportTest, AnUndatedEntryIsPrintedAndAddedButNotCounted)
{
    const qint64 delta = fx.AddItem(QStringLiteral("Delta"), QStringLiteral("20050505"), QStringLiteral("C"));
    // The created date is left empty. The second entry has no amounts either and adds nothing, so
    // the totals stay at 30 and 10.
    AddCost(delta, QString(), QStringLiteral("Undated repair"), 30, 10);
    AddCost(delta, QString(), QStringLiteral("Unpriced"), QVariant(), QVariant());
    RailkeepReportorium::CReports reports;
    auto entry = Run(reports, QStringLiteral("Delta"), true, QStringLiteral(" WHERE Items.ID = %1").arg(delta));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("undated.pdf")));
    // The undated amounts reach the grand totals, 30 and 10 with balance 20, yet the notice for an
    // item without entries follows them, because only dated entries count.
    EXPECT_TRUE(InOrder(text, QStringList{QStringLiteral("Undated repair"), Money(30), Money(10),
                                          QStringLiteral("(No cost schedule details for this item)")} +
                                  GrandTotals(30, 10)))
        << text.toStdString();
    // The leading newline matters: "Total Balance:" in the footer also contains "Balance:", so a
    // plain search would find it and fail. What must be absent is the item's own balance line.
    EXPECT_FALSE(text.contains(QStringLiteral("\nBalance:"))) << text.toStdString();
    // An entry without amounts leaves its money columns blank.
    const QString unpriced = text.mid(text.indexOf(QStringLiteral("Unpriced")));
    // The line must end straight after the follow-up text; a zero printed for a missing amount
    // would stand before the newline and fail here.
    EXPECT_TRUE(unpriced.startsWith(QStringLiteral("Unpriced Ask about Unpriced\n"))) << unpriced.toStdString();
}

TEST_F(CostsReportTest, TheFooterFollowsTheCallerAndSpottingGroupsHeadEachItemWithItsDate)
{
    // One catalogue serves all the launches in this test, so a footer left hidden or totals
    // carried over from an earlier run would show up in a later one.
    RailkeepReportorium::CReports reports;
    // The schedule of costs window: one item, no totals footer.
    auto entry =
        Run(reports, QStringLiteral("Railkeep - Cost Schedule"), false,
            QStringLiteral(" WHERE Items.ID = %1 And Items.CollectionID = %2").arg(alpha).arg(fx.CollectionID()));
    QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("window.pdf")));
    EXPECT_TRUE(InOrder(text, {QStringLiteral("Railkeep - Cost Schedule"), QStringLiteral("\nAlpha\n"),
                               QStringLiteral("Wheels"), QStringLiteral("Balance:"), Money(20)}))
        << text.toStdString();
    // Hiding the group footer removes the grand totals only; the item's own balance of 20 was
    // still found above.
    EXPECT_FALSE(text.contains(QStringLiteral("Total Budget Costs:")));

    // The chooser afterwards shows its footer again, with the same totals on every run.
    for (int run = 0; run < 2; ++run) {
        entry = Run(reports, QStringLiteral("Chooser"), true, Clause());
        text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("chooser.pdf")));
        // Had the second run added to the sums of the first, it would print 300 and 340 in place
        // of 150 and 170.
        EXPECT_TRUE(InOrder(text, GrandTotals(150, 170))) << run << text.toStdString();
    }

    // Spotting groups: the item's date stands in the band in place of its title.
    entry = Run(reports, QStringLiteral("Sightings"), true, Clause(), 2);
    text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("spotting.pdf")));
    // The date before Wheels heads Alpha's entries. The one after Boiler heads Gamma, which has no
    // entries but still gets its band.
    EXPECT_TRUE(
        InOrder(text, {QStringLiteral("\n") + platform::FormatShortDate(QDate(2001, 3, 15)) + QStringLiteral("\n"),
                       QStringLiteral("Wheels"), QStringLiteral("Boiler"),
                       QStringLiteral("\n") + platform::FormatShortDate(QDate(1999, 12, 31)) + QStringLiteral("\n")}))
        << text.toStdString();
    // Searched with newlines on both sides, so only a title standing alone on its line, as the
    // band prints it in the other mode, counts as a failure.
    for (const char* title : {"\nAlpha\n", "\nBeta\n", "\nGamma\n"})
        EXPECT_FALSE(text.contains(QLatin1String(title))) << title;
}

}  // namespace
