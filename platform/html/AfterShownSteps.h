#pragma once

// The steps waiting for a page view to apply what was sent to it
// (PageView::AfterShown): each waits for the view's count of scripts
// applied to reach the count sent when it was given, or for a time limit,
// and then runs from the event loop (unless its context is gone). Waiting()
// counts the steps of every view, which a wait for a view to show waits for
// too, since they change views.
//
//   AfterShownSteps steps(250);
//   steps.Add(sent, context, [] { ...refresh another view... });
//   steps.Run(applied);            // the view applied scripts up to `applied`
//   steps.RunAll();                // the view will answer for none of them

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace platform::html {

class AfterShownSteps : public QObject {
    Q_OBJECT
public:
    explicit AfterShownSteps(int limitMs);
    ~AfterShownSteps() override;

    void Add(int sent, QObject* context, std::function<void()> then);
    // Posts the steps that wait for no more than `applied` scripts.
    void Run(int applied);
    void RunAll();
    bool Empty() const { return m_steps.empty(); }
    // The steps of every view not run yet.
    static int Waiting();

private:
    struct Step {
        int sent = 0;
        QPointer<QObject> context;
        std::function<void()> then;
    };
    void RunDue(int applied, bool all);

    std::vector<Step> m_steps;
    QTimer m_limit;
};

}  // namespace platform::html
