/*
 * Drives the getting-started window, both built directly and run through
 * modGeneral::DisplayGettingStarted. A step button writes a word into
 * Session::Current().GettingStartedAnswer and hides the window; the loop acts on that word and
 * shows the window again until it is closed, an item is to be added or something fails.
 * ScriptedModalRunner plays the user, using up one scripted step for each modal window in the
 * order given. The session and the modWindows openers are shared state, so the tests set the
 * collection before building a window and put replaced openers back at the end.
 */
#include "ShellFixture.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "shell/frmGettingStarted.h"
#include "shell/frmMain.h"
#include "shell/modGettingStarted.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

class frmGettingStartedTest : public testsupport::ShellFixture {
protected:
    // Writes the row straight to the database without opening the collection. The value returned
    // by Update() serves as the collection's ID, both for its captions and for
    // Session::Current().CurrentCollectionID.
    qint64 AddCollection(const QString& name)
    {
        auto row = Db().NewRow(QStringLiteral("Collections"));
        row.Set(QStringLiteral("CollectionName"), name);
        row.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
        row.Set(QStringLiteral("CollectionType"), 4);
        return row.Update();
    }
    // The values are bound to the placeholders in the order of the column list. Rows must be in
    // place before the window is built, because the tests read its button texts right after
    // construction.
    void AddCaption(qint64 collection, const QString& field, const QString& caption)
    {
        Db().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                     {field, caption, collection});
    }
    // Steps through one showing of the window with a click on `button`.
    static ScriptedModalRunner::Step Click(const char* button)
    {
        // The pointer itself is captured, not the characters, so `button` has to outlive the
        // script; the string literals passed here do. Nothing is clicked until the runner reaches
        // this step with the dialog open.
        return [button](QDialog& dialog) { Child<QPushButton>(dialog, button)->click(); };
    }
};

TEST_F(frmGettingStartedTest, LookupButtonsCarryTheCollectionsCaptions)
{
    const qint64 own = AddCollection(QStringLiteral("Gauge O"));
    AddCaption(own, QStringLiteral("Category"), QStringLiteral("Gauges"));
    AddCaption(own, QStringLiteral("SubCategory"), QStringLiteral("Scale"));
    AddCaption(own, QStringLiteral("Medium"), QStringLiteral("Livery"));
    AddCaption(own, QStringLiteral("Location"), QStringLiteral("Shelf"));
    AddCaption(own, QStringLiteral("Artist"), QStringLiteral("Maker"));
    AddCaption(own, QStringLiteral("Title"), QStringLiteral("Name"));
    // Field names are matched exactly: this row is passed over.
    AddCaption(own, QStringLiteral("medium"), QStringLiteral("Paint"));
    // A collection without caption rows makes the buttons fall back to the built-in texts in the
    // second case.
    const qint64 bare = AddCollection(QStringLiteral("No captions"));

    struct Expected {
        const char* button;
        const char* caption;
        const char* toolTip;
    };
    // Captions are stored capitalised but expected in lower case inside the sentence: "Gauges" for
    // Category gives "Configure gauges...". The "Livery" row, not the later "Paint" one, must
    // decide the medium button.
    const struct {
        qint64 collection;
        std::vector<Expected> buttons;
    } cases[] = {
        {own,
         {{"cmdCategoroies", "Configure gauges...", "Define gauges for your collection"},
          {"cmdSubCategories", "Configure scale...", "Define scale for your collection"},
          {"cmdMedium", "Configure livery...", "Define livery for your collection"},
          {"cmdLocation", "Configure shelf...", "Define shelf for your collection"},
          {"cmdArtist", "Configure maker (library)...", "Define maker (library) for your collection"},
          {"cmdCaptions", "Set collection captions...", "Change the input field captions to match your collection"}}},
        {bare,
         {{"cmdCategoroies", "Configure categories...", "Define catogories for you collection"},
          {"cmdSubCategories", "Configure sub-categories...", "Define sub category headings for your collection"},
          {"cmdMedium", "Configure medium...", "Define the different medium types for your collection"},
          {"cmdLocation", "Configure location...", "Define the item locations for your collection"},
          {"cmdArtist", "Configure artist library...",
           "Define details about the artists for the items in your collection"}}},
    };
    for (const auto& c : cases) {
        // Has to come before the constructor: the window is never shown here, so its texts must
        // already be right once it is built.
        Session::Current().CurrentCollectionID = c.collection;
        frmGettingStarted window;
        for (const Expected& e : c.buttons) {
            // The collection's ID is added to a failure message because both cases check the same
            // button names.
            EXPECT_EQ(Child<QPushButton>(window, e.button)->text(), QString::fromUtf8(e.caption)) << c.collection;
            EXPECT_EQ(Child<QPushButton>(window, e.button)->toolTip(), QString::fromUtf8(e.toolTip)) << c.collection;
        }
    }
}

