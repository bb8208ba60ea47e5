/*
 * Decides what follows when a page's renderer ends: draw it again, give up once, or stay blank.
 * Ended() takes a reading from OutOfMemoryKills(), gets the wording from Cause(), and judges by a
 * sliding list of end times together with m_gaveUp. That state lasts from one end to the next
 * until enough ends age out or Reset() clears it. Nothing here locks, so calls on one object must
 * not overlap.
 */
#include "platform/html/RendererWatch.h"

#include "platform/core/FileSizeLimit.h"
#include "platform/core/PassedOver.h"

#include <QDeadlineTimer>
#include <QFile>

namespace platform::html {

// Only the pointer `where` is kept, so its text must outlive this object. The count read here is
// what the first end is compared with.
RendererWatch::RendererWatch(const char* where) : m_where(where), m_outOfMemoryKills(OutOfMemoryKills()) { }

qint64 RendererWatch::OutOfMemoryKills()
{
    QFile file(QStringLiteral("/proc/vmstat"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("oom_kill "))
            return line.mid(9).toLongLong();
    }
    return -1;
}

QString RendererWatch::Cause(RendererEnd end, int exitCode, bool outOfMemory)
{
    switch (end) {
    case RendererEnd::Normal:
        return QStringLiteral("exited (code %1)").arg(exitCode);
    case RendererEnd::Abnormal:
        return QStringLiteral("exited with an error (code %1)").arg(exitCode);
    case RendererEnd::Crashed:
        return QStringLiteral("crashed (signal %1)").arg(exitCode);
    case RendererEnd::Killed:
        return outOfMemory ? QStringLiteral("ended by the system short of memory (signal %1)").arg(exitCode)
                           : QStringLiteral("killed (signal %1)").arg(exitCode);
    }
    // Reached only by a value outside the listed ends.
    return QStringLiteral("ended (code %1)").arg(exitCode);
}

QString RendererWatch::GiveUpMessage()
{
    // The engine shares what it draws through files: a small file-size
    // limit stops it, and freeing memory would not help.
    const qint64 limit = FileSizeLimit();
    const QString remedy =
        limit > 0 && limit < kLimitThatStopsTheEngine
            ? FileSizeLimitAdvice(QStringLiteral("the web engine that draws the pages"))
            : QStringLiteral("If it keeps failing, close other programs to free memory, or start Railkeep again.");
    // The remedy is filled in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("A page of Railkeep cannot be shown at the moment: the web engine's renderer that draws it "
                          "ended %1 times within %2 seconds.\n\nThe program goes on, and what you entered is kept. "
                          "The page is drawn again the next time you open it. %3")
        .arg(kTries)
        .arg(kWithinMs / 1000)
        .arg(remedy);
}

RendererWatch::Next RendererWatch::Ended(RendererEnd end, int exitCode)
{
    // The system's count of processes ended for want of memory tells such an
    // end from a kill by another program: it went up since the last end.
    const qint64 kills = OutOfMemoryKills();
    // A previous reading of -1 means there is nothing to compare with, and the end is then called
    // a plain kill.
    const bool outOfMemory = end == RendererEnd::Killed && kills > m_outOfMemoryKills && m_outOfMemoryKills >= 0;
    m_outOfMemoryKills = kills;

    const qint64 now = QDeadlineTimer::current().deadline();
    m_ends.push_back(now);
    // With ends at 0, 50000 and 125000 ms, the third drops the first and two remain: Redraw.
    // Another at 130000 makes three: GiveUp.
    while (!m_ends.empty() && now - m_ends.front() > kWithinMs)
        m_ends.pop_front();
    // This must come before m_gaveUp is tested, or a page once given up would stay blank until
    // Reset().
    if (m_ends.size() < static_cast<size_t>(kTries))
        m_gaveUp = false;

    const QString cause = Cause(end, exitCode, outOfMemory);
    // Ends heard while blank were added to the list above too, so they prolong the blank time.
    if (m_gaveUp) {
        PassedOver(m_where, QStringLiteral("the page's renderer has ended again: %1; the page stays blank").arg(cause));
        return Next::StayDown;
    }
    if (m_ends.size() >= static_cast<size_t>(kTries)) {
        m_gaveUp = true;
        PassedOver(m_where, QStringLiteral("the page's renderer has ended: %1; it ended %2 times within %3 s, the "
                                           "page stays blank until it is shown again")
                                .arg(cause)
                                .arg(m_ends.size())
                                .arg(kWithinMs / 1000));
        return Next::GiveUp;
    }
    PassedOver(m_where,
               QStringLiteral("the page's renderer has ended: %1; the page is drawn again from the program's records")
                   .arg(cause));
    return Next::Redraw;
}

void RendererWatch::Reset()
{
    m_ends.clear();
    m_gaveUp = false;
}

}  // namespace platform::html
