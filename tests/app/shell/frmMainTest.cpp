#include "ShellFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CContactDetail.h"
#include "data/CItem.h"
#include "diary/uscContacts.h"
#include "diary/uscDiary.h"
#include "itemform/uscItemForm.h"
#include "platform/core/Dates.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/ToolBands.h"
#include "session/frmError.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/FakeDesktop.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"
#include "web/uscOpening.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using testsupport::Child;

using testsupport::RecordingLauncher;
using testsupport::ScriptedPrompter;

namespace {

// Whether the web engine has made a page inside the widget. The engine's
// types stay out of this test, which loads the engine as the program does.
bool HasEnginePage(const QObject* widget)
{
    const auto children = widget->findChildren<QObject*>();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return child->inherits("QWebEnginePage"); });
}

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
    void Click(int index)
    {
        Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(static_cast<size_t>(index)))->click();
    }
    int DownButton() const
    {
        for (int i = 0; i < 8; ++i)
            if (Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(static_cast<size_t>(i)))->isChecked())
                return i;
        return -1;
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(frmMainTest, EachModeButtonShowsItsViewAndTitle)
{
    EXPECT_EQ(main->VisibleView(), Child<QWidget>(*main, "picWelcome"));
    EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption(), QStringLiteral("Railkeep"));
    const struct {
        int index;
        QWidget* view;
        const char* title;
    } cases[] = {
        {frmMain::Inventory, Child<uscCollections>(*main, "uscCollections1"), "Railkeep - Inventories"},
        {frmMain::Diary, Child<uscDiary>(*main, "uscDiary1"), "Railkeep - Diary"},
        {frmMain::Contacts, Child<uscContacts>(*main, "uscContacts1"), "Railkeep - Contacts"},
        {frmMain::WWW, Child<uscOpening>(*main, "uscOpening1"), "Railkeep - WWW"},
        {frmMain::Spotting, Child<uscCollections>(*main, "uscCollections1"), "Railkeep - Spotting"},
        {frmMain::Layouts, Child<QWidget>(*main, "picDetails"), "Railkeep - Layouts"},
    };
    for (const auto& c : cases) {
        Click(c.index);
        EXPECT_EQ(main->CurrentModeIndex(), c.index);
        EXPECT_EQ(main->VisibleView(), c.view) << c.title;
        EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption().toStdString(), c.title);
        EXPECT_EQ(DownButton(), c.index);
    }
    // The welcome page never comes back, and Layouts always opens collection 14.
    EXPECT_FALSE(Child<QLabel>(*main, "imgSplash")->isVisibleTo(main.get()));
    EXPECT_EQ(Session::Current().CurrentCollectionID, 14);
}

// The welcome screen starts no web engine; once the collections browser shows,
// the item list's and item form's pages are made while the collector chooses.
TEST_F(frmMainTest, TheItemViewsPagesAreMadeOnceTheCollectionsBrowserShows)
{
    auto& list = *Child<uscHTMLScroller>(*main, "uscHTMLScroller1");
    auto& form = *Child<uscItemForm>(*main, "uscItemForm1");
    QCoreApplication::processEvents();
    EXPECT_EQ(list.View(), nullptr);
    EXPECT_EQ(form.ItemView(), nullptr);

    testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory)));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list.View() && form.ItemView(); }, testsupport::kPatience));
    for (platform::html::PageView* view : {list.View(), form.ItemView()}) {
        EXPECT_FALSE(view->isVisible());
        EXPECT_TRUE(HasEnginePage(view));
    }
}

TEST_F(frmMainTest, PressingTheCurrentButtonDoesNothing)
{
    Click(frmMain::Diary);
    Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->SetCaption(QStringLiteral("marker"));
    main->PressModeButton(frmMain::Diary);
    EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption(), QStringLiteral("marker"));
}

