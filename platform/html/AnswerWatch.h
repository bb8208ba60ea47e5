#pragma once

// Whether a page answers the questions its view (PageView.h) asks it about
// the collector's input. A question not answered for a while (the page's
// renderer is stopped, or stuck in a loop) is told on the bar atop the view
// (NotAnsweringBar), which offers to wait for the page or to draw it again;
// the bar goes once the page answers. The views share one renderer: when it
// stops, one of the views waiting for it asks the collector, not each.
//
//     AnswerWatch answers(view, 5000, stillOpen, keysMayBeLost, process);
//     connect(&answers, &AnswerWatch::DrawAgain, view, [...] { ...end the renderer... });
//     answers.Watch(question, load);           // a question asked
//     answers.Answered(settled, asked, load);  // the page answered up to `settled`

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace platform::html {

class NotAnsweringBar;

class AnswerWatch : public QObject {
    Q_OBJECT
public:
    // `stillOpen` says, once the time is up, whether the question asked of
    // the page's load is still unanswered by a page that could answer it (a
    // page loaded again, or whose renderer ended, tells of it in its own
    // ways); `keysMayBeLost` what the bar says of the keys typed;
    // `process` the page's renderer process (0 when none runs).
    AnswerWatch(QWidget* view, int waitMs, std::function<bool(int question, int load)> stillOpen,
                std::function<bool()> keysMayBeLost, std::function<qint64()> process);
    ~AnswerWatch() override;

    // Watches a question asked of the page's load.
    void Watch(int question, int load);
    bool Watching() const { return m_timer.isActive(); }
    void Stop() { m_timer.stop(); }
    // The page answered every question up to `settled`; `asked` is the last
    // asked, of the load `load`: a later one still open is watched.
    void Answered(int settled, int asked, int load);
    // The page will answer nothing more (its renderer ended): the bar goes.
    void Forget();
    bool Shown() const;

signals:
    // The collector chose to draw the page again.
    void DrawAgain();

private:
    void TimeUp();
    void ShowBar();
    void HideBar();

    QWidget* m_view;
    QTimer m_timer;
    std::function<bool(int, int)> m_stillOpen;
    std::function<bool()> m_keysMayBeLost;
    std::function<qint64()> m_process;
    int m_question = 0;
    int m_load = 0;
    int m_settled = 0;
    NotAnsweringBar* m_bar = nullptr;
};

}  // namespace platform::html
