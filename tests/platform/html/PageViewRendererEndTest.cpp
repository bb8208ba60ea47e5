// A page view whose renderer ends or stops: the page drawn again from the
// model, the keys it took told once, a renderer that keeps ending given up,
// a stalled one asked about on a bar, once for the views that share it.
#include "PageViewFixture.h"

#include "platform/html/RendererEnds.h"
#include "platform/html/RendererWatch.h"

#include "support/EndRenderer.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

using testsupport::EndRenderer;
using testsupport::WaitForAnotherRenderer;

// A view whose renderer ends while it is asked, with keys it had not
// reported: the catch-up ends with false, the model keeps what was reported
// before, and the trace says what is missing.
TEST_F(PageViewTest, AViewWhoseRendererEndedCannotCatchUpAndSaysSo)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    FocusTitle();
    testsupport::Type(QStringLiteral("Deltic"));
    WaitFor([&] { return title->Value() == QLatin1String("Deltic"); }, kWait, QStringLiteral("the typed text"));

    auto* page = view->findChild<QWebEnginePage*>();
    ASSERT_TRUE(page);
    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    testsupport::Type(QStringLiteral(" 9000"));
    PassedOverTrace trace;
    // Nobody listens for keys lost with the renderer, so the view says so itself.
    testsupport::ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Railkeep"), QStringLiteral("A page of Railkeep had to be drawn again, and "
                                                                    "the last keys you typed into it may not have "
                                                                    "reached the program."));
    const auto answer = AskCatchUp();
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    ASSERT_EQ(::kill(renderer, SIGKILL), 0);
    ASSERT_TRUE(ended.wait(kWait)) << "the renderer did not end";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answer->has_value(); }, kWait)) << "the catch-up never ended";
    EXPECT_FALSE(answer->value());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    EXPECT_EQ(title->Value(), QStringLiteral("Deltic"));
    EXPECT_TRUE(
        PassedOverTrace::Holds(QStringLiteral("PageView::CatchUp: the page was loaded again: what the user typed")))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
}

// Whatever ends the renderer, another draws the page again from the model:
// the text typed, the place scrolled to and the box typed in are back,
// nobody is asked anything, and the exceptions log says how the renderer
// ended.
TEST_F(PageViewTest, APageWhoseRendererEndedIsDrawnAgainFromTheModel)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    ClickAt(Centre(QStringLiteral("f_title")));
    testsupport::Type(QStringLiteral("Deltic"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title->Value() == QLatin1String("Deltic"); }, kWait))
        << "no typing";
    // Lower than the detail page, which then scrolls.
    view->resize(1280, 480);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Show(QStringLiteral("1.1"),
                        QStringLiteral("'' + (document.scrollingElement.scrollHeight > innerHeight + 300)")) ==
                   QLatin1String("true");
        },
        kWait))
        << "the detail page does not scroll";
    Show(QStringLiteral("1.1"), QStringLiteral("window.__scrolled = false;"
                                               " addEventListener('scroll', function () { __scrolled = true; });"
                                               " scrollTo(0, 300), 0"));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return Show(QStringLiteral("1.1"), QStringLiteral("'' + __scrolled")) == QLatin1String("true"); }, kWait))
        << "the frame did not scroll";
    const QString scrolled = Show(QStringLiteral("1.1"), QStringLiteral("'' + scrollY"));
    ASSERT_NE(scrolled, QStringLiteral("0"));
    // Every key and the scroll reported.
    ASSERT_TRUE(CaughtUp());

    struct End {
        int signal;
        const char* cause;
    };
    for (const End& end : {End{SIGKILL, "killed (signal 9)"}, End{SIGSEGV, "crashed (signal 11)"}}) {
        SCOPED_TRACE(end.cause);
        PassedOverTrace trace;
        testsupport::ScriptedPrompter prompts;
        const qint64 pid = EndRenderer(*view, end.signal);
        WaitForAnotherRenderer(*view, pid);
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
                  QStringLiteral("Deltic"));
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return Show(QStringLiteral("1.1"), QStringLiteral("'' + scrollY")) == scrolled; }, kWait))
            << "scrolled to " << Show(QStringLiteral("1.1"), QStringLiteral("'' + scrollY")).toStdString();
        EXPECT_EQ(title->Value(), QStringLiteral("Deltic"));
        EXPECT_TRUE(PassedOverTrace::Holds(QStringLiteral("PageView: the page's renderer has ended: ") +
                                           QLatin1String(end.cause)))
            << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
        // The page answers again, and typing goes on where it was.
        EXPECT_TRUE(CaughtUp());
        EXPECT_TRUE(prompts.AllShown());
    }
    // The box typed in has the keys again, the caret after its text.
    testsupport::Type(QStringLiteral(" 55"));
    EXPECT_TRUE(CaughtUp());
    EXPECT_EQ(title->Value(), QStringLiteral("Deltic 55"));
}

