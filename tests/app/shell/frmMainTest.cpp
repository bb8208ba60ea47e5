#include "ShellFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "diary/uscContacts.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/ScriptedPrompter.h"
#include "web/uscOpening.h"
#include "shell/frmError.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::RecordingLauncher;
using testsupport::ScriptedPrompter;

namespace {

class frmMainTest : public testsupport::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }
    void Click(int index) { main->cmdButton[static_cast<size_t>(index)]->click(); }
    int DownButton() const
    {
        for (int i = 0; i < 8; ++i)
            if (main->cmdButton[static_cast<size_t>(i)]->isChecked())
                return i;
        return -1;
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(frmMainTest, EachModeButtonShowsItsViewAndTitle)
{
    EXPECT_EQ(main->VisibleView(), main->picWelcome);
    EXPECT_EQ(main->uscMainTitleBar1->Caption(), QStringLiteral("Railkeep"));
    const struct {
        int index;
        QWidget* view;
        const char* title;
    } cases[] = {
        {frmMain::Inventory, main->uscCollections1, "Railkeep - Inventories"},
        {frmMain::Diary, main->uscDiary1, "Railkeep - Diary"},
        {frmMain::Contacts, main->uscContacts1, "Railkeep - Contacts"},
        {frmMain::WWW, main->uscOpening1, "Railkeep - WWW"},
        {frmMain::Spotting, main->uscCollections1, "Railkeep - Spotting"},
        {frmMain::Layouts, main->picDetails, "Railkeep - Layouts"},
    };
    for (const auto& c : cases) {
        Click(c.index);
        EXPECT_EQ(main->CurrentModeIndex(), c.index);
        EXPECT_EQ(main->VisibleView(), c.view) << c.title;
        EXPECT_EQ(main->uscMainTitleBar1->Caption().toStdString(), c.title);
        EXPECT_EQ(DownButton(), c.index);
    }
    // The welcome page never comes back, and Layouts always opens collection 14.
    EXPECT_FALSE(main->imgSplash->isVisibleTo(main.get()));
    EXPECT_EQ(modGlobals::CurrentCollectionID, 14);
}

TEST_F(frmMainTest, PressingTheCurrentButtonDoesNothing)
{
    Click(frmMain::Diary);
    main->uscMainTitleBar1->SetCaption(QStringLiteral("marker"));
    main->PressModeButton(frmMain::Diary);
    EXPECT_EQ(main->uscMainTitleBar1->Caption(), QStringLiteral("marker"));
}

TEST_F(frmMainTest, CancelToTheSaveQuestionKeepsTheOldButtonDown)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4);
    const qint64 item = AddItem(coll, QStringLiteral("Flying Scotsman"));
    Click(frmMain::Inventory);
    main->uscCollections1->ChooseCollection(coll);
    EXPECT_EQ(main->uscMainTitleBar1->Caption(), QStringLiteral("Railkeep - Inventories [Trains]"));
    ASSERT_TRUE(main->mobjCurrentItem);
    EXPECT_EQ(main->mobjCurrentItem->ID(), item);
    main->mobjCurrentItem->SetTitle(QStringLiteral("Mallard"));

    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                       QStringLiteral("Cancel"));
        Click(frmMain::Diary);
    }
    EXPECT_EQ(DownButton(), frmMain::Inventory);
    EXPECT_EQ(main->VisibleView(), main->picDetails);
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                       QStringLiteral("Yes"));
        Click(frmMain::Diary);
    }
    EXPECT_EQ(main->VisibleView(), main->uscDiary1);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = ?"), {item}).toString(), QStringLiteral("Mallard"));
    EXPECT_TRUE(main->mobjCurrentItem->IsEditing());
}

TEST_F(frmMainTest, ASaveThatFailsAfterYesIsReportedAndAnsweredCancel)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4);
    const qint64 item = AddItem(coll, QStringLiteral("Evening Star"));
    Click(frmMain::Inventory);
    main->uscCollections1->ChooseCollection(coll);
    ASSERT_TRUE(main->mobjCurrentItem);
    main->mobjCurrentItem->SetTitle(QStringLiteral("Morning Star"));
    Db().Execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {item});  // the row went away meanwhile
    QString description;
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Morning Star'?"),
                           QStringLiteral("D8E9E7"), QStringLiteral("Yes"));
    testsupport::ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
        description = static_cast<frmError&>(dialog).txtDescription->toPlainText();
        static_cast<frmError&>(dialog).cmdClose->click();
    });
    EXPECT_EQ(main->CheckIfItemNeedsSaved(), modGeneral::Answer::Cancel);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Row cannot be located for updating")));
    EXPECT_TRUE(main->mobjCurrentItem->IsDirty());
}

