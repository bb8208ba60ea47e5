#pragma once

// The ends of the renderer processes that draw the program's page views
// (PageView.h), kept for the whole program. The views share one renderer
// process: its end reaches every view that ran on it, one after another, and
// is still one end. It goes to the exceptions log once, with its cause and
// process id, and counts once towards giving up (RendererWatch::kTries ends
// within RendererWatch::kWithinMs); every view that shared it is drawn again,
// or, the tries used up, stays blank while the collector is told once. An end
// the collector chose (a page that did not answer, drawn again) is chosen for
// every view that shared the process. A renderer that stops answering is told
// to the collector by one of the views waiting for it, not by each.
//
//   RendererEnds& ends = RendererEnds::Instance();
//   const RendererEnds::Heard heard = ends.Ended(view, process, end, exitCode);
//   if (heard.next == RendererWatch::Next::GiveUp) ...tell the collector...
//   ends.Forget(view);                    // the view is gone

#include "platform/html/Engine.h"
#include "platform/html/RendererWatch.h"

#include <QString>

#include <deque>
#include <map>
#include <set>

namespace platform::html {

class RendererEnds {
public:
    static RendererEnds& Instance();

    struct Heard {
        RendererWatch::Next next = RendererWatch::Next::Redraw;
        // The collector chose the end: no failure of the renderer's.
        bool chosen = false;
    };
    // The renderer `process` of `view` has ended (process 0: not known,
    // an end of its own). The first view to tell of an end logs and counts
    // it; the others sharing the process hear the same, except that only
    // the first is told to give up (the others stay down).
    Heard Ended(const void* view, qint64 process, RendererEnd end, int exitCode);
    // The collector chose to end the renderer `process` that does not
    // answer: its end is no failure for any view that shared it. Sends it
    // the signal; false (and logged) when it could not be ended.
    bool EndByChoice(qint64 process);
    // Keys typed into `view` were lost with the end of `process`: true for
    // the first view to tell the collector of that end's lost keys.
    bool FirstToTellOfKeys(const void* view, qint64 process);
    // The collector opens a page: the tries start over.
    void Reset();
    // The ends counted towards giving up now (not chosen, within the time,
    // since the last Reset), and every end heard so far.
    int Counted() const;
    int EndsHeard() const { return m_heard; }

    // The renderer `process` has not answered `view` for a while: true when
    // this view is the one to ask the collector (no other view sharing the
    // process asks already).
    bool AsksAbout(const void* view, qint64 process);
    // The view asks the collector no more (its page answered, or ended).
    void AsksNoMore(const void* view);

    // The view is gone: the ends only it heard are forgotten.
    void Forget(const void* view);

private:
    RendererEnds();

    struct End {
        qint64 process = 0;
        qint64 at = 0;  // the steady clock's milliseconds
        int seq = 0;  // its place among the ends heard
        bool chosen = false;
        RendererWatch::Next next = RendererWatch::Next::Redraw;
        bool keysTold = false;
        std::set<const void*> views;  // the views that heard of it
    };
    End* Shared(const void* view, qint64 process, qint64 now);
    RendererWatch::Next Decide(End& end, const QString& cause);

    std::deque<End> m_ends;
    std::set<qint64> m_chosen;
    std::map<qint64, const void*> m_asking;
    qint64 m_outOfMemoryKills;
    // The first end that counts (Reset), and the ends heard so far.
    int m_since = 0;
    int m_heard = 0;
};

}  // namespace platform::html
