// Edits in the item form reach the bound item; Apply checks and stores it.
#include "ItemFormFixture.h"

#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QLocale>
#include <gtest/gtest.h>

using namespace platform::html;
using testsupport::ItemFormFixture;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Follows an edit from an element of the detail page to the bound item and on to its row in Items.
// User actions on the page change the item in current, raise the changed count and switch Apply
// on; Apply then checks the values and either stores them or prompts and leaves the row alone.
// SetUp binds one item, INV-1, so a test starts from a clean count, and Stored reads the row where
// current would show only memory. Opening a collection loads a new document, so elements fetched
// earlier must be looked up again.
class uscItemFormEditTest : public ItemFormFixture {
protected:
    void SetUp() override
    {
        ItemFormFixture::SetUp();
        // Made before the page is shown, so that the drop-down offers it; it becomes entry 1,
        // behind the entry that stores 0.
        category = Lookup(QStringLiteral("Category"), QStringLiteral("Steam"));
        itemId = NewItem([](CItem& i) { i.SetInventoryNumber(QStringLiteral("INV-1")); });
        OpenCollection();
        ShowItem(itemId);
        // Cleared last, so that nothing counted during loading is taken for an edit.
        changed = 0;
    }
    QString Stored(const QString& column)
    {
        // The column name is spliced in because SQL cannot bind an identifier; only the ID is a
        // parameter. A NULL column reads as an empty string.
        return Db().Scalar(QStringLiteral("SELECT [%1] FROM Items WHERE ID = ?").arg(column), {itemId}).toString();
    }
    QString FormColour() { return modGeneral::FormColour(); }

    qint64 category = 0;
    qint32 itemId = 0;
};

TEST_F(uscItemFormEditTest, TypedTextReachesTheItemAndOffersApply)
{
    // Pairs a box with the getter that must return its text, so a box wired to the wrong field
    // shows up by its id.
    struct Case {
        const char* id;
        std::function<QString(const CItem&)> read;
    };
    const Case cases[] = {
        {"f_title", [](const CItem& i) { return i.Title(); }},
        {"f_notes", [](const CItem& i) { return i.GeneralNotes(); }},
        {"f_history", [](const CItem& i) { return i.HistoryNotes(); }},
        {"f_alarmcode", [](const CItem& i) { return i.AlarmCode(); }},
        {"f_dimensionsdetails", [](const CItem& i) { return i.DimensionsDetails(); }},
        {"f_pennetsaledetails", [](const CItem& i) { return i.SaleDetails(); }},
    };
    for (const Case& c : cases) {
        // Angle brackets and the ampersand must arrive as typed, neither escaped nor taken for
        // markup.
        user::Retype(El(QString::fromLatin1(c.id)), QStringLiteral("New <text> & more"));
        EXPECT_EQ(c.read(*current), QStringLiteral("New <text> & more")) << c.id;
    }
    // Asks for at least one change, leaving open how many times six boxes report.
    EXPECT_GE(changed, 1);
    EXPECT_TRUE(form->ApplyEnabled());
    EXPECT_TRUE(Detail()->GetElementById(QStringLiteral("mainapply0")));
    EXPECT_TRUE(Detail()->GetElementById(QStringLiteral("mainapply2")));
    // The numbering of the Apply links ends at 2.
    EXPECT_FALSE(Detail()->GetElementById(QStringLiteral("mainapply3")));
    // A title change in an inventory marks the scroller for refreshing.
    EXPECT_TRUE(form->TitleOrGenreChanged());
}

