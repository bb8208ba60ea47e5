/*
 * Runs the layout summary reports, with and without pictures, over a small collection written to a
 * fixture database, and checks what they print. SetUp stores the layouts and the models linked to
 * them; Run launches one entry over that collection and returns the text of its pages. The tests
 * cut that text into one block per layout, or go back to the entry's report object to count
 * pictures, change controls or watch its item list. This works because an entry fetched again by
 * name from the same `reports` still holds the report just run. The last test does without the
 * class and expects a set of entries to refuse to run when no program folder is given.
 */
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"

#include "platform/core/Dates.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;
using platform::report::TextControl;

namespace {

// A layouts collection of four layouts over the fixture's models, in title
// order: Branch line (unit m, a picture, three models), Harbour (x, nothing
// placed), Main line (e, its picture file gone, one model) and Yard (no unit,
// one model).
class LayoutSummaryReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The models are stored first because their ids are needed for the links made further
        // down.
        const qint64 mallard = fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380703"), QStringLiteral("C"));
        const qint64 scotsman =
            fx.AddItem(QStringLiteral("Flying Scotsman"), QStringLiteral("19230224"), QStringLiteral("C"));
        const qint64 truro =
            fx.AddItem(QStringLiteral("City of Truro"), QStringLiteral("19030101"), QStringLiteral("C"));
        const qint64 star = fx.AddItem(QStringLiteral("Evening Star"), QStringLiteral("19600318"), QStringLiteral("C"));

        layouts = AddCollection(fx, QStringLiteral("Layouts"), 1);
        const qint64 branch =
            AddItemTo(fx, layouts, QStringLiteral("Branch line"), QStringLiteral("20010315"), QStringLiteral("m"));
        fx.AddPhotograph(branch, fx.MakePicture(QStringLiteral("branch.png")), QStringLiteral("Branch line at dusk"));
        // Placed in an order that is neither the expected one (Mallard, Flying Scotsman, City of
        // Truro) nor its reverse, so the printed order cannot come from the order of the rows.
        for (qint64 model : {truro, mallard, scotsman})
            PlaceOnLayout(fx, branch, model);
        // The date is a single blank, not an empty text, and nothing is placed here, so this block
        // must print with an empty list.
        AddItemTo(fx, layouts, QStringLiteral("Harbour"), QStringLiteral(" "), QStringLiteral("x"));
        const qint64 main =
            AddItemTo(fx, layouts, QStringLiteral("Main line"), QStringLiteral("20050101"), QStringLiteral("e"));
        // The photograph row exists but its file does not, unlike Branch line's, whose picture is
        // made first.
        fx.AddPhotograph(main, fx.TempFile(QStringLiteral("gone.png")), QStringLiteral("Main line photo"));
        PlaceOnLayout(fx, main, star);
        // Mallard now stands on two layouts, which is why the models are counted block by block
        // and not over the whole text.
        const qint64 yard = AddItemTo(fx, layouts, QStringLiteral("Yard"), QStringLiteral("20050101"), QString());
        PlaceOnLayout(fx, yard, mallard);
    }

    // Runs an entry over the layouts; the pages' texts.
    QStringList Run(const QString& entryName, const QString& title = QStringLiteral("My Layouts"))
    {
        // SummaryOf sorts by Title unless told otherwise, and the tests rely on that order when
        // they match blocks to layouts.
        auto entry = fx.Launch(reports, entryName, title, SummaryOf(layouts));
        return PageTexts(*entry->Report(), fx.TempFile(QStringLiteral("layouts.pdf")));
    }

    // Declared before `reports`, so it is destroyed after it and the database outlives the reports
    // that use it.
    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    qint64 layouts = 0;
};

}  // namespace

