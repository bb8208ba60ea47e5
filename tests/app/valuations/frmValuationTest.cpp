// The valuation dialog: a new valuation's start, the checks of Save, the
// current-valuation mark kept to one per item, an unknown stored type, and
// amounts read as the boxes show them.
#include "ValuationsFixture.h"

#include "data/CValuation.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "valuations/frmValuation.h"
#include "valuations/frmValuationHistory.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testsupport::Child;

namespace {

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

// Drives the valuation dialog through its boxes and its Save button, cmdApply, then compares three
// things: what the boxes show, what the dialog's CValuation holds and what the database row
// stores. Edit() and New() build a dialog bound to the fixture's item, for a stored row or a fresh
// one. Changed() tells whether a save went through. Tests that depend on focus or keys show the
// dialog and use real input, while the others set the widgets directly. Amounts are compared as
// raw values in ten-thousandths, so 10.40 is 104000.
class frmValuationTest : public testsupport::ValuationsFixture {
protected:
    // Loads the row into a new CValuation before handing it over, so the dialog starts from what
    // the database holds at that moment. The row must be stored before the call.
    std::unique_ptr<frmValuation> Edit(qint64 id)
    {
        auto valuation = std::make_shared<CValuation>();
        valuation->Load(static_cast<qint32>(id));
        auto dialog = std::make_unique<frmValuation>();
        dialog->SetPennet(item);
        dialog->SetValuation(valuation);
        return dialog;
    }
    // A null valuation asks the dialog for a new one. The dialog then supplies the record itself,
    // which the tests reach through Valuation().
    std::unique_ptr<frmValuation> New()
    {
        auto dialog = std::make_unique<frmValuation>();
        dialog->SetPennet(item);
        dialog->SetValuation(nullptr);
        return dialog;
    }
    // Counts this item's rows only, as the mark is kept to one per item. Comparing with <> 0
    // accepts whatever non-zero value stands for true.
    int PresentCount()
    {
        return Count(
            QStringLiteral("SELECT Count(*) FROM ValuationHistory WHERE PennetID = ? AND ValuationPresent <> 0"),
            {itemId});
    }
};

TEST_F(frmValuationTest, AnItemsFirstValuationComesTickedAsCurrentAndIsStored)
{
    // Goes through the history window's New button because that route brings the tick. New() on an
    // item without valuations gives a dialog with Save off, as the arrow key test further down
    // shows.
    frmValuationHistory history;
    history.SetPennet(item);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmValuation"), [this](QDialog& d) {
        // The cast holds because the runner was told to expect a frmValuation. This body runs
        // inside the click on cmdValuationNew, while the dialog is open.
        auto& dialog = static_cast<frmValuation&>(d);
        EXPECT_EQ(Child<QLineEdit>(dialog, "dtValuationDate")->text(), Short(2026, 3, 10));
        EXPECT_EQ(Child<QTreeWidget>(dialog, "lstTypes")->currentItem()->text(0), QStringLiteral("(not specified)"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "optFixed")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "txtAmount")->text(), Money(0));
        EXPECT_TRUE(Child<QCheckBox>(dialog, "chkPresent")->isChecked());
        EXPECT_TRUE(dialog.Valuation()->ValuationPresent());
        // Save is on before anything is typed, so the preset tick can be stored as it stands.
        EXPECT_TRUE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
        Enter(Child<QLineEdit>(dialog, "txtAmount"), QStringLiteral("250"));
        Child<QPushButton>(dialog, "cmdApply")->click();
        EXPECT_TRUE(dialog.Changed());
    });
    Child<QPushButton>(history, "cmdValuationNew")->click();
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(PresentCount(), 1);
    // The panel shows the new amount without the window being opened again, so it was filled once
    // more after the dialog closed.
    EXPECT_EQ(Column(Child<QTreeWidget>(history, "lstPresent"), 3), QStringList{Money(250)});

    // A new valuation without a tick: Save is off until something changes.
    auto dialog = New();
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "chkPresent")->isChecked());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
}

