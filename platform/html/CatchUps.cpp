#include "platform/html/CatchUps.h"

#include "platform/core/PassedOver.h"
#include "platform/html/AnswerWatch.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace platform::html {

CatchUps::CatchUps(Page page, AnswerWatch* answers) : m_page(std::move(page)), m_answers(answers)
{
    m_inputPause.setSingleShot(true);
    m_inputPause.setInterval(100);
    connect(&m_inputPause, &QTimer::timeout, this, [this] {
        if (HasUnreportedInput() && !AskedAlready() && m_page.alive() && m_page.ready())
            Ask();
    });
    m_watch.setInterval(100);
    connect(&m_watch, &QTimer::timeout, this, &CatchUps::Watch);
}

bool CatchUps::IsInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        return static_cast<const QKeyEvent&>(event).key() != Qt::Key_F24;
    case QEvent::MouseButtonPress:
        // A click's own report comes as fast as the click could be followed
        // by another; a middle-button paste puts text in as keys do.
        return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void CatchUps::NoteInput()
{
    ++m_inputSeen;
    m_inputPause.start();
}

bool CatchUps::AskedAlready() const
{
    const auto asked = m_inputAsked.find(m_asked);
    return asked != m_inputAsked.end() && asked->second == m_inputSeen && m_markerLoad == m_page.load();
}

void CatchUps::Wait(QObject* context, std::function<void(bool caughtUp)> done)
{
    // One question covers every input seen so far: a catch-up asked while
    // another waits only waits with it, unless input came since.
    const int mark = AskedAlready() ? m_asked : Ask();
    m_waits.append({mark, m_page.load(), QPointer<QObject>(context), std::move(done)});
    m_watch.start();
}

int CatchUps::Ask()
{
    const int mark = ++m_asked;
    const int load = m_page.load();
    m_inputAsked[mark] = m_inputSeen;
    if (!m_answers->Watching())
        m_answers->Watch(mark, load);
    if (m_markerLoad != load) {
        m_markerLoad = load;
        m_markersSent = 0;
    }
    if (m_page.ask(mark, m_markersSent))
        ++m_markersSent;
    return mark;
}

void CatchUps::Answered(int mark)
{
    m_settled = std::max(m_settled, mark);
    m_answers->Answered(m_settled, m_asked, m_page.load());
    // The page answers in the order asked: each answer covers the input
    // seen when its question, and every one before it, was asked.
    for (auto it = m_inputAsked.begin(); it != m_inputAsked.end() && it->first <= mark;) {
        m_inputReported = std::max(m_inputReported, it->second);
        it = m_inputAsked.erase(it);
    }
    QList<CatchUpWait> done;
    for (auto it = m_waits.begin(); it != m_waits.end();) {
        if (it->mark <= mark) {
            done.append(std::move(*it));
            it = m_waits.erase(it);
        } else {
            ++it;
        }
    }
    if (m_waits.isEmpty())
        m_watch.stop();
    // From the event loop: the answer is taken among the page's reports,
    // and what waits may ask the collector.
    for (CatchUpWait& wait : done)
        QTimer::singleShot(0, this, [wait = std::move(wait)] {
            if (wait.context)
                wait.done(true);
        });
}

void CatchUps::End(bool caughtUp, const QString& why)
{
    // The questions asked of a page that is gone are answered by none.
    m_inputAsked.clear();
    if (m_waits.isEmpty())
        return;
    const QList<CatchUpWait> ended = std::exchange(m_waits, {});
    m_watch.stop();
    if (caughtUp)
        m_inputReported = m_inputSeen;
    else
        platform::PassedOver("PageView::CatchUp",
                             why + QStringLiteral(": what the user typed after the page's last report is not in "
                                                  "the model"));
    for (const CatchUpWait& wait : ended)
        QTimer::singleShot(0, this, [wait, caughtUp] {
            if (wait.context)
                wait.done(caughtUp);
        });
}

void CatchUps::GoOn()
{
    End(false, QStringLiteral("the collector went on without the page's answer"));
    m_inputReported = m_inputSeen;
}

void CatchUps::Watch()
{
    if (!m_page.alive()) {
        End(false, QStringLiteral("the page's renderer has ended"));
        return;
    }
    // The model loaded another document in place of the one asked: what was
    // typed into that one went with it.
    if (!m_waits.isEmpty() && m_waits.first().loads != m_page.load())
        End(true, QString());
}

}  // namespace platform::html
