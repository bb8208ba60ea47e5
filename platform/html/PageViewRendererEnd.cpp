// A page view's renderer process has ended (PageView.h, RendererEnds.h): the
// view draws its page again from the model, or stays blank once the tries
// are used up, and tells the collector of what the end may have cost.
#include "platform/html/PageView.h"
#include "platform/html/PageView_p.h"

#include "platform/html/AfterShownSteps.h"
#include "platform/html/AnswerWatch.h"
#include "platform/html/CatchUps.h"
#include "platform/html/KeptKeys.h"
#include "platform/html/RedrawCheck.h"
#include "platform/html/RendererEnds.h"

#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QLayout>
#include <QMetaMethod>
#include <QShowEvent>
#include <QTimer>

#include <memory>
#include <utility>

namespace platform::html {

void PageView::showEvent(QShowEvent* event)
{
    EnsurePage();
    // The collector opens the page: the renderer's tries start over, and a
    // page whose renderers kept ending is drawn again.
    if (!event->spontaneous())
        RendererEnds::Instance().Reset();
    if (d->m_page && d->m_gaveUp) {
        d->m_gaveUp = false;
        Redraw();
    }
    QWidget::showEvent(event);
}

// A new engine page in place of the one whose renderer ended, given what the
// model holds whole. (The engine's page that lost its renderer loads its
// frames again only in part: some of them never finish.)
void PageView::Redraw()
{
    d->m_redrawCheck->Start();
    std::unique_ptr<EnginePageView> ended = std::move(d->m_page);
    const QWidget* focus = QApplication::focusWidget();
    const bool hadKeys = ended && focus && (focus == ended->Widget() || ended->Widget()->isAncestorOf(focus));
    if (ended)
        layout()->removeWidget(ended->Widget());
    d->m_queued.clear();
    setFocusProxy(nullptr);
    // Made before the old one goes, which keeps the profile they share.
    EnsurePage();
    // The keys the collector types on go to the new page (kept until it is
    // whole), not to the window the old one leaves without a focus.
    if (hadKeys && d->m_page)
        d->m_page->Widget()->setFocus(Qt::OtherFocusReason);
    ended.reset();
}

void PageView::OnRendererEnded(RendererEnd end, int exitCode, qint64 process)
{
    const bool chosenHere = std::exchange(d->m_endChosen, false);
    d->m_answers->Forget();
    d->m_redrawing = d->m_browser && d->m_browser->Top().Generation() > 0;
    const QWidget* focus = QApplication::focusWidget();
    d->m_focusBack = d->m_page && focus && (focus == this || isAncestorOf(focus));
    // The page that ended answers nothing more: what was sent to it is
    // drawn again with the model's documents.
    d->m_applied = d->m_sent;
    d->m_queued.clear();
    d->m_afterShown->RunAll();
    for (auto& frame : d->m_frames)
        frame.second.ready = false;
    bool keysLost = d->m_keysReleased > d->m_keyUpsReported;
    d->m_inputLostAtEnd = keysLost || HasUnreportedInput();
    d->m_keysReleased = d->m_keyUpsReported = 0;
    // The other pages that shared the renderer heard of the same end: it
    // is logged and counted once. The keys an end this view chose loses
    // were named on the bar that offered it.
    const RendererEnds::Heard heard = RendererEnds::Instance().Ended(this, process, end, exitCode);
    d->m_gaveUp = heard.next != RendererWatch::Next::Redraw;
    keysLost = keysLost && !chosenHere;
    // A page that stays blank hands on none of the keys kept for it, and
    // answers for no input.
    if (d->m_gaveUp)
        keysLost = d->m_keptKeys.Drop(this) || keysLost;
    // From the event loop: the engine tells of the end from inside its own
    // work, where a new page may not be loaded nor a message box shown.
    QTimer::singleShot(0, this, [this, next = heard.next, keysLost, process] {
        AfterRendererEnded(next, keysLost && RendererEnds::Instance().FirstToTellOfKeys(this, process));
    });
}

void PageView::AfterRendererEnded(RendererWatch::Next next, bool keysLost)
{
    if (next == RendererWatch::Next::Redraw)
        Redraw();
    if (keysLost) {
        if (isSignalConnected(QMetaMethod::fromSignal(&PageView::KeysMayBeLost)))
            emit KeysMayBeLost();
        else
            platform::ui::ShowSystemBox(
                platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                QStringLiteral("A page of Railkeep had to be drawn again, and the last keys you typed into it "
                               "may not have reached the program. Please check what you typed last."));
    }
    // Once, by the first page to hear of the end, after what each page that
    // shared the renderer tells of it (the keys it lost).
    if (next == RendererWatch::Next::GiveUp)
        QTimer::singleShot(0, this, [] {
            platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                                        RendererWatch::GiveUpMessage());
        });
}

void PageView::HandOnKeptKeys()
{
    if (d->m_redrawing || !d->m_page || d->m_applied < d->m_sent)
        return;
    // The page is whole, its values in place: the keys go where the
    // collector typed them.
    QWidget* view = d->m_page->Widget();
    if (!d->m_keptKeys.HandOn(view->focusProxy() ? view->focusProxy() : view, this))
        return;
    for (KeptKeys::Wait& wait : d->m_keptKeys.TakeWaits())
        if (wait.context)
            CatchUp(wait.context, std::move(wait.done));
}

void PageView::EndUnansweringRenderer()
{
    if (!d->m_page)
        return;
    d->m_answers->Stop();
    // Its end draws the page again (OnRendererEnded), and every page that
    // shares the renderer; a renderer already gone leaves the page to be
    // drawn again here.
    d->m_endChosen = true;
    if (RendererEnds::Instance().EndByChoice(d->m_page->RendererProcess()))
        return;
    d->m_endChosen = false;
    Redraw();
}

}  // namespace platform::html