TEST_F(frmValuationTest, SavingANewCurrentValuationLeavesExactlyOne)
{
    // Two rows marked current (left by an older fault): both are unmarked.
    Valuation(QStringLiteral("20250101"), 100, true);
    Valuation(QStringLiteral("20250601"), 120, true);
    auto dialog = New();
    Child<QCheckBox>(*dialog, "chkPresent")->setChecked(true);
    Enter(Child<QLineEdit>(*dialog, "txtAmount"), QStringLiteral("150"));
    Child<QPushButton>(*dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog->Changed());
    EXPECT_EQ(PresentCount(), 1);
    // New rows get rising IDs, so the highest one is the row just saved.
    const qint64 newest = Db().Scalar(QStringLiteral("SELECT Max(ID) FROM ValuationHistory")).toLongLong();
    // The count of one does not tell which row kept the mark. This shows that it is the new one.
    EXPECT_NE(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationPresent"), newest).toInt(), 0);

    // Saving the current valuation itself keeps it current.
    auto again = Edit(newest);
    Child<QPlainTextEdit>(*again, "txtNotes")->setPlainText(QStringLiteral("checked"));
    // The dialog is not shown, so focus never really moves, and leaving the notes box is played by
    // sending the event by hand. sendEvent delivers it at once and does not take ownership, so a
    // local object will do.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(Child<QPlainTextEdit>(*again, "txtNotes"), &out);
    Child<QPushButton>(*again, "cmdApply")->click();
    // Taking the mark off the item's other rows must not take it off the row being saved.
    EXPECT_EQ(PresentCount(), 1);
    EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationNotes"), newest).toString(),
              QStringLiteral("checked"));
}

TEST_F(frmValuationTest, AFailedWriteKeepsThePreviousCurrentValuation)
{
    const qint64 current = Valuation(QStringLiteral("20250101"), 100, true);
    // The trigger refuses inserts only, so an UPDATE that unmarks the old current row would still
    // work. Unless the save undoes that step when the insert fails, the item is left with no
    // current valuation.
    Db().Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON ValuationHistory BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto dialog = New();
    Child<QCheckBox>(*dialog, "chkPresent")->setChecked(true);
    {
        ScriptedModalRunner runner;
        // The failure must reach the user as one error window reported under cmdApply_Click.
        ExpectError(runner, QStringLiteral("frmValuation"), QStringLiteral("cmdApply_Click"));
        Child<QPushButton>(*dialog, "cmdApply")->click();
        EXPECT_EQ(runner.Shown(), 1);
    }
    Db().Execute(QStringLiteral("DROP TRIGGER refuse"));
    // After a refused write the dialog must not report a change, or its caller would take the
    // valuation as stored.
    EXPECT_FALSE(dialog->Changed());
    EXPECT_NE(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationPresent"), current).toInt(), 0);
}

TEST_F(frmValuationTest, RangesAreCheckedBeforeSaving)
{
    struct Case {
        QString lower;
        QString upper;
        QString notice;  // empty: saved
    };
    // 10.45 and 10.20 share their whole part, so a comparison of whole numbers would let the range
    // pass. Equal bounds are allowed, as only an upper value below the lower one is refused.
    const QList<Case> cases = {
        {QStringLiteral("10.45"), QStringLiteral("10.20"),
         QStringLiteral("The upper valuation value cannot be less than the lower valuation value.")},
        {QStringLiteral("10.20"), QString(), QStringLiteral("Upper and lower valuations must be supplied.")},
        {QString(), QStringLiteral("10.20"), QStringLiteral("Upper and lower valuations must be supplied.")},
        {QStringLiteral("10.20"), QStringLiteral("10.20"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower.toStdString() + " / " + c.upper.toStdString());
        // A fresh dialog for each case, so no amount or choice is carried over from the one
        // before.
        auto dialog = New();
        Child<QRadioButton>(*dialog, "optRange")->setChecked(true);
        EXPECT_TRUE(Child<QLineEdit>(*dialog, "txtUpper")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(*dialog, "txtAmount")->isEnabled());
        // A missing bound is a box left untouched, not one into which an empty text was entered.
        if (!c.lower.isEmpty())
            Enter(Child<QLineEdit>(*dialog, "txtLower"), c.lower);
        if (!c.upper.isEmpty())
            Enter(Child<QLineEdit>(*dialog, "txtUpper"), c.upper);
        // The last case registers no notice, as equal bounds are to be saved without a question.
        ScriptedPrompter prompts;
        if (!c.notice.isEmpty())
            prompts.Expect(QStringLiteral("Warning"), c.notice);
        Child<QPushButton>(*dialog, "cmdApply")->click();
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_EQ(dialog->Changed(), c.notice.isEmpty());
    }
    // Only the last case is saved, so the highest ID is its row, with 10.20 as the upper amount.
    const qint64 saved = Db().Scalar(QStringLiteral("SELECT Max(ID) FROM ValuationHistory")).toLongLong();
    EXPECT_NE(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("IsRange"), saved).toInt(), 0);
    EXPECT_DOUBLE_EQ(StoredMoney(QStringLiteral("ValuationHistory"), QStringLiteral("AmountUpper"), saved), 10.20);
}

TEST_F(frmValuationTest, DatesAfterTodayAndNewerValuationsAskFirst)
{
    // Tomorrow asks; No disables Save and writes nothing. Today does not ask.
    auto dialog = New();
    // The fixture's today is 10 March 2026, the date a new valuation starts with, so 11 March is
    // the first day that counts as the future.
    Child<QLineEdit>(*dialog, "dtValuationDate")->setText(Short(2026, 3, 11));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"),
                       QStringLiteral("The valuation date is in the future. Continue to save?"), QStringLiteral("No"));
        Child<QPushButton>(*dialog, "cmdApply")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    // After "No" Save stays off until something changes. Setting the date back to today is such a
    // change and turns it on again.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    EXPECT_FALSE(dialog->Changed());
    Child<QLineEdit>(*dialog, "dtValuationDate")->setText(Short(2026, 3, 10));
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    Child<QPushButton>(*dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog->Changed());

    // Marking a 2001 valuation current when one of 2003 exists asks once.
    Valuation(QStringLiteral("20030101"), 80);
    // The row saved above with today's date is newer than 2001 as well, so two rows are more
    // recent and still a single question is expected.
    const qint64 old = Valuation(QStringLiteral("20010101"), 50);
    auto edit = Edit(old);
    Child<QCheckBox>(*edit, "chkPresent")->setChecked(true);
    ScriptedPrompter prompts;
    prompts.Expect(
        QStringLiteral("Confirmation"),
        QStringLiteral(
            "Other valuations have a date more recent than the specified present valuation. Continue to save?"),
        QStringLiteral("Yes"));
    Child<QPushButton>(*edit, "cmdApply")->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(edit->Changed());
}

