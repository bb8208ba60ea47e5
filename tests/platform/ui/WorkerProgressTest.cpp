// A long piece of work on a worker with its progress window: the one cancel
// and the one failure path of the program's long tasks, as the collector
// meets them on a desktop with a window manager.
#include "platform/ui/WorkerProgress.h"
#include "platform/core/ComError.h"
#include "support/PassedOverTrace.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// The window the work is started from: a box to type in and a button.
class Owner : public QWidget {
public:
    Owner()
    {
        setWindowTitle(QStringLiteral("Catalogue"));
        auto* layout = new QVBoxLayout(this);
        txtNotes = new QLineEdit(this);
        cmdApply = new QPushButton(QStringLiteral("Apply"), this);
        layout->addWidget(txtNotes);
        layout->addWidget(cmdApply);
        connect(cmdApply, &QPushButton::clicked, this, [this] { ++applied; });
        show();
        EXPECT_TRUE(testsupport::WaitUntil([this] { return windowHandle() && windowHandle()->isExposed(); },
                                           testsupport::kPatience));
    }
    QLineEdit* txtNotes = nullptr;
    QPushButton* cmdApply = nullptr;
    int applied = 0;
};

QLabel* TextOf(WorkerProgress& progress) { return progress.findChild<QLabel*>(QStringLiteral("lblText")); }
QPushButton* CancelOf(WorkerProgress& progress)
{
    return progress.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
}

// Does `act` from the event loop that Run keeps going, once the progress
// window is up.
void WhenShown(WorkerProgress& progress, std::function<void()> act)
{
    QTimer::singleShot(0, &progress, [&progress, act = std::move(act)] {
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return progress.isVisible() && progress.windowHandle() && progress.windowHandle()->isExposed(); },
            testsupport::kPatience))
            << "the progress window never showed";
        act();
    });
}

// Holds a worker until the test opens it.
struct Gate {
    void Wait()
    {
        // Not for ever: a test that never opens it fails rather than hangs.
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::milliseconds(testsupport::kPatience), [this] { return open; });
    }
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

TEST(WorkerProgressTest, WhatTheWorkRaisesIsToldWithItsReasonAndTheNextRunGoesOn)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        QString reason;
    } failures[] = {
        {"the program's own error",
         [] { throw platform::ComError(3021, QStringLiteral("Look"), QStringLiteral("No current record.")); },
         QStringLiteral("No current record.")},
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("There was not enough memory for it.")},
        {"a library's exception", [] { throw std::runtime_error("the mount went away"); },
         QStringLiteral("the mount went away")},
        {"anything else", [] { throw 7; }, QStringLiteral("It stopped on an unexpected failure.")},
    };
    Owner owner;
    testsupport::ScriptedPrompter prompts;
    for (const WorkerProgress::Stop stop : {WorkerProgress::Stop::Wait, WorkerProgress::Stop::LetGo}) {
        WorkerProgress progress(QStringLiteral("Looking..."), &owner, stop);
        for (const auto& f : failures) {
            SCOPED_TRACE(f.name);
            prompts.Expect(QStringLiteral("Catalogue"), QStringLiteral("The files could not be read.\n\n") + f.reason);
            // Raised after some progress, from deep in the work.
            EXPECT_FALSE(progress.Attempt(
                [&](const WorkerProgress::Report& report) {
                    report(1, 10);
                    f.fail();
                },
                QStringLiteral("The files could not be read.")));
            EXPECT_TRUE(prompts.AllShown());
            EXPECT_FALSE(progress.WasCancelled());
        }
        bool ran = false;
        EXPECT_TRUE(progress.Attempt([&](const WorkerProgress::Report&) { ran = true; }, QString()));
        EXPECT_TRUE(ran);
    }
    EXPECT_TRUE(owner.isVisible());
}

