// The pages outlive their renderers. With an item shown and keys typed into
// its title, the item form's renderer is ended as the system or a crash
// ends it: the form comes back with the same item and every value the item
// holds, the collector is told which item to check when keys typed just
// before the end could not reach it, and a second end right after the first
// is handled the same. What is typed after is saved by Apply, read back with
// the database's own tool, and the collections browser opens again and
// comes back from an end of its own. A command that asks about the item's
// changes, given while the form's renderer is stalled, waits for it and
// asks with every key. A form whose renderer stops for good is told, and
// offers to wait or to draw it again.
#include "ItemFormRoad.h"

#include "collections/uscCollections.h"
#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/html/RendererEnds.h"
#include "platform/html/RendererWatch.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/ui/ToolBands.h"
#include "session/modErrorHandling.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/EndRenderer.h"
#include "support/PassedOverTrace.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using testsupport::Child;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;
using platform::html::PageView;
using platform::html::RendererEnds;
using platform::html::RendererWatch;

class EndToEndRendererEnd : public endtoend::ItemFormRoad {
protected:
    static QString ExceptionsLog()
    {
        QFile log(modErrorHandling::Tracer()->LogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // The main window's pages shown, each drawn whole by a renderer.
    static std::vector<PageView*> ShownPages(frmMain& main)
    {
        std::vector<PageView*> pages;
        for (PageView* view : main.findChildren<PageView*>())
            if (view->isVisible() && testsupport::RendererOf(*view) > 0) {
                view->WaitUntilShown(kWait);
                pages.push_back(view);
            }
        return pages;
    }
    static QString Names(const std::vector<PageView*>& pages)
    {
        QStringList names;
        for (const PageView* page : pages)
            names << page->objectName();
        return names.join(QLatin1Char(' '));
    }
};

TEST_F(EndToEndRendererEnd, TheFormAndTheBrowserComeBackWhenTheirRendererEnds)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Flying Scotsman"));
    const qint64 id = LastItemID();
    ClickToTheEndOfTheTitle(main);
    testsupport::Type(QStringLiteral(" 4472"));
    auto caughtUp = std::make_shared<std::optional<bool>>();
    FormView(main).CatchUp(&main, [caughtUp](bool answer) { *caughtUp = answer; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return caughtUp->has_value(); }, kWait)) << "the page gave no answer";
    ASSERT_TRUE(caughtUp->value_or(false));
    const QString typed = QStringLiteral("Flying Scotsman 4472");
    ASSERT_EQ(ShownTitle(main), typed);

    // Keys typed while the renderer hangs, and then it is killed: they are
    // gone with it, and the collector is told which item to check.
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"),
                       QStringLiteral("The item form had to be drawn again, and the last keys you typed may not have "
                                      "reached it. Please check your changes to item '%1' before you save it.")
                           .arg(typed));
        ASSERT_EQ(::kill(static_cast<pid_t>(testsupport::RendererOf(FormView(main))), SIGSTOP), 0);
        testsupport::Type(QStringLiteral(" A3"));
        const qint64 ended = testsupport::EndRenderer(FormView(main), SIGKILL);
        testsupport::WaitForAnotherRenderer(FormView(main), ended);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
        ASSERT_TRUE(main.CurrentItem());
        EXPECT_EQ(main.CurrentItem()->ID(), id);
        EXPECT_EQ(ShownTitle(main), typed);
    }
    // Ended again as soon as the new renderer runs, with nothing typed:
    // drawn again, and nobody is asked anything.
    {
        ScriptedPrompter prompts;
        const qint64 ended = testsupport::EndRenderer(FormView(main), SIGKILL);
        testsupport::WaitForAnotherRenderer(FormView(main), ended);
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_EQ(main.CurrentItem()->ID(), id);
        EXPECT_EQ(ShownTitle(main), typed);
        EXPECT_TRUE(Form(main).ApplyEnabled()) << "the unsaved edit is no longer offered for saving";
    }
    EXPECT_TRUE(ExceptionsLog().contains(QStringLiteral("the page's renderer has ended: killed (signal 9)")))
        << ExceptionsLog().toStdString();

    // Typing goes on in the title of the form drawn again, which has the
    // keys as it had them, and Apply saves it all.
    testsupport::Type(QStringLiteral(" LNER"));
    QWidget* apply = Child<QToolBar>(main, "Toolbar")->widgetForAction(Child<QAction>(main, "btnApply"));
    ASSERT_TRUE(apply && apply->isEnabled());
    testsupport::Click(apply);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";
    EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || Title FROM Items WHERE ID = %1").arg(id)),
              QStringLiteral("Flying Scotsman 4472 LNER"));

    // The collections browser opens again from the tool bar's Collections
    // button, and comes back from its own renderer's end.
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnCollections"));
    uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return browser.isVisible(); }, kWait)) << "the browser does not open";
    EXPECT_TRUE(ShownCards(browser).contains(QStringLiteral("Locomotives")));
    PageView& cards = *Child<PageView>(browser, "WebBrowser1");
    testsupport::WaitForAnotherRenderer(cards, testsupport::EndRenderer(cards, SIGKILL));
    EXPECT_TRUE(ShownCards(browser).contains(QStringLiteral("Locomotives")));
    CloseProgram(main);
}

