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

}  // namespace
