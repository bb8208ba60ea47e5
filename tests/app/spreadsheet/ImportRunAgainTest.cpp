// An import whose run stops after it wrote names to the look-up lists
// (cancelled by the collector, or failed) is rolled back; the same import run
// again then writes every name again, and its items name only rows the
// catalogue has, as the stock sqlcipher tool reads the file. The counts are
// those of the run that was kept.
#include "SpreadsheetFixture.h"

#include "platform/core/ComError.h"
#include "spreadsheet/SpreadsheetImport.h"

namespace {

class ImportRunAgainTest : public spreadsheettest::SpreadsheetFixture {
protected:
    // The tool's rows on one line, to be read when they differ.
    std::string Rows(const QString& select) const { return ToolRows(select).join(QLatin1Char('|')).toStdString(); }
};

TEST_F(ImportRunAgainTest, ARunStoppedAfterItAddedNamesLeavesNothingTheNextRunTakes)
{
    enum class Stop { Cancel, Fail };
    for (const Stop stop : {Stop::Cancel, Stop::Fail}) {
        SCOPED_TRACE(stop == Stop::Cancel ? "cancelled" : "failed");
        // An item of the collection to update first: its row is written
        // before the run stops, with every list's new name.
        Cn().Execute(QStringLiteral("DELETE FROM Items"));
        Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (?, 'Old', ?)"),
                     {m_collection, QStringLiteral("INV-1")});
        SpreadsheetImport import(
            m_collection,
            TextSheet({{QStringLiteral("InventoryNumber"), QStringLiteral("Category"), QStringLiteral("SubCategory"),
                        QStringLiteral("Medium"), QStringLiteral("Location"), QStringLiteral("Artist"),
                        QStringLiteral("Current Valuation"), QStringLiteral("Valuation Type")},
                       {QStringLiteral("INV-1"), QStringLiteral("GWR"), QStringLiteral("Tank"), QStringLiteral("Brass"),
                        QStringLiteral("Shelf 1"), QStringLiteral("Hornby"), QStringLiteral("12.50"),
                        QStringLiteral("Auction estimate")},
                       {QStringLiteral("INV-2"), QStringLiteral("LNER"), QStringLiteral("Tender"),
                        QStringLiteral("Tinplate"), QStringLiteral("Shelf 2"), QStringLiteral("Bassett"),
                        QStringLiteral("20"), QStringLiteral("Auction estimate")}}));
        import.GuessMapping();
        ASSERT_EQ(import.Mapping().count(-1), 0) << "a column of the sheet was not given to its field";
        import.Settings().addNewListValues = true;
        import.Settings().duplicates = SpreadsheetImport::Duplicates::Update;
        import.Settings().locale = QLocale::c();
        import.Prepare();
        ASSERT_TRUE(import.Problems().isEmpty()) << import.Problems().first().text.toStdString();
        const QByteArray before = FileBytes();

        const auto stopped = [stop](int, int) -> bool {
            if (stop == Stop::Fail)
                throw platform::ComError(-2147467259, QStringLiteral("Test"), QStringLiteral("the run failed"));
            return false;
        };
        if (stop == Stop::Cancel)
            EXPECT_THROW(import.Run(stopped), SpreadsheetImport::Cancelled);
        else
            EXPECT_THROW(import.Run(stopped), platform::ComError);
        EXPECT_EQ(FileBytes(), before) << "the stopped run was not rolled back";

        // Another list name between the runs takes the first free ID of its
        // list, as a name the collector adds would.
        AddListValue(QStringLiteral("Category"), QStringLiteral("Southern"));

        const SpreadsheetImport::Result done = import.Run([](int, int) { return true; });
        EXPECT_EQ(done.added, 1);
        EXPECT_EQ(done.updated, 1);
        EXPECT_EQ(done.listValuesAdded, 11) << "the names this run wrote";
        EXPECT_EQ(Rows(spreadsheettest::kDanglingLookUps), "0");
        EXPECT_EQ(Rows(QStringLiteral("SELECT 'v:' || i.InventoryNumber || '=' || c.Category || ',' || "
                                      "s.SubCategory || ',' || m.Medium || ',' || l.Location || ',' || rtrim(a.Name) "
                                      "FROM Items i JOIN Category c ON c.ID = i.Category "
                                      "JOIN SubCategory s ON s.ID = i.SubCategory JOIN Medium m ON m.ID = "
                                      "i.Medium JOIN Location l ON l.ID = i.Location JOIN Artists a ON a.ID = "
                                      "i.Artist ORDER BY i.InventoryNumber")),
                  "INV-1=GWR,Tank,Brass,Shelf 1,Hornby|INV-2=LNER,Tender,Tinplate,Shelf 2,Bassett");
        EXPECT_EQ(Rows(QStringLiteral("SELECT 'v:' || count(*) FROM ValuationHistory v JOIN ValuationTypes t ON "
                                      "t.ID = v.ValuationType WHERE t.Name = 'Auction estimate'")),
                  "2");

        // Taken back, the catalogue is as before the run, the name added between kept.
        const ImportUndo undo = import.Undo();
        ASSERT_TRUE(undo.StillApplies(Cn()));
        undo.Apply(Cn());
        EXPECT_EQ(Rows(QStringLiteral("SELECT 'v:' || group_concat(Category) FROM Category")), "Southern");
        Cn().Execute(QStringLiteral("DELETE FROM Category"));
        Cn().Execute(QStringLiteral("DELETE FROM ValuationTypes WHERE Name = 'Auction estimate'"));
    }
}

}  // namespace
