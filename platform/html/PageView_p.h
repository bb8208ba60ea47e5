#pragma once

// The state behind a PageView (PageView.h): the engine's view it
// owns and what it knows of each frame it shows. Only PageView.cpp uses it.

#include "platform/html/KeptKeys.h"
#include "platform/html/PageView.h"
#include "platform/html/RendererWatch.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QKeyEvent;
class QLabel;

namespace platform::html {

class AfterShownSteps;
class AnswerWatch;
class CatchUps;
class PageMarkup;
class RedrawCheck;

class PageView::Private {
public:
    struct FrameState {
        int generation = 0;  // the model's
        int mark = 0;  // the view's, unique to each document it is given
        bool served = false;
        bool ready = false;
        QStringList pending;  // patches in JSON, waiting for the frame to be ready
        DocumentPtr shown;  // the model's document the frame shows
        // The frame took a new document of the same shape, which goes to the
        // view with the next script (patches of it until then are in it).
        bool swapPending = false;
        // The program's writes of the document's values, checks and choices,
        // numbered, and the last number of each control written: a report of
        // the view made before it showed the program's write of a control
        // does not carry that control's value back.
        int written = 0;
        std::unordered_map<const Element*, int> writtenAt;
        // The write that put the document's values in place once it was
        // ready: a report made before it carries the empty boxes the
        // document was served with, not what the collector entered.
        int valuesAt = 0;
    };
    // Patches waiting to go to one frame in one script, or (swap) the
    // frame's new document put in place of the one shown.
    struct Batch {
        QString path;
        int mark = 0;
        QStringList patches;
        bool swap = false;
        int written = 0;  // the frame's last write among the patches
    };

    QPointer<Browser> m_browser;
    // The view's host in the page scheme: its pages' origin.
    QString m_host;
    // How the view writes the model's documents for its page.
    std::unique_ptr<PageMarkup> m_markup;
    // The engine's view: made when the view is first shown or waited for;
    // none once the program ends.
    std::unique_ptr<EnginePageView> m_page;
    bool m_ended = false;
    // Shown in place of the pages when the engine cannot be loaded.
    QLabel* m_message = nullptr;
    std::map<QString, FrameState> m_frames;
    QList<Batch> m_queued;
    bool m_sendPosted = false;
    int m_sent = 0;
    int m_applied = 0;
    // The engine's pages made so far; the last is m_page.
    int m_pagesMade = 0;
    int m_marks = 0;
    // The loads of the whole page: a question the page was asked goes with
    // the document it was asked of.
    int m_topLoads = 0;
    // The page's reports waiting to be applied, the timer that applies them,
    // and whether one is being applied.
    QList<QJsonObject> m_reports;
    QTimer m_applyTimer;
    bool m_applying = false;

    // The renderer's ends used up their tries (RendererEnds.h): the page
    // stays blank until the view is shown again.
    bool m_gaveUp = false;
    // From a renderer's end until the page is drawn again whole.
    bool m_redrawing = false;
    // A page drawn again from which nothing comes for a while (no request
    // for its documents, no report) is drawn again, a few times: a load that
    // goes on slowly, on a busy machine, is left to finish.
    std::unique_ptr<RedrawCheck> m_redrawCheck;
    // The page had the keyboard focus when its renderer ended.
    bool m_focusBack = false;
    // Input the page had not reported when its renderer ended: until the
    // page is drawn whole again, a catch-up cannot answer for it.
    bool m_inputLostAtEnd = false;
    // Keys typed into the view while its page is drawn again, handed on to
    // the page once it is whole (its values in place), and who waits for
    // them to be reported.
    KeptKeys m_keptKeys;
    // A question about input that the page has not answered for a while
    // (its renderer stopped, or stuck): the bar atop the view says so.
    std::unique_ptr<AnswerWatch> m_answers;
    // The input the page has not reported, and the catch-ups waiting for
    // it (PageView::CatchUp).
    std::unique_ptr<CatchUps> m_catchUps;
    // The collector chose to draw the page again: the renderer's end that
    // follows is not counted against the renderer, and the keys it loses
    // were named on the bar already.
    bool m_endChosen = false;
    // The keys the collector let go of in the page, and the key-ups the page
    // reported (never more): keys typed after the last report are lost with
    // a renderer that ends.
    int m_keysReleased = 0;
    int m_keyUpsReported = 0;
    // Where the collector last scrolled each frame, in the model's document
    // of that generation: a page drawn again goes back there.
    struct ScrollPlace {
        int generation = 0;
        int x = 0;
        int y = 0;
    };
    std::map<QString, ScrollPlace> m_scrolls;
    // The steps waiting for the view to apply what was sent (AfterShown).
    std::unique_ptr<AfterShownSteps> m_afterShown;
};

}  // namespace platform::html
