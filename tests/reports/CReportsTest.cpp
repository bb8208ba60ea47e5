/*
 * Exercises the report catalogue as a calling program would use it: looking entries up, setting
 * them up, launching them, and creating the catalogue through its programmatic identifier.
 * Settings written through a catalogue or one of its entries land in the record that Library()
 * returns, so a value set through one object can be read through another, and it outlives the
 * catalogue that wrote it. For the same reason the fixture resets that record around each test.
 * The last test reads the SQL statement put together from these settings without running a report.
 */
#include "reports/CReports.h"
#include "reports/CCustomReport.h"
#include "reports/LibrarySettings.h"
#include "reports/RailkeepReportorium.h"
#include "reports/Reportorium.h"

#include "support/ScriptedPrompter.h"
#include "support/TempRegistry.h"

#include "platform/db/Connection.h"
#include "platform/sys/ClassRegistry.h"

#include <gtest/gtest.h>

using namespace RailkeepReportorium;
using testsupport::ScriptedPrompter;
using testsupport::TempRegistry;

namespace {

class CReportsTest : public ::testing::Test {
protected:
    // Reset on both sides: the settings belong to the process, not to a catalogue, so a function
    // type or SQL text left by one test would otherwise decide the outcome of the next.
    void SetUp() override { ResetLibrary(); }
    void TearDown() override { ResetLibrary(); }
};

}  // namespace

// Compares names, descriptions and order in one go, so adding, moving or rewording an entry means
// changing this table. Positions matter to callers as well, because Item also accepts a number.
TEST_F(CReportsTest, ListsItsEighteenEntriesInTableOrderWithNamesAndDescriptions)
{
    const QList<QPair<QString, QString>> expected = {
        {"Summary", "Summary details"},
        {"Layout Summary", "Layout Summary details"},
        {"Layout Summary without pictures", "Layout Summary report without pictures"},
        {"Spotting Summary", "Spotting Summary details"},
        {"Spotting Summary without pictures", "Spotting Summary report without pictures"},
        {"Spotted Summary", "Spotted Summary details"},
        {"Spotted Summary without pictures", "Spotted Summary report without pictures"},
        {"Custom Inventory", "User definable report"},
        {"Summary without pictures", "Summary report without pictures"},
        {"Detail", "Item details"},
        {"List", "Item list"},
        {"Current Valuation", "Item current valuation details"},
        {"Valuation History", "Item valuation history details"},
        {"Costs", "Item cost schedule details"},
        {"Library", "All library details for the current collection"},
        {"Library without pictures", "All library details for the current collection without pictures"},
        {"Contacts", "Contact List"},
        {"Diary", "Diary List"},
    };
    // The function type steers how a report runs, not what is listed: the same table must come
    // back for all five values.
    for (qint32 functionType : {0, 1, 2, 3, 4}) {
        CReports reports;
        reports.SetFunctionType(functionType);
        QList<QPair<QString, QString>> listed;
        for (const auto& entry : reports.Entries()) {
            listed.append({entry->Name(), entry->Description()});
            EXPECT_NE(entry->Report(), nullptr) << entry->Name().toStdString();
            // Report gives the object even before a launch, while FetchReport stays null at this
            // point.
            EXPECT_EQ(entry->FetchReport(), nullptr);
        }
        EXPECT_EQ(listed, expected) << "FunctionType " << functionType;
    }
}

TEST_F(CReportsTest, ItemFindsByNameWithoutRegardToCaseOrByPositionAndGivesNothingOtherwise)
{
    CReports reports;
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_NE(reports.Item(QStringLiteral("summary")), nullptr);
    EXPECT_EQ(reports.Item(QStringLiteral("summary"))->Name(), QStringLiteral("Summary"));
    EXPECT_EQ(reports.Item(QStringLiteral("SUMMARY WITHOUT PICTURES"))->Name(),
              QStringLiteral("Summary without pictures"));
    // Positions count from 1, so with eighteen entries 1 is Summary and 18 is Diary; 0 and 19
    // below are the first values outside the range on either side.
    EXPECT_EQ(reports.Item(1)->Name(), QStringLiteral("Summary"));
    EXPECT_EQ(reports.Item(18)->Name(), QStringLiteral("Diary"));
    // An unknown name, an empty variant and a position out of range all give a null pointer
    // instead of raising an error.
    for (const QVariant& unknown :
         {QVariant(0), QVariant(19), QVariant(-1), QVariant(QStringLiteral("Nothing")), QVariant()})
        EXPECT_EQ(reports.Item(unknown), nullptr) << unknown.toString().toStdString();

    // A renamed entry keeps its key.
    reports.Item(QStringLiteral("List"))->SetName(QStringLiteral("Renamed"));
    EXPECT_NE(reports.Item(QStringLiteral("List")), nullptr);
    EXPECT_EQ(reports.Item(QStringLiteral("Renamed")), nullptr);
}

