#pragma once

// What a page view (PageView.h) knows of the collector's input that its page
// has not reported yet, and the catch-ups waiting for it (PageView::CatchUp).
// The input is counted as it reaches the view; a question asked of the page
// covers the input seen when it was asked, and the page answers questions in
// their order, after the reports of that input. The page is asked by itself
// once the input pauses, so that a save after a pause asks nothing.
//
//     CatchUps catchUps(page, &answers);
//     catchUps.NoteInput();                  // a key reached the view
//     catchUps.Wait(context, done);          // a save waits for the page
//     catchUps.Answered(mark);               // the page's answer came
//     catchUps.End(false, why);              // the page can answer no more

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

class QEvent;

namespace platform::html {

class AnswerWatch;

class CatchUps : public QObject {
    Q_OBJECT
public:
    // What the catch-ups need of the view and its page.
    struct Page {
        // The loads of the whole page so far: a question goes with the
        // document it was asked of.
        std::function<int()> load;
        // Whether the page's renderer runs.
        std::function<bool()> alive;
        // Whether the page's top document is ready for questions.
        std::function<bool()> ready;
        // Asks the page question `mark`, with the marker keys sent since
        // its load (`markers`); true when a marker key went with it. The
        // page's answer comes back through Answered.
        std::function<bool(int mark, int markers)> ask;
    };
    CatchUps(Page page, AnswerWatch* answers);

    // Whether an event that reaches the view is input its page reports: a
    // key (not the marker key that goes with a question), a middle-button
    // paste, an input method's text, a drop.
    static bool IsInput(const QEvent& event);
    // Input reached the view.
    void NoteInput();
    // Whether input reached the view since the page last answered.
    bool HasUnreportedInput() const { return m_inputSeen != m_inputReported; }
    // Whether a catch-up waits for the page's answer.
    bool Waiting() const { return !m_waits.isEmpty(); }
    // The last question the page answered.
    int Settled() const { return m_settled; }

    // Waits for the page to report the input seen so far: `done` runs with
    // true from the event loop once it has (not once `context` is gone).
    void Wait(QObject* context, std::function<void(bool caughtUp)> done);
    // The page answered question `mark` (and every one before it).
    void Answered(int mark);
    // Ends the catch-ups waiting: answered (true), or unanswerable (the
    // input since the page's last report is lost, which the trace says with
    // `why`).
    void End(bool caughtUp, const QString& why);
    // The collector went on without the page's answer: the input so far is
    // asked for no more.
    void GoOn();

private:
    // Asks the page to report what it has not reported yet; its answer
    // carries the number given back.
    int Ask();
    // Whether the last question covers every input seen on the page's load.
    bool AskedAlready() const;
    // Looks for a page that can no longer answer while a catch-up waits.
    void Watch();

    Page m_page;
    AnswerWatch* m_answers;
    // The questions asked of the page, and the last one it answered.
    int m_asked = 0;
    int m_settled = 0;
    // The input events the view took, the count each question was asked
    // at, and the count the page's last answer covers.
    int m_inputSeen = 0;
    int m_inputReported = 0;
    std::map<int, int> m_inputAsked;
    // The marker keys sent to the page since its load (m_markerLoad).
    int m_markersSent = 0;
    int m_markerLoad = -1;
    // Who waits for the page's answer: the question's number, the load it
    // was asked of, and what runs then.
    struct CatchUpWait {
        int mark = 0;
        int loads = 0;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    QList<CatchUpWait> m_waits;
    QTimer m_watch;
    // Asks the page once the input pauses.
    QTimer m_inputPause;
};

}  // namespace platform::html
