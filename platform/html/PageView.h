#pragma once

// The web view that shows a Browser's pages (Browser.h) to the user.
//
// The model stays the one authority: the view loads each frame's document
// as the model holds it (served from the page scheme), follows every later
// change of the model as a patch, and reports what the user does (clicks,
// key-ups, typing, pastes, choices, focus) back to the model, which applies
// the values first and then runs the handlers. Links are never followed by
// the view itself: a click on a link is reported and the model navigates
// (raising BeforeNavigate with the link's own address). Inline handlers of
// the markup do not run in the view; the model runs the form it knows.
//
// Pictures: the view is served the files of the folders its pages come from,
// and the picture files that IMG elements of its current documents name
// (for instance the collector's photographs by absolute path); nothing else.
//
//   Browser browser;
//   PageView view(&browser);          // shows whatever browser navigates to
//   browser.NavigateToFile(page);
//   view.WaitUntilShown(10000);       // raises PageWaitTimedOut on time-out

#include "platform/html/Browser.h"
#include "platform/html/Engine.h"
#include "platform/html/RendererWatch.h"

#include <QJsonObject>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_map>

namespace platform::html {

// The web engine refuses its sandbox to the superuser: run as root, it goes
// without. Call before the first view is made.
void AllowEngineWithoutSandboxForRoot();

// The page scheme ("railkeep"); the engine's module registers it as it loads.
QByteArray PageSchemeName();

// The engine's view is made inside a PageView when the view is first shown
// or waited for, from the engine's module (Engine.h); a program that shows
// no page never loads the engine.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(Browser* browser, QWidget* parent = nullptr);
    ~PageView() override;

    Browser* Model() const;

    // Makes the engine's page now, though the view is not shown: its
    // renderer starts and loads what the model holds (an empty page while it
    // holds nothing), so that the first showing finds it ready. For idle time
    // once the engine runs anyway.
    void Prepare();

    // Sends what the model changed so far, though a Hold lives: a view whose
    // part of an opening is done starts drawing it while the program goes on
    // with the other views.
    void SendNow();

    // Runs `then` (unless `context` is gone) from the event loop once the
    // view has applied everything sent to it so far: what can wait until the
    // collector sees this view's change (another view's refresh) leaves the
    // frame to it. At once when the view has nothing outstanding or no page
    // that could answer; a renderer that does not answer within
    // kAfterShownMs keeps it waiting no longer.
    void AfterShown(QObject* context, std::function<void()> then);
    static constexpr int kAfterShownMs = 250;

    // Whether every frame of the model shows its current document.
    bool IsShown() const;
    // Whether the view shows the model's documents with every change sent
    // so far applied (nothing waits to go).
    bool IsUpToDate() const;
    // Lets window messages run until IsShown, every patch sent so far has
    // been applied and no view's AfterShown step waits; raises
    // PageWaitTimedOut when that takes longer.
    void WaitUntilShown(int timeoutMs);
    // Before the program reads what the user entered (a save): the view
    // reports what it holds that it has not reported yet (text typed a moment
    // ago whose reports are still on their way, text being composed), the
    // model applies it all, running its handlers, and then `done` runs with
    // true. It runs before this returns when there is nothing to ask: no
    // input reached the view since the page last answered, or the view shows
    // no page. The window goes on answering while the page is asked; a page
    // that stalls keeps `done` waiting until it answers. False when the view
    // cannot answer any more (its renderer has ended, or its page was loaded
    // again): the model then holds only what was reported before, and the
    // failure is in the trace. `done` does not run once `context` is gone.
    void CatchUp(QObject* context, std::function<void(bool caughtUp)> done);
    // Whether input (a key, a click, a drop, an input method's text) reached
    // the view since the page last answered: only then does a catch-up ask
    // it. The view asks by itself once the input pauses, so that a save
    // after a pause asks nothing.
    bool HasUnreportedInput() const;
    // Whether a catch-up waits for the page's answer.
    bool CatchingUp() const;
    // Whether the bar atop the view says that the page does not answer: the
    // page has not answered a question about the collector's input for
    // kNotAnsweringMs. It goes once the page answers, or by the collector's
    // choice (wait, or draw the page again, which ends its renderer).
    bool ShowsNotAnswering() const;
    static constexpr int kNotAnsweringMs = 5000;
    // The collector chose to go on without the page's answer: the catch-ups
    // waiting end (false), and the input so far is asked for no more. What
    // the page reports later still reaches the model.
    void GoOnWithoutAnswer();
    // Evaluates a script expression in a frame of the view and waits for its
    // result (tests look at what the user sees with it); raises
    // PageWaitTimedOut when no answer comes in time.
    QVariant Evaluate(const QString& framePath, const QString& expression, int timeoutMs = 10000);