TEST_F(uscItemFormEditTest, PastedAndInputMethodTextIsWrittenOnInputAndOnBlur)
{
    user::Paste(El(QStringLiteral("f_history")), QStringLiteral("pasted"));
    // Pasting fires no key event, so the item knows nothing of the text until the box is left.
    EXPECT_EQ(current->HistoryNotes(), QString());
    user::Blur(Detail());
    EXPECT_EQ(current->HistoryNotes(), QStringLiteral("pasted"));
    // The write on blur counts as one edit, not one per character.
    EXPECT_EQ(changed, 1);

    // What the view reports for text that arrived without a key.
    ViewEvent input;
    input.frame = QStringLiteral("1.1");
    // Taken from the frame as it stands, so that the event belongs to the document now loaded
    // there.
    input.generation = form->ItemWB().FrameAt(QStringLiteral("1.1"))->Generation();
    input.type = QStringLiteral("input");
    // The view names its target by position in the document as well as by id, and the two must
    // agree.
    input.target = Detail()->IndexOf(El(QStringLiteral("f_notes")).get());
    input.targetId = QStringLiteral("f_notes");
    input.value = QStringLiteral("composed");
    // The box that receives the text also has the focus.
    input.active = input.target;
    ASSERT_TRUE(form->ItemWB().ApplyViewEvent(input));
    // Here the input event alone is enough; no blur follows, unlike the paste above.
    EXPECT_EQ(current->GeneralNotes(), QStringLiteral("composed"));
}

TEST_F(uscItemFormEditTest, DimensionAndDateBoxesStoreOnlyWhatTheyRead)
{
    const ElementPtr height = El(QStringLiteral("f_dimensionsheight"));
    // Emptied first, so that the keys typed next make up the whole value.
    user::Retype(height, QString());
    user::Type(height, QStringLiteral("12"));
    EXPECT_EQ(current->DimensionsHeight(), 12.0);
    // "12a" is no number, so the key is taken back: the box returns to "12" and the item keeps 12.
    user::Type(height, QStringLiteral("a"));
    EXPECT_EQ(height->Value(), QStringLiteral("12"));
    EXPECT_EQ(current->DimensionsHeight(), 12.0);
    // A blank box is not refused like a letter; it stores 0.
    user::Retype(height, QStringLiteral(" "));
    EXPECT_EQ(current->DimensionsHeight(), 0.0);

    const ElementPtr date = El(QStringLiteral("f_originaldate"));
    user::Retype(date, platform::FormatShortDate(QDate(1961, 3, 9)));
    // Whatever the short form looks like, the item holds year, month and day: 9 March 1961 becomes
    // 19610309.
    EXPECT_EQ(current->OriginalDate(), QStringLiteral("19610309"));
    // Unreadable text leaves the last good date in the item, whereas the empty box below clears
    // it.
    user::Retype(date, QStringLiteral("not a date"));
    EXPECT_EQ(current->OriginalDate(), QStringLiteral("19610309"));
    user::Retype(date, QString());
    EXPECT_EQ(current->OriginalDate(), QString());
}

TEST_F(uscItemFormEditTest, TooLongACodeIsRefusedWhereItIsTyped)
{
    const ElementPtr number = El(QStringLiteral("f_inventorynumber"));
    // Fifty characters is the longest code accepted; the next key makes fifty-one.
    user::Retype(number, QString(50, QLatin1Char('9')));
    EXPECT_EQ(current->InventoryNumber(), QString(50, QLatin1Char('9')));
    // Apply and the count were set by the retyping; both are reset so that the refused key can be
    // seen to raise neither.
    form->EnableApply(false);
    changed = 0;
    user::Type(number, QStringLiteral("9"));
    EXPECT_EQ(number->Value(), QString(50, QLatin1Char('9')));
    EXPECT_EQ(current->InventoryNumber(), QString(50, QLatin1Char('9')));
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(form->ApplyEnabled());
}