TEST_F(frmGettingStartedTest, EachStepLeavesItsWordAndClosesTheWindow)
{
    // Built once outside the loops and never shown; it serves for the size here and for the move
    // at the end.
    frmGettingStarted probe;
    EXPECT_EQ(probe.size(), QSize(609, 486));
    const struct {
        const char* button;
        const char* answer;
    } steps[] = {
        {"cmdAddItem", "AddItem"},        {"cmdCaptions", "Captions"},
        {"cmdCategoroies", "Categories"}, {"cmdSubCategories", "SubCategories"},
        {"cmdMedium", "Medium"},          {"cmdLocation", "Location"},
        {"cmdArtist", "Artist"},          {"cmdAddItem2", "AddItem"},
    };
    for (const auto& step : steps) {
        // Emptied before each step so that a word left by the step before cannot satisfy the
        // check.
        Session::Current().GettingStartedAnswer.clear();
        frmGettingStarted window;
        // Without this the later isVisible() check would hold even if the click did not hide the
        // window.
        window.show();
        Child<QPushButton>(window, step.button)->click();
        EXPECT_EQ(Session::Current().GettingStartedAnswer, QString::fromUtf8(step.answer));
        EXPECT_FALSE(window.isVisible()) << step.answer;
    }
    // Closing, by either close command, leaves the answer alone.
    for (const bool byTitleBar : {false, true}) {
        // A word that closing does not write itself: if either way of closing cleared or replaced
        // it, the comparison below would fail.
        Session::Current().GettingStartedAnswer = QStringLiteral("Medium");
        frmGettingStarted window;
        window.show();
        if (byTitleBar)
            emit Child<uscTitleBar>(window, "uscTitleBar1")->CloseClicked();
        else
            Child<QPushButton>(window, "cmdClose")->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(Session::Current().GettingStartedAnswer, QStringLiteral("Medium"));
    }
    // The signal's coordinates are 15 times the pixel position: 1500 / 15 = 100 and 3000 / 15 =
    // 200.
    emit Child<uscTitleBar>(probe, "uscTitleBar1")->MoveWindow(1500, 3000);
    EXPECT_EQ(probe.pos(), QPoint(100, 200));
}

// The program names itself Railkeep in every text it shows: the getting-started
// window's notes, captions and tips, and the main window's menus and tips.
TEST_F(frmGettingStartedTest, EveryShownTextNamesTheProgramRailkeep)
{
    frmMain main;
    frmGettingStarted window;
    QStringList shown;
    // The casts give both pointers one type, which the braced list needs for the loop variable to
    // be deduced.
    for (QWidget* top : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&main)}) {
        shown << top->windowTitle();
        // findChildren searches the whole tree below `top` but leaves out `top` itself, which is
        // why the window title is collected separately.
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            shown << w->toolTip() << w->statusTip() << w->whatsThis();
            if (const auto* label = qobject_cast<const QLabel*>(w))
                shown << label->text();
            if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                shown << button->text();
        }
        for (const QAction* a : top->findChildren<QAction*>())
            shown << a->text() << a->toolTip() << a->statusTip();
    }
    // Guards the loop below against passing on an empty or nearly empty list: the name has to turn
    // up at least three times in the collected texts.
    ASSERT_GT(shown.join(QString()).count(QStringLiteral("Railkeep")), 2);
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QStringLiteral("Kithaven"), Qt::CaseInsensitive)) << text.toStdString();
}

TEST_F(frmGettingStartedTest, NothingIsShownWhenNotAskedAndClosingEndsTheLoop)
{
    ScriptedModalRunner windows;  // any window would fail the test
    modGeneral::DisplayGettingStarted(false);
    EXPECT_EQ(windows.Shown(), 0);

    // One step for each of the two calls below. If closing brought the window back, the first call
    // would use up both steps and the second would meet a window that is not in the script.
    windows.Expect(QStringLiteral("frmGettingStarted"), Click("cmdClose"))
        .Expect(QStringLiteral("frmGettingStarted"),
                [](QDialog& dialog) { emit Child<uscTitleBar>(dialog, "uscTitleBar1")->CloseClicked(); });
    modGeneral::DisplayGettingStarted(true);
    modGeneral::DisplayGettingStarted(true);
    EXPECT_EQ(windows.Shown(), 2);
    EXPECT_TRUE(Session::Current().GettingStartedAnswer.isEmpty());
}