TEST_F(CReportsTest, EveryCatalogueSharesTheReportObjectsAndTheLibrarySettings)
{
    // Held outside the block so that the report object stays alive after the first catalogue is
    // gone. A new object therefore cannot reuse its address, and equality below proves that it is
    // the same one.
    std::shared_ptr<platform::report::Report> first;
    {
        CReports reports;
        first = reports.Item(QStringLiteral("Detail"))->Report();
        reports.SetFunctionType(2);
        reports.Item(QStringLiteral("Summary"))->SetCustomDate(QStringLiteral("Short Date"));
    }
    CReports later;
    EXPECT_EQ(later.Item(QStringLiteral("Detail"))->Report(), first);
    // Sharing is per entry: two entries of similar layout still have separate report objects.
    EXPECT_NE(later.Item(QStringLiteral("Summary"))->Report(),
              later.Item(QStringLiteral("Summary without pictures"))->Report());
    // A launch that sets no FunctionType finds the last one written.
    EXPECT_EQ(Library().functionType, 2);
    EXPECT_EQ(Library().customDate, QStringLiteral("Short Date"));

    // SetSQL and SetInventorySQL share one text: the later call wins.
    auto custom = later.Item(QStringLiteral("Custom Inventory"));
    custom->SetInventorySQL(QStringLiteral("SELECT 1"));
    EXPECT_EQ(Library().sqlText, QStringLiteral("SELECT 1"));
    // Written through Custom Inventory and read back through entry 1, which shows that the clause
    // belongs to the library and not to the entry.
    custom->SetSQLInventoryWhereClause(QStringLiteral(" WHERE ITEMS.COLLECTIONID = 7 AND Items.ID = 3"));
    EXPECT_EQ(later.Item(1)->SQLInventoryWhereClause(),
              QStringLiteral(" WHERE ITEMS.COLLECTIONID = 7 AND Items.ID = 3"));
}

TEST_F(CReportsTest, IsCreatedByItsProgrammaticIdentifierOnlyWhenRegistered)
{
    // Must outlive the whole test. It starts without the catalogue's identifier, which is why both
    // creation calls before the registration fail: one warns and returns null, the other raises
    // ComError.
    TempRegistry registry;
    {
        ScriptedPrompter prompter;
        prompter.Expect(QStringLiteral("Warning"), QStringLiteral("Reportorium could not be located on this system."));
        EXPECT_EQ(Reportorium::CreateCatalogueOrWarn(), nullptr);
    }
    EXPECT_THROW(Reportorium::CreateCatalogue(), platform::ComError);

    ASSERT_EQ(DllRegisterServer(), 0);
    {
        std::shared_ptr<Reportorium::ICReports> reports = Reportorium::CreateCatalogue();
        ASSERT_NE(reports, nullptr);
        EXPECT_EQ(reports->Count(), 18);
        EXPECT_EQ(reports->Item(QStringLiteral("diary"))->Description(), QStringLiteral("Diary List"));
        // A non-zero answer means objects are still in use, here the catalogue held by reports.
        // The block's end releases it together with the definition, and only then is 0 expected.
        EXPECT_NE(DllCanUnloadNow(), 0);
        // The custom report definition is creatable beside the catalogue.
        std::shared_ptr<QObject> definition =
            platform::sys::CreateObject(QStringLiteral("RailkeepReportorium.CCustomReport"));
        ASSERT_NE(qobject_cast<CCustomReport*>(definition.get()), nullptr);
    }
    EXPECT_EQ(DllCanUnloadNow(), 0);
    ASSERT_EQ(DllUnregisterServer(), 0);
    EXPECT_THROW(Reportorium::CreateCatalogue(), platform::ComError);
}

TEST_F(CReportsTest, FailuresOfTheLaunchReachTheCaller)
{
    CReports reports;
    auto summary = reports.Item(QStringLiteral("Summary"));
    EXPECT_THROW(summary->SetSQLConnectionObject(nullptr), platform::ComError);
    // Opening the inventory form without its setup also raises, so a launcher has to be ready to
    // catch at this step too.
    EXPECT_THROW(summary->InitialiseInventoryForm(), platform::ComError);
    // No program folder given: the run refuses rather than look at the root of the disk.
    try {
        // SetSQL does more than store the text: it runs the report, so the program folder has to
        // be set before it.
        summary->SetSQL(QStringLiteral("SELECT * FROM Report_Summary"));
        FAIL() << "ran without a program folder";
    } catch (const platform::ComError& e) {
        EXPECT_TRUE(e.Description().contains(QLatin1String("MainAppPath"))) << e.Description().toStdString();
    }
    // A refused run leaves no pages behind, and Cancel and the unloading of a form never opened
    // must still go through quietly.
    EXPECT_TRUE(summary->Report()->Pages().IsEmpty());
    EXPECT_NO_THROW(summary->Cancel());
    EXPECT_NO_THROW(reports.UnloadCustomInventoryForm());
}

TEST_F(CReportsTest, CustomInventoryStatementLeavesTheDirectionOutWithoutAnOrder)
{
    CReports reports;
    auto entry = reports.Item(QStringLiteral("Custom Inventory"));
    entry->SetInventorySQL(QStringLiteral("SELECT Items.ID FROM Items"));
    entry->SetCollectionID(7);
    entry->SetAscDesc(QStringLiteral("DESC"));
    entry->SetSQLInventoryWhereClause(QStringLiteral(" WHERE ITEMS.COLLECTIONID = 7 AND (Items.ID = 3)"));
    // With no selection in use, the AND (Items.ID = 3) part of the caller's clause is left out and
    // only the collection condition remains. The direction DESC follows the order text.
    EXPECT_EQ(CustomInventoryStatement(QStringLiteral("ORDER BY Items.Title")),
              QStringLiteral("SELECT Items.ID FROM Items WHERE ITEMS.COLLECTIONID = 7 ORDER BY Items.Title DESC"));
    // An empty order drops DESC as well, since a direction alone would be invalid SQL; the blank
    // before the missing order remains at the end.
    EXPECT_EQ(CustomInventoryStatement(QString()),
              QStringLiteral("SELECT Items.ID FROM Items WHERE ITEMS.COLLECTIONID = 7 "));
    Library().useSelection = true;
    // With the selection on, the caller's clause goes in whole. It brings its own leading blank,
    // hence the two blanks before WHERE; the comparison is exact, so spacing counts.
    EXPECT_EQ(CustomInventoryStatement(QString()),
              QStringLiteral("SELECT Items.ID FROM Items  WHERE ITEMS.COLLECTIONID = 7 AND (Items.ID = 3) "));
}