TEST_F(uscItemFormEditTest, CheckBoxesAndStatusButtonsStoreTheirCheckedState)
{
    const ElementPtr approx = El(QStringLiteral("f_originaldateannual"));
    user::Click(approx);
    EXPECT_TRUE(current->OriginalDateAnnual());
    // A key released on the box (a Tab onto it) changes nothing.
    user::KeyUp(approx);
    EXPECT_TRUE(current->OriginalDateAnnual());
    user::Click(approx);
    EXPECT_FALSE(current->OriginalDateAnnual());

    // The ids run against the stored state: clicking f_statuslive archives the item and clicking
    // f_statusarchive brings it back.
    user::Click(El(QStringLiteral("f_statuslive")));
    EXPECT_TRUE(current->Archived());
    user::KeyUp(El(QStringLiteral("f_statuslive")));
    EXPECT_TRUE(current->Archived());
    user::Click(El(QStringLiteral("f_statusarchive")));
    // Two clicks on the check box and two on the status buttons make the four.
    EXPECT_FALSE(current->Archived());
    // Every click is a change; key releases change nothing here.
    EXPECT_EQ(changed, 4);
}

TEST_F(uscItemFormEditTest, DropDownChoicesStoreTheirIdsAndUnits)
{
    const ElementPtr list = El(QStringLiteral("f_ownership"));
    user::Choose(list, 1);
    EXPECT_EQ(current->Category(), category);
    EXPECT_EQ(changed, 1);
    // The item scroller shows the Category field of this collection's settings.
    Db().Execute(QStringLiteral("INSERT INTO HTMLFields (FieldName, CollectionID, OrderBy) VALUES ('Category', ?, 1)"),
                 {collection});
    // Showing the item again clears the refresh mark and lets the form work with the field row
    // just inserted.
    ShowItem(itemId);
    EXPECT_FALSE(form->TitleOrGenreChanged());
    // The same choice as before, but now the scroller shows the category, so it has to be
    // refreshed.
    user::Choose(El(QStringLiteral("f_ownership")), 1);
    EXPECT_TRUE(form->TitleOrGenreChanged());
    // The first entry stands for no category and stores 0.
    user::Choose(El(QStringLiteral("f_ownership")), 0);
    EXPECT_EQ(current->Category(), 0);

    // A unit stores its letter; choosing the unit already stored is no change.
    ShowItem(itemId);
    changed = 0;
    const ElementPtr units = El(QStringLiteral("f_dimensionsunits"));
    // The third entry is the one that stores "I"; the list position itself is not what is kept.
    user::Choose(units, 2);
    EXPECT_EQ(current->DimensionsUnits(), QStringLiteral("I"));
    EXPECT_EQ(changed, 1);
    // Only Apply is switched off; the count stays at 1, so a repeat of the same choice would show
    // as 2.
    form->EnableApply(false);
    user::Choose(units, 2);
    EXPECT_EQ(changed, 1);
    // A field the scroller does not show leaves the refresh mark alone.
    EXPECT_FALSE(form->TitleOrGenreChanged());
}

TEST_F(uscItemFormEditTest, ATitleInASpottingGroupDoesNotRefreshTheScrollerButItsDateDoes)
{
    // Set before the collection opens, because the type decides which detail page is loaded.
    Session::Current().CurrentCollectionType = 2;
    OpenCollection();
    ShowItem(itemId);
    // In a spotting group the date takes the part the title has in an inventory, so a title edit
    // must leave the mark off.
    user::Retype(El(QStringLiteral("f_title")), QStringLiteral("Occasion"));
    EXPECT_FALSE(form->TitleOrGenreChanged());
    user::Retype(El(QStringLiteral("f_originaldate")), platform::FormatShortDate(QDate(2025, 5, 1)));
    EXPECT_TRUE(form->TitleOrGenreChanged());
}