TEST_F(frmMainTest, CancelToTheSaveQuestionKeepsTheOldButtonDown)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4);
    const qint64 item = AddItem(coll, QStringLiteral("Flying Scotsman"));
    Click(frmMain::Inventory);
    Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(coll);
    EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption(),
              QStringLiteral("Railkeep - Inventories [Trains]"));
    ASSERT_TRUE(main->CurrentItem());
    EXPECT_EQ(main->CurrentItem()->ID(), item);
    main->CurrentItem()->SetTitle(QStringLiteral("Mallard"));

    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                       QStringLiteral("Cancel"));
        Click(frmMain::Diary);
    }
    EXPECT_EQ(DownButton(), frmMain::Inventory);
    EXPECT_EQ(main->VisibleView(), Child<QWidget>(*main, "picDetails"));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                       QStringLiteral("Yes"));
        Click(frmMain::Diary);
    }
    EXPECT_EQ(main->VisibleView(), Child<uscDiary>(*main, "uscDiary1"));
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = ?"), {item}).toString(),
              QStringLiteral("Mallard"));
    EXPECT_TRUE(main->CurrentItem()->IsEditing());
}

// An item saved through the save question shows its new title in the item
// list once the move is made, as Apply shows it; and a renamed open
// collection names itself anew in the main title.
TEST_F(frmMainTest, NamesFollowASaveThroughTheQuestionAndARename)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4);
    const qint64 first = AddItem(coll, QStringLiteral("Flying Scotsman"));
    const qint64 second = AddItem(coll, QStringLiteral("Evening Star"));
    Click(frmMain::Inventory);
    Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(coll);
    ASSERT_TRUE(main->CurrentItem());
    const qint64 edited = main->CurrentItem()->ID();
    const qint64 other = edited == first ? second : first;
    auto listText = [&] { return Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->Document()->Body()->InnerText(); };
    ASSERT_FALSE(listText().contains(QStringLiteral("Mallard")));
    main->CurrentItem()->SetTitle(QStringLiteral("Mallard"));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                       QStringLiteral("Yes"));
        // The other item's block in the list, as the collector clicks it.
        auto* list = Child<uscHTMLScroller>(*main, "uscHTMLScroller1");
        const auto block =
            list->Document()->GetElementById(QStringLiteral("T") + uscHTMLScroller::ID6(static_cast<long>(other)));
        ASSERT_TRUE(block);
        platform::html::user::Click(block->ElementsByTagName(QStringLiteral("div"))[0]);
    }
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return listText().contains(QStringLiteral("Mallard")); }, testsupport::kPatience))
        << listText().toStdString();
    ASSERT_TRUE(main->CurrentItem());
    EXPECT_EQ(main->CurrentItem()->ID(), other);

    Db().Execute(QStringLiteral("UPDATE Collections SET CollectionName = 'Big Four' WHERE ID = ?"), {coll});
    modGeneral::GetCollections();  // as the collection dialog's Save leaves it, through the main window's link
    EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption(),
              QStringLiteral("Railkeep - Inventories [Big Four]"));
    // Another view's title is left as it is.
    Click(frmMain::Diary);
    Db().Execute(QStringLiteral("UPDATE Collections SET CollectionName = 'GWR' WHERE ID = ?"), {coll});
    modGeneral::GetCollections();
    EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption(), QStringLiteral("Railkeep - Diary"));
}

TEST_F(frmMainTest, ASaveThatFailsAfterYesIsReportedAndAnsweredCancel)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4);
    const qint64 item = AddItem(coll, QStringLiteral("Evening Star"));
    Click(frmMain::Inventory);
    Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(coll);
    ASSERT_TRUE(main->CurrentItem());
    main->CurrentItem()->SetTitle(QStringLiteral("Morning Star"));
    Db().Execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {item});  // the row went away meanwhile
    QString description;
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Warning"),
                           QStringLiteral("Do you want to save changes to item 'Morning Star'?"),
                           QStringLiteral("D8E9E7"), QStringLiteral("Yes"));
    testsupport::ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
        description = Child<QPlainTextEdit>(dialog, "txtDescription")->toPlainText();
        Child<QPushButton>(dialog, "cmdClose")->click();
    });
    EXPECT_EQ(main->CheckIfItemNeedsSaved(), modGeneral::Answer::Cancel);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Row cannot be located for updating")));
    EXPECT_TRUE(main->CurrentItem()->IsDirty());
}

