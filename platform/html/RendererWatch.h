#pragma once

// What a view does when the web engine's renderer process of its page ends
// (it crashed, a program killed it, the system ended it short of memory):
// the end goes to the exceptions log with its cause, and the view draws its
// page again from what the program holds. A renderer that keeps ending right
// after being replaced is not replaced again and again: after a few tries
// the view stays blank, the collector is told once, and the program goes on.
//
//   switch (m_watch.Ended(end, exitCode)) {
//   case RendererWatch::Next::Redraw: Reload(); break;
//   case RendererWatch::Next::GiveUp: ShowSystemBox(..., RendererWatch::GiveUpMessage()); break;
//   case RendererWatch::Next::StayDown: break;
//   }

#include "platform/html/Engine.h"

#include <QString>

#include <deque>

namespace platform::html {

class RendererWatch {
public:
    // The ends within this time, this many of them, mean that a new renderer
    // does not last: the view then stops replacing it.
    static constexpr int kTries = 3;
    static constexpr int kWithinMs = 120000;

    enum class Next {
        Redraw,  // draw the page again
        GiveUp,  // tries used up: tell the collector, draw nothing
        StayDown,  // tries used up and the collector told already
    };

    // `where` names the view in the exceptions log.
    explicit RendererWatch(const char* where);

    // A renderer of the view has ended: logs it with its cause and says what
    // the view does next.
    Next Ended(RendererEnd end, int exitCode);
    // The collector asks for the view again (shows it): the tries start over.
    void Reset();
    bool GaveUp() const { return m_gaveUp; }

    // The cause in plain words: "crashed (signal 11)", "killed (signal 9)",
    // "ended by the system short of memory (signal 9)".
    static QString Cause(RendererEnd end, int exitCode, bool outOfMemory);
    // A file-size limit below this may stop the engine, which shares what it
    // draws through files of some megabytes: the message then names the limit.
    static constexpr qint64 kLimitThatStopsTheEngine = qint64(1) << 30;
    // What the collector is told when the tries are used up.
    static QString GiveUpMessage();
    // How many processes the kernel has ended for want of memory since it
    // started; -1 where it does not say.
    static qint64 OutOfMemoryKills();

private:
    const char* m_where;
    std::deque<qint64> m_ends;  // the steady clock's milliseconds of the last ends
    qint64 m_outOfMemoryKills;
    bool m_gaveUp = false;
};

}  // namespace platform::html