TEST_F(LayoutSummaryReportTest, EachLayoutPrintsItsBlockThenItsItemsByTitleDescending)
{
    // One row per layout, in title order. The stored units m, x and e are expected as (mm), (cm)
    // and (m), and a missing unit as (cm), the same as x. An empty date means that no date is
    // looked for.
    const struct {
        const char* title;
        QString date;
        const char* units;
        QStringList items;
    } expected[] = {
        {"Branch line",
         platform::FormatShortDate(QDate(2001, 3, 15)),
         "(mm)",
         {"Mallard", "Flying Scotsman", "City of Truro"}},
        {"Harbour", QString(), "(cm)", {}},
        {"Main line", platform::FormatShortDate(QDate(2005, 1, 1)), "(m)", {"Evening Star"}},
        {"Yard", platform::FormatShortDate(QDate(2005, 1, 1)), "(cm)", {"Mallard"}},
    };
    for (const char* name : {"Layout Summary", "Layout Summary without pictures"}) {
        SCOPED_TRACE(name);
        const QStringList pages = Run(QLatin1String(name));
        const QString text = pages.join(QString());
        // Each block begins with the layout's title, date and inventory number.
        QStringList heads, markers;
        // Builds the sequence title, date if there is one, marker, for each layout in turn. The
        // marker repeats what AddItemTo stored as inventory number: "No. " and three letters of
        // the title, so Branch line gives "No. Bra" and Yard "No. Yar".
        for (const auto& layout : expected) {
            heads << QLatin1String(layout.title);
            if (!layout.date.isEmpty())
                heads << layout.date;
            markers << QStringLiteral("No. ") + QLatin1String(layout.title).left(3);
            heads << markers.last();
        }
        EXPECT_TRUE(InOrder(text, heads)) << text.toStdString();
        // A block starts at its own marker and ends at the next one, so its tail also holds the
        // following layout's title and date. That is why title and date are checked through
        // `heads` and not inside the blocks.
        const QStringList blocks = Blocks(text, markers);
        // Blocks returns an empty list as soon as one marker is not found; stopping here keeps
        // blocks[i] below within range.
        ASSERT_EQ(blocks.size(), 4) << text.toStdString();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i].title);
            const QString title = QLatin1String(expected[i].title);
            QStringList order{QStringLiteral("Category: Steam"),  QStringLiteral("Dimensions:"),
                              QLatin1String(expected[i].units),   QStringLiteral("Notes of ") + title,
                              QStringLiteral("Sale of ") + title, QStringLiteral("Layout Items")};
            // Added after the "Layout Items" heading, so the models have to follow it in exactly
            // this order.
            order << expected[i].items;
            EXPECT_TRUE(InOrder(blocks[i], order)) << blocks[i].toStdString();
            // Nothing of the other layouts' lists, and each of its own once.
            for (const char* model : {"Mallard", "Flying Scotsman", "City of Truro", "Evening Star"})
                EXPECT_EQ(Occurrences(blocks[i], QLatin1String(model)),
                          expected[i].items.contains(QLatin1String(model)) ? 1 : 0)
                    << model << "\n"
                    << blocks[i].toStdString();
        }
        // The title typed in the chooser heads every block (with pictures, under
        // the band that carries the layout's title) or every page (without).
        EXPECT_EQ(Occurrences(text, QStringLiteral("My Layouts")),
                  QLatin1String(name).endsWith(QLatin1String("pictures")) ? pages.size() : 4);
        // Both %1 take the same number, so with three pages the last one must read "3 of 3".
        EXPECT_TRUE(pages.last().contains(QStringLiteral("%1 of %1").arg(pages.size()))) << pages.last().toStdString();
    }
}

TEST_F(LayoutSummaryReportTest, OnlyTheLayoutWithAReadablePictureShowsOne)
{
    // The returned texts are not needed; the run fills the pages that are counted through the
    // entry below.
    Run(QStringLiteral("Layout Summary"));
    auto report = reports.Item(QStringLiteral("Layout Summary"))->Report();
    // Harbour, after Branch line's picture, and Main line, whose file is gone, print none.
    const QList<int> images = CountPerPage(*report, PageItem::Kind::Image);
    EXPECT_EQ(Total(images), 1);
    // Branch line comes first by title, so its picture belongs on the first page; value(0) gives 0
    // instead of failing if there are no pages.
    EXPECT_EQ(images.value(0), 1);

    Run(QStringLiteral("Layout Summary without pictures"));
    EXPECT_EQ(Total(CountPerPage(*reports.Item(QStringLiteral("Layout Summary without pictures"))->Report(),
                                 PageItem::Kind::Image)),
              0);
}

