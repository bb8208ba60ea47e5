/*
 * Gathers what several page views report about one ended renderer process into a single record,
 * and decides from the recent records whether pages are drawn again or stay blank. Ended drops old
 * records, then either joins the view to an end already known or records a new one, which Decide
 * judges unless it was chosen. EndByChoice marks a process before killing it, so that the end
 * which follows uses up no try. Views are told apart by address alone.
 */
#include "platform/html/RendererEnds.h"

#include "platform/core/PassedOver.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <sys/types.h>
#include <utility>

namespace platform::html {

namespace {

constexpr char kWhere[] = "PageView";

}  // namespace

RendererEnds& RendererEnds::Instance()
{
    static RendererEnds ends;
    return ends;
}

RendererEnds::RendererEnds() : m_outOfMemoryKills(RendererWatch::OutOfMemoryKills()) { }

// Say process 500 drew views A and B: A's report makes the record and B's joins it. If A reports
// 500 again, the newest record already holds A, so null comes back and a second end is recorded.
RendererEnds::End* RendererEnds::Shared(const void* view, qint64 process, qint64 now)
{
    if (process <= 0)
        return nullptr;
    // The latest end of the process that this view has not heard of yet: a
    // view hears of each end once, so a process id used again later is
    // another end.
    for (auto it = m_ends.rbegin(); it != m_ends.rend(); ++it)
        if (it->process == process && now - it->at <= RendererWatch::kWithinMs)
            return it->views.count(view) > 0 ? nullptr : &*it;
    return nullptr;
}

RendererEnds::Heard RendererEnds::Ended(const void* view, qint64 process, RendererEnd end, int exitCode)
{
    const qint64 now = QDeadlineTimer::current().deadline();
    // Records are added in order of time, so the loop may stop at the first recent one. Decide
    // checks no age itself and relies on this.
    while (!m_ends.empty() && now - m_ends.front().at > RendererWatch::kWithinMs)
        m_ends.pop_front();
    m_asking.erase(process);
    if (End* shared = Shared(view, process, now)) {
        shared->views.insert(view);
        // Told once: the view that heard first gave up for them all.
        const RendererWatch::Next next =
            shared->next == RendererWatch::Next::GiveUp ? RendererWatch::Next::StayDown : shared->next;
        return {next, shared->chosen};
    }

    // The system's count of processes ended for want of memory tells such an
    // end from a kill by another program: it went up since the last end.
    const qint64 kills = RendererWatch::OutOfMemoryKills();
    // A negative earlier count gives nothing to compare with, so no want of memory is concluded
    // from it.
    const bool outOfMemory = end == RendererEnd::Killed && kills > m_outOfMemoryKills && m_outOfMemoryKills >= 0;
    m_outOfMemoryKills = kills;
    ++m_heard;

    End& ended = m_ends.emplace_back();
    ended.process = process;
    ended.at = now;
    ended.seq = m_heard;
    ended.views.insert(view);
    // The mark is used up here, so a later process with the same id does not pass for a chosen
    // end.
    ended.chosen = process > 0 && m_chosen.erase(process) > 0;
    const QString cause = RendererWatch::Cause(end, exitCode, outOfMemory && !ended.chosen);
    if (ended.chosen) {
        platform::PassedOver(kWhere, QStringLiteral("the page's renderer that did not answer has ended (%1, process "
                                                    "%2): the pages it drew are drawn again from the program's "
                                                    "records")
                                         .arg(cause)
                                         .arg(process));
        return {RendererWatch::Next::Redraw, true};
    }
    ended.next = Decide(ended, cause);
    return {ended.next, false};
}

RendererWatch::Next RendererEnds::Decide(End& ended, const QString& cause)
{
    const QString process =
        ended.process > 0 ? QStringLiteral("process %1").arg(ended.process) : QStringLiteral("process not known");
    bool gaveUp = false;
    int counted = 0;
    // The end being judged is already in the list and counts itself, but its own next is not
    // decided yet and must not be read. Were kTries 3, the first two ends would redraw, the third
    // would return GiveUp and a fourth StayDown.
    for (const End& end : m_ends) {
        if (end.chosen || end.seq < m_since)
            continue;
        ++counted;
        gaveUp = gaveUp || (&end != &ended && end.next != RendererWatch::Next::Redraw);
    }
    if (gaveUp) {
        platform::PassedOver(
            kWhere, QStringLiteral("the page's renderer has ended again: %1 (%2); the pages it drew stay blank")
                        .arg(cause, process));
        return RendererWatch::Next::StayDown;
    }
    if (counted >= RendererWatch::kTries) {
        platform::PassedOver(kWhere, QStringLiteral("the page's renderer has ended: %1 (%2); it ended %3 times within "
                                                    "%4 s, the page stays blank until it is shown again")
                                         .arg(cause, process)
                                         .arg(counted)
                                         .arg(RendererWatch::kWithinMs / 1000));
        return RendererWatch::Next::GiveUp;
    }
    platform::PassedOver(kWhere, QStringLiteral("the page's renderer has ended: %1 (%2); the pages it drew are drawn "
                                                "again from the program's records")
                                     .arg(cause, process));
    return RendererWatch::Next::Redraw;
}

bool RendererEnds::EndByChoice(qint64 process)
{
    platform::PassedOver(kWhere, QStringLiteral("the collector chose to draw again the page that does not answer: "
                                                "its renderer (process %1) is ended")
                                     .arg(process));
    // Given 0 or a negative number, kill would signal whole groups of processes.
    if (process <= 0)
        return false;
    // Marked before the signal, so that Ended finds the mark; taken back below if the kill fails,
    // as no chosen end then follows.
    m_chosen.insert(process);
    if (::kill(static_cast<pid_t>(process), SIGKILL) == 0)
        return true;
    const int error = errno;
    m_chosen.erase(process);
    platform::PassedOver(
        kWhere, QStringLiteral("the renderer could not be ended: %1").arg(QString::fromLocal8Bit(strerror(error))));
    return false;
}

// Asking uses up the turn: the first view gets true and the others that shared the end get false,
// so a view should ask only when it lost keys. Where no record matches, the answer is true, and
// the warning may be repeated but is not dropped.
bool RendererEnds::FirstToTellOfKeys(const void* view, qint64 process)
{
    for (auto it = m_ends.rbegin(); it != m_ends.rend(); ++it)
        if (it->process == process && process > 0 && it->views.count(view) > 0)
            return !std::exchange(it->keysTold, true);
    return true;
}

// After three ends m_since becomes 4, so only the fourth and later count. The records stay, for
// views that have yet to hear of those ends.
void RendererEnds::Reset() { m_since = m_heard + 1; }

int RendererEnds::Counted() const
{
    const qint64 now = QDeadlineTimer::current().deadline();
    return static_cast<int>(std::count_if(m_ends.begin(), m_ends.end(), [&](const End& end) {
        return !end.chosen && end.seq >= m_since && now - end.at <= RendererWatch::kWithinMs;
    }));
}

bool RendererEnds::AsksAbout(const void* view, qint64 process)
{
    if (process <= 0)
        return true;
    // emplace leaves an existing entry alone, so the first view to ask keeps the process until it
    // asks no more or the process ends.
    const auto [asking, first] = m_asking.emplace(process, view);
    return first || asking->second == view;
}

void RendererEnds::AsksNoMore(const void* view)
{
    for (auto it = m_asking.begin(); it != m_asking.end();)
        it = it->second == view ? m_asking.erase(it) : std::next(it);
}

void RendererEnds::Forget(const void* view)
{
    AsksNoMore(view);
    for (auto it = m_ends.begin(); it != m_ends.end();) {
        it->views.erase(view);
        // An end that no remaining view heard of goes too, and no longer counts towards the tries.
        it = it->views.empty() ? m_ends.erase(it) : std::next(it);
    }
}

}  // namespace platform::html
