/*
 * Runs the Library report over artists stored in a fixture database and checks its text, its "Not
 * Applicable" ticks and its pictures. SetUp adds artists whose dates and picture paths cover the
 * filled, blank and unusable cases, plus one in another collection that must stay out. The tests
 * launch the report through its entry with a statement for all artists or for one, then read the
 * text from a PDF and the ticks and images from the report's page items. The second test also runs
 * a layout created directly, to see what prints when no title is set.
 */
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"

#include "platform/core/Dates.h"
#include "platform/report/Format.h"

#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;

namespace {

// Expected dates go through the program's own formatter, so the checks do not fix one way of
// writing them.
QString Short(int y, int m, int d) { return platform::FormatShortDate(QDate(y, m, d)); }

// The fixture's library holds Hornby (no dates, no picture); added here, by
// name: Bassett-Lowke (no dates, a picture path of blanks), Cuneo (both dates,
// a picture, a long description) and Stanier (a birth date that is no stored
// date, a picture file that is gone); one artist of another collection.
class LibraryReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 40; ++i)
            longDescription += QStringLiteral("Poster line %1\n").arg(i, 2, 10, QLatin1Char('0'));
        // The id is kept for the statements that select this artist alone.
        cuneo = AddArtist(QStringLiteral("Cuneo"), QStringLiteral("19070101"), QStringLiteral("19960104"),
                          fx.MakePicture(QStringLiteral("cuneo.png")), longDescription);
        // "c. 1896" is expected to print as it stands and to leave the birth box unticked, since
        // the field is not empty.
        AddArtist(QStringLiteral("Stanier"), QStringLiteral("c. 1896"), QString(),
                  fx.TempFile(QStringLiteral("gone.png")), QStringLiteral("Locomotive engineer"));
        AddArtist(QStringLiteral("Bassett-Lowke"), QString(), QString(), QStringLiteral("   "),
                  QStringLiteral("Models"));
        const qint64 other = AddCollection(fx, QStringLiteral("Other"), 4);
        // Has no place in the report: the statement for the whole library filters by collection.
        fx.Db().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID) VALUES ('Outsider', ?)"), {other});
    }

    // Stores an artist of the fixture's collection and returns its id, with works and web address
    // derived from the name.
    qint64 AddArtist(const QString& name, const QString& born, const QString& died, const QString& image,
                     const QString& description)
    {
        fx.Db().Execute(
            QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD, Image, Description, OtherWorks, "
                           "RelatedWebSite) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {name, fx.CollectionID(), born, died, image, description, QStringLiteral("Works of ") + name,
             QStringLiteral("www.") + name.toLower() + QStringLiteral(".example")});
        // The highest ID is taken to be the row just inserted, which holds as long as ids grow and
        // nothing else is inserted in between.
        return fx.Db().Scalar(QStringLiteral("SELECT MAX(ID) FROM Artists")).toLongLong();
    }

    // Declared ahead of `reports`, so the database is still there when the reports are destroyed.
    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    QString longDescription;
    qint64 cuneo = 0;
};

// The state of each check box in page and item order, which gives two values per artist, birth
// before death.
QList<bool> Ticks(const platform::report::Report& report)
{
    QList<bool> ticks;
    for (const auto& page : report.Pages())
        for (const auto& item : page.Items())
            if (item.kind == PageItem::Kind::CheckBox)
                ticks << item.checked;
    return ticks;
}

}  // namespace

