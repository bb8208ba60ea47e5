// A photograph stored the way the program stores it (through its own record,
// the path filled with blanks to its column) prints in every report that
// shows the item's picture, read back from the PDF with pdfimages.
#include "ItemReportQueries.h"
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"
#include "reports/CustomInventoryChoices.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace reportoriumtest;

namespace {

// The images pdfimages lists in the file.
int PdfImages(const QString& pdf)
{
    // The count is read from the finished PDF, so it covers what was really drawn on the pages and
    // not what a layout meant to draw.
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // A program that cannot be started also ends the wait with false, so a machine without
    // pdfimages lands here as well. The result -1 matches no expected count.
    if (!images.waitForFinished(30000) || images.exitCode() != 0) {
        ADD_FAILURE() << "pdfimages failed: " << images.readAllStandardError().toStdString();
        return -1;
    }
    // Two heading lines, then one line per image.
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Empty parts were dropped, so the newline at the end adds nothing. Three lines mean one
    // image; the two headings alone mean none.
    return static_cast<int>(lines.size()) - 2;
}

// An inventory of two engines (Mallard with a photograph), a layout with a
// photograph and a spotting group whose sighting has one.
class PhotographsInReportsTest : public ::testing::Test {
protected:
    // The three photographs share one picture file but belong to different items: the engine, the
    // layout and the spotting visit. Tornado has none, so the inventory holds exactly one picture.
    void SetUp() override
    {
        const QString picture = fx.MakePicture(QStringLiteral("photo.png"));
        const qint64 mallard = fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380703"), QStringLiteral("C"));
        fx.AddPhotograph(mallard, picture, QStringLiteral("Mallard at speed"));
        fx.AddItem(QStringLiteral("Tornado"), QStringLiteral("20080801"), QStringLiteral("C"));

        layouts = AddCollection(fx, QStringLiteral("Layouts"), 1);
        const qint64 branch = AddItemTo(fx, layouts, QStringLiteral("Branch line"), QStringLiteral("20010315"));
        fx.AddPhotograph(branch, picture, QStringLiteral("Branch line at dusk"));
        // Mallard has a photograph too. The Layout Summary is still expected to print one image,
        // although both the layout and the engine placed on it have one.
        PlaceOnLayout(fx, branch, mallard);

        group = AddCollection(fx, QStringLiteral("Club outings"), 2);
        const qint64 york = AddItemTo(fx, group, QStringLiteral("York visit"), QStringLiteral("20260301"));
        fx.AddPhotograph(york, picture, QStringLiteral("York shed"));
        // The sighting joins two items that each have a photograph, and the spotting and the
        // spotted reports are each expected to print one image.
        Spot(fx, york, mallard, QStringLiteral("14:05"), QStringLiteral("at rest"));
    }
    void TearDown() override { RailkeepReportorium::ResetLibrary(); }

    // Sets the report up through its catalogue entry, then creates the layout by name. The layout
    // is not handed the entry, so the entry's settings and the library's must all be in place
    // before Run.
    std::shared_ptr<platform::report::Report> RunCustom()
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(4);
        auto entry = reports.Item(QStringLiteral("Custom Inventory"));
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetUseSearchForm(true);
        entry->SetItemsSelected(false);
        entry->SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        entry->SetAscDesc(QStringLiteral("ASC"));
        // The LEFT JOIN keeps an item that has no row in Report_Present_Valuations, and the IIf
        // then gives '(none)' in place of the null amount.
        entry->SetInventorySQL(QLatin1String(kItemColumns) +
                               QStringLiteral("Items.OriginalDateAnnual, IIf(IsNull([amount]),'(none)',[amount]) AS "
                                              "TrueAmount, Report_Present_Valuations.AmountUpper, Medium.Medium ") +
                               ItemsFrom(QStringLiteral("LEFT JOIN Report_Present_Valuations ON Items.ID = "
                                                        "Report_Present_Valuations.PennetID")));
        RailkeepReportorium::Library().showImage = true;
        // The chosen columns are held by a local object that stays in scope until the report has
        // run.
        const ChosenFields designer({"Title", "OriginalDate"}, {"Title", "Date"}, QStringLiteral("Pictures"));
        auto report = RailkeepReportorium::CreateLayout(QStringLiteral("rptCustomInventory"));
        report->Run();
        return report;
    }

    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    // The IDs of the two collections made in SetUp, which the runs below put into their queries.
    qint64 layouts = 0, group = 0;
};

}  // namespace

TEST_F(PhotographsInReportsTest, APhotographStoredByTheProgramPrintsInEveryReportWithPictures)
{
    // The record keeps the path filled with blanks to its column, as every
    // photograph the collector adds.
    EXPECT_EQ(fx.Db().Scalar(QStringLiteral("SELECT MIN(Length(Path)) FROM Photographs")).toInt(), 255);

    // One query serves both inventory runs below. It returns the same items each time, so the
    // difference between one image and none comes from the layout.
    const QString inventory = SummaryQueryWith(
        QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID()));
    const struct {
        const char* entry;
        qint32 mode;
        QString sql;
        int images;
    } runs[] = {
        {"Summary", 4, inventory, 1},
        {"Summary without pictures", 4, inventory, 0},
        {"Layout Summary", 1, SummaryOf(layouts), 1},
        {"Spotting Summary", 2, SummaryOf(group), 1},
        {"Spotted Summary", 3, SummaryOf(fx.CollectionID()), 1},
    };
    // Folder and mode are set on the catalogue before the entry is fetched, and the query is set
    // before the entry's report is asked for.
    for (const auto& run : runs) {
        SCOPED_TRACE(run.entry);
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(run.mode);
        auto entry = reports.Item(QLatin1String(run.entry));
        ASSERT_NE(entry, nullptr);
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetSQL(run.sql);
        const QString pdf = fx.TempFile(QStringLiteral("pictures.pdf"));
        // The call is made for the file it writes; the text it returns is not used here, and the
        // images are counted from that file.
        PdfTextOf(*entry->Report(), pdf);
        EXPECT_EQ(PdfImages(pdf), run.images);
    }

    SCOPED_TRACE("Custom Inventory");
    const auto custom = RunCustom();
    const QString pdf = fx.TempFile(QStringLiteral("custom.pdf"));
    const QString text = PdfTextOf(*custom, pdf);
    // Both engines must be on the page. Without this, a report that had lost Tornado's row would
    // still show the one image expected below.
    EXPECT_TRUE(InOrder(text, {QStringLiteral("Mallard"), QStringLiteral("Tornado")})) << text.toStdString();
    EXPECT_EQ(PdfImages(pdf), 1);
}
