/*
 * Checks the spotting reports from both sides of one set of links: sightings with the items seen
 * there, and items with the sightings they were seen at. Each test gets a freshly filled
 * catalogue, launches an entry, reads its text back from a PDF and cuts it into one block per
 * record, within which phrases must follow in order. Pictures are counted on the pages of the
 * report object instead, so an entry has to be run before its images are counted.
 */
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;

namespace {

// Expected dates go through the platform's own formatter, so the tests do not hard-code a date
// layout.
QString Short(int y, int m, int d) { return platform::FormatShortDate(QDate(y, m, d)); }

// A spotting group of three sightings (Crewe in 2025 with a picture, then
// Aberdeen and York on one day in 2026) and a spotting inventory of three
// engines (Flying Scotsman with a picture). Tornado is seen at all three
// sightings, twice at York; York's times tie at 14:05.
class SpottingSummaryReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group = AddCollection(fx, QStringLiteral("Club outings"), 2);
        engines = AddCollection(fx, QStringLiteral("Engines"), 3);
        const qint64 tornado = AddItemTo(fx, engines, QStringLiteral("Tornado"), QStringLiteral("20080801"));
        const qint64 scotsman = AddItemTo(fx, engines, QStringLiteral("Flying Scotsman"), QStringLiteral("19230224"));
        fx.AddPhotograph(scotsman, fx.MakePicture(QStringLiteral("scotsman.png")), QStringLiteral("Scotsman in steam"));
        const qint64 mallard = AddItemTo(fx, engines, QStringLiteral("Mallard"), QStringLiteral("19380703"));

        const qint64 crewe = AddItemTo(fx, group, QStringLiteral("Crewe visit"), QStringLiteral("20250710"));
        fx.AddPhotograph(crewe, fx.MakePicture(QStringLiteral("crewe.png")), QStringLiteral("Crewe works"));
        const qint64 aberdeen = AddItemTo(fx, group, QStringLiteral("Aberdeen trip"), QStringLiteral("20260301"));
        const qint64 york = AddItemTo(fx, group, QStringLiteral("York visit"), QStringLiteral("20260301"));

        // York's links go in out of time order (16:20, 14:05, 09:30, 14:05), so a report that
        // merely kept the order of insertion would fail.
        Spot(fx, york, tornado, QStringLiteral("16:20"), QStringLiteral("york-late"));
        Spot(fx, york, scotsman, QStringLiteral("14:05"), QStringLiteral("special"));
        Spot(fx, york, mallard, QStringLiteral("09:30"), QStringLiteral("at rest"));
        // Added after Flying Scotsman's link at the same time, yet expected before it: with titles
        // descending, T comes before F.
        Spot(fx, york, tornado, QStringLiteral("14:05"), QStringLiteral("york-early"));
        Spot(fx, aberdeen, tornado, QStringLiteral("14:05"), QStringLiteral("aberdeen"));
        Spot(fx, crewe, tornado, QStringLiteral("11:00"), QStringLiteral("crewe-a"));
    }

    // Runs an entry; the text of its pages.
    QString Run(const QString& entryName, const QString& sql)
    {
        // Each run writes over the same PDF, whose text has been read by the time this returns.
        auto entry = fx.Launch(reports, entryName, QStringLiteral("Outings"), sql);
        return PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("spotting.pdf")));
    }
    // Looks at the report held by the same `reports` object that Run launched, so it shows that
    // entry's latest run.
    QList<int> Images(const char* entryName)
    {
        return CountPerPage(*reports.Item(QLatin1String(entryName))->Report(), PageItem::Kind::Image);
    }

    // Declared before `reports` and so destroyed after it: the reports are gone before the fixture
    // resets the library and releases the connection.
    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    qint64 group = 0, engines = 0;
};

}  // namespace