TEST_F(frmMainTest, HelpAndExitLeaveModeTypeAndFilterAlone)
{
    RecordingLauncher launcher;
    Click(frmMain::Help);
    EXPECT_EQ(DownButton(), -1);  // before any mode nothing is down afterwards
    Click(frmMain::Spotting);
    Session::Current().ItemFilter->SetTitle(QStringLiteral("class 47"));
    Click(frmMain::Help);
    EXPECT_EQ(DownButton(), frmMain::Spotting);
    EXPECT_EQ(main->VisibleView(), Child<uscCollections>(*main, "uscCollections1"));
    EXPECT_EQ(Session::Current().CurrentCollectionType, frmMain::Spotting);
    EXPECT_EQ(Session::Current().ItemFilter->Title(), QStringLiteral("class 47"));
    ASSERT_EQ(launcher.opened.size(), 2);
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("Help/Railkeeper.html")));

    Session::Current().BusyMark = true;
    Click(frmMain::Exit);
    Session::Current().BusyMark = false;
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(DownButton(), frmMain::Spotting);
    EXPECT_EQ(Session::Current().CurrentCollectionType, frmMain::Spotting);
}

TEST_F(frmMainTest, WithNoBrowserTheHelpPageOpensInAWindowOfTheProgram)
{
    RecordingLauncher launcher;
    launcher.openResult = false;
    Click(frmMain::Help);
    EXPECT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(DownButton(), -1);
    QWidget* help = platform::ui::HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Railkeep Help"));
    auto* page = Child<QTextBrowser>(*help, "txtPage");
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("The buttons on the left")));
    // The tool bar's Help shows the same window again, not a second one.
    main->ActiveBar1_Click(QStringLiteral("btnHelp"));
    EXPECT_EQ(platform::ui::HelpWindow(), help);
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A missing page is told, without trying to open it.
    ScriptedPrompter prompter;
    prompter.ExpectPrefix(QStringLiteral("Railkeep Help"),
                          QStringLiteral("The help page Railkeeper.html could not be shown."));
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("Help/Railkeeper.html"))));
    Click(frmMain::Help);
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(platform::ui::HelpWindow(), nullptr);
}

// The real launcher on a desktop of the test's own. The browser's answer
// comes when the opener ends, however late; Help does not wait for it, and
// the help window opens when the answer is that nothing took the page.
TEST_F(frmMainTest, HelpOpensItsOwnWindowWhenTheDesktopsOpenerFailsHoweverLate)
{
    testsupport::FakeDesktop desktop;
    testsupport::AnswersCounted answers;
    const QString opener = QStringLiteral("xdg-open");
    const auto pressHelp = [&] {
        testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Help)));
    };
    const auto closeHelp = [] {
        if (QWidget* help = platform::ui::HelpWindow())
            help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // The browser takes the page: no window of the program's own.
    desktop.Helper(opener, "exit 0");
    pressHelp();
    // The program has dealt with the browser's answer, and what it posted has run.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.Count() == 1; }, testsupport::kPatience));
    ASSERT_TRUE(testsupport::RunPosted());
    ASSERT_EQ(desktop.Calls(opener).size(), 1);
    EXPECT_EQ(platform::ui::HelpWindow(), nullptr);
    EXPECT_TRUE(desktop.Calls(opener)[0].constFirst().endsWith(QStringLiteral("Help/Railkeeper.html")));

    // No browser: the opener tries every one it knows of and fails, as late
    // as the test lets it.
    desktop.Helper(opener, desktop.Gate(QStringLiteral("browsers")) + "exit 3");
    // The opener is held at its gate: Help returning at all shows that it
    // did not wait for it.
    pressHelp();
    EXPECT_EQ(answers.Count(), 1) << "Help waited for the opener";
    EXPECT_EQ(platform::ui::HelpWindow(), nullptr);
    desktop.OpenGate(QStringLiteral("browsers"));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return platform::ui::HelpWindow() && platform::ui::HelpWindow()->isVisible(); }, testsupport::kPatience));
    EXPECT_EQ(platform::ui::HelpWindow()->windowTitle(), QStringLiteral("Railkeep Help"));
    EXPECT_EQ(DownButton(), -1);
    closeHelp();

    // No opener at all: the window at once.
    desktop.Remove(opener);
    pressHelp();
    ASSERT_NE(platform::ui::HelpWindow(), nullptr);
    EXPECT_TRUE(platform::ui::HelpWindow()->isVisible());
    closeHelp();
}