TEST(WorkerProgressTest, CancelledTwiceInARunAndAgainInTheNextTheWorkStopsEachTime)
{
    Owner owner;
    WorkerProgress progress(QStringLiteral("Counting the items..."), &owner);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> stopping{false};
        WhenShown(progress, [&] {
            // A fresh run offers its Cancel, whatever the last one did.
            EXPECT_EQ(TextOf(progress)->text(), QStringLiteral("Counting the items..."));
            EXPECT_TRUE(CancelOf(progress)->isEnabled());
            testsupport::Click(CancelOf(progress));
            EXPECT_EQ(TextOf(progress)->text(), QStringLiteral("Stopping..."));
            EXPECT_FALSE(CancelOf(progress)->isEnabled());
            // Escape while it stops: a second cancel, which changes nothing.
            testsupport::Key(Qt::Key_Escape);
            EXPECT_EQ(TextOf(progress)->text(), QStringLiteral("Stopping..."));
            stopping = true;
        });
        int runs = 0;
        progress.Run([&](const WorkerProgress::Report& report) {
            ++runs;
            // The work takes its time to stop, until the second cancel is in.
            for (int done = 0; report(done % 100, 100) || !stopping; ++done)
                std::this_thread::yield();
        });
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(progress.WasCancelled());
        EXPECT_FALSE(progress.isVisible());
    }
}

TEST(WorkerProgressTest, WhatTheCollectorDoesElsewhereMeanwhileReachesNothingAndCancelStillStops)
{
    Owner owner;
    ASSERT_TRUE(testsupport::Focus(owner.txtNotes));
    WorkerProgress progress(QStringLiteral("Looking..."), &owner);
    // Before the window shows, and once it does, the collector types, clicks
    // Apply and closes the window the work was started from.
    QTimer::singleShot(0, &progress, [&] {
        testsupport::Type(QStringLiteral("abc"));
        testsupport::Click(owner.cmdApply);
        EXPECT_FALSE(testsupport::CloseWindow(&owner));
    });
    WhenShown(progress, [&] {
        testsupport::Click(owner.cmdApply);
        EXPECT_FALSE(testsupport::CloseWindow(&owner));
        testsupport::Click(CancelOf(progress));
    });
    progress.Run([&](const WorkerProgress::Report& report) {
        while (report(0, 0))
            std::this_thread::yield();
    });
    EXPECT_TRUE(progress.WasCancelled());
    EXPECT_EQ(owner.applied, 0);
    EXPECT_EQ(owner.txtNotes->text(), QString());
    EXPECT_TRUE(owner.isVisible());
    // The window the collector was using has the keys again.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return owner.isActiveWindow(); }, testsupport::kPatience));
    testsupport::Type(QStringLiteral("x"));
    EXPECT_EQ(owner.txtNotes->text(), QStringLiteral("x"));
}

TEST(WorkerProgressTest, WorkLetGoReturnsAtOnceOnCancelAndWhatItRaisesLaterIsTraced)
{
    Owner owner;
    testsupport::PassedOverTrace trace;
    auto gate = std::make_shared<Gate>();
    auto reportedAfter = std::make_shared<std::atomic<int>>(-1);
    {
        WorkerProgress progress(QStringLiteral("Looking in /mnt/photos..."), &owner, WorkerProgress::Stop::LetGo);
        for (int round = 0; round < 2; ++round) {
            WhenShown(progress, [&] { testsupport::Click(CancelOf(progress)); });
            // Held where nothing can stop it, as on a mount that no longer answers.
            EXPECT_TRUE(progress.Attempt(
                [gate, reportedAfter, round](const WorkerProgress::Report& report) {
                    gate->Wait();
                    if (round == 1) {
                        *reportedAfter = report(5, 10) ? 1 : 0;
                        throw std::runtime_error("the mount went away");
                    }
                },
                QStringLiteral("The files could not be read.")));
            EXPECT_TRUE(progress.WasCancelled());
            EXPECT_FALSE(progress.isVisible());
        }
    }
    // The window is gone; the works go on, report to nothing and end.
    gate->Open();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return !trace.LinesWith(QStringLiteral("the mount went away")).isEmpty(); }, testsupport::kPatience));
    EXPECT_EQ(reportedAfter->load(), 0) << "the work let go was not told it was cancelled";
}