TEST_F(SpottingSummaryReportTest, EachSightingPrintsItsBlockThenItsItemsBySpotTimeThenTitleDescending)
{
    // Rows stand in the order the query asks for, by date and then title: Crewe in 2025, then
    // Aberdeen before York on their common day. Each list holds title, time and note for every
    // link, in printing order.
    const struct {
        const char* title;
        QString date;
        QStringList list;
    } sightings[] = {
        {"Crewe visit", Short(2025, 7, 10), {"Tornado", "11:00", "crewe-a"}},
        {"Aberdeen trip", Short(2026, 3, 1), {"Tornado", "14:05", "aberdeen"}},
        {"York visit",
         Short(2026, 3, 1),
         {"Mallard", "09:30", "at rest", "Tornado", "14:05", "york-early", "Flying Scotsman", "14:05", "special",
          "Tornado", "16:20", "york-late"}},
    };
    // Both forms must print the same text; only the picture counts after the loop tell them apart.
    for (const char* name : {"Spotting Summary", "Spotting Summary without pictures"}) {
        SCOPED_TRACE(name);
        const QString text = Run(QLatin1String(name), SummaryOf(group, QStringLiteral("OriginalDate, Title")));
        // A block begins with the sighting's date and inventory number, then its title.
        QStringList heads, markers;
        for (const auto& sighting : sightings) {
            // The expected inventory number is the first three letters of the title, so "Crewe
            // visit" gives its date followed by " No. Cre".
            markers << sighting.date + QStringLiteral(" No. ") + QLatin1String(sighting.title).left(3);
            heads << markers.last() << QLatin1String(sighting.title);
        }
        EXPECT_TRUE(text.startsWith(QLatin1String("Outings\n"))) << text.toStdString();
        EXPECT_TRUE(InOrder(text, heads)) << text.toStdString();
        const QStringList blocks = Blocks(text, markers);
        // An ASSERT, because the loop below indexes three blocks and must not run with fewer.
        ASSERT_EQ(blocks.size(), 3) << text.toStdString();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(sightings[i].title);
            QStringList order{QStringLiteral("Category: Steam"), QStringLiteral("Artist: Hornby"),
                              QStringLiteral("Notes of ") + QLatin1String(sightings[i].title),
                              QStringLiteral("Spotted Items")};
            order << sightings[i].list;
            EXPECT_TRUE(InOrder(blocks[i], order)) << blocks[i].toStdString();
            // InOrder alone would let surplus rows through. The exact count does not: one Tornado
            // each for Crewe and Aberdeen, two for York.
            EXPECT_EQ(Occurrences(blocks[i], QStringLiteral("Tornado")),
                      sightings[i].list.count(QStringLiteral("Tornado")));
            // A sighting has no place, alarm code or dimensions.
            for (const char* absent : {"Location:", "Alarm Code:", "Dimensions:", "Height:", "(cm)"})
                EXPECT_FALSE(blocks[i].contains(QLatin1String(absent))) << absent;
        }
    }
    // Crewe's picture alone prints: none on Aberdeen after it, nor in the form without pictures.
    EXPECT_EQ(Total(Images("Spotting Summary")), 1);
    // Crewe has the earliest date, so its picture belongs on the first page. value(0) gives 0 if
    // there are no pages, where an index would be out of range.
    EXPECT_EQ(Images("Spotting Summary").value(0), 1);
    EXPECT_EQ(Total(Images("Spotting Summary without pictures")), 0);
}