// A desktop whose program for HTML is no web browser (a text editor in a
// terminal, or none at all) never gets the help page: the program shows it in
// its own window, and the opener is not run. A browser gets it.
TEST_F(frmMainTest, HelpGoesToTheDesktopOnlyWhenItsProgramForHtmlIsABrowser)
{
    testsupport::FakeDesktop desktop;
    testsupport::AnswersCounted answers;
    const QString opener = QStringLiteral("xdg-open");
    desktop.Helper(opener, "exit 0");
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    ASSERT_TRUE(QDir().mkpath(applications));
    const auto entry = [&](const char* name, const char* lines) {
        QFile file(QDir(applications).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + lines);
    };
    entry("vim.desktop", "Exec=vim %F\nTerminal=true\nMimeType=text/html;text/plain;\nCategories=TextEditor;\n");
    entry("editor.desktop", "Exec=editor %F\nMimeType=text/html;\nCategories=TextEditor;\n");
    entry("browser.desktop",
          "Exec=browser %u\nMimeType=text/html;x-scheme-handler/http;\nCategories=Network;WebBrowser;\n");
    const auto pressHelp = [&] {
        testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Help)));
    };
    const struct {
        const char* mime;  // what `xdg-mime query default text/html` answers
        bool browser;
    } cases[] = {
        {"echo vim.desktop", false},    {"exit 0", false}, {"echo editor.desktop", false}, {"echo gone.desktop", false},
        {"echo browser.desktop", true},
    };
    int answered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime);
        desktop.Helper(QStringLiteral("xdg-mime"), c.mime);
        const qsizetype opened = desktop.Calls(opener).size();
        pressHelp();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.Count() == answered + 1; }, testsupport::kPatience))
            << "the desktop was never asked, or never answered";
        ++answered;
        ASSERT_TRUE(testsupport::RunPosted());
        if (c.browser) {
            EXPECT_EQ(desktop.Calls(opener).size(), opened + 1);
            EXPECT_EQ(platform::ui::HelpWindow(), nullptr);
        } else {
            EXPECT_EQ(desktop.Calls(opener).size(), opened);
            ASSERT_NE(platform::ui::HelpWindow(), nullptr);
            EXPECT_TRUE(platform::ui::HelpWindow()->isVisible());
            platform::ui::HelpWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    for (const char* name : {"vim.desktop", "editor.desktop", "browser.desktop"})
        QFile::remove(QDir(applications).filePath(QLatin1String(name)));
}