// Every step opens what it names and brings the window back, until an item is added.
TEST_F(frmGettingStartedTest, StepsOpenWhatTheyNameUntilAnItemIsAdded)
{
    frmMain main;
    Session::Current().CurrentCollectionID = AddCollection(QStringLiteral("Trains"));
    // With this mark set, the look-up and new-item steps would be refused with a warning, as the
    // test after this one shows.
    Session::Current().NoCollectionMark = false;
    QStringList opened;
    // The shell's real openers come back when the test ends.
    const auto captions = modWindows::Captions;
    const auto artistLibrary = modWindows::ArtistLibrary;
    const auto newItem = modWindows::NewItem;
    // The replacements write into locals of this test by reference, so they must not stay
    // installed after it returns.
    modWindows::Captions = [&] {
        opened << QStringLiteral("captions");
        return false;
    };
    modWindows::ArtistLibrary = [&] { opened << QStringLiteral("artists"); };
    modWindows::NewItem = [&] {
        opened << QStringLiteral("new item");
        return modWindows::NewItemResult{};
    };
    // The list editor of the look-up tables is the library's own window.
    const auto listEditor = [&](QDialog& dialog) {
        // Hiding a modal dialog ends its exec() loop, so the list editor returns control without
        // any of its buttons being pressed.
        opened << QStringLiteral("list editor");
        dialog.hide();
    };
    // Seven showings of the getting-started window and four of the list editor make the 11
    // expected below. The captions, artist library and new-item steps add no window of their own,
    // since their openers only take a note.
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmGettingStarted"), Click("cmdCaptions"))
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdCategoroies"))
        .Expect(QString(), listEditor)
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdSubCategories"))
        .Expect(QString(), listEditor)
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdMedium"))
        .Expect(QString(), listEditor)
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdLocation"))
        .Expect(QString(), listEditor)
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdArtist"))
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdAddItem2"));
    modGeneral::DisplayGettingStarted(true);
    EXPECT_EQ(windows.Shown(), 11);
    // The order matters as much as the content: each opener has to run between the click that
    // asked for it and the next showing of the window.
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("captions"), QStringLiteral("list editor"), QStringLiteral("list editor"),
                           QStringLiteral("list editor"), QStringLiteral("list editor"), QStringLiteral("artists"),
                           QStringLiteral("new item")}));
    EXPECT_TRUE(Session::Current().GettingStartedAnswer.isEmpty());
    modWindows::Captions = captions;
    modWindows::ArtistLibrary = artistLibrary;
    modWindows::NewItem = newItem;
}

TEST_F(frmGettingStartedTest, NoCollectionStepsThatNeedOneAreRefusedWithTheReason)
{
    frmMain main;
    // The refusals below depend on the fixture starting without an open collection, so the test
    // stops here if that is not so.
    ASSERT_TRUE(Session::Current().NoCollectionMark);
    const auto savedNewItem = modWindows::NewItem;
    int newItems = 0;
    modWindows::NewItem = [&] {
        ++newItems;
        return modWindows::NewItemResult{};
    };
    ScriptedPrompter prompts;
    // One warning for each refused step, first for the categories and then for the new item.
    prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Please open a collection first"))
        .ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Please open a collection first"));
    ScriptedModalRunner windows;
    // A refused look-up step still brings the window back, while choosing to add an item ends the
    // loop even when it is refused. That makes two showings.
    windows.Expect(QStringLiteral("frmGettingStarted"), Click("cmdCategoroies"))
        .Expect(QStringLiteral("frmGettingStarted"), Click("cmdAddItem2"));
    modGeneral::DisplayGettingStarted(true);
    EXPECT_EQ(windows.Shown(), 2);  // no list editor in between
    EXPECT_EQ(newItems, 0);
    modWindows::NewItem = savedNewItem;
}

TEST_F(frmGettingStartedTest, FailureIsReportedAndTheMainWindowStaysUsable)
{
    frmMain main;
    main.show();
    // A step that fails half-way, with the main window disabled.
    const auto savedCaptions = modWindows::Captions;
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit an opener that returns bool.
    modWindows::Captions = [&]() -> bool {
        // Disabled on purpose just before the throw, so that the isEnabled() check below proves
        // that the error path enables the window again.
        main.setEnabled(false);
        throw platform::ComError(5, QStringLiteral("frmCaptions"), QStringLiteral("Invalid procedure call"));
    };
    QString description;
    ScriptedModalRunner steps;
    // The error window is the last step: after a failure the loop ends and does not show the
    // getting-started window a second time.
    steps.Expect(QStringLiteral("frmGettingStarted"), Click("cmdCaptions"))
        .Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
            description = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))->toPlainText();
            dialog.hide();
        });
    modGeneral::DisplayGettingStarted(true);
    modWindows::Captions = savedCaptions;
    EXPECT_EQ(steps.Shown(), 2);
    EXPECT_EQ(description, QStringLiteral("Invalid procedure call"));
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(Session::Current().GettingStartedAnswer.isEmpty());

    // The window itself cannot load: the hourglass does not stay behind.
    Db().Execute(QStringLiteral("DROP TABLE Captions"));
    // Dropping the table comes last because the getting-started window cannot be loaded from then
    // on.
    QString procedure;
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
        procedure = dialog.findChild<QLineEdit*>(QStringLiteral("txtProcedure"))->text();
        dialog.hide();
    });
    // A leftover answer, which must be cleared even though the window never appears and no step
    // runs.
    Session::Current().GettingStartedAnswer = QStringLiteral("Captions");
    modGeneral::DisplayGettingStarted(true);
    // Only the error window was shown, so the failure came before the getting-started window could
    // open.
    EXPECT_EQ(windows.Shown(), 1);
    // Names the function that reports the failure, here the loop itself rather than one of the
    // steps.
    EXPECT_EQ(procedure, QStringLiteral("DisplayGettingStarted"));
    EXPECT_TRUE(main.isEnabled());
    EXPECT_NE(main.cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(Session::Current().GettingStartedAnswer.isEmpty());
}

}  // namespace