// The About window's Backup button, pressed while the form's renderer is
// stopped with keys it has not passed on: nothing is asked until the page
// runs again, and then the save question names the title with every key.
TEST_F(EndToEndRendererEnd, TheAboutWindowsBackupWaitsForAStalledFormAndAsksWithEveryKey)
{
    // The About window offers Backup where the backup program is installed.
    ASSERT_TRUE(QFile::link(QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("RailkeepBackup")),
                            folder.File(QStringLiteral("RailkeepBackup"))));
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Mallard"));
    const qint64 id = LastItemID();
    ClickToTheEndOfTheTitle(main);
    testsupport::Type(QStringLiteral(" 44"));
    const pid_t renderer = static_cast<pid_t>(testsupport::RendererOf(FormView(main)));
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral("68"));

    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard 4468'?"),
                   QStringLiteral("Yes"));
    prompts.ExpectPrefix(QStringLiteral("Warning"),
                         QStringLiteral("The backup/restore utility requires Railkeep to be shut down."),
                         QStringLiteral("No"));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmSplash"), [&](QDialog& about) {
        QPushButton* backup = Child<QPushButton>(about, "cmdBackup");
        ASSERT_TRUE(backup->isVisible());
        testsupport::Click(backup);
        // Held while the page cannot answer: nothing asked yet.
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_FALSE(prompts.AllShown());
        resume.dismiss();
        ASSERT_EQ(::kill(renderer, SIGCONT), 0);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait))
            << "the Backup button was not taken once the page ran again";
        testsupport::Click(Child<QPushButton>(about, "cmdClose"));
    });
    testsupport::Click(Child<QPushButton>(main, "cmdAbout"));
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || Title FROM Items WHERE ID = %1").arg(id)),
              QStringLiteral("Mallard 4468"));
    CloseProgram(main);
}

