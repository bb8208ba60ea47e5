#pragma once

// Waiting for what the input set going, never for a time: a machine busy with
// other work runs everything later, not differently.
//
//   ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience))
//       << "the refusal was never shown";
//   ASSERT_TRUE(testsupport::RunPosted());      // what the click posted has run
//   ASSERT_TRUE(testsupport::WaitUntilIdle());  // nothing is left for the loop to do
//
// A wait whose time runs out fails the case and says what did not come. The
// QtTest macros (QTRY_*, QVERIFY, QCOMPARE) do neither in a GoogleTest case:
// QtTest records the failure where GoogleTest never looks, the case returns
// early and passes (scripts/check-test-waits refuses them). A wait whose
// answer does not matter says why in a comment on the line above its
// (void). The waits run the event loop as the program's own loop does (see
// WaitUntil), not as QTest::qWaitFor does.
//
// A check that nothing happens waits for something sure to come after it:
// the event loop having run what the input posted, or a later step's own
// answer, and then looks.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

// The longest a test waits for anything that comes by itself (a page's load,
// a process's end, a window being shown): long enough for a machine that is
// busy with other work. The condition waited for ends the wait early.
constexpr int kPatience = 60000;

// Waits until the condition holds, with the event loop run as the program's
// own loop runs it: every event as it comes, with those the events post in
// turn. QTest::qWaitFor runs one pass of what was posted and then sleeps
// 10 ms, which is enough for a window but not for the web engine: a page's
// load is a chain of a hundred and more such events, which it draws out
// from a tenth of a second to several seconds. False when the time ran out.
[[nodiscard]] inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop for what changes without an event of its own (another
    // process, a file) and for the deadline.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // What was let go of with deleteLater() during the wait, as the
        // loop the test returns to would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Lets everything posted to the event loop before the call run: an event
// posted now arrives after every one posted earlier. False when it did not
// arrive in time.
[[nodiscard]] inline bool RunPosted(int timeoutMs = kPatience)
{
    auto arrived = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [arrived] { *arrived = true; }, Qt::QueuedConnection);
    return WaitUntil([arrived] { return *arrived; }, timeoutMs);
}

// Waits until the event loop has nothing to do: every posted event has run,
// no timer is due and no message of the window system is waiting, in two
// passes one after the other. It is the moment a program is ready for input;
// a timer set for later and work in other processes are not waited for.
// False when the loop never ran out of work in time.
[[nodiscard]] inline bool WaitUntilIdle(int timeoutMs = kPatience)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QDeadlineTimer deadline(timeoutMs);
    int quiet = 0;
    while (quiet < 2) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
    return true;
}

}  // namespace testsupport
