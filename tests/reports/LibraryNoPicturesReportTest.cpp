// The Library report without pictures: a block per artist of the collection
// with the two dates and their "Not Applicable" ticks.
#include "ReportoriumFixture.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"

#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;

namespace {

// Each test adds its artists, then calls Run with the page break setting it wants. Hornby is
// present from the start, so every expected list and page count includes one artist more than the
// test adds.
class LibraryNoPicturesReportTest : public ::testing::Test {
protected:
    // Dates are given as year, month and day digits, or as an empty text for none. The other texts
    // are built from the name so that each can be traced to its artist: Brunel gets "About Brunel"
    // and an address ending in "brun".
    void AddArtist(const QString& name, const QString& dob, const QString& dod)
    {
        fx.Db().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD, Description, OtherWorks, "
                                       "RelatedWebSite) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {name, fx.CollectionID(), dob, dod, QStringLiteral("About ") + name,
                         QStringLiteral("Works of ") + name,
                         QStringLiteral("https://example.org/") + name.left(4).toLower()});
    }
    // What the chooser hands the report: the collection's artists by name.
    std::shared_ptr<Reportorium::ICReport> Run(RailkeepReportorium::CReports& reports, int newPage)
    {
        // Set on the entry's report before the launch that prints it, and on each call, so a run
        // with 0 undoes an earlier 2.
        reports.Item(QStringLiteral("Library without pictures"))
            ->Report()
            ->GetSection(QStringLiteral("Detail"))
            .SetNewPage(newPage);
        return fx.Launch(reports, QStringLiteral("Library without pictures"), QStringLiteral("Makers"),
                         QStringLiteral("SELECT * FROM Artists Where Artists.COLLECTIONID = %1 ORDER BY Name")
                             .arg(fx.CollectionID()));
    }

    CollectionFixture fx;  // holds the artist "Hornby" without dates
};

TEST_F(LibraryNoPicturesReportTest, EachArtistOnceByNameWithDatesAndNotApplicableTicks)
{
    // Stephenson is stored before Brunel, so the name order below has to come from the statement's
    // ORDER BY.
    AddArtist(QStringLiteral("Stephenson"), QStringLiteral("17810609"), QStringLiteral("18480812"));
    AddArtist(QStringLiteral("Brunel"), QString(), QStringLiteral("18590915"));
    RailkeepReportorium::CReports reports;
    auto entry = Run(reports, 0);
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("library.pdf")));

    // Brunel has no birth date, so both labels come before the one date printed for him.
    EXPECT_TRUE(
        InOrder(text, {QStringLiteral("Makers"), QStringLiteral("\nBrunel\n"), QStringLiteral("Date of Birth:"),
                       QStringLiteral("Date of Death:"), platform::FormatShortDate(QDate(1859, 9, 15)),
                       QStringLiteral("Related Web Sites:"), QStringLiteral("https://example.org/brun"),
                       QStringLiteral("Description:"), QStringLiteral("Other Works:"), QStringLiteral("About Brunel"),
                       QStringLiteral("Works of Brunel"), QStringLiteral("\nHornby\n"),
                       QStringLiteral("\nStephenson\n"), platform::FormatShortDate(QDate(1781, 6, 9)),
                       platform::FormatShortDate(QDate(1848, 8, 12)), QStringLiteral("About Stephenson")}))
        << text.toStdString();
    // The line breaks keep a name apart from texts that contain it, such as "Works of Brunel".
    for (const char* name : {"\nBrunel\n", "\nHornby\n", "\nStephenson\n", "About Brunel", "Works of Stephenson"})
        EXPECT_EQ(Occurrences(text, QLatin1String(name)), 1) << name;

    // Ticked where the date is empty: Brunel's birth, both of Hornby's, none of Stephenson's.
    QList<bool> ticks;
    // Collects the boxes in page and item order; the expected list reads in pairs, birth then
    // death, for Brunel, Hornby and Stephenson.
    for (const auto& page : entry->Report()->Pages())
        for (const PageItem& item : page.Items())
            if (item.kind == PageItem::Kind::CheckBox)
                ticks << item.checked;
    EXPECT_EQ(ticks, (QList<bool>{true, false, true, true, false, false}));
}

TEST_F(LibraryNoPicturesReportTest, ANewPagePerArtist)
{
    // Together with Hornby this makes two artists.
    AddArtist(QStringLiteral("Gresley"), QStringLiteral("18760619"), QStringLiteral("19410405"));
    RailkeepReportorium::CReports reports;
    auto entry = Run(reports, 2);
    EXPECT_EQ(entry->Report()->Pages().Count(), 2);
    // Without the break both artists fit on one page, so the second page above came from the
    // setting and not from lack of room. The count of 1 also shows that a new run replaces the
    // earlier pages.
    entry = Run(reports, 0);
    EXPECT_EQ(entry->Report()->Pages().Count(), 1);
}

}  // namespace