// The form's renderer stopped for good while the collector types into the
// title: after a few seconds a bar atop the form says that the page does not
// answer. Waited for, the page runs again and Apply saves every key; drawn
// again, the stopped renderer is ended and the form comes back with the item
// as the program holds it, the keys it lost named once (on the bar). Exit
// asks before it goes on without keys a renderer took with it.
TEST_F(EndToEndRendererEnd, AFormThatDoesNotAnswerIsToldAndOffersToWaitOrDrawItAgain)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Green Arrow"));
    const qint64 id = LastItemID();
    const QString title = QStringLiteral("SELECT 'v:' || Title FROM Items WHERE ID = %1").arg(id);
    ClickToTheEndOfTheTitle(main);
    PageView& view = FormView(main);
    const auto bar = [&] { return view.findChild<QWidget*>(QStringLiteral("NotAnsweringBar")); };
    QWidget* apply = Child<QToolBar>(main, "Toolbar")->widgetForAction(Child<QAction>(main, "btnApply"));

    // Waited for.
    pid_t renderer = static_cast<pid_t>(testsupport::RendererOf(view));
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([&renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral(" 4771"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view.ShowsNotAnswering(); }, kWait)) << "nothing was said";
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_TRUE(bar()
                    ->findChild<QLabel*>(QStringLiteral("lblNotAnswering"))
                    ->text()
                    .contains(QStringLiteral("The last keys you typed into it have not reached Railkeep")));
    testsupport::Click(bar()->findChild<QPushButton*>(QStringLiteral("cmdWaitForPage")));
    EXPECT_FALSE(view.ShowsNotAnswering());
    ASSERT_EQ(::kill(renderer, SIGCONT), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Form(main).ApplyEnabled(); }, kWait)) << "no keys came";
    testsupport::Click(apply);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";
    EXPECT_EQ(Tool(title), QStringLiteral("Green Arrow 4771"));

    // Drawn again.
    ClickToTheEndOfTheTitle(main);
    renderer = static_cast<pid_t>(testsupport::RendererOf(view));
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    testsupport::Type(QStringLiteral(" V2"));
    {
        ScriptedPrompter prompts;
        ASSERT_TRUE(testsupport::WaitUntil([&] { return view.ShowsNotAnswering(); }, kWait)) << "nothing was said";
        testsupport::Click(bar()->findChild<QPushButton*>(QStringLiteral("cmdDrawPageAgain")));
        testsupport::WaitForAnotherRenderer(view, renderer);
        resume.dismiss();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return ::kill(renderer, 0) != 0; }, kWait))
            << "the stopped renderer still runs";
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(ShownTitle(main), QStringLiteral("Green Arrow 4771"));
    EXPECT_EQ(main.CurrentItem()->ID(), id);
    EXPECT_EQ(Tool(title), QStringLiteral("Green Arrow 4771"));

    // Keys the renderer took with it as it ended for the last time, the
    // page left blank as its renderers kept ending: Exit asks before it goes
    // on without them, and the collector may stay.
    for (int i = 1; i < RendererWatch::kTries; ++i)
        testsupport::WaitForAnotherRenderer(view, testsupport::EndRenderer(view, SIGKILL));
    ClickToTheEndOfTheTitle(main);
    renderer = static_cast<pid_t>(testsupport::RendererOf(view));
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    testsupport::Type(QStringLiteral(" A2"));
    const QString lost = QStringLiteral("The page of item 'Green Arrow 4771' ended before it passed on the last keys "
                                        "typed into it, and they are not in the item. Go on without them?");
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"),
                       QStringLiteral("The item form had to be drawn again, and the last keys you typed may not have "
                                      "reached it. Please check your changes to item 'Green Arrow 4771' before you "
                                      "save it."));
        prompts.Expect(QStringLiteral("Railkeep"), RendererWatch::GiveUpMessage());
        testsupport::EndRenderer(view, SIGKILL);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    }
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), lost, QStringLiteral("No"));
        testsupport::Click(Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Exit)));
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_TRUE(main.isVisible());
    }
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Warning"), lost, QStringLiteral("Yes"));
    EXPECT_EQ(Tool(title), QStringLiteral("Green Arrow 4771"));
    CloseProgram(main);
}

}  // namespace

