// The valuation history window: its rows, the current-valuation panel, the
// valuation types, removing valuations with their variance entries, and the
// report button.
#include "ValuationsFixture.h"

#include "printing/ReportLaunch.h"
#include "support/Child.h"
#include "valuations/frmValuationHistory.h"

#include <QPushButton>

using testsupport::Child;

namespace {

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

// Opens the history window on the fixture's item and drives its lists and buttons by widget name,
// then compares what the lists show with the rows in the database. Valuations are stored first,
// because Open() fills the lists from the database and a row added later appears only after an
// action that fills them again. Questions and child dialogs are scripted before the click that
// raises them, since they are answered while that click is still running. The tests rely on column
// order in lstHistory: reference, date, type, amount.
class frmValuationHistoryTest : public testsupport::ValuationsFixture {
protected:
    // SetPennet loads the lists, so the caller gets a window that can be read at once. The caller
    // owns it, and it closes when the pointer goes out of scope.
    std::unique_ptr<frmValuationHistory> Open()
    {
        auto window = std::make_unique<frmValuationHistory>();
        window->SetPennet(item);
        return window;
    }
    // Looks the ID up by name, so that no test depends on the order in which the types were
    // stored.
    qint32 TypeId(const QString& name)
    {
        return Db().Scalar(QStringLiteral("SELECT ID FROM ValuationTypes WHERE Name = ?"), {name}).toInt();
    }
};

TEST_F(frmValuationHistoryTest, RowsShowReferenceDateTypeAndAmountNewestFirst)
{
    // SQLite numbers an AUTOINCREMENT row one above the stored sequence, so 6 makes the next ID 7.
    // That gives a short reference, which the list must pad to "00007".
    Db().Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = 6 WHERE name = 'ValuationHistory'"));
    Db().Execute(QStringLiteral("INSERT OR IGNORE INTO sqlite_sequence (name, seq) VALUES ('ValuationHistory', 6)"));
    const qint64 first = Valuation(QStringLiteral("20240105"), 100, false, TypeId(QStringLiteral("Insurance")));
    ASSERT_EQ(first, 7);
    // Moves the sequence on to 123455, so the next ID is 123456: six digits, which the five-digit
    // padding must neither cut nor change.
    Db().Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = 123455 WHERE name = 'ValuationHistory'"));
    const qint64 range = Valuation(QStringLiteral("20250301"), 200, true, 0, 400);
    // The reference texts expected below are built on these IDs, so the test stops here if the
    // numbering differs.
    ASSERT_EQ(range, 123456);
    // A type that no longer exists reads as none, and the rows after it still show.
    Valuation(QStringLiteral("20230101"), 10, false, 55);

    // The rows were stored as 2024, 2025, 2023 and must come out as 2025, 2024, 2023. The 2023 row
    // has the highest ID and still comes last, so the order follows the date and not the ID.
    auto window = Open();
    EXPECT_EQ(Row(Child<QTreeWidget>(*window, "lstHistory"), 0),
              (QStringList{QStringLiteral("123456"), Short(2025, 3, 1), QStringLiteral("(none)"),
                           Money(200) + " - " + Money(400)}));
    EXPECT_EQ(Row(Child<QTreeWidget>(*window, "lstHistory"), 1),
              (QStringList{QStringLiteral("00007"), Short(2024, 1, 5), QStringLiteral("Insurance"), Money(100)}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*window, "lstHistory"), 2).value(2), QStringLiteral("(none)"));
    // Row 0 is the valuation stored as current, and its amount column is set in bold.
    EXPECT_TRUE(Child<QTreeWidget>(*window, "lstHistory")->topLevelItem(0)->font(3).bold());
    // The panel holds the lower amount alone.
    EXPECT_EQ(Row(Child<QTreeWidget>(*window, "lstPresent"), 0),
              (QStringList{QStringLiteral("123456"), Short(2025, 3, 1), QStringLiteral("(none)"), Money(200)}));
    // No row has been selected by the test, so both buttons must be usable as soon as a filled
    // window opens.
    EXPECT_TRUE(Child<QPushButton>(*window, "cmdEdit")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*window, "cmdValuationRemove")->isEnabled());
}

TEST_F(frmValuationHistoryTest, AnItemWithoutValuationsHasNothingToEditOrRemove)
{
    auto window = Open();
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstHistory")->topLevelItemCount(), 0);
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstPresent")->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdEdit")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdValuationRemove")->isEnabled());
    // New followed by Cancel still fills the list again.
    Valuation(QStringLiteral("20240105"), 100);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmValuation"), [](QDialog& d) { d.reject(); });
    // The valuation was stored behind the open window's back. One row after the rejected dialog
    // shows that the list is read again however the dialog ends.
    Child<QPushButton>(*window, "cmdValuationNew")->click();
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstHistory")->topLevelItemCount(), 1);
}