// The contacts panel's E-mail through the main window on a desktop of the
// test's own with no mail program: the mail logon box, when the desktop
// says it names none, and when xdg-email answers that nothing took the
// message when it names one that cannot.
TEST_F(frmMainTest, ContactsMailWithNoMailProgramShowsTheMailLogonBox)
{
    CContactDetail contact;
    contact.BeginEdit();
    contact.SetGroupID(Db().Scalar(QStringLiteral("SELECT Min(ID) FROM ContactGroups")).toInt());
    contact.SetName(QStringLiteral("Ann"));
    contact.SetEmail(QStringLiteral("ann@example.org"));
    contact.ApplyEdit();
    ASSERT_TRUE(testsupport::ActivateWindow(main.get()));
    testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Contacts)));
    uscContacts& panel = *Child<uscContacts>(*main, "uscContacts1");
    QTableWidget& grid = *Child<QTableWidget>(panel, "grdAddress");
    int row = -1;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.item(r, uscContacts::ColName) && grid.item(r, uscContacts::ColName)->text() == QLatin1String("Ann"))
            row = r;
    ASSERT_GE(row, 0);
    testsupport::Click(grid.viewport(), grid.visualRect(grid.model()->index(row, uscContacts::ColName)).center());
    QWidget* email = Child<QToolBar>(panel, "ActiveBar1")->widgetForAction(Child<QAction>(panel, "btnEmail"));
    ASSERT_NE(email, nullptr);
    ASSERT_TRUE(email->isEnabled());
    const QString logonFailed =
        QStringLiteral("Failed to logon to your e-mail system.\r\nCheck your e-mail settings and try again.");

    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-email"), desktop.Gate(QStringLiteral("mail")) + "exit 3");
    desktop.Helper(QStringLiteral("xdg-mime"), "exit 0");
    {
        ScriptedPrompter boxes;
        boxes.ExpectColoured(QStringLiteral("Mail Logon Error"), logonFailed, modGeneral::FormColour());
        testsupport::Click(email);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return boxes.AllShown(); }, testsupport::kPatience));
    }
    EXPECT_TRUE(desktop.Calls(QStringLiteral("xdg-email")).isEmpty());

    desktop.Helper(QStringLiteral("xdg-mime"), "echo mail.desktop");
    ScriptedPrompter boxes;
    boxes.ExpectColoured(QStringLiteral("Mail Logon Error"), logonFailed, modGeneral::FormColour());
    // xdg-email is held at its gate: E-mail returning at all shows that it
    // did not wait for the mail program. Once xdg-email has been started and
    // the loop has run what there was, still no box.
    testsupport::Click(email);
    EXPECT_FALSE(boxes.AllShown()) << "E-mail waited for the mail program";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return desktop.Calls(QStringLiteral("xdg-email")).size() == 1; },
                                       testsupport::kPatience));
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_FALSE(boxes.AllShown());
    desktop.OpenGate(QStringLiteral("mail"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return boxes.AllShown(); }, testsupport::kPatience));
    ASSERT_EQ(desktop.Calls(QStringLiteral("xdg-email")).size(), 1);
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-email"))[0].constLast(), QStringLiteral("mailto:ann@example.org"));
}

TEST_F(frmMainTest, ClosingIsRefusedWhileLoadingOrBusy)
{
    Session::Current().LoadingMark = true;
    EXPECT_FALSE(main->QueryClose());
    Session::Current().LoadingMark = false;
    Session::Current().BusyMark = true;
    EXPECT_FALSE(main->QueryClose());
    Session::Current().BusyMark = false;
    EXPECT_TRUE(main->QueryClose());
}

TEST_F(frmMainTest, WelcomeTextCountsTheRemindersDue)
{
    const QString today = platform::ToStoredDate(platform::Today());
    const QString base = Child<QLabel>(*main, "lblName")->text();
    EXPECT_TRUE(base.startsWith(QStringLiteral("Welcome to Railkeep.")));
    EXPECT_FALSE(base.contains(QStringLiteral("reminder")));
    auto addReminder = [&](const QString& date, bool actioned) {
        Db().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES (?, 'x', ?)"),
                     {date, actioned});
    };
    addReminder(today, false);
    addReminder(QStringLiteral("29991231"), false);  // not due yet
    addReminder(today, true);  // already actioned
    Child<QLabel>(*main, "lblName")->setText(base);
    main->PopulateName();
    EXPECT_TRUE(Child<QLabel>(*main, "lblName")
                    ->text()
                    .endsWith(QStringLiteral(
                        "\r\n\r\nYou have 1 unactioned reminder. To action this reminder select the Diary button.")));
    addReminder(QStringLiteral("20000101"), false);
    Child<QLabel>(*main, "lblName")->setText(base);
    main->PopulateName();
    EXPECT_TRUE(
        Child<QLabel>(*main, "lblName")
            ->text()
            .endsWith(QStringLiteral(
                "\r\n\r\nYou have 2 unactioned reminders. To action these reminders select the Diary button.")));
}

TEST_F(frmMainTest, KeysAreDroppedOnlyInTheEmptyItemBrowser)
{
    const qint64 coll = AddCollection(QStringLiteral("Empty"), 4);
    Click(frmMain::Inventory);
    Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(coll);
    ASSERT_TRUE(Session::Current().NoItemsMark);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(main->eventFilter(Child<uscHTMLScroller>(*main, "uscHTMLScroller1"), &key));
    Click(frmMain::WWW);
    EXPECT_FALSE(main->eventFilter(Child<uscOpening>(*main, "uscOpening1"), &key));
}

}  // namespace