namespace {

// The main window's pages share one renderer process. Its end is one end:
// every page is drawn again by one new renderer, and the end is logged and
// counted once. The renderer the collector chose to end (a stalled form,
// drawn again) counts for none of the pages that shared it.
TEST_F(EndToEndRendererEnd, ThePagesSharingARendererComeBackFromItsEndCountedOnce)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("City of Truro"));
    const std::vector<PageView*> pages = ShownPages(main);
    ASSERT_GE(pages.size(), 2U) << "pages shown: " << Names(pages).toStdString();
    RendererEnds& ends = RendererEnds::Instance();
    ASSERT_EQ(ends.Counted(), 0);
    qint64 shared = testsupport::RendererOf(FormView(main));
    for (PageView* page : pages)
        EXPECT_EQ(testsupport::RendererOf(*page), shared) << page->objectName().toStdString();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        testsupport::PassedOverTrace trace;
        ScriptedPrompter nothingAsked;
        const int heard = ends.EndsHeard();
        ASSERT_EQ(testsupport::EndRenderer(FormView(main), SIGKILL), shared);
        for (PageView* page : pages)
            testsupport::WaitForAnotherRenderer(*page, shared);
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_EQ(ends.EndsHeard(), heard + 1);
        EXPECT_EQ(ends.Counted(), round);
        EXPECT_EQ(trace.LinesWith(QStringLiteral("renderer has ended")).size(), 1)
            << trace.Lines().join(QLatin1Char('\n')).toStdString();
        shared = testsupport::RendererOf(FormView(main));
        for (PageView* page : pages)
            EXPECT_EQ(testsupport::RendererOf(*page), shared) << page->objectName().toStdString();
        EXPECT_TRUE(nothingAsked.AllShown());
    }
    EXPECT_EQ(ShownTitle(main), QStringLiteral("City of Truro"));

    // Stalled while the collector types into the form: asked once, on the
    // form; drawn again, the end is the collector's, for every page.
    ClickToTheEndOfTheTitle(main);
    const auto renderer = static_cast<pid_t>(testsupport::RendererOf(FormView(main)));
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral(" 3717"));
    {
        testsupport::PassedOverTrace trace;
        ScriptedPrompter nothingAsked;
        ASSERT_TRUE(testsupport::WaitUntil([&] { return FormView(main).ShowsNotAnswering(); }, kWait))
            << "nothing was said";
        for (PageView* page : pages)
            EXPECT_EQ(page->ShowsNotAnswering(), page == &FormView(main)) << page->objectName().toStdString();
        const auto* bar = FormView(main).findChild<QWidget*>(QStringLiteral("NotAnsweringBar"));
        testsupport::Click(bar->findChild<QPushButton*>(QStringLiteral("cmdDrawPageAgain")));
        for (PageView* page : pages)
            testsupport::WaitForAnotherRenderer(*page, renderer);
        resume.dismiss();
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_TRUE(nothingAsked.AllShown());
        EXPECT_EQ(ends.Counted(), 2) << "the chosen end was counted";
        EXPECT_EQ(trace.LinesWith(QStringLiteral("renderer that did not answer has ended")).size(), 1)
            << trace.Lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(trace.LinesWith(QStringLiteral("renderer has ended")).size(), 0)
            << trace.Lines().join(QLatin1Char('\n')).toStdString();
    }
    for (PageView* page : pages)
        EXPECT_FALSE(page->ShowsNotAnswering()) << page->objectName().toStdString();
    EXPECT_EQ(ShownTitle(main), QStringLiteral("City of Truro"));
    // The form drawn again answers for what it holds.
    auto caughtUp = std::make_shared<std::optional<bool>>();
    FormView(main).CatchUp(&main, [caughtUp](bool answer) { *caughtUp = answer; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return caughtUp->has_value(); }, kWait)) << "the page gave no answer";
    CloseProgram(main);
}

// The shared renderer ends as often as the tries allow: every page it drew
// stays blank, the collector is told once, and the pages are drawn again as
// the collector comes back to them.
TEST_F(EndToEndRendererEnd, ASharedRendererThatKeepsEndingIsToldOnceAndEveryPageComesBack)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Tornado"));
    const qint64 collection = main.CurrentItem()->CollectionID();
    const std::vector<PageView*> pages = ShownPages(main);
    ASSERT_GE(pages.size(), 2U) << "pages shown: " << Names(pages).toStdString();
    ASSERT_EQ(RendererEnds::Instance().Counted(), 0);
    qint64 last = 0;
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Railkeep"), RendererWatch::GiveUpMessage());
        for (int i = 1; i <= RendererWatch::kTries; ++i) {
            last = testsupport::EndRenderer(FormView(main), SIGKILL);
            if (i < RendererWatch::kTries)
                for (PageView* page : pages)
                    testsupport::WaitForAnotherRenderer(*page, last);
        }
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
        // One box, however many pages shared the renderer.
        ASSERT_TRUE(testsupport::WaitUntilIdle());
        EXPECT_EQ(prompts.Shown().size(), 1);
    }
    for (PageView* page : pages)
        EXPECT_FALSE(page->IsShown()) << page->objectName().toStdString();

    // To the collections and back to the item: each page comes back.
    ScriptedPrompter nothingAsked;
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnCollections"));
    uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return browser.isVisible(); }, kWait)) << "the browser does not open";
    EXPECT_TRUE(ShownCards(browser).contains(QStringLiteral("Locomotives")));
    ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(collection, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return FormView(main).isVisible(); }, kWait))
        << "the form does not come back";
    for (PageView* page : pages) {
        ASSERT_TRUE(testsupport::WaitUntil([&] { return page->isVisible(); }, kWait))
            << page->objectName().toStdString() << " is not shown again";
        testsupport::WaitForAnotherRenderer(*page, last);
    }
    EXPECT_EQ(ShownTitle(main), QStringLiteral("Tornado"));
    EXPECT_TRUE(nothingAsked.AllShown());
    CloseProgram(main);
}

}  // namespace
