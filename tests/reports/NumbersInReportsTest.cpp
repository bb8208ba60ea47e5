// The numbers a report prints without a format of their own (the three
// dimensions) are in the collector's format, as its dates and amounts are:
// in Germany with a decimal comma. Read back with pdftotext.
#include "ItemReportQueries.h"
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"
#include "reports/LibrarySettings.h"

#include "data/CItem.h"

#include <gtest/gtest.h>

using namespace reportoriumtest;

namespace {

// The item is stored through its own record, so the report reads the dimensions back from the
// database rather than from values held by the test.
class NumbersInReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        item.SetTitle(QStringLiteral("Class 37 diesel"));
        item.SetOriginalDate(QStringLiteral("19990228"));
        item.SetInventoryNumber(QStringLiteral("INV-37"));
        item.SetDimensionsUnits(QStringLiteral("M"));
        // Each dimension has a fraction, so the separator must show. 1234.5 passes a thousand,
        // which also brings out a grouping mark, and 0.25 needs its leading zero.
        item.SetDimensionsHeight(5.5);
        item.SetDimensionsWidth(1234.5);
        item.SetDimensionsDepth(0.25);
        item.ApplyEdit();
    }
    // The library's settings are shared by the whole program, so they are reset before another
    // test can read them.
    void TearDown() override { RailkeepReportorium::ResetLibrary(); }

    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
};

TEST_F(NumbersInReportsTest, DimensionsPrintWithTheLocalesDecimalSeparator)
{
    // The scope starts before the first report runs and lasts to the end of the test; the item was
    // stored earlier, in SetUp.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    const QString clause = QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1").arg(fx.CollectionID());
    const struct {
        const char* entry;
        qint32 mode;
        QString sql;
    } cases[] = {
        {"Summary", 4, SummaryQueryWith(clause)},
        {"Summary without pictures", 4, SummaryQueryWith(clause)},
        {"Detail", 4, SummaryQueryWith(clause)},
        {"Spotted Summary", 3, SummaryOf(fx.CollectionID())},
        {"Spotted Summary without pictures", 3, SummaryOf(fx.CollectionID())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(c.mode);
        auto entry = reports.Item(QLatin1String(c.entry));
        // The entry is dereferenced next, so an unknown name must end the test here.
        ASSERT_NE(entry, nullptr);
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetSQL(c.sql);
        const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("numbers.pdf")));
        // Beside the date, as the same page prints it.
        EXPECT_TRUE(text.contains(QStringLiteral("28.02.1999"))) << text.toStdString();
        // 1234,5 is expected without a grouping mark: a page printing 1.234,5 would not contain
        // this text.
        for (const char* number : {"5,5", "1234,5", "0,25"})
            EXPECT_TRUE(text.contains(QLatin1String(number))) << number << " in:\n" << text.toStdString();
        // A page could print a number both ways and still pass the loop above, so the form with a
        // point is ruled out too.
        for (const char* number : {"5.5", "1234.5", "0.25"})
            EXPECT_FALSE(text.contains(QLatin1String(number))) << number << " in:\n" << text.toStdString();
    }
}

}  // namespace
