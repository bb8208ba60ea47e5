/*
 * Runs the two summary reports over a small collection and checks the pages they lay out and the
 * text of the PDF made from them. A fixture stores three items before each test, and a helper
 * builds the query that picks and sorts them. Launching a report fills its pages; the tests then
 * either walk the page items for fonts, ticks and images, or export to PDF and look for strings in
 * reading order. Report layouts live for the whole process, unlike the fixture, so a test that
 * depends on a control's caption or visibility sets it first, and the one that hides controls
 * shows them again.
 */
#include "ReportoriumFixture.h"

#include "reports/CReports.h"
#include "reports/LibrarySettings.h"

#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "platform/report/Format.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;

namespace {

// The main program's summary query, with the clause of the chosen items.
QString SummaryQuery(qint64 collection, const QString& order)
{
    // The numbered places are filled one after the other: the collection takes %1, then the order
    // takes %2 and goes in as raw SQL. The connection test swaps the clause "WHERE
    // Items.CollectionID = <number>" by its exact text, so a change of spacing or spelling here
    // must be made there too, or its replacement would match nothing and the single-item run would
    // cover the whole collection.
    return QStringLiteral(
               "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, Artists.Name, "
               "Items.GeneralNotes, Items.Title, Items.Signed, Items.Signage, Items.HistoryNotes, Category.Category,"
               "SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, "
               "Items.DimensionsWidth, "
               "Items.DimensionsDepth, Items.DimensionsUnits, Items.DimensionsDetails, Items.DimensionsUnits, "
               "Items.SaleDetails, "
               "Items.OriginalDate, DefaultPhotos.Path, DefaultPhotos.Title AS PhotographTitle, "
               "IIf(IsNull([amount]),'(none)',[amount]) AS TrueAmount, Report_Present_Valuations.AmountUpper, "
               "Medium.Medium "
               "FROM ((((((Items LEFT JOIN Artists ON Items.Artist = Artists.ID) LEFT JOIN Location ON Items.Location "
               "= "
               "Location.ID) LEFT JOIN CATEGORY ON (Items.CollectionID = Category.CollectionID) AND (Items.Category = "
               "Category.ID)) LEFT JOIN SUBCATEGORY ON (Items.CollectionID = SubCategory.CollectionID) AND "
               "(Items.Subcategory "
               "= SubCategory.ID)) LEFT JOIN Medium ON (Items.CollectionID = Medium.CollectionID) And (Items.Medium = "
               "Medium.ID)) LEFT JOIN Report_Present_Valuations ON Items.ID = Report_Present_Valuations.PennetID) LEFT "
               "JOIN "
               "DefaultPhotos ON Items.ID = DefaultPhotos.PennetID WHERE Items.CollectionID = %1 ORDER BY %2")
        .arg(collection)
        .arg(order);
}

QString CurrencyText(double amount)
{
    // Expected amounts go through the platform's own formatter, so the tests hold whatever
    // currency sign and separators it prints.
    return platform::report::FormatValue(QVariant::fromValue(platform::Currency::FromDouble(amount)),
                                         QStringLiteral("Currency"));
}

QList<PageItem> ItemsOf(const platform::report::Report& report, PageItem::Kind kind)
{
    // Items are copied page by page in page order, and the valuation test compares positions in
    // this list to tell which row came first.
    QList<PageItem> out;
    for (const auto& page : report.Pages())
        for (const auto& item : page.Items())
            if (item.kind == kind)
                out << item;
    return out;
}

// Three items: a photograph and a range among its valuations, one whose
// photograph file is gone and without valuations, one with no picture.
class SummaryReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Titles, inventory numbers and order of creation are chosen to sort differently. By title
        // the items run Truro, Scotsman, Mallard; by inventory number Scotsman, Mallard, Truro; by
        // ID Truro, Mallard, Scotsman. A report that ignored the order asked for would therefore
        // show it.
        truro = fx.AddItem(QStringLiteral("City of Truro"), QStringLiteral("20010315"), QStringLiteral("e"),
                           QStringLiteral("INV-3"));
        fx.AddPhotograph(truro, fx.MakePicture(QStringLiteral("truro.png")), QStringLiteral("Truro at speed"));
        fx.AddValuation(truro, QStringLiteral("20030101"), 100, 0, QStringLiteral("Insurance"), true);
        // The one valuation with both a lower and an upper amount, and with no type. The expected
        // average of 150 counts it at its midpoint: (100 + 300 + 50) / 3. Lowest and highest use
        // the ends instead, giving 50 and 400.
        fx.AddValuation(truro, QStringLiteral("20020101"), 200, 400, QString());
        fx.AddValuation(truro, QStringLiteral("20010101"), 50, QVariant(), QStringLiteral("Market value"));