TEST_F(frmMainTest, HelpAndExitLeaveModeTypeAndFilterAlone)
{
    RecordingLauncher launcher;
    Click(frmMain::Help);
    EXPECT_EQ(DownButton(), -1);  // before any mode nothing is down afterwards
    Click(frmMain::Spotting);
    modGlobals::ItemFilter->SetTitle(QStringLiteral("class 47"));
    Click(frmMain::Help);
    EXPECT_EQ(DownButton(), frmMain::Spotting);
    EXPECT_EQ(main->VisibleView(), main->uscCollections1);
    EXPECT_EQ(modGlobals::CurrentCollectionType, frmMain::Spotting);
    EXPECT_EQ(modGlobals::ItemFilter->Title(), QStringLiteral("class 47"));
    ASSERT_EQ(launcher.opened.size(), 2);
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("Help/Railkeeper.html")));

    modGlobals::BusyMark = true;
    Click(frmMain::Exit);
    modGlobals::BusyMark = false;
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(DownButton(), frmMain::Spotting);
    EXPECT_EQ(modGlobals::CurrentCollectionType, frmMain::Spotting);
}

TEST_F(frmMainTest, AHelpPageThatCannotBeShownSaysSo)
{
    RecordingLauncher launcher;
    launcher.openResult = false;
    ScriptedPrompter prompter;
    const QString told = QStringLiteral("The help page Railkeeper.html could not be shown.");
    prompter.ExpectPrefix(QStringLiteral("Railkeep Help"), told).ExpectPrefix(QStringLiteral("Railkeep Help"), told);
    Click(frmMain::Help);
    main->ActiveBar1_Click(QStringLiteral("btnHelp"));
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(DownButton(), -1);

    // A missing page is told the same way, without trying to open it.
    launcher.openResult = true;
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("Help/Railkeeper.html"))));
    prompter.ExpectPrefix(QStringLiteral("Railkeep Help"), told);
    Click(frmMain::Help);
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(launcher.opened.size(), 2);
}

TEST_F(frmMainTest, ClosingIsRefusedWhileLoadingOrBusy)
{
    modGlobals::LoadingMark = true;
    EXPECT_FALSE(main->QueryClose());
    modGlobals::LoadingMark = false;
    modGlobals::BusyMark = true;
    EXPECT_FALSE(main->QueryClose());
    modGlobals::BusyMark = false;
    EXPECT_TRUE(main->QueryClose());
}

TEST_F(frmMainTest, WelcomeTextCountsTheRemindersDue)
{
    const QString today = platform::ToStoredDate(platform::Today());
    const QString base = main->lblName->text();
    EXPECT_TRUE(base.startsWith(QStringLiteral("Welcome to Railkeep.")));
    EXPECT_FALSE(base.contains(QStringLiteral("reminder")));
    auto addReminder = [&](const QString& date, bool actioned) {
        Db().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES (?, 'x', ?)"), {date, actioned});
    };
    addReminder(today, false);
    addReminder(QStringLiteral("29991231"), false);  // not due yet
    addReminder(today, true);                        // already actioned
    main->lblName->setText(base);
    main->PopulateName();
    EXPECT_TRUE(main->lblName->text().endsWith(
        QStringLiteral("\r\n\r\nYou have 1 unactioned reminder. To action this reminder select the Diary button.")));
    addReminder(QStringLiteral("20000101"), false);
    main->lblName->setText(base);
    main->PopulateName();
    EXPECT_TRUE(main->lblName->text().endsWith(
        QStringLiteral("\r\n\r\nYou have 2 unactioned reminders. To action these reminders select the Diary button.")));
}

TEST_F(frmMainTest, KeysAreDroppedOnlyInTheEmptyItemBrowser)
{
    const qint64 coll = AddCollection(QStringLiteral("Empty"), 4);
    Click(frmMain::Inventory);
    main->uscCollections1->ChooseCollection(coll);
    ASSERT_TRUE(modGlobals::NoItemsMark);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(main->eventFilter(main->uscHTMLScroller1, &key));
    Click(frmMain::WWW);
    EXPECT_FALSE(main->eventFilter(main->uscOpening1, &key));
}

}  // namespace
