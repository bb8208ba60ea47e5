/*
 * Times a page's answers to numbered questions and shows a bar when the watched one stays open too
 * long. Watch starts the timer, Answered stops it and moves on to the last question still open,
 * and TimeUp decides whether the bar is shown. The pages share the RendererEnds instance, which
 * settles which of them asks about a renderer process; hiding the bar or destroying the watch
 * withdraws this one.
 */
#include "platform/html/AnswerWatch.h"

#include "platform/core/PassedOver.h"
#include "platform/html/NotAnsweringBar.h"
#include "platform/html/RendererEnds.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace platform::html {

AnswerWatch::AnswerWatch(QWidget* view, int waitMs, std::function<bool(int, int)> stillOpen,
                         std::function<bool()> keysMayBeLost, std::function<qint64()> process)
    : m_view(view), m_stillOpen(std::move(stillOpen)), m_keysMayBeLost(std::move(keysMayBeLost)),
      m_process(std::move(process))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(waitMs);
    connect(&m_timer, &QTimer::timeout, this, &AnswerWatch::TimeUp);
}

AnswerWatch::~AnswerWatch() { RendererEnds::Instance().AsksNoMore(this); }

void AnswerWatch::Watch(int question, int load)
{
    m_question = question;
    m_load = load;
    m_timer.start();
}

// With question 3 watched, an answer up to 2 leaves the timer running; one up to 4 when 6 were
// asked stops it and watches 6 for a full wait.
void AnswerWatch::Answered(int settled, int asked, int load)
{
    m_settled = std::max(m_settled, settled);
    // The question watched, or a later one asked since.
    if (m_settled < m_question)
        return;
    m_timer.stop();
    if (Shown()) {
        platform::PassedOver("PageView", QStringLiteral("the page that did not answer answers again"));
        HideBar();
    }
    if (asked > m_settled)
        Watch(asked, load);
}

void AnswerWatch::Forget()
{
    m_timer.stop();
    HideBar();
}

void AnswerWatch::HideBar()
{
    RendererEnds::Instance().AsksNoMore(this);
    if (m_bar)
        m_bar->hide();
}

// isHidden() tells only of the bar itself; isVisible() would also be false while a window around
// it is hidden.
bool AnswerWatch::Shown() const { return m_bar && !m_bar->isHidden(); }

void AnswerWatch::TimeUp()
{
    // The load goes along with the question, so that a page loaded since can be told from one that
    // is silent.
    if (m_settled >= m_question || !m_stillOpen(m_question, m_load))
        return;
    // The renderer is shared: another page waiting for it asks already.
    const qint64 process = m_process();
    if (!RendererEnds::Instance().AsksAbout(this, process)) {
        platform::PassedOver("PageView", QStringLiteral("the page has not answered a question about the collector's "
                                                        "input for %1 ms: another page of its renderer (process %2) "
                                                        "asks the collector")
                                             .arg(m_timer.interval())
                                             .arg(process));
        return;
    }
    platform::PassedOver("PageView", QStringLiteral("the page has not answered a question about the collector's "
                                                    "input for %1 ms: the collector is told")
                                         .arg(m_timer.interval()));
    ShowBar();
}

void AnswerWatch::ShowBar()
{
    // Made at the first need and reused, so its signals are connected once. The view's layout must
    // be a QVBoxLayout, as the cast does not check it.
    if (!m_bar) {
        m_bar = new NotAnsweringBar(m_view);
        static_cast<QVBoxLayout*>(m_view->layout())->insertWidget(0, m_bar);
        connect(m_bar, &NotAnsweringBar::Wait, this, [this] {
            platform::PassedOver("PageView", QStringLiteral("the collector waits for the page that does not answer"));
            // The answer may have come meanwhile; if not, another full wait starts and ends in
            // TimeUp again.
            if (m_settled < m_question)
                m_timer.start();
        });
        connect(m_bar, &NotAnsweringBar::DrawAgain, this, &AnswerWatch::DrawAgain);
    }
    m_bar->Show(m_keysMayBeLost());
}

}  // namespace platform::html