        // This date has its day before its month: 20011503 has no month 15, so it is expected to
        // print as 15 March 2001, the same as Truro's 20010315.
        mallard = fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("20011503"), QStringLiteral("M"),
                             QStringLiteral("INV-2"));
        fx.AddPhotograph(mallard, fx.TempFile(QStringLiteral("deleted.png")), QStringLiteral("Gone"));

        // The date is a single space, neither a date nor an empty string; the order test looks for
        // no date between this title and its inventory number.
        scotsman = fx.AddItem(QStringLiteral("Flying Scotsman"), QStringLiteral(" "), QStringLiteral("x"),
                              QStringLiteral("INV-1"));
        fx.AddValuation(scotsman, QStringLiteral("19990101"), 75, 0, QStringLiteral("Insurance"));
    }

    CollectionFixture fx;
    qint64 truro = 0, mallard = 0, scotsman = 0;
};

}  // namespace

TEST_F(SummaryReportTest, ValuationHistorySummarisesFromTheAmountsAndNotesItemsWithoutValuations)
{
    RailkeepReportorium::CReports reports;
    auto entry = fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Valuations"),
                           SummaryQuery(fx.CollectionID(), QStringLiteral("Items.Title DESC")));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("summary.pdf")));

    // Truro: newest first, the range joined by " to ", then the summary.
    EXPECT_TRUE(InOrder(text, {QStringLiteral("\nCity of Truro\n"), CurrencyText(100),
                               CurrencyText(200) + QStringLiteral(" to ") + CurrencyText(400), CurrencyText(50),
                               QStringLiteral("Valuation Summary"), QStringLiteral("Lowest Value:"), CurrencyText(50),
                               QStringLiteral("Average Value:"), CurrencyText(150), QStringLiteral("Highest Value:"),
                               CurrencyText(400)}))
        << text.toStdString();
    // Mallard (first, in descending title order) has none; the Scotsman's single
    // valuation is lowest, average and highest.
    EXPECT_TRUE(InOrder(
        text, {QStringLiteral("Mallard"), QStringLiteral("(This Item has no valuation history details)"),
               QStringLiteral("\nFlying Scotsman\n"), QStringLiteral("Lowest Value:"), CurrencyText(75),
               QStringLiteral("Average Value:"), CurrencyText(75), QStringLiteral("Highest Value:"), CurrencyText(75)}))
        << text.toStdString();
    // Mallard is the one item stored without valuations, so the notice appears once and the
    // summary block twice, for Truro and the Scotsman.
    EXPECT_EQ(Occurrences(text, QStringLiteral("(This Item has no valuation history details)")), 1);
    EXPECT_EQ(Occurrences(text, QStringLiteral("Valuation Summary")), 2);

    // A valuation without a type prints "(not specified)" in italic; the typed one after it is upright.
    QList<PageItem> texts = ItemsOf(*entry->Report(), PageItem::Kind::Text);
    // -1 stands for "not found", and the assertions after the loop stop the test before it could
    // be used as an index.
    int notSpecified = -1, marketValue = -1;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].Text() == QLatin1String("(not specified)"))
            notSpecified = i;
        if (texts[i].Text() == QLatin1String("Market value"))
            marketValue = i;
    }
    ASSERT_GE(notSpecified, 0);
    // Rows run newest first, so the untyped valuation of 2002 comes before the typed one of 2001.
    // That order matters: the upright check below then shows that italics set for one row do not
    // carry over to a later one.
    ASSERT_GT(marketValue, notSpecified);
    EXPECT_TRUE(texts[notSpecified].font.Italic());
    EXPECT_FALSE(texts[marketValue].font.Italic());

    // The current valuation alone is ticked.
    int ticked = 0;
    for (const PageItem& box : ItemsOf(*entry->Report(), PageItem::Kind::CheckBox))
        ticked += box.checked ? 1 : 0;
    EXPECT_EQ(ticked, 1);
}