TEST_F(frmValuationTest, AnUnknownStoredTypeNeitherBreaksTheDialogNorDropsEdits)
{
    // Type 77 stands for a type that is no longer in the list, so the dialog finds no row to
    // select for it.
    const qint64 id = Valuation(QStringLiteral("20250101"), 100, false, 77);
    auto dialog = Edit(id);
    // Filling must be over even though the type was not found. The amount entered next has to
    // reach the record as a user's edit.
    EXPECT_FALSE(dialog->Filling());
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstTypes")->currentItem()->text(0), QStringLiteral("(not specified)"));
    Enter(Child<QLineEdit>(*dialog, "txtAmount"), QStringLiteral("125.5"));
    Child<QPushButton>(*dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog->Changed());
    EXPECT_DOUBLE_EQ(StoredMoney(QStringLiteral("ValuationHistory"), QStringLiteral("Amount"), id), 125.5);
    // The list shows "(not specified)", but the user picked nothing, so the save must write 77
    // back and not clear it.
    EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationType"), id).toInt(), 77);

    // Picking a listed type stores it; "(not specified)" changes nothing.
    auto again = Edit(id);
    // Real clicks on rows need a visible list.
    again->show();
    auto* types = Child<QTreeWidget>(*again, "lstTypes");
    // value(0) gives a null pointer when nothing is found, which the check below turns into a
    // failure before the row is used.
    QTreeWidgetItem* market = types->findItems(QStringLiteral("Market value"), Qt::MatchExactly).value(0);
    ASSERT_NE(market, nullptr);
    testsupport::ClickRow(types, market);
    // Row 0 is "(not specified)". Clicking it after Market value must leave Market value as the
    // chosen type.
    testsupport::ClickRow(types, types->topLevelItem(0));
    Child<QPushButton>(*again, "cmdApply")->click();
    EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationType"), id).toInt(),
              Db().Scalar(QStringLiteral("SELECT ID FROM ValuationTypes WHERE Name = 'Market value'")).toInt());
}