TEST_F(LayoutSummaryReportTest, TheChoosersSettingsReachTheNamedControlsAndTheDefaultsShowOtherwise)
{
    // Never given a title, a fresh layout prints "Title".
    RailkeepReportorium::Library().mainAppPath = fx.Folder();
    // This layout is created directly and not launched through an entry, so the settings and the
    // data source are given by hand.
    RailkeepReportorium::Library().customDate = QStringLiteral("Short Date");
    std::shared_ptr<platform::report::Report> fresh =
        RailkeepReportorium::CreateLayout(QStringLiteral("rptLayoutSummary"));
    fresh->Get<platform::report::DataControl>(QStringLiteral("DataControl1")).SetSource(SummaryOf(layouts));
    fresh->Run();
    const QString untitled = PdfTextOf(*fresh, fx.TempFile(QStringLiteral("untitled.pdf")));
    // The line breaks on both sides count only lines that read just "Title", one for each layout.
    EXPECT_EQ(Occurrences(untitled, QStringLiteral("\nTitle\n")), 4) << untitled.toStdString();

    for (const char* name : {"Layout Summary", "Layout Summary without pictures"}) {
        SCOPED_TRACE(name);
        // The captions are changed on the entry's own report before Run, and must survive the
        // launch to show in the text.
        auto report = reports.Item(QLatin1String(name))->Report();
        report->Get<TextControl>(QStringLiteral("lblCategory")).SetText(QStringLiteral("Gauge:"));
        report->Get<TextControl>(QStringLiteral("lblDimensions")).SetText(QStringLiteral("Scale:"));
        report->Get<TextControl>(QStringLiteral("lblSaleDetails")).SetText(QStringLiteral("Bought"));
        // The chooser writes the subreport's name in its own case.
        report->Get(QStringLiteral("Subreport1")).SetVisible(false);
        // The heading is a control apart from the subreport, so both are hidden to make the whole
        // list disappear.
        report->Get(QStringLiteral("lblItems")).SetVisible(false);
        const QString text = Run(QLatin1String(name)).join(QString());
        // The text has been taken by now, so putting the controls back does not touch the checks
        // below.
        report->Get(QStringLiteral("Subreport1")).SetVisible(true);
        report->Get(QStringLiteral("lblItems")).SetVisible(true);
        report->Get<TextControl>(QStringLiteral("lblCategory")).SetText(QStringLiteral("Category:"));
        report->Get<TextControl>(QStringLiteral("lblDimensions")).SetText(QStringLiteral("Dimensions:"));
        report->Get<TextControl>(QStringLiteral("lblSaleDetails")).SetText(QStringLiteral("Sale Details"));

        EXPECT_EQ(Occurrences(text, QStringLiteral("Gauge: Steam")), 4) << text.toStdString();
        EXPECT_EQ(Occurrences(text, QStringLiteral("Scale:")), 4);
        EXPECT_EQ(Occurrences(text, QStringLiteral("Bought")), 4);
        // With the line break in front, this finds the old caption only at the start of a line,
        // where the new one should stand.
        EXPECT_EQ(Occurrences(text, QStringLiteral("\nCategory:")), 0);
        EXPECT_EQ(Occurrences(text, QStringLiteral("Layout Items")), 0);
        for (const char* model : {"Mallard", "Flying Scotsman", "City of Truro", "Evening Star"})
            EXPECT_EQ(Occurrences(text, QLatin1String(model)), 0) << model;
    }
}

TEST_F(LayoutSummaryReportTest, EachRunOpensOneConnectionAndMakesAndReleasesItsOwnItemList)
{
    auto entry = reports.Item(QStringLiteral("Layout Summary"));
    auto& holder = entry->Report()->Get<platform::report::SubReport>(QStringLiteral("SubReport1"));
    // Weak pointers watch the lists without owning them; shared ones would keep them alive and
    // expired() could never turn true.
    QList<std::weak_ptr<platform::report::Report>> lists;
    // The direct connection calls the lambda while the signal is being emitted, when the run's
    // list can still be read from the holder; after the launch the holder is expected to be empty.
    const QMetaObject::Connection watch = QObject::connect(
        entry->Report().get(), &platform::report::Report::ReportStart, entry->Report().get(),
        [&] { lists << holder.Report(); }, Qt::DirectConnection);
    for (int run = 0; run < 2; ++run) {
        // The count keeps running across connections, so only the difference over one launch tells
        // how many it opened.
        const qint64 before = platform::db::Connection::OpenedCount();
        fx.Launch(reports, QStringLiteral("Layout Summary"), QStringLiteral("Runs"), SummaryOf(layouts));
        EXPECT_EQ(platform::db::Connection::OpenedCount() - before, 1);
        EXPECT_EQ(holder.Report(), nullptr);
    }
    // The lambda refers to local variables of this test, while the report belongs to the fixture
    // and lives longer.
    QObject::disconnect(watch);
    // One entry per run shows that the signal came once each time, and makes the two lookups below
    // valid.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(lists[0].expired());
    EXPECT_TRUE(lists[1].expired());
}

TEST(LinkReportsWithoutProgramFolder, RefuseToRunAndCreateNoDatabaseFile)
{
    CollectionFixture fx;
    // An empty folder becomes the current one, so a database file created under a relative path
    // would show up in it.
    QTemporaryDir workingDir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingDir.path()));
    RailkeepReportorium::CReports reports;
    for (const char* name :
         {"Layout Summary", "Layout Summary without pictures", "Spotting Summary", "Spotting Summary without pictures",
          "Spotted Summary", "Spotted Summary without pictures", "Library"}) {
        SCOPED_TRACE(name);
        auto entry = reports.Item(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        // Connection and date format are supplied, which leaves the program folder as the setting
        // not given here.
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        try {
            // Giving the statement is the step expected to throw; the line after it is reached
            // only if the report ran.
            entry->SetSQL(QStringLiteral("SELECT * FROM Report_Summary"));
            ADD_FAILURE() << "ran without a program folder";
        } catch (const platform::ComError& e) {
            // Looks for the setting's name, so a ComError raised for some other reason does not
            // pass.
            EXPECT_TRUE(e.Description().contains(QLatin1String("MainAppPath"))) << e.Description().toStdString();
        }
        EXPECT_TRUE(entry->Report()->Pages().IsEmpty());
    }
    EXPECT_TRUE(QDir(workingDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // An empty folder name followed by "/objects.tda" would point to the root, which the check of
    // the working folder cannot see.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/objects.tda")));
    // Leaves the temporary folder before workingDir's destructor deletes it.
    QDir::setCurrent(previous);
}