TEST_F(LibraryReportTest, TheWholeLibraryPrintsEachArtistByNameWithDatesTicksAndOnlyItsOwnPicture)
{
    auto entry = fx.Launch(
        reports, QStringLiteral("Library"), QStringLiteral("Artists and makers"),
        QStringLiteral("SELECT * FROM Artists Where Artists.COLLECTIONID = %1 ORDER BY Name").arg(fx.CollectionID()));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("library.pdf")));

    EXPECT_TRUE(text.startsWith(QLatin1String("Artists and makers"))) << text.left(200).toStdString();
    // The artists were stored as Cuneo, Stanier, Bassett-Lowke, so this sequence depends on ORDER
    // BY Name.
    EXPECT_TRUE(InOrder(
        text,
        {QStringLiteral("\nBassett-Lowke\n"), QStringLiteral("Date of Birth:"), QStringLiteral("Not Applicable"),
         QStringLiteral("Related Web Sites: www.bassett-lowke.example"), QStringLiteral("Description:"),
         QStringLiteral("Models"), QStringLiteral("Works of Bassett-Lowke"), QStringLiteral("\nCuneo\n"),
         QStringLiteral("Date of Birth: ") + Short(1907, 1, 1), QStringLiteral("Date of Death: ") + Short(1996, 1, 4),
         QStringLiteral("Poster line 01"), QStringLiteral("\nHornby\n"), QStringLiteral("\nStanier\n"),
         QStringLiteral("Date of Birth: c. 1896"), QStringLiteral("Locomotive engineer")}))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Outsider")));
    // The long description grows its box: none of it is cut.
    EXPECT_TRUE(text.contains(QStringLiteral("Poster line 40"))) << text.toStdString();

    // "Not Applicable" is ticked exactly where the date is empty, birth then death.
    EXPECT_EQ(Ticks(*entry->Report()), (QList<bool>{true, true, false, false, true, true, false, true}));
    // Cuneo's picture alone: not the blanks, not Hornby after Cuneo, not the file that is gone.
    int images = 0;
    // Summed over the pages, as the check does not depend on which page Cuneo falls on.
    for (int n : CountPerPage(*entry->Report(), PageItem::Kind::Image))
        images += n;
    EXPECT_EQ(images, 1);
}

TEST_F(LibraryReportTest, TheOneArtistStatementPrintsThatArtistAloneAndAnUnsetTitleReadsTitle)
{
    auto entry = fx.Launch(reports, QStringLiteral("Library"), QStringLiteral("Library"),
                           QStringLiteral("SELECT * FROM Artists Where ID = %1 And Artists.COLLECTIONID = %2")
                               .arg(cuneo)
                               .arg(fx.CollectionID()));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("one.pdf")));
    // The title stands directly above the artist's name, with nothing printed between them.
    EXPECT_TRUE(
        InOrder(text, {QStringLiteral("Library\nCuneo\n"), QStringLiteral("Works of Cuneo"), QStringLiteral("1 of ")}))
        << text.toStdString();
    for (const char* other : {"Hornby", "Stanier", "Bassett-Lowke"})
        EXPECT_FALSE(text.contains(QLatin1String(other))) << other;
    // One pair only, both unticked because Cuneo has both dates; a second artist would add two
    // more values.
    EXPECT_EQ(Ticks(*entry->Report()), (QList<bool>{false, false}));

    // Set before the layout is created and run, so that its dates come out in the long format
    // checked at the end.
    RailkeepReportorium::Library().customDate = QStringLiteral("Long Date");
    std::shared_ptr<platform::report::Report> fresh = RailkeepReportorium::CreateLayout(QStringLiteral("rptLibrary"));
    fresh->Get<platform::report::DataControl>(QStringLiteral("DataControl1"))
        .SetSource(QStringLiteral("SELECT * FROM Artists Where ID = %1").arg(cuneo));
    fresh->Run();
    const QString untitled = PdfTextOf(*fresh, fx.TempFile(QStringLiteral("untitled.pdf")));
    // The line break makes sure that the first line is the word alone and not the start of a
    // longer title.
    EXPECT_TRUE(untitled.startsWith(QLatin1String("Title\n"))) << untitled.left(100).toStdString();
    // The dates in the caller's format.
    EXPECT_TRUE(untitled.contains(platform::report::FormatValue(QDate(1907, 1, 1), QStringLiteral("Long Date"))))
        << untitled.toStdString();
}