// Keys typed into a page whose renderer ends before it reports them cannot
// come back: the collector is told once, by the view's owner where it
// listens, in general words where none does. The page comes back with what
// the model holds.
TEST_F(PageViewTest, KeysTheRendererTookWithItAreToldOnce)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    ClickAt(Centre(QStringLiteral("f_title")));
    testsupport::Type(QStringLiteral("Class 37"));
    ASSERT_TRUE(CaughtUp());
    for (const bool listened : {false, true}) {
        SCOPED_TRACE(listened ? "an owner listens" : "nobody listens");
        testsupport::ScriptedPrompter prompts;
        if (!listened)
            prompts.ExpectPrefix(QStringLiteral("Railkeep"),
                                 QStringLiteral("A page of Railkeep had to be drawn again, and the last keys you "
                                                "typed into it may not have reached the program."));
        std::unique_ptr<QSignalSpy> lost;
        if (listened)
            lost = std::make_unique<QSignalSpy>(view.get(), &PageView::KeysMayBeLost);
        ClickAt(Centre(QStringLiteral("f_title")));
        ASSERT_TRUE(CaughtUp());
        auto* page = view->findChild<QWebEnginePage*>();
        const auto renderer = static_cast<pid_t>(page->renderProcessPid());
        // The renderer stopped: the keys reach it and go no further.
        ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
        testsupport::Type(QStringLiteral(" X"));
        const qint64 pid = EndRenderer(*view, SIGKILL);
        WaitForAnotherRenderer(*view, pid);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown() && (!lost || lost->size() > 0); }, kWait))
            << "the collector was not told";
        ASSERT_TRUE(testsupport::RunPosted());
        if (lost) {
            EXPECT_EQ(lost->size(), 1);
        }
        EXPECT_EQ(title->Value(), QStringLiteral("Class 37"));
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
                  QStringLiteral("Class 37"));
    }
}

// A renderer that ends again and again right after being replaced is
// replaced a few times only: then the collector is told once, the program
// goes on with the page blank, and showing the view again draws it.
TEST_F(PageViewTest, ARendererThatKeepsEndingIsNotReplacedForEver)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    title->SetValue(QStringLiteral("Western"));
    view->WaitUntilShown(kWait);
    testsupport::ScriptedPrompter prompts;
    for (int i = 1; i < RendererWatch::kTries; ++i)
        WaitForAnotherRenderer(*view, EndRenderer(*view, SIGKILL));
    prompts.Expect(QStringLiteral("Railkeep"), RendererWatch::GiveUpMessage());
    PassedOverTrace trace;
    const qint64 last = EndRenderer(*view, SIGKILL);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    EXPECT_TRUE(PassedOverTrace::Holds(QStringLiteral("the page stays blank until it is shown again")))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
    // The program goes on: its timers run, and the view does not claim a page.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_FALSE(view->IsShown());
    // Nothing was typed that the renderers took with them: a save asks
    // nothing, however often.
    EXPECT_TRUE(CaughtUp());
    EXPECT_TRUE(CaughtUp());
    view->hide();
    view->show();
    WaitForAnotherRenderer(*view, last);
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
              QStringLiteral("Western"));
}