    // The view's address of a frame's document, and of a file.
    QUrl ViewUrl(const Frame& frame) const;
    static QUrl FileViewUrl(const QString& path);

    // What the page scheme answers to a request of one of the views.
    static SchemeAnswer Answer(const QUrl& url);

    // While one lives, what the models change goes to no view (it waits,
    // coalesced: a frame's new document and its changes go as one document)
    // until the last is let go, or until the program waits for input, or
    // until a view is waited for or asked for a script's result. An opening
    // or a page move then reaches each view as one script.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A report of the view could not be applied: its handler raised an error.
    void HandlerFailed(const QString& description);
    // The page's renderer ended while keys the collector typed had not been
    // reported: the model may lack them. The page is drawn again from the
    // model; the view's owner tells the collector what to check (without an
    // owner that listens, the view tells it in general words).
    void KeysMayBeLost();

private:
    // The view's state: PageView_p.h.
    class Private;
    std::unique_ptr<Private> d;

    // The engine's page and its profile are made when first needed.
    void EnsurePage();
    void ReleasePage();
    QUrl OwnFileUrl(const QString& path) const;
    void OnFrameLoaded(Frame* frame);
    bool Swap(Frame* frame);
    void LoadFrame(Frame* frame);
    void PostSend();
    void Reload();
    // The page's renderer has ended: the page is drawn again from the model.
    void OnRendererEnded(RendererEnd end, int exitCode, qint64 process);
    // From the event loop, after an end: the redraw and what the collector
    // is told.
    void AfterRendererEnded(RendererWatch::Next next, bool keysLost);
    void Redraw();
    // The keys typed while the page was drawn again, handed on once it is whole.
    void HandOnKeptKeys();
    // A script sent to the engine's page made `page`-th has run; false when
    // that page is no longer the view's.
    bool NoteApplied(int page);
    // The collector chose to draw again the page that does not answer.
    void EndUnansweringRenderer();
    void OnPatched(Frame* frame, const Patch& patch);
    // A report of the page, as the engine hands it over: kept, and applied
    // from the event loop (ApplyReports).
    void OnReport(const QString& json);
    // Applies the reports kept, in their order; `catchingUp` also while a
    // report's handlers run (CatchUp from within them).
    void ApplyReports(bool catchingUp);
    void ApplyReport(const QJsonObject& json);
    // A frame's page has loaded and asks for the changes kept for it.
    void OnFrameReady(const QString& path, int mark);
    // The place in its frame's document of the box that has the focus
    // there, or -1.
    int FocusedBox(const QString& path) const;
    SchemeAnswer Serve(const QUrl& url);
    void Send(const QString& path, int generation, const QStringList& patches);
    // The patches made until the event loop next runs go to the view as one
    // script, in the order made; any other script sent to the page, and a
    // wait for the view, sends them first.
    void Queue(const QString& path, int mark, const QString& patch);
    // Sends what waits unless a Hold lives (the posted send).
    void SendQueued();
    // Sends what waits, held or not.
    void Flush();
    // Asks the page question `mark` of the catch-ups (CatchUps.h), with the
    // marker keys sent since its load; true when a marker key went with it.
    bool AskSettle(int mark, int markers);
    QString SwapScript(const QString& path, int& mark, bool& load);
    void RunScript(const QString& script, const std::function<void(const QVariant&)>& done);
};

}  // namespace platform::html