// A type picked with the arrow keys is picked: it enables Save and is stored.
TEST_F(frmValuationTest, ATypePickedWithTheArrowKeysIsStored)
{
    auto dialog = New();
    dialog->show();
    auto* types = Child<QTreeWidget>(*dialog, "lstTypes");
    // Row 0 is "(not specified)", so three rows mean at least two real types, enough for two steps
    // down.
    ASSERT_GE(types->topLevelItemCount(), 3);
    // Gives the list the focus for the keys that follow. Clicking "(not specified)" is no change,
    // so Save stays off.
    testsupport::ClickRow(types, types->topLevelItem(0));
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    testsupport::Key(Qt::Key_Down);
    testsupport::Key(Qt::Key_Down);
    // Two steps down from row 0 end on row 2. Were the keys to go elsewhere, the test stops here
    // and not at a puzzling stored value.
    ASSERT_EQ(types->currentItem(), types->topLevelItem(2));
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    testsupport::Click(Child<QPushButton>(*dialog, "cmdApply"));
    ASSERT_TRUE(dialog->Changed());
    const QString type = types->topLevelItem(2)->text(0);
    // Compares IDs by way of the name in the row, so the order in which the list shows its types
    // does not matter.
    EXPECT_EQ(
        Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationType"), dialog->Valuation()->ID()).toInt(),
        Db().Scalar(QStringLiteral("SELECT ID FROM ValuationTypes WHERE Name = ?"), {type}).toInt())
        << type.toStdString();
}