TEST_F(SummaryReportTest, BothSummariesPrintEachItemOnceInTheAskedOrderWithItsFieldsAndCaptions)
{
    const QString march15 = platform::FormatShortDate(QDate(2001, 3, 15));
    for (const char* name : {"Summary", "Summary without pictures"}) {
        SCOPED_TRACE(name);
        RailkeepReportorium::CReports reports;
        auto entry = reports.Item(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        // Taken before the launch and read after it, so this relies on the launch running this
        // same report object and not a copy.
        auto report = entry->Report();
        // The layouts are shared by the whole process: every caption and
        // switch this test reads is set here, as the report chooser sets them.
        const std::pair<const char*, const char*> captions[] = {
            {"lblCategory", "Class:"},    {"lblNotes", "Remarks"},  {"lblSubCategory", "Sub Category:"},
            {"lblLocation", "Location:"}, {"lblArtist", "Artist:"}, {"lblAlarmCode", "Alarm Code:"},
            {"lblMedium", "Medium:"},
        };
        for (const auto& [control, caption] : captions)
            report->Get<platform::report::TextControl>(QLatin1String(control)).SetText(QLatin1String(caption));
        for (const char* control : {"SubReport1", "lblValuationHistory"})
            report->Get(QLatin1String(control)).SetVisible(true);
        report->GetSection(QStringLiteral("Detail")).SetNewPage(0);
        entry = fx.Launch(reports, QLatin1String(name), QStringLiteral("My Engines"),
                          SummaryQuery(fx.CollectionID(), QStringLiteral("Items.InventoryNumber")));
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("order.pdf")));

        EXPECT_TRUE(text.startsWith(QLatin1String("My Engines"))) << text.left(200).toStdString();
        // The Scotsman comes without a date here, while the other two share one although theirs
        // were stored in different forms.
        EXPECT_TRUE(InOrder(text, {QStringLiteral("Flying Scotsman"), QStringLiteral("INV-1"),
                                   QStringLiteral("Mallard"), march15, QStringLiteral("INV-2"),
                                   QStringLiteral("City of Truro"), march15, QStringLiteral("INV-3")}))
            << text.toStdString();
        for (const char* title : {"Flying Scotsman", "Mallard", "City of Truro"}) {
            // The line breaks on both sides count the title only where it stands on a line of its
            // own, so "Notes of Mallard" or "Sale of Mallard" adds nothing.
            EXPECT_EQ(Occurrences(text, QStringLiteral("\n") + QLatin1String(title) + QStringLiteral("\n")), 1)
                << title;
            EXPECT_EQ(Occurrences(text, QStringLiteral("Notes of ") + QLatin1String(title)), 1) << title;
            EXPECT_EQ(Occurrences(text, QStringLiteral("Sale of ") + QLatin1String(title)), 1) << title;
        }
        EXPECT_EQ(Occurrences(text, QStringLiteral("Class: Steam")), 3) << text.toStdString();
        EXPECT_EQ(Occurrences(text, QStringLiteral("Remarks")), 3);
        // The caption was changed to "Class:" above, so the usual one must be gone. The leading
        // line break keeps "Sub Category:" from counting as a match.
        EXPECT_EQ(Occurrences(text, QStringLiteral("\nCategory:")), 0);
        for (const char* caption : {"Sub Category: Tender", "Location: Shelf A", "Alarm Code: AC-7", "Artist: Hornby",
                                    "Medium: Brass", "Valuation History"})
            EXPECT_EQ(Occurrences(text, QLatin1String(caption)), 3) << caption;
        // Units by letter: x gives (cm), M (mm), e (m).
        EXPECT_TRUE(InOrder(text, {QStringLiteral("(cm)"), QStringLiteral("(mm)"), QStringLiteral("(m)")}));
        // Truro's photograph is the readable one, and its title goes with the picture: printed
        // once in the report with pictures, absent from the other.
        EXPECT_EQ(Occurrences(text, QStringLiteral("Truro at speed")),
                  QLatin1String(name) == QLatin1String("Summary") ? 1 : 0);
        // The total is left out because the number of pages depends on the layout.
        EXPECT_TRUE(text.contains(QStringLiteral("1 of ")));
    }
}

TEST_F(SummaryReportTest, OnlyAReadablePhotographPrintsAndTheReportGoesOn)
{
    RailkeepReportorium::CReports reports;
    // Truro's picture first; the Scotsman after it has none and Mallard's file is gone.
    auto entry = fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Pictures"),
                           SummaryQuery(fx.CollectionID(), QStringLiteral("Items.Title")));
    EXPECT_EQ(ItemsOf(*entry->Report(), PageItem::Kind::Image).size(), 1);
    // The path is kept because the text export writes the PDF there, and pdfimages reads the same
    // file afterwards.
    const QString pdf = fx.TempFile(QStringLiteral("pictures.pdf"));
    const QString text = PdfTextOf(*entry->Report(), pdf);
    EXPECT_TRUE(InOrder(text, {QStringLiteral("\nCity of Truro\n"), QStringLiteral("\nFlying Scotsman\n"),
                               QStringLiteral("\nMallard\n")}));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Also false when pdfimages cannot be started, so a machine without the tool stops here
    // instead of failing on the line count.
    ASSERT_TRUE(images.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2 + 1) << lines.join(QLatin1Char('\n')).toStdString();  // two heading lines, one image

    auto plain = fx.Launch(reports, QStringLiteral("Summary without pictures"), QStringLiteral("No pictures"),
                           SummaryQuery(fx.CollectionID(), QStringLiteral("Items.Title DESC")));
    EXPECT_EQ(ItemsOf(*plain->Report(), PageItem::Kind::Image).size(), 0);
}

