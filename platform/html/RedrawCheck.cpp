/*
 * Watches a redrawn page in spans of kCheckMs: a span in which something was heard starts another,
 * and a silent one draws the page again.
 */
#include "platform/html/RedrawCheck.h"

#include "platform/core/PassedOver.h"

#include <utility>

namespace platform::html {

RedrawCheck::RedrawCheck(std::function<bool()> stillDrawing, std::function<void()> drawAgain)
    : m_stillDrawing(std::move(stillDrawing)), m_drawAgain(std::move(drawAgain))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &RedrawCheck::Check);
}

void RedrawCheck::Start()
{
    // The retries stay as they are, since drawing again comes back through Start; cleared here,
    // they would never reach kRetries.
    m_heardAtCheck = m_heard;
    m_timer.start();
}

void RedrawCheck::Done()
{
    m_timer.stop();
    m_retries = 0;
}

void RedrawCheck::Check()
{
    if (!m_stillDrawing())
        return;
    if (m_heard != std::exchange(m_heardAtCheck, m_heard)) {
        m_timer.start();
        return;
    }
    // Five silent spans each draw again; a sixth only leaves a trace.
    if (++m_retries > kRetries) {
        platform::PassedOver("PageView", QStringLiteral("the page drawn again did not finish loading"));
        return;
    }
    platform::PassedOver(
        "PageView", QStringLiteral("nothing came from the page drawn again for %1 ms: drawn once more").arg(kCheckMs));
    m_drawAgain();
}

}  // namespace platform::html
