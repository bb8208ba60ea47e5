#pragma once

// The wait for the item page to report every key typed into it, before a
// save or a step that leaves the item: a wait pointer after a second, and
// after a few seconds more a question whether to wait on, go on with what
// has arrived, or cancel. A page whose renderer ended cannot report what it
// had: the collector is asked before the item is saved or left without it.
//
//   PageEditWait edits(form, [&form] { return form.BoundItem(); });
//   edits.After(view, [&] { Save(); }, true);  // at once, or once the page answers
#include <QObject>

#include <functional>
#include <memory>

class CItem;
class QWidget;
namespace platform::html {
class PageView;
}

class PageEditWait : public QObject {
    Q_OBJECT
public:
    // `form` parents the questions; `item` gives the item its page shows.
    PageEditWait(QWidget& form, std::function<std::shared_ptr<CItem>()> item);
    ~PageEditWait() override;

    // Runs `then` once the item holds every field as the view shows it: at
    // once without a view. True when it ran (or, for a step, may be taken)
    // before this returned; false when it waits, or when another wait was
    // under way (then it never runs). A save (`saving`) that waits runs
    // `then` when the page answers; a step's `then` takes the step again.
    bool After(platform::html::PageView* view, std::function<void()> then, bool saving);
    // Whether a save or a step waits for the page's answer.
    bool Waiting() const { return m_wait != nullptr; }
    // Ends the wait: its pointer and question go, and its `then` never runs.
    void End();

private:
    void Answered(int wait, bool caughtUp);
    void Ask(int wait);

    QWidget& m_form;
    std::function<std::shared_ptr<CItem>()> m_item;
    struct Wait;
    std::unique_ptr<Wait> m_wait;
    int m_waits = 0;
    // The collector chose to stay rather than go on without keys the page
    // lost (a step answered before it returned).
    bool m_stayedForLostKeys = false;
};