// Under a small file-size limit the engine cannot share what it draws, and
// its renderers keep ending: the collector is told that the limit stops it
// and what to do, not to close other programs.
TEST_F(PageViewTest, RenderersEndingUnderASmallFileSizeLimitAreToldAsTheLimits)
{
    view->WaitUntilShown(kWait);
    testsupport::ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Railkeep"), QStringLiteral("A page of Railkeep cannot be shown"));
    {
        FileSizeLimit limit(qint64(2) << 20);
        for (int i = 1; i < RendererWatch::kTries; ++i)
            WaitForAnotherRenderer(*view, EndRenderer(*view, SIGKILL));
        EndRenderer(*view, SIGKILL);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    }
    const QString told = prompts.Shown().last().text;
    EXPECT_TRUE(told.contains(QStringLiteral("A file-size limit of 2048 KB is set for Railkeep (\"ulimit -f\"): it "
                                             "stops the web engine that draws the pages.")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("close other programs"))) << told.toStdString();
    view->hide();
    view->show();
    EXPECT_TRUE(CaughtUp());
}

// The keys typed into a page being drawn again after its renderers kept
// ending wait in the view until the page is whole, its values in place, and
// then reach the box the collector was typing in; the blank page in between
// takes none, and a save then asks nothing.
TEST_F(PageViewTest, KeysTypedWhileThePageIsDrawnAgainReachItOnceItIsWhole)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    FocusTitle();
    testsupport::Type(QStringLiteral("Western"));
    ASSERT_TRUE(CaughtUp());
    testsupport::ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Railkeep"), RendererWatch::GiveUpMessage());
    qint64 last = 0;
    for (int i = 1; i <= RendererWatch::kTries; ++i) {
        last = EndRenderer(*view, SIGKILL);
        if (i < RendererWatch::kTries)
            WaitForAnotherRenderer(*view, last);
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    // The blank page takes no keys: nothing to lose, nothing to ask.
    testsupport::Type(QStringLiteral("xyz"));
    EXPECT_TRUE(CaughtUp());
    view->hide();
    view->show();
    // Typed while the page is drawn again: its new renderer is held before
    // it can draw the page whole.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Renderer() > 0 && Renderer() != last; }, kWait))
        << "no renderer draws the page again";
    const pid_t drawing = Renderer();
    ASSERT_EQ(::kill(drawing, SIGSTOP), 0);
    auto resume = qScopeGuard([drawing] { ::kill(drawing, SIGCONT); });
    ASSERT_FALSE(view->IsShown());
    ASSERT_TRUE(testsupport::ActivateWindow(view.get()));
    testsupport::Type(QStringLiteral(" Region"));
    resume.dismiss();
    ASSERT_EQ(::kill(drawing, SIGCONT), 0);
    WaitForAnotherRenderer(*view, last);
    EXPECT_TRUE(CaughtUp());
    EXPECT_EQ(title->Value(), QStringLiteral("Western Region"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
              QStringLiteral("Western Region"));
}

// Two views whose pages share one renderer that stops, each with keys it
// has not reported: the collector is asked once, on the view asked first.
// Drawn again from its bar, the renderer's end is the collector's for both
// views and counts towards giving up for neither; the other view's keys,
// named on no bar, are told once.
TEST_F(PageViewTest, AStalledRendererSharedByTwoViewsIsAskedAboutOnce)
{
    Browser otherBrowser;
    PageView other(&otherBrowser);
    other.resize(1280, 1000);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, kWait));
    otherBrowser.NavigateToFile(folder + QStringLiteral("default.htm"));
    other.WaitUntilShown(kWait);
    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(testsupport::RendererOf(other), renderer) << "the views do not share one renderer";
    const QPoint otherTitle =
        testsupport::ElementCentre(other, QStringLiteral("1.1"), QStringLiteral("f_title"), kWait);
    const int counted = RendererEnds::Instance().Counted();
    FocusTitle();
    testsupport::Type(QStringLiteral("Britannia"));
    ASSERT_TRUE(CaughtUp());

    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    PassedOverTrace trace;
    // The keys typed into the other view, named on no bar, are told once.
    testsupport::ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Railkeep"), QStringLiteral("A page of Railkeep had to be drawn again, and "
                                                                    "the last keys you typed into it may not"));
    testsupport::Type(QStringLiteral(" 70000"));
    const auto answer = AskCatchUp();
    testsupport::Click(other.focusProxy() ? other.focusProxy() : &other, otherTitle);
    testsupport::Type(QStringLiteral("Flying"));
    auto otherAnswer = std::make_shared<std::optional<bool>>();
    other.CatchUp(&other, [otherAnswer](bool caughtUp) { *otherAnswer = caughtUp; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view->ShowsNotAnswering(); }, kWait)) << "nothing was said";
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return PassedOverTrace::Holds(QStringLiteral("another page of its renderer")); }, kWait))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(other.ShowsNotAnswering());

    testsupport::Click(view->findChild<QWidget*>(QStringLiteral("cmdDrawPageAgain")));
    WaitForAnotherRenderer(*view, renderer);
    WaitForAnotherRenderer(other, renderer);
    resume.dismiss();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answer->has_value() && otherAnswer->has_value(); }, kWait))
        << "a catch-up was not answered";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_EQ(prompts.Shown().size(), 1);
    EXPECT_EQ(RendererEnds::Instance().Counted(), counted) << "the chosen end was counted";
    EXPECT_FALSE(view->ShowsNotAnswering());
    EXPECT_FALSE(other.ShowsNotAnswering());
    EXPECT_FALSE(PassedOverTrace::Holds(QStringLiteral("PageView: the page's renderer has ended")))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PassedOverTrace::Lines().filter(QStringLiteral("renderer that did not answer has ended")).size(), 1)
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
              QStringLiteral("Britannia"));
}