TEST_F(frmValuationHistoryTest, TypesAreAddedOnceByWhatIsStored)
{
    auto window = Open();
    // Later counts are measured against this, so the test holds whatever number of types the
    // database starts with.
    const int before = Child<QTreeWidget>(*window, "lstTypes")->topLevelItemCount();
    {
        ScriptedPrompter prompts;
        // "INSURANCE" differs from the stored "Insurance" only in case, and that must count as the
        // same type.
        prompts.ExpectInput(QStringLiteral("New Valuation Type"), QStringLiteral("Enter a new valuation type:"),
                            QStringLiteral("INSURANCE"));
        prompts.Expect(QStringLiteral("Information"), QStringLiteral("This valuation type already exists"));
        Child<QPushButton>(*window, "cmdTypeAdd")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    // Sixty characters, fifty a's and ten b's. Only the first fifty are stored, so the name found
    // afterwards holds no b.
    const QString sixty = QString(50, QLatin1Char('a')) + QString(10, QLatin1Char('b'));
    {
        ScriptedPrompter prompts;
        prompts.ExpectInput(QStringLiteral("New Valuation Type"), QStringLiteral("Enter a new valuation type:"), sixty);
        Child<QPushButton>(*window, "cmdTypeAdd")->click();
    }
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstTypes")->topLevelItemCount(), before + 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ValuationTypes WHERE Name = ?"), {sixty.left(50)}), 1);
    // Another answer with the same first 50 characters would store the same name.
    {
        ScriptedPrompter prompts;
        // This answer has 53 characters. Cut to fifty it is all A's, which equals the stored a's
        // when case is ignored, so the check must compare the cut name and not the typed one.
        prompts.ExpectInput(QStringLiteral("New Valuation Type"), QStringLiteral("Enter a new valuation type:"),
                            QString(50, QLatin1Char('A')) + QStringLiteral("zzz"));
        prompts.Expect(QStringLiteral("Information"), QStringLiteral("This valuation type already exists"));
        Child<QPushButton>(*window, "cmdTypeAdd")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstTypes")->topLevelItemCount(), before + 1);
}

TEST_F(frmValuationHistoryTest, RemovingATypeShowsItsValuationsAsNoneAtOnce)
{
    const qint32 insurance = TypeId(QStringLiteral("Insurance"));
    const qint64 mine = Valuation(QStringLiteral("20240105"), 100, true, insurance);
    // A valuation of another item with the same type. The window never lists it, yet removing the
    // type has to amend it too. The -1 stands in the place of the upper amount.
    const qint64 other = Valuation(QStringLiteral("20240105"), 100, false, insurance, -1,
                                   AddItem(collection, QStringLiteral("Tornado")));
    auto window = Open();
    EXPECT_EQ(Column(Child<QTreeWidget>(*window, "lstHistory"), 2), QStringList{QStringLiteral("Insurance")});
    Select(Child<QTreeWidget>(*window, "lstTypes"),
           Column(Child<QTreeWidget>(*window, "lstTypes"), 0).indexOf(QStringLiteral("Insurance")));
    ScriptedPrompter prompts;
    prompts.Expect(
        QStringLiteral("Confirmation"),
        QStringLiteral("If you remove this valuation type all valuations with this type will be amended to a type of "
                       "(none).\r\nAre you sure you want to remove this valuation type?"),
        QStringLiteral("Yes"));
    Child<QPushButton>(*window, "cmdTypeRemove")->click();
    EXPECT_FALSE(Column(Child<QTreeWidget>(*window, "lstTypes"), 0).contains(QStringLiteral("Insurance")));
    // Both lists must change without the window being opened again.
    EXPECT_EQ(Column(Child<QTreeWidget>(*window, "lstHistory"), 2), QStringList{QStringLiteral("(none)")});
    EXPECT_EQ(Column(Child<QTreeWidget>(*window, "lstPresent"), 2), QStringList{QStringLiteral("(none)")});
    // A stored type of 0 is what the lists show as "(none)". Both rows are checked, the listed one
    // and the other item's.
    EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationType"), mine).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationType"), other).toInt(), 0);
}

TEST_F(frmValuationHistoryTest, RemovingAValuationTakesItsVarianceEntriesWithIt)
{
    const qint64 base = Valuation(QStringLiteral("20240105"), 100, true);
    const qint64 variance = Valuation(QStringLiteral("20240106"), 5, false, 9999);
    // This reference ties the variance entry to its base valuation, and removing the base follows
    // it. The entry stored next gets no such reference here and must survive.
    Db().Execute(QStringLiteral("UPDATE ValuationHistory SET VarianceReference = ? WHERE ID = ?"), {base, variance});
    const qint64 lone = Valuation(QStringLiteral("20240107"), 7, false, 9999);
    auto window = Open();

    // A variance entry goes alone; "No" keeps it.
    Select(Child<QTreeWidget>(*window, "lstHistory"),
           Column(Child<QTreeWidget>(*window, "lstHistory"), 0)
               .indexOf(QStringLiteral("%1").arg(lone, 5, 10, QLatin1Char('0'))));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you wish to remove this variance entry?"), QStringLiteral("No"));
        Child<QPushButton>(*window, "cmdValuationRemove")->click();
    }
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstHistory")->topLevelItemCount(), 3);
    // The row is found by its reference text, the ID padded with zeros to five digits: ID 1 is
    // looked up as "00001".
    Select(Child<QTreeWidget>(*window, "lstHistory"),
           Column(Child<QTreeWidget>(*window, "lstHistory"), 0)
               .indexOf(QStringLiteral("%1").arg(base, 5, 10, QLatin1Char('0'))));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you wish to remove this valuation?"), QStringLiteral("Yes"));
        Child<QPushButton>(*window, "cmdValuationRemove")->click();
    }
    // One confirmation removes two rows, the base and the entry that refers to it.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ValuationHistory WHERE ID IN (?, ?)"), {base, variance}), 0);
    // The row left is the lone variance entry, kept by the "No" above.
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstHistory")->topLevelItemCount(), 1);
    // The current valuation went: nothing is marked in its place.
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstPresent")->topLevelItemCount(), 0);
}

TEST_F(frmValuationHistoryTest, TheReportButtonWithoutTheReportStudioEndsInTheErrorWindow)
{
    auto window = Open();
    ScriptedModalRunner runner;
    // Names the window and the procedure the error must be reported under. It is set up before the
    // click because the error window opens during it.
    ExpectError(runner, QStringLiteral("frmValuationHistory"), QStringLiteral("cmdPrint_Click"));
    Child<QPushButton>(*window, "cmdPrint")->click();
    EXPECT_EQ(runner.Shown(), 1);
}

}  // namespace
