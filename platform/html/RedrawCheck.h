#pragma once

// Watches a page view drawn again after its renderer ended: a page from
// which nothing comes for a while (no request for its documents, no report)
// is drawn once more, a few times; a load that goes on slowly, on a busy
// machine, is left to finish.
//
//   RedrawCheck check([&] { return redrawing; }, [&] { Redraw(); });
//   check.Start();      // drawn again
//   check.Heard();      // the page asked for a document, or reported
//   check.Done();       // the page is whole

#include <QObject>
#include <QTimer>

#include <functional>

namespace platform::html {

class RedrawCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckMs = 3000;
    static constexpr int kRetries = 5;

    // `stillDrawing` says whether the page is still being drawn again by a
    // renderer that runs; `drawAgain` draws it once more (and Starts).
    RedrawCheck(std::function<bool()> stillDrawing, std::function<void()> drawAgain);

    void Start();
    void Heard() { ++m_heard; }
    void Done();

private:
    void Check();

    std::function<bool()> m_stillDrawing;
    std::function<void()> m_drawAgain;
    QTimer m_timer;
    int m_retries = 0;
    int m_heard = 0;
    int m_heardAtCheck = 0;
};

}  // namespace platform::html
