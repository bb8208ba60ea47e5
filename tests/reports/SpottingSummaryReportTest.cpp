#include "LinkSummaryFixture.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;

namespace {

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

        Spot(fx, york, tornado, QStringLiteral("16:20"), QStringLiteral("york-late"));
        Spot(fx, york, scotsman, QStringLiteral("14:05"), QStringLiteral("special"));
        Spot(fx, york, mallard, QStringLiteral("09:30"), QStringLiteral("at rest"));
        Spot(fx, york, tornado, QStringLiteral("14:05"), QStringLiteral("york-early"));
        Spot(fx, aberdeen, tornado, QStringLiteral("14:05"), QStringLiteral("aberdeen"));
        Spot(fx, crewe, tornado, QStringLiteral("11:00"), QStringLiteral("crewe-a"));
    }

    // Runs an entry with a new page after each record; the pages' texts.
    QStringList Run(const QString& entryName, const QString& sql)
    {
        auto entry = reports.Item(entryName);
        entry->Report()->GetSection(QStringLiteral("Detail")).SetNewPage(2);
        fx.Launch(reports, entryName, QStringLiteral("Outings"), sql);
        entry->Report()->GetSection(QStringLiteral("Detail")).SetNewPage(0);
        return PageTexts(*entry->Report(), fx.TempFile(QStringLiteral("spotting.pdf")));
    }

    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    qint64 group = 0, engines = 0;
};

}  // namespace

TEST_F(SpottingSummaryReportTest, EachSightingPrintsItsBlockThenItsItemsBySpotTimeThenTitleDescending)
{
    for (const char* name : {"Spotting Summary", "Spotting Summary without pictures"}) {
        SCOPED_TRACE(name);
        const QStringList pages = Run(QLatin1String(name), SummaryOf(group, QStringLiteral("OriginalDate, Title")));
        ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
        const struct {
            const char* title;
            QString date;
            QStringList list;
        } sightings[] = {
            {"Crewe visit", Short(2025, 7, 10), {"Tornado", "11:00", "crewe-a"}},
            {"Aberdeen trip", Short(2026, 3, 1), {"Tornado", "14:05", "aberdeen"}},
            {"York visit", Short(2026, 3, 1),
             {"Mallard", "09:30", "at rest", "Tornado", "14:05", "york-early", "Flying Scotsman", "14:05", "special", "Tornado",
              "16:20", "york-late"}},
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(sightings[i].title);
            const QString& page = pages[i];
            QStringList order{QStringLiteral("Outings"), sightings[i].date, QLatin1String(sightings[i].title),
                              QStringLiteral("Category: Steam"), QStringLiteral("Artist: Hornby"),
                              QStringLiteral("Notes of ") + QLatin1String(sightings[i].title), QStringLiteral("Spotted Items")};
            order << sightings[i].list;
            EXPECT_TRUE(InOrder(page, order)) << page.toStdString();
            EXPECT_EQ(Occurrences(page, QStringLiteral("Tornado")), sightings[i].list.count(QStringLiteral("Tornado")));
            // A sighting has no place, alarm code or dimensions.
            for (const char* absent : {"Location:", "Alarm Code:", "Dimensions:", "Height:", "(cm)"})
                EXPECT_FALSE(page.contains(QLatin1String(absent))) << absent;
        }
    }
    // Crewe's picture alone prints: none on Aberdeen after it, nor in the form without pictures.
    EXPECT_EQ(CountPerPage(*reports.Item(QStringLiteral("Spotting Summary"))->Report(), PageItem::Kind::Image),
              (QList<int>{1, 0, 0}));
    EXPECT_EQ(CountPerPage(*reports.Item(QStringLiteral("Spotting Summary without pictures"))->Report(), PageItem::Kind::Image),
              (QList<int>{0, 0, 0}));
}

TEST_F(SpottingSummaryReportTest, EachSpottedItemPrintsItsBlockThenItsSightingsByDateTimeThenTitleDescending)
{
    for (const char* name : {"Spotted Summary", "Spotted Summary without pictures"}) {
        SCOPED_TRACE(name);
        const QStringList pages = Run(QLatin1String(name), SummaryOf(engines));
        ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
        const struct {
            const char* title;
            QString date;
            QStringList list;
        } items[] = {
            {"Flying Scotsman", Short(1923, 2, 24), {Short(2026, 3, 1), "14:05", "special"}},
            {"Mallard", Short(1938, 7, 3), {Short(2026, 3, 1), "09:30", "at rest"}},
            // At York and Aberdeen on one day at one time: York's title first.
            {"Tornado", Short(2008, 8, 1),
             {Short(2025, 7, 10), "11:00", "crewe-a", Short(2026, 3, 1), "14:05", "york-early", Short(2026, 3, 1), "14:05",
              "aberdeen", Short(2026, 3, 1), "16:20", "york-late"}},
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(items[i].title);
            const QString& page = pages[i];
            QStringList order{QLatin1String(items[i].title), items[i].date, QStringLiteral("Category: Steam"),
                              QStringLiteral("Location: Shelf A"), QStringLiteral("Height: 12.5"),
                              QStringLiteral("Sale of ") + QLatin1String(items[i].title), QStringLiteral("Spotting Dates")};
            order << items[i].list;
            EXPECT_TRUE(InOrder(page, order)) << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("Dimensions:")));
            EXPECT_FALSE(page.contains(QStringLiteral("(cm)")));
            // The list shows the sightings' dates, not their titles.
            EXPECT_FALSE(page.contains(QStringLiteral("visit")));
        }
    }
    EXPECT_EQ(CountPerPage(*reports.Item(QStringLiteral("Spotted Summary"))->Report(), PageItem::Kind::Image),
              (QList<int>{1, 0, 0}));
    EXPECT_EQ(CountPerPage(*reports.Item(QStringLiteral("Spotted Summary without pictures"))->Report(), PageItem::Kind::Image),
              (QList<int>{0, 0, 0}));
}

TEST_F(SpottingSummaryReportTest, ARecordWithNothingLinkedPrintsItsHeadingAndAnEmptyList)
{
    AddItemTo(fx, group, QStringLiteral("Quiet day"), QStringLiteral("20270101"));
    AddItemTo(fx, engines, QStringLiteral("Unseen"), QStringLiteral(" "));
    const QString spotting =
        Run(QStringLiteral("Spotting Summary"), SummaryOf(group, QStringLiteral("OriginalDate, Title"))).last();
    EXPECT_TRUE(InOrder(spotting, {Short(2027, 1, 1), QStringLiteral("Quiet day"), QStringLiteral("Spotted Items")}))
        << spotting.toStdString();
    EXPECT_FALSE(spotting.contains(QStringLiteral("Tornado")));
    const QString spotted = Run(QStringLiteral("Spotted Summary"), SummaryOf(engines)).last();
    EXPECT_TRUE(InOrder(spotted, {QStringLiteral("Unseen"), QStringLiteral("Spotting Dates")})) << spotted.toStdString();
    EXPECT_FALSE(spotted.contains(QStringLiteral("york")));
    EXPECT_FALSE(spotted.contains(QStringLiteral(":0")));
}