TEST_F(SpottingSummaryReportTest, EachSpottedItemPrintsItsBlockThenItsSightingsByDateTimeThenTitleDescending)
{
    // Rows stand in title order. Tornado's four sightings run by date, then time: 2025 first, the
    // two at 14:05 next, 16:20 last.
    const struct {
        const char* title;
        QString date;
        QStringList list;
    } items[] = {
        {"Flying Scotsman", Short(1923, 2, 24), {Short(2026, 3, 1), "14:05", "special"}},
        {"Mallard", Short(1938, 7, 3), {Short(2026, 3, 1), "09:30", "at rest"}},
        // At York and Aberdeen on one day at one time: York's title first.
        {"Tornado",
         Short(2008, 8, 1),
         {Short(2025, 7, 10), "11:00", "crewe-a", Short(2026, 3, 1), "14:05", "york-early", Short(2026, 3, 1), "14:05",
          "aberdeen", Short(2026, 3, 1), "16:20", "york-late"}},
    };
    for (const char* name : {"Spotted Summary", "Spotted Summary without pictures"}) {
        SCOPED_TRACE(name);
        const QString text = Run(QLatin1String(name), SummaryOf(engines));
        QStringList heads, markers;
        for (const auto& item : items) {
            markers << item.date + QStringLiteral(" No. ") + QLatin1String(item.title).left(3);
            // Here the title stands above the date and number, the other way round from the
            // sightings' blocks.
            heads << QLatin1String(item.title) << markers.last();
        }
        EXPECT_TRUE(InOrder(text, heads)) << text.toStdString();
        const QStringList blocks = Blocks(text, markers);
        ASSERT_EQ(blocks.size(), 3) << text.toStdString();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(items[i].title);
            QStringList order{QStringLiteral("Category: Steam"), QStringLiteral("Location: Shelf A"),
                              QStringLiteral("Height:"), QStringLiteral("Sale of ") + QLatin1String(items[i].title),
                              QStringLiteral("Spotting Dates")};
            order << items[i].list;
            EXPECT_TRUE(InOrder(blocks[i], order)) << blocks[i].toStdString();
            // The colon matters: the label must be missing, while a details text such as
            // "Dimensions of Mallard" does not match.
            EXPECT_FALSE(blocks[i].contains(QStringLiteral("Dimensions:")));
            EXPECT_FALSE(blocks[i].contains(QStringLiteral("(cm)")));
            // The list shows the sightings' dates, not their titles.
            EXPECT_FALSE(blocks[i].contains(QStringLiteral("visit")));
        }
    }
    EXPECT_EQ(Total(Images("Spotted Summary")), 1);
    // Flying Scotsman, the only engine with a picture, comes first by title, so the image falls on
    // the first page.
    EXPECT_EQ(Images("Spotted Summary").value(0), 1);
    EXPECT_EQ(Total(Images("Spotted Summary without pictures")), 0);
}

TEST_F(SpottingSummaryReportTest, ARecordWithNothingLinkedPrintsItsHeadingAndAnEmptyList)
{
    // Both new records sort last, this one by its 2027 date and "Unseen" by its title after
    // "Tornado". The text from their heading to the end is therefore theirs alone.
    AddItemTo(fx, group, QStringLiteral("Quiet day"), QStringLiteral("20270101"));
    AddItemTo(fx, engines, QStringLiteral("Unseen"), QStringLiteral(" "));
    const QString spotting =
        Run(QStringLiteral("Spotting Summary"), SummaryOf(group, QStringLiteral("OriginalDate, Title")));
    // If the heading is not found, indexOf gives -1 and mid returns the whole text, where the
    // other sightings' Tornado makes the check below fail.
    const QString quiet = spotting.mid(spotting.indexOf(Short(2027, 1, 1) + QStringLiteral(" No. Qui")));
    EXPECT_TRUE(InOrder(quiet, {QStringLiteral("Quiet day"), QStringLiteral("Spotted Items")}))
        << spotting.toStdString();
    EXPECT_FALSE(quiet.contains(QStringLiteral("Tornado")));
    // An item date of one blank prints no date before the inventory number.
    const QString spotted = Run(QStringLiteral("Spotted Summary"), SummaryOf(engines));
    // The line breaks in the search text do the checking: a date printed between title and number
    // would stop it from matching.
    const QString unseen = spotted.mid(spotted.indexOf(QStringLiteral("\nUnseen\nNo. Uns\n")));
    EXPECT_TRUE(InOrder(unseen, {QStringLiteral("Unseen"), QStringLiteral("Spotting Dates")})) << spotted.toStdString();
    EXPECT_FALSE(unseen.contains(QStringLiteral("york")));
    // Catches a time left standing in the empty list, such as 00:00 or 14:05.
    EXPECT_FALSE(unseen.contains(QStringLiteral(":0")));
}