TEST_F(frmValuationTest, AmountsAreReadAsTheBoxesShowThem)
{
    auto dialog = New();
    // The box's own currency text reads back as the same amount.
    Enter(Child<QLineEdit>(*dialog, "txtAmount"), Money(1234.5));
    // Money() gives the text as the box formats it, so the reader has to cope with the currency
    // sign and separators it puts in.
    EXPECT_EQ(dialog->Valuation()->Amount(), platform::Currency::FromDouble(1234.5));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtAmount")->text(), Money(1234.5));
    // Text that is no number is 0.
    Enter(Child<QLineEdit>(*dialog, "txtAmount"), QStringLiteral("abc"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtAmount")->text(), Money(0));
    EXPECT_EQ(dialog->Valuation()->Amount(), platform::Currency());
    // A number beyond money is refused and the amount kept.
    Enter(Child<QLineEdit>(*dialog, "txtAmount"), QStringLiteral("75"));
    // 75 was entered first so that a kept amount can be told from one reset to 0. Raw amounts are
    // 64-bit ten-thousandths, which end near 9.2e14, far below 1e20.
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Input Error"), QStringLiteral("The amount is too large."));
    Enter(Child<QLineEdit>(*dialog, "txtAmount"), QStringLiteral("1e20"));
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(dialog->Valuation()->Amount(), platform::Currency::FromDouble(75));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtAmount")->text(), Money(75));
}

// Amounts typed, left and saved as the collector writes them: under de_DE
// with the decimal comma, "." as a decimal point, and thousands separators;
// a thousands separator out of its place makes no number, which the box
// reads as 0, as it reads "abc". After Save the history shows what was stored.
TEST_F(frmValuationTest, AmountsAreTypedInTheCollectorsNumberFormat)
{
    struct Case {
        const char* locale;
        const char* typed;
        qint64 raw;
    };
    // The raw column is the amount times 10000. Under de_DE "1.234" is 1234, as three digits
    // follow the point and make it a thousands separator, while "10.40" has two and is read as
    // 10.4. Under en_US the comma in "210,75" cannot separate thousands, so the text is no number
    // and gives 0.
    const Case cases[] = {
        {"de_DE", "10,40", 104000},
        {"de_DE", "10.40", 104000},
        {"de_DE", "1.234,50", 12345000},
        {"de_DE", "1.234", 12340000},
        {"de_DE", "10,45 €", 104500},
        {"de_DE", "abc", 0},
        {"de_DE", "210,75", 2107500},
        {"en_GB", "10.40", 104000},
        {"en_GB", "1,234.50", 12345000},
        {"en_GB", "£10.45", 104500},
        {"en_GB", "10,40", 0},
        {"en_US", "210.75", 2107500},
        {"en_US", "2,100.75", 21007500},
        {"en_US", "210,75", 0},
        {"C", "210.75", 2107500},
        {"C", "210,75", 0},
        {"C", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.typed + "'");
        // Set before the dialog is built, so that the box, Money() and the history window all work
        // in the same locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Each case starts without rows, so the history compared at its end holds the one just
        // saved and nothing else.
        Db().Execute(QStringLiteral("DELETE FROM ValuationHistory"));
        auto dialog = New();
        dialog->show();
        auto* box = Child<QLineEdit>(*dialog, "txtAmount");
        testsupport::Focus(box);
        // Selects the amount already in the box, so the typed text replaces it and is not added to
        // it.
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        // The signs € and £ take more than one byte in the source text, so it is decoded as UTF-8.
        testsupport::Type(QString::fromUtf8(c.typed));
        // Tab moves the focus away, and the record and the box are checked right after, before
        // Save is clicked.
        testsupport::Key(Qt::Key_Tab);
        EXPECT_EQ(dialog->Valuation()->Amount().Raw(), c.raw);
        EXPECT_EQ(box->text(), Money(platform::Currency::FromRaw(c.raw).ToDouble()));
        testsupport::Click(Child<QPushButton>(*dialog, "cmdApply"));
        ASSERT_TRUE(dialog->Changed());
        const qint64 id = dialog->Valuation()->ID();
        EXPECT_EQ(platform::ToCurrency(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("Amount"), id)).Raw(),
                  c.raw);
        frmValuationHistory history;
        history.SetPennet(item);
        EXPECT_EQ(Column(Child<QTreeWidget>(history, "lstHistory"), 3),
                  QStringList{Money(platform::Currency::FromRaw(c.raw).ToDouble())});
    }

    // A range is compared as the boxes read: 10,45 to 10.20 is refused.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    auto dialog = New();
    Child<QRadioButton>(*dialog, "optRange")->setChecked(true);
    // The texts are set without any focus change, so Save has to judge the boxes as they stand.
    // Read under de_DE they are 104500 and 102000, and the upper one is smaller.
    Child<QLineEdit>(*dialog, "txtLower")->setText(QStringLiteral("10,45"));
    Child<QLineEdit>(*dialog, "txtUpper")->setText(QStringLiteral("10.20"));
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Warning"),
                   QStringLiteral("The upper valuation value cannot be less than the lower valuation value."));
    Child<QPushButton>(*dialog, "cmdApply")->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_FALSE(dialog->Changed());
}