// Work made step by step on the caller's thread has the same failure path:
// what a step raises ends the run there and reaches the caller, or is told
// over the owner; the next run goes on.
TEST(WorkerProgressTest, WhatAStepRaisesReachesTheCallerOrIsToldAndTheNextStepRunGoesOn)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        QString reason;
    } failures[] = {
        {"the program's own error",
         [] { throw platform::ComError(3021, QStringLiteral("Look"), QStringLiteral("No current record.")); },
         QStringLiteral("No current record.")},
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("There was not enough memory for it.")},
        {"anything else", [] { throw 7; }, QStringLiteral("It stopped on an unexpected failure.")},
    };
    Owner owner;
    testsupport::ScriptedPrompter prompts;
    WorkerProgress progress(QStringLiteral("Preparing..."), &owner);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        int steps = 0;
        // Raised from the third step: no step is made after it.
        const WorkerProgress::Step step = [&](const WorkerProgress::Report& report) {
            EXPECT_EQ(QThread::currentThread(), owner.thread());
            report(++steps, 10);
            if (steps == 3)
                f.fail();
            return steps == 10;
        };
        QString reason;
        try {
            progress.RunSteps(step);
            ADD_FAILURE() << "what the step raised did not reach the caller";
        } catch (...) {
            reason = WorkerProgress::Reason();
        }
        EXPECT_EQ(reason, f.reason);
        EXPECT_EQ(steps, 3);
        EXPECT_FALSE(progress.isVisible());

        steps = 0;
        prompts.Expect(QStringLiteral("Catalogue"), QStringLiteral("The report failed.\n\n") + f.reason);
        EXPECT_FALSE(progress.AttemptSteps(step, QStringLiteral("The report failed.")));
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_EQ(steps, 3);
        EXPECT_FALSE(progress.WasCancelled());
    }
    int steps = 0;
    EXPECT_TRUE(progress.AttemptSteps(
        [&](const WorkerProgress::Report& report) { return report(++steps, 5) && steps == 5; }, QString()));
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(owner.isVisible());
}

// Cancel, then Escape while the steps stop, in a window that would let work
// on a worker go: the run still ends only when a step says it has stopped,
// the owner takes no click meanwhile, and the next run starts afresh and,
// not cancelled, makes every step.
TEST(WorkerProgressTest, StepsCancelledTwiceStopWhenTheWorkSaysSoAndTheNextRunIsWhole)
{
    Owner owner;
    for (const WorkerProgress::Stop stop : {WorkerProgress::Stop::Wait, WorkerProgress::Stop::LetGo}) {
        WorkerProgress progress(QStringLiteral("Preparing the report"), &owner, stop);
        progress.SetShowAfter(0);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            bool stopping = false;
            WhenShown(progress, [&] {
                EXPECT_EQ(TextOf(progress)->text(), QStringLiteral("Preparing the report"));
                EXPECT_TRUE(CancelOf(progress)->isEnabled());
                testsupport::Click(owner.cmdApply);
                testsupport::Click(CancelOf(progress));
                EXPECT_EQ(TextOf(progress)->text(), QStringLiteral("Stopping..."));
                testsupport::Key(Qt::Key_Escape);
                EXPECT_EQ(TextOf(progress)->text(), QStringLiteral("Stopping..."));
                stopping = true;
            });
            bool over = false;
            int heardCancel = 0;
            progress.RunSteps([&](const WorkerProgress::Report& report) {
                if (!report(1, 100))
                    ++heardCancel;
                // The work takes a few more steps to stop once it has heard.
                over = stopping && heardCancel >= 3;
                return over;
            });
            EXPECT_TRUE(over) << "the run ended before its work had stopped";
            EXPECT_TRUE(progress.WasCancelled());
            EXPECT_FALSE(progress.isVisible());
            EXPECT_EQ(owner.applied, 0);
        }
        int steps = 0;
        progress.RunSteps([&](const WorkerProgress::Report& report) { return report(++steps, 50) && steps == 50; });
        EXPECT_EQ(steps, 50);
        EXPECT_FALSE(progress.WasCancelled());
    }
}

}  // namespace