// A page whose renderer has stopped answers no question about the keys typed
// into it: after a few seconds a bar atop the view says so, naming the keys
// as possibly lost. Waited for, the bar goes and the page's answer brings
// every key once it runs again; drawn again, the stopped renderer is ended,
// the page comes back from the model without a second word about the keys,
// and the renderer's tries are not spent on it.
TEST_F(PageViewTest, APageThatDoesNotAnswerIsToldOnABarThatOffersToWaitOrDrawItAgain)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    FocusTitle();
    testsupport::Type(QStringLiteral("Duchess"));
    ASSERT_TRUE(CaughtUp());
    EXPECT_FALSE(view->ShowsNotAnswering());
    const auto bar = [&] { return view->findChild<QWidget*>(QStringLiteral("NotAnsweringBar")); };
    const auto button = [&](const char* name) { return bar()->findChild<QWidget*>(QLatin1String(name)); };

    // Waited for: the page runs again and answers with every key.
    pid_t renderer = Renderer();
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([&renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral(" of"));
    const auto answer = AskCatchUp();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view->ShowsNotAnswering(); }, kWait)) << "nothing was said";
    const auto* text = bar()->findChild<QLabel*>(QStringLiteral("lblNotAnswering"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("This page is not answering."))) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains(QStringLiteral("The last keys you typed into it have not reached Railkeep")));
    testsupport::Click(button("cmdWaitForPage"));
    EXPECT_FALSE(view->ShowsNotAnswering());
    ASSERT_EQ(::kill(renderer, SIGCONT), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answer->has_value(); }, kWait)) << "no answer";
    EXPECT_TRUE(answer->value());
    EXPECT_EQ(title->Value(), QStringLiteral("Duchess of"));
    EXPECT_FALSE(view->ShowsNotAnswering());

    // Drawn again: the renderer that does not answer is ended.
    FocusTitle();
    testsupport::Key(Qt::Key_End);
    ASSERT_TRUE(CaughtUp());
    renderer = Renderer();
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    testsupport::Type(QStringLiteral(" Sutherland"));
    QSignalSpy lost(view.get(), &PageView::KeysMayBeLost);
    PassedOverTrace trace;
    testsupport::ScriptedPrompter prompts;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view->ShowsNotAnswering(); }, kWait)) << "nothing was said";
    testsupport::Click(button("cmdDrawPageAgain"));
    WaitForAnotherRenderer(*view, renderer);
    resume.dismiss();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ::kill(renderer, 0) != 0; }, kWait))
        << "the stopped renderer still runs";
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_EQ(lost.size(), 0);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_FALSE(view->ShowsNotAnswering());
    EXPECT_EQ(title->Value(), QStringLiteral("Duchess of"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
              QStringLiteral("Duchess of"));
    EXPECT_TRUE(PassedOverTrace::Holds(QStringLiteral("the collector chose to draw again the page that does not "
                                                      "answer")))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(PassedOverTrace::Holds(QStringLiteral("PageView: the page's renderer has ended: killed")))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
}