// Measurements typed key by key as the collector writes them: under de_DE the
// decimal comma, "." as a decimal point and thousands separators; a key that
// makes no number is taken back, written in the locale's form.
TEST_F(uscItemFormEditTest, DimensionsAreTypedInTheCollectorsNumberFormat)
{
    // The text shown and the value stored are kept apart because a key taken back can rewrite the
    // box.
    struct Case {
        const char* locale;
        const char* typed;
        const char* shown;
        double stored;
    };
    // Under de_DE "12.5" stays as typed, but the x in "12.5x" makes the box be written anew from
    // 12.5, giving "12,5". In "1.234,5" the point separates thousands instead, giving 1234.5.
    // Under en_US the comma of "5,5" is dropped as it is typed, and the next 5 makes "55".
    const Case cases[] = {
        {"de_DE", "12,5", "12,5", 12.5},
        {"de_DE", "12.5", "12.5", 12.5},
        {"de_DE", "1.234,5", "1.234,5", 1234.5},
        {"de_DE", "12,5x", "12,5", 12.5},
        {"de_DE", "12.5x", "12,5", 12.5},
        {"de_DE", "5,5", "5,5", 5.5},
        {"en_GB", "12.5", "12.5", 12.5},
        // A comma out of a thousands group is no number: taken back as a letter is.
        {"en_GB", "12,5", "125", 125},
        {"en_US", "5,5", "55", 55},
        {"C", "5,5", "55", 55},
        {"C", "5.5", "5.5", 5.5},
    };
    // A default-built QLocale is a copy of the current default, which is shared by the whole
    // process and must be put back for later tests.
    const QLocale previous;
    const ElementPtr height = El(QStringLiteral("f_dimensionsheight"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.typed + "'");
        // Changed while the page is already up, so the locale has to be consulted as keys arrive
        // and not when the form is built.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        user::Retype(height, QString());
        user::Type(height, QString::fromLatin1(c.typed));
        EXPECT_EQ(height->Value(), QString::fromLatin1(c.shown));
        // Checked beside the shown text, as a box can look right while the item still holds the
        // value of an earlier key.
        EXPECT_DOUBLE_EQ(current->DimensionsHeight(), c.stored);
    }
    // Apply takes the locale's form as a number and stores it.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    user::Retype(height, QStringLiteral("7,25"));
    form->Apply();
    // Restored before the final checks. Those in the loop are EXPECTs, which carry on after a
    // failure, so this line is still reached.
    QLocale::setDefault(previous);
    // Just the one Apply stored; typing in the loop never saved.
    EXPECT_EQ(saved, 1);
    EXPECT_DOUBLE_EQ(
        Db().Scalar(QStringLiteral("SELECT DimensionsHeight FROM Items WHERE ID = ?"), {itemId}).toDouble(), 7.25);
}

TEST_F(uscItemFormEditTest, ApplyRefusesBadValuesInThePage)
{
    // A caption of its own shows that the message names the field as the user has labelled it.
    Db().Execute(QStringLiteral(
                     "UPDATE Captions SET Caption = 'Tall' WHERE FieldName = 'DimensionsHeight' AND CollectionID = ?"),
                 {collection});
    // Opened again so that the page and the messages use the new caption.
    OpenCollection();
    ShowItem(itemId);
    // A good edit made beside the bad ones: a refusal must hold back the whole item, not only the
    // bad field.
    user::Retype(El(QStringLiteral("f_title")), QStringLiteral("Unsaved"));
    // Pasted, because a typed letter would be taken back at once and never reach Apply.
    user::Paste(El(QStringLiteral("f_dimensionsheight")), QStringLiteral("tall"));
    {
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Input Error"),
                               QStringLiteral("The Tall must be a numeric value. Save has been cancelled."),
                               FormColour());
        form->Apply();
    }
    // Puts the height right without a user event, so that the next Apply gets past it and stops at
    // the date.
    El(QStringLiteral("f_dimensionsheight"))->SetValue(QStringLiteral("3"));
    user::Paste(El(QStringLiteral("f_originaldate")), QStringLiteral("31 Smarch"));
    {
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Input Error"),
                               QStringLiteral("The ") + Caption(QStringLiteral("OriginalDate")) +
                                   QStringLiteral(" is not a valid date. Save has been cancelled."),
                               FormColour());
        form->Apply();
    }
    EXPECT_EQ(saved, 0);
    // Read from the row: the new title is still waiting in the form after two refusals.
    EXPECT_EQ(Stored(QStringLiteral("Title")), QStringLiteral("Flying Scotsman"));
    EXPECT_TRUE(form->ApplyEnabled());
}

