// The item form whose renderers kept ending is left blank; the collector
// goes to the collections and opens the item again, and types into its
// notes from the very first moment the form is back, all through the time
// the page is drawn and its values put in place, and on after it is whole.
// Every key reaches the notes, none is reported lost by the page's scripts,
// and Apply saves them all, read back with the database's own tool.
#include "ItemFormRoad.h"

#include "collections/uscCollections.h"
#include "data/CItem.h"
#include "platform/html/RendererWatch.h"
#include "platform/ui/ToolBands.h"
#include "support/EndRenderer.h"
#include "support/PassedOverTrace.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QToolBar>

#include <csignal>
#include <memory>
#include <optional>

using testsupport::Child;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;
using platform::html::PageView;
using platform::html::RendererWatch;

const QString kDetail = QStringLiteral("1.1");
// Milliseconds from one key to the next.
constexpr int kKeyPace = 30;

class EndToEndGivenUpPage : public endtoend::ItemFormRoad {
protected:
    // Waits until the page has passed on every key typed; its answer.
    static bool CaughtUp(frmMain& main)
    {
        auto answer = std::make_shared<std::optional<bool>>();
        FormView(main).CatchUp(&main, [answer](bool caughtUp) { *answer = caughtUp; });
        EXPECT_TRUE(testsupport::WaitUntil([&] { return answer->has_value(); }, kWait)) << "the page gave no answer";
        return answer->value_or(false);
    }
};

// The collector's click may reach the notes while they are still empty (the
// values not yet in place), and the keys typed then wait in the view until
// the form is whole; the engine now and then makes the form's top document
// without the view's scripts, whose reports then wait there until they run.
TEST_F(EndToEndGivenUpPage, KeysTypedAsTheFormIsDrawnAgainAfterAGiveUpAllReachIt)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Evening Star"));
    const qint64 id = LastItemID();
    const qint64 collection = main.CurrentItem()->CollectionID();
    PageView& view = FormView(main);
    view.WaitUntilShown(kWait);
    testsupport::Click(InputWidget(view), testsupport::ElementCentre(view, kDetail, QStringLiteral("f_notes"), kWait));
    testsupport::Type(QStringLiteral("Seen at Swindon"));
    const QString notes = QStringLiteral("document.getElementById('f_notes').value");
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return view.Evaluate(kDetail, notes, kWait).toString() == QLatin1String("Seen at Swindon"); }, kWait))
        << "the notes did not take the keys";
    ASSERT_TRUE(CaughtUp(main));
    QWidget* apply = Child<QToolBar>(main, "Toolbar")->widgetForAction(Child<QAction>(main, "btnApply"));
    ASSERT_TRUE(apply && apply->isEnabled());
    testsupport::Click(apply);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";

    // The renderer ends as often as the view allows: the form is left blank.
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Railkeep"), RendererWatch::GiveUpMessage());
        for (int i = 1; i <= RendererWatch::kTries; ++i) {
            const qint64 ended = testsupport::EndRenderer(view, SIGKILL);
            if (i < RendererWatch::kTries)
                testsupport::WaitForAnotherRenderer(view, ended);
        }
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait)) << "the collector was not told";
    }

    // To the collections and back to the item: the form is drawn again,
    // and nothing is asked from here on.
    ScriptedPrompter noQuestions;
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnCollections"));
    uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return browser.isVisible(); }, kWait)) << "the browser does not open";
    testsupport::PassedOverTrace trace;
    ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(collection, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view.isVisible(); }, kWait)) << "the form does not come back";
    // The collector clicks into the notes as soon as they are there and
    // types on at once, at a quick typist's pace, until the page has taken
    // a score of keys.
    QVariantList notesAt;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            notesAt = testsupport::detail::CentreOf(view, kDetail, QStringLiteral("document.getElementById('f_notes')"),
                                                    kWait);
            return notesAt.size() == 2;
        },
        kWait))
        << "the notes are not shown";
    testsupport::Click(InputWidget(view), testsupport::detail::PointOf(notesAt));
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString typed;
    int afterShown = 0;
    const QDeadlineTimer patience(kWait);
    while (afterShown < 20 && !patience.hasExpired()) {
        const QString key = letters.mid(typed.size() % letters.size(), 1);
        testsupport::Type(key);
        // A quick typist's pace between one key and the next.
        QTest::qWait(kKeyPace);
        typed += key;
        if (view.IsShown())
            ++afterShown;
    }
    ASSERT_GE(afterShown, 20) << "the form was never drawn whole again";
    EXPECT_TRUE(CaughtUp(main));

    const QString expected = QStringLiteral("Seen at Swindon") + typed;
    EXPECT_EQ(view.Evaluate(kDetail, notes, kWait).toString(), expected);
    EXPECT_EQ(trace.LinesWith(QStringLiteral("was lost")).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(trace.LinesWith(QStringLiteral("is not a function")).join(QLatin1Char('\n')).toStdString(), "");

    ASSERT_TRUE(apply->isEnabled());
    testsupport::Click(apply);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";
    EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || GeneralNotes FROM Items WHERE ID = %1").arg(id)), expected);
    CloseProgram(main);
}

}  // namespace