TEST_F(SummaryReportTest, OneConnectionIsOpenedPerRunWhateverTheNumberOfItems)
{
    // Six more items make nine in the collection, so a connection opened per item would show up as
    // a difference well above one.
    for (int extra = 0; extra < 6; ++extra)
        fx.AddValuation(
            fx.AddItem(QStringLiteral("Extra %1").arg(extra), QStringLiteral("20050505"), QStringLiteral("C")),
            QStringLiteral("20050505"), 10 + extra, 0, QStringLiteral("Insurance"));
    RailkeepReportorium::CReports reports;
    for (const char* name : {"Summary", "Summary without pictures"}) {
        for (const char* where : {"Items.ID = %1", "Items.CollectionID = %1"}) {
            // The count keeps running and storing the items may have raised it already, so only
            // the difference across the launch is compared. Nothing else that opens a connection
            // may come between the two readings.
            const qint64 before = platform::db::Connection::OpenedCount();
            // The number must suit the clause: an item's ID for the single-item run, the
            // collection's for the run over all nine.
            const qint64 id = QLatin1String(where).startsWith(QLatin1String("Items.ID")) ? truro : fx.CollectionID();
            auto entry = fx.Launch(reports, QLatin1String(name), QStringLiteral("Count"),
                                   SummaryQuery(fx.CollectionID(), QStringLiteral("Items.Title"))
                                       .replace(QStringLiteral("WHERE Items.CollectionID = %1").arg(fx.CollectionID()),
                                                QStringLiteral("WHERE ") + QString(QLatin1String(where)).arg(id)));
            EXPECT_EQ(platform::db::Connection::OpenedCount() - before, 1) << name << " " << where;
            EXPECT_FALSE(entry->Report()->Pages().IsEmpty());
        }
    }
}

TEST_F(SummaryReportTest, EachRunMakesAndReleasesItsOwnValuationSubreport)
{
    RailkeepReportorium::CReports reports;
    auto entry = reports.Item(QStringLiteral("Summary"));
    auto& holder = entry->Report()->Get<platform::report::SubReport>(QStringLiteral("Subreport1"));
    // A weak pointer watches the subreport without owning it; a shared one would itself keep the
    // subreport alive past the run.
    std::weak_ptr<platform::report::Report> first;
    // The direct connection calls the lambda while the signal is being sent, when the run's
    // subreport can still be in its control. A queued call would come too late to see it.
    const QMetaObject::Connection watch = QObject::connect(
        entry->Report().get(), &platform::report::Report::ReportStart, entry->Report().get(),
        [&] {
            // An empty weak pointer counts as expired, so the first signal that finds a subreport
            // fills it, and later signals leave it alone while that subreport lives.
            if (first.expired() && holder.Report())
                first = holder.Report();
        },
        Qt::DirectConnection);
    fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Once"),
              SummaryQuery(fx.CollectionID(), QStringLiteral("Items.ID")));
    // The lambda refers to locals of this test while the report outlives it, so the connection has
    // to go before the test ends. Cutting it here also keeps the second launch from touching the
    // pointer checked below.
    QObject::disconnect(watch);
    EXPECT_EQ(holder.Report(), nullptr);
    EXPECT_TRUE(first.expired());

    // Hiding the valuation history leaves the rest of the block as it was.
    for (const char* name :
         {"SubReport1", "lblValuationHistory", "lineVH", "lblVHDate", "lblVHType", "lblVHAmount", "lblVHCurrent"})
        entry->Report()->Get(QLatin1String(name)).SetVisible(false);
    fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Hidden"),
              SummaryQuery(fx.CollectionID(), QStringLiteral("Items.ID")));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("hidden.pdf")));
    // Shown again straight after the text is read, since the layout is shared and later tests in
    // the process would otherwise print without the history.
    for (const char* name :
         {"SubReport1", "lblValuationHistory", "lineVH", "lblVHDate", "lblVHType", "lblVHAmount", "lblVHCurrent"})
        entry->Report()->Get(QLatin1String(name)).SetVisible(true);
    // The bare word covers both the history's heading and its summary, so the report title given
    // to this launch must not contain it.
    EXPECT_EQ(Occurrences(text, QStringLiteral("Valuation")), 0) << text.toStdString();
    EXPECT_EQ(Occurrences(text, QStringLiteral("Notes of ")), 3);
}