// A date the program cannot read, typed over the date of each detail page
// (an inventory's, a spotting group's): an edit like any other. Apply is
// offered and the item counts as edited, so that moving away asks the save
// question, though the item keeps its date; Apply then refuses the text by
// name and stores nothing.
TEST_F(uscItemFormEditTest, ADateThatIsNoDateIsAnEditThatApplyRefuses)
{
    // Has a date to begin with, so that losing it can be told from never having had one.
    const qint32 dated = NewItem([](CItem& i) { i.SetOriginalDate(QStringLiteral("19380703")); });
    struct Case {
        int type;
        const char* page;
        const char* typed;
    };
    const Case cases[] = {
        {4, "/maindetail.htm", "1999"},       {4, "/maindetail.htm", "abc"},
        {4, "/maindetail.htm", "31/02/1999"}, {2, "/spotsmaindetail.htm", "1999"},
        {2, "/spotsmaindetail.htm", "abc"},   {2, "/spotsmaindetail.htm", "31/02/1999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.typed + "'");
        // Must come before OpenCollection: type 4 loads the inventory's page and type 2 the
        // spotting group's.
        Session::Current().CurrentCollectionType = c.type;
        OpenCollection();
        ShowItem(dated);
        // Stops the test if the wrong page came up, since both have a box with this id.
        ASSERT_TRUE(form->ItemWB().FrameAt(QStringLiteral("1.1"))->Url().path().endsWith(QLatin1String(c.page)));
        changed = 0;
        user::Retype(El(QStringLiteral("f_originaldate")), QLatin1String(c.typed));
        EXPECT_EQ(changed, 1);
        EXPECT_TRUE(form->ApplyEnabled());
        // The item counts as edited although its date field has not moved, so the dirty state
        // cannot be worked out by comparing fields.
        EXPECT_TRUE(current->IsDirty());
        EXPECT_EQ(current->OriginalDate(), QStringLiteral("19380703"));
        {
            // A fresh prompter for each case, queued after the typing, as the typing itself must
            // ask nothing.
            ScriptedPrompter prompts;
            prompts.ExpectColoured(QStringLiteral("Input Error"),
                                   QStringLiteral("The ") + Caption(QStringLiteral("OriginalDate")) +
                                       QStringLiteral(" is not a valid date. Save has been cancelled."),
                                   FormColour());
            form->Apply();
        }
        EXPECT_EQ(saved, 0);
        EXPECT_TRUE(form->ApplyEnabled());
        // Queried directly because Stored looks at itemId, which is another item.
        EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT OriginalDate FROM Items WHERE ID = ?"), {dated}).toString(),
                  QStringLiteral("19380703"));
    }
}

TEST_F(uscItemFormEditTest, ADuplicateInventoryNumberAsksBeforeSaving)
{
    NewItem([](CItem& i) { i.SetInventoryNumber(QStringLiteral("INV-2")); });
    // Differs from INV-2 only in case and still counts as a duplicate.
    user::Retype(El(QStringLiteral("f_inventorynumber")), QStringLiteral("inv-2"));
    const QString question = QStringLiteral("The ") + Caption(QStringLiteral("InventoryNumber")) +
                             QStringLiteral(" is not unique. Continue to save this item?");
    {
        ScriptedPrompter prompts;
        // Answers No, and also checks that exactly these two buttons are offered.
        prompts.ExpectColoured(QStringLiteral("Warning"), question, FormColour(), QStringLiteral("No"))
            .WithButtons({"Yes", "No"});
        form->Apply();
    }
    EXPECT_EQ(Stored(QStringLiteral("InventoryNumber")), QStringLiteral("INV-1"));
    {
        ScriptedPrompter prompts;
        // The first answer left the edit in the form, so Apply asks the same question again.
        prompts.ExpectColoured(QStringLiteral("Warning"), question, FormColour(), QStringLiteral("Yes"));
        form->Apply();
    }
    // Once confirmed, the number is stored as typed, without taking over the other item's
    // capitals.
    EXPECT_EQ(Stored(QStringLiteral("InventoryNumber")), QStringLiteral("inv-2"));
}

