/*
 * Holds callbacks until a page view has applied the scripts sent before them, then posts them to
 * the application's event loop. Add queues a step and starts the time limit; Run, RunAll, the
 * limit and the destructor all go through RunDue, which takes the due steps off the queue. The
 * count of waiting steps is shared by all instances.
 */
#include "platform/html/AfterShownSteps.h"

#include "platform/core/PassedOver.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform::html {

namespace {

int g_waiting = 0;

}  // namespace

AfterShownSteps::AfterShownSteps(int limitMs)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(limitMs);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        if (m_steps.empty())
            return;
        platform::PassedOver("PageView", QStringLiteral("the page did not show its change within %1 ms: what "
                                                        "waited for it goes ahead")
                                             .arg(m_limit.interval()));
        RunAll();
    });
}

AfterShownSteps::~AfterShownSteps() { RunAll(); }

int AfterShownSteps::Waiting() { return g_waiting; }

void AfterShownSteps::Add(int sent, QObject* context, std::function<void()> then)
{
    ++g_waiting;
    m_steps.push_back({sent, QPointer<QObject>(context), std::move(then)});
    // A running limit is left alone, so that a later step cannot put off the earlier ones.
    if (!m_limit.isActive())
        m_limit.start();
}

void AfterShownSteps::Run(int applied)
{
    if (!m_steps.empty())
        RunDue(applied, false);
}

void AfterShownSteps::RunAll() { RunDue(0, true); }

// A step is due once `applied` reaches its `sent`: Run(4) posts the steps sent at 3 and 4 and
// keeps one sent at 5.
void AfterShownSteps::RunDue(int applied, bool all)
{
    // The steps still waiting stay in front, each part in its order.
    const auto firstDue = std::stable_partition(m_steps.begin(), m_steps.end(),
                                                [&](const Step& step) { return !all && step.sent > applied; });
    std::vector<Step> due(std::make_move_iterator(firstDue), std::make_move_iterator(m_steps.end()));
    m_steps.erase(firstDue, m_steps.end());
    if (m_steps.empty())
        m_limit.stop();
    // From the event loop, after what it has to hand (the engine's answer
    // that said the change is applied): the view is shown first.
    QCoreApplication* app = QCoreApplication::instance();
    // With no application there is no event loop to post to: the steps are dropped, and the count
    // is lowered for them here.
    if (!app) {
        g_waiting -= static_cast<int>(due.size());
        return;
    }
    for (Step& step : due)
        QMetaObject::invokeMethod(
            app,
            [step = std::move(step)] {
                // Lowered even when the context is gone, or Waiting() would never come back to
                // zero.
                --g_waiting;
                if (step.context)
                    step.then();
            },
            Qt::QueuedConnection);
}

}  // namespace platform::html