// An amount of four decimals shows rounded to the currency's two; clicks into
// the box and out again change nothing the collector typed, so the record
// keeps the amount it had, and Save writes it back as it was.
// Edit, a click into Amount and Tab: Save is offered, and the stored amount
// (more decimals than the box shows) is kept.
TEST_F(frmValuationTest, AnAmountBoxMerelyClickedWritesNothingBack)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    CValuation stored;
    stored.BeginEdit();
    stored.SetPennetID(static_cast<qint32>(itemId));
    stored.SetValuationDate(QStringLiteral("20260101"));
    // Raw 12346 is 1.2346. The box shows it as 1.23, so reading the box back would store 12300 and
    // lose the last two decimals.
    stored.SetAmount(platform::Currency::FromRaw(12346));
    stored.ApplyEdit();
    // ApplyEdit has stored the row by now, so the ID is there for Edit() to load.
    const qint64 id = stored.ID();
    auto dialog = Edit(id);
    dialog->show();
    // Mouse clicks and focus changes need a window that is really on screen, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* amount = Child<QLineEdit>(*dialog, "txtAmount");
    EXPECT_EQ(amount->text(), Money(1.23));
    QPushButton* save = Child<QPushButton>(*dialog, "cmdApply");
    EXPECT_FALSE(save->isEnabled());
    // Left by Tab, the box offers Save, and writes nothing back.
    testsupport::Click(amount);
    testsupport::Key(Qt::Key_Tab);
    // Makes sure the focus did leave the box. Otherwise the unchanged amount below would prove
    // nothing.
    ASSERT_NE(QApplication::focusWidget(), amount);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(dialog->Valuation()->Amount().Raw(), 12346);
    // The same once more, this time leaving by a mouse click into the notes, which then have the
    // focus for the typing below.
    testsupport::Click(amount);
    testsupport::Click(Child<QPlainTextEdit>(*dialog, "txtNotes"));
    EXPECT_EQ(dialog->Valuation()->Amount().Raw(), 12346);
    testsupport::Type(QStringLiteral("Seen at auction"));
    testsupport::Click(Child<QPushButton>(*dialog, "cmdApply"));
    ASSERT_TRUE(dialog->Changed());
    // The save was caused by the notes alone, so the amount must still be 12346 and not the
    // rounded 12300.
    EXPECT_EQ(platform::ToCurrency(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("Amount"), id)).Raw(),
              12346);
    EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationNotes"), id).toString(),
              QStringLiteral("Seen at auction"));
}

TEST_F(frmValuationTest, TheDateBoxTakesOnlyDateCharacters)
{
    auto dialog = New();
    dialog->show();
    // Removes the starting date, so the text checked below comes from the keys alone.
    Child<QLineEdit>(*dialog, "dtValuationDate")->clear();
    testsupport::Focus(Child<QLineEdit>(*dialog, "dtValuationDate"));
    testsupport::Type(QStringLiteral("1a2/b3"));
    // The letters a and b are dropped key by key while the digits and the slash pass, so "1a2/b3"
    // leaves "12/3".
    EXPECT_EQ(Child<QLineEdit>(*dialog, "dtValuationDate")->text(), QStringLiteral("12/3"));
    // A partly typed date leaves the stored one.
    EXPECT_EQ(dialog->Valuation()->ValuationDate(), QStringLiteral("20260310"));
}

// The date box shows its date in a form its key filter lets through, so the
// collector can type a date as the box shows one, in every locale: the C
// locale's short form names the month ("17 Dec 2026") and is shown as ISO.
TEST_F(frmValuationTest, ADateIsTypedInTheFormTheBoxShowsIt)
{
    // The days 17 and 18 cannot be months, so a reader that swaps day and month would fail here
    // and not pass by chance.
    const struct {
        const char* locale;
        const char* shown;
        const char* typed;
    } cases[] = {
        {"C", "2025-03-17", "2025-03-18"},
        {"en_US", "3/17/2025", "3/18/2025"},
        {"de_DE", "17.03.2025", "18.03.2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Db().Execute(QStringLiteral("DELETE FROM ValuationHistory"));
        auto dialog = Edit(Valuation(QStringLiteral("20250317"), 10));
        dialog->show();
        auto* box = Child<QLineEdit>(*dialog, "dtValuationDate");
        EXPECT_EQ(box->text(), QLatin1String(c.shown));
        testsupport::Focus(box);
        // End, then Home with Shift, selects the whole text, so the typed date replaces the shown
        // one.
        testsupport::Key(Qt::Key_End);
        testsupport::Key(Qt::Key_Home, Qt::ShiftModifier);
        testsupport::Type(QLatin1String(c.typed));
        testsupport::Key(Qt::Key_Tab);
        // Leaving the box must not rewrite the date: the form it shows and the form it accepts are
        // the same.
        EXPECT_EQ(box->text(), QLatin1String(c.typed));
        testsupport::Click(Child<QPushButton>(*dialog, "cmdApply"));
        ASSERT_TRUE(dialog->Changed());
        // Whatever form the box uses, the row holds the date as year, month and day without
        // separators. Blanks around the stored text are ignored.
        EXPECT_EQ(Stored(QStringLiteral("ValuationHistory"), QStringLiteral("ValuationDate"), dialog->Valuation()->ID())
                      .toString()
                      .trimmed(),
                  QStringLiteral("20250318"));
    }
}

}  // namespace