TEST_F(uscItemFormEditTest, AnApplyLinkStoresTheItemAndKeepsItInEdit)
{
    bool archiveIcon = false;
    // The value arrives by reference and is copied out here, as it need not outlive the signal.
    QObject::connect(form.get(), &uscItemForm::ShowArchiveIcon, [&](bool& show) { archiveIcon = show; });
    bool refreshSeen = false;
    // Read inside the handler because the mark is cleared by the time the click returns; listeners
    // of Saved are the ones who still see it.
    QObject::connect(form.get(), &uscItemForm::Saved, [&] { refreshSeen = form->TitleOrGenreChanged(); });
    user::Click(El(QStringLiteral("f_statuslive")));
    user::Type(El(QStringLiteral("f_title")), QStringLiteral(" II"));
    // Kept to show that a link used as a command does not navigate the frame.
    const QUrl before = form->ItemWB().FrameAt(QStringLiteral("1.1"))->Url();
    user::Click(El(QStringLiteral("mainapply1")));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(archiveIcon);
    EXPECT_TRUE(refreshSeen);
    EXPECT_FALSE(form->TitleOrGenreChanged());
    EXPECT_EQ(Stored(QStringLiteral("Title")), QStringLiteral("Flying Scotsman II"));
    EXPECT_TRUE(platform::ToBool(Db().Scalar(QStringLiteral("SELECT Archived FROM Items WHERE ID = ?"), {itemId})));
    // The link went nowhere, its bars are gone, and the item is in edit again.
    EXPECT_EQ(form->ItemWB().FrameAt(QStringLiteral("1.1"))->Url(), before);
    EXPECT_FALSE(form->ApplyEnabled());
    EXPECT_FALSE(Detail()->GetElementById(QStringLiteral("mainapply0")));
    EXPECT_FALSE(current->IsDirty());
    // Types on after the save: "Flying Scotsman II" plus one key gives "III", which proves the
    // page is still tied to the item.
    user::Type(El(QStringLiteral("f_title")), QStringLiteral("I"));
    EXPECT_EQ(current->Title(), QStringLiteral("Flying Scotsman III"));
    EXPECT_TRUE(form->ApplyEnabled());
}

TEST_F(uscItemFormEditTest, AFailedSaveFromAnApplyLinkIsReportedAndApplyStaysOn)
{
    user::Type(El(QStringLiteral("f_title")), QStringLiteral("!"));
    // Removes the row behind the form's back, so that the save has nothing to update and fails.
    Db().Execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {itemId});
    ScriptedModalRunner windows;
    // Hiding the dialog is what ends its modal call and lets the click return.
    windows.Expect(QStringLiteral("frmError"), [](QDialog& dialog) { dialog.hide(); });
    user::Click(El(QStringLiteral("mainapply0")));
    EXPECT_EQ(windows.Shown(), 1);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(form->ApplyEnabled());
    EXPECT_TRUE(Detail()->GetElementById(QStringLiteral("mainapply0")));
    // The typed text survives the failure and can be tried again or copied.
    EXPECT_EQ(current->Title(), QStringLiteral("Flying Scotsman!"));
}

TEST_F(uscItemFormEditTest, PageEventsAreDroppedWhileTheShellLoads)
{
    // The two marks are tried one at a time, since either alone must be enough to drop an event.
    // Both live in the shared session and are cleared again before the checks.
    Session::Current().LoadingMark = true;
    user::Retype(El(QStringLiteral("f_title")), QStringLiteral("Ignored"));
    Session::Current().LoadingMark = false;
    Session::Current().NoItemsMark = true;
    user::Click(El(QStringLiteral("f_statuslive")));
    Session::Current().NoItemsMark = false;
    EXPECT_EQ(current->Title(), QStringLiteral("Flying Scotsman"));
    EXPECT_FALSE(current->Archived());
    EXPECT_EQ(changed, 0);
}

}  // namespace

// Escape, Tab, arrows and Shift reach the page as key-ups and moving on as a
// blur; with no value changed the item stays unedited, so that neither Apply
// nor the save question comes up (a title of the full 50 characters included).
TEST_F(uscItemFormEditTest, KeysAndBlursThatChangeNoValueLeaveApplyOffAndTheItemUnedited)
{
    // Fills most of the boxes and leaves the history, the width and the two detail texts empty, so
    // that filled and empty boxes are both passed through.
    const qint32 full = NewItem([this](CItem& i) {
        i.SetTitle(QString(50, QLatin1Char('W')));
        i.SetInventoryNumber(QStringLiteral("INV-2"));
        i.SetAlarmCode(QStringLiteral("REF 7"));
        i.SetGeneralNotes(QStringLiteral("Boxed"));
        i.SetOriginalDate(QStringLiteral("19610315"));
        // A fraction with a unit, since writing a number back in another form could look like an
        // edit.
        i.SetDimensionsHeight(12.5);
        i.SetDimensionsUnits(QStringLiteral("C"));
        i.SetCategory(static_cast<qint32>(category));
    });
    ShowItem(full);
    changed = 0;
    for (const char* id : {"f_title", "f_inventorynumber", "f_alarmcode", "f_notes", "f_history", "f_originaldate",
                           "f_dimensionsheight", "f_dimensionswidth", "f_dimensionsdetails", "f_pennetsaledetails"}) {
        user::KeyUp(El(QString::fromLatin1(id)));
        user::Blur(Detail());
        // The count is not reset within the loop, so once it moves the later ids fail too; the
        // first id reported is the one to look at.
        EXPECT_EQ(changed, 0) << id;
        EXPECT_FALSE(current->IsDirty()) << id;
    }
    EXPECT_FALSE(form->ApplyEnabled());

    // A real edit still counts.
    user::Retype(El(QStringLiteral("f_notes")), QStringLiteral("Boxed, with papers"));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(current->IsDirty());
}

namespace {

// The section bars are built once for a detail page and way of showing
// them: another item keeps them; Apply switched on, a new bar colour or a new
// detail page builds them again.
TEST_F(uscItemFormEditTest, SectionBarsAreBuiltOncePerPageAndLook)
{
    // Looks the bar up anew on each call and compares nodes rather than HTML, which tells a
    // rebuilt bar from one left in place even when both read alike.
    auto bar = [&] { return El(QStringLiteral("section_summary"))->Children().front(); };
    const NodePtr first = bar();
    ShowItem(NewItem());
    EXPECT_EQ(bar(), first) << "another item";

    // The edit switches Apply on, and the bars must be rebuilt to carry the Apply links.
    user::Retype(El(QStringLiteral("f_title")), QStringLiteral("Mallard"));
    ASSERT_TRUE(form->ApplyEnabled());
    EXPECT_NE(bar(), first);
    EXPECT_TRUE(Detail()->GetElementById(QStringLiteral("mainapply0")));

    // Another showing switches Apply off, so the links have to go again.
    ShowItem(itemId);
    EXPECT_FALSE(Detail()->GetElementById(QStringLiteral("mainapply0")));
    // Changing the colour alone is not relied on to redraw the page; UpdateColors follows to bring
    // it into the bars.
    modGeneral::SystemColor(true, 4, QStringLiteral("123456"));
    form->UpdateColors();
    EXPECT_TRUE(El(QStringLiteral("section_summary"))->InnerHtml().contains(QStringLiteral("123456")))
        << El(QStringLiteral("section_summary"))->InnerHtml().toStdString();

    const DocumentPtr before = Detail();
    OpenCollection();
    ShowItem(itemId);
    // The loop below means something only if a new document has been loaded, whose bars cannot be
    // the recoloured old ones.
    ASSERT_NE(Detail(), before);
    for (const char* name : {"summary", "general", "details", "images"})
        EXPECT_TRUE(
            El(QStringLiteral("section_") + QLatin1String(name))->InnerHtml().contains(QStringLiteral("123456")))
            << name;
}

}  // namespace
