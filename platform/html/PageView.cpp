#include "platform/html/PageView.h"
#include "platform/html/PageView_p.h"

#include "platform/html/AfterShownSteps.h"
#include "platform/html/AnswerWatch.h"
#include "platform/html/CatchUps.h"
#include "platform/html/DocumentDiff.h"
#include "platform/html/KeptKeys.h"
#include "platform/html/PageFiles.h"
#include "platform/html/PageJson.h"
#include "platform/html/PageMarkup.h"
#include "platform/html/PageReports.h"
#include "platform/html/PageScripts.h"
#include "platform/html/RedrawCheck.h"
#include "platform/html/RendererEnds.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/ui/Prompt.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <unordered_map>

namespace platform::html {

namespace {

const QByteArray kScheme = QByteArrayLiteral("railkeep");
const QString kHost = QStringLiteral("pages");
// What the page scripts put before a warning of a failure they passed over.
const QString kPassedOverMark = QStringLiteral("railkeep passed over: ");

// Each view serves its pages under a host of its own, which tells the one
// handler of the shared profile whose they are.
int g_viewCount = 0;
// The Holds alive (PageView::Hold).
int g_holds = 0;
QHash<QString, PageView*>& ViewsByHost()
{
    static QHash<QString, PageView*> views;
    return views;
}

}  // namespace

QByteArray PageSchemeName() { return kScheme; }

SchemeAnswer PageView::Answer(const QUrl& url)
{
    if (PageView* view = ViewsByHost().value(url.host()))
        return view->Serve(url);
    return {};
}

PageView::Hold::Hold() { ++g_holds; }

PageView::Hold::~Hold()
{
    if (--g_holds > 0)
        return;
    for (PageView* view : ViewsByHost())
        view->SendNow();
}

void AllowEngineWithoutSandboxForRoot()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// ---- PageView ------------------------------------------------------------------

PageView::PageView(Browser* browser, QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->m_browser = browser;
    d->m_host = QStringLiteral("view%1").arg(++g_viewCount);
    d->m_markup = std::make_unique<PageMarkup>([this](const QString& path) { return OwnFileUrl(path); },
                                               [this](const Frame& frame) { return ViewUrl(frame); });
    ViewsByHost().insert(d->m_host, this);
    // The pages are screens of the program, not documents to go back in or reload.
    setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Windows may outlive the event loop; the engine wants every page gone
    // before it lets go of the profiles at exit.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        d->m_ended = true;
        ReleasePage();
    });
    // The program is about to wait for input: what it changed is shown,
    // held or not (a message box asked in the middle of an opening).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PageView::SendNow);
    // A timer, not a posted call: the engine's own work comes as posted
    // events, which a wait inside the handling of a posted event (a save
    // asking the page for its last edits) would not let run.
    d->m_applyTimer.setSingleShot(true);
    d->m_applyTimer.setInterval(0);
    connect(&d->m_applyTimer, &QTimer::timeout, this, [this] { ApplyReports(false); });
    // What reaches the view of the collector's input, counted (a catch-up
    // asks the page only when some did), and asked of the page once it
    // pauses. A key comes to the engine's own widget, which the engine may
    // make again: the program's filter sees it wherever it goes.
    qApp->installEventFilter(this);
    // A page that stops answering the questions about the collector's
    // input is told of on a bar atop the view.
    d->m_answers = std::make_unique<AnswerWatch>(
        this, kNotAnsweringMs,
        [this](int question, int load) {
            // A page loaded again since, or one whose renderer has ended,
            // answers nothing more: its own ways tell of it.
            return d->m_page && !d->m_page->RendererGone() && !d->m_redrawing && load == d->m_topLoads &&
                   d->m_catchUps->Settled() < question;
        },
        [this] { return d->m_keysReleased > d->m_keyUpsReported || HasUnreportedInput(); },
        [this] { return d->m_page ? d->m_page->RendererProcess() : 0; });
    connect(d->m_answers.get(), &AnswerWatch::DrawAgain, this, &PageView::EndUnansweringRenderer);
    CatchUps::Page page;
    page.load = [this] { return d->m_topLoads; };
    page.alive = [this] { return d->m_page && !d->m_page->RendererGone(); };
    page.ready = [this] {
        const auto top = d->m_frames.find(QString());
        return top != d->m_frames.end() && top->second.ready;
    };
    page.ask = [this](int mark, int markers) { return AskSettle(mark, markers); };
    d->m_catchUps = std::make_unique<CatchUps>(std::move(page), d->m_answers.get());
    d->m_afterShown = std::make_unique<AfterShownSteps>(kAfterShownMs);
    d->m_redrawCheck = std::make_unique<RedrawCheck>(
        [this] { return d->m_redrawing && d->m_page && !d->m_page->RendererGone(); }, [this] { Redraw(); });
    connect(browser, &Browser::FrameLoaded, this, &PageView::OnFrameLoaded);
    connect(browser, &Browser::Patched, this, &PageView::OnPatched);
    if (browser->Top().Generation() > 0)
        OnFrameLoaded(&browser->Top());
}

PageView::~PageView()
{
    d->m_afterShown->RunAll();
    ReleasePage();
    ViewsByHost().remove(d->m_host);
    RendererEnds::Instance().Forget(this);
}

void PageView::EnsurePage()
{
    if (d->m_page || d->m_ended || d->m_message)
        return;
    Engine* engine = TheEngine();
    if (!engine) {
        // Said in place of the pages, which cannot be shown without the engine.
        d->m_message = new QLabel(
            QStringLiteral("The page cannot be shown: the web engine is not available.\n\n%1").arg(EngineError()),
            this);
        d->m_message->setObjectName(QStringLiteral("lblEngineMissing"));
        d->m_message->setAlignment(Qt::AlignCenter);
        d->m_message->setWordWrap(true);
        layout()->addWidget(d->m_message);
        return;
    }
    PageViewSetup setup;
    setup.topScript = TopScript();
    setup.frameScripts = QStringList{FontScript(), FrameScript()};
    setup.report = [this](const QString& json) { OnReport(json); };
    setup.warned = [](const QString& message) {
        if (message.startsWith(kPassedOverMark))
            platform::PassedOver("PageView page script", message.mid(kPassedOverMark.size()));
    };
    setup.rendererEnded = [this](RendererEnd end, int exitCode, qint64 process) {
        OnRendererEnded(end, exitCode, process);
    };
    d->m_page = engine->MakePageView(this, setup);
    ++d->m_pagesMade;
    QWidget* widget = d->m_page->Widget();
    layout()->addWidget(widget);
    setFocusProxy(widget);
    widget->show();
    // What the model shows by now goes to the new page whole.
    Reload();
}

void PageView::Prepare()
{
    if (d->m_page)
        return;
    EnsurePage();
    // A page that has loaded nothing has no renderer yet.
    if (d->m_page && d->m_frames.empty())
        d->m_page->LoadBlank();
}

bool PageView::NoteApplied(int page)
{
    // The engine answers the scripts of a page it lets go of (its renderer
    // ended) as it goes: they are not among those sent to the page now.
    if (page != d->m_pagesMade)
        return false;
    ++d->m_applied;
    if (!d->m_keptKeys.Empty() || d->m_keptKeys.Waiting())
        HandOnKeptKeys();
    d->m_afterShown->Run(d->m_applied);
    return true;
}

void PageView::AfterShown(QObject* context, std::function<void()> then)
{
    SendNow();
    if (!d->m_page || d->m_page->RendererGone() || d->m_redrawing || d->m_applied >= d->m_sent) {
        then();
        return;
    }
    d->m_afterShown->Add(d->m_sent, context, std::move(then));
}

Browser* PageView::Model() const { return d->m_browser; }

void PageView::ReleasePage()
{
    d->m_queued.clear();
    d->m_afterShown->RunAll();
    if (!d->m_page)
        return;
    setFocusProxy(nullptr);
    d->m_page.reset();
    d->m_frames.clear();
}

QUrl PageView::FileViewUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(kHost);
    url.setPath(QDir::cleanPath(path));
    return url;
}

QUrl PageView::OwnFileUrl(const QString& path) const
{
    QUrl url = FileViewUrl(path);
    url.setHost(d->m_host);
    return url;
}

QUrl PageView::ViewUrl(const Frame& frame) const
{
    QUrl url = OwnFileUrl(frame.Url().toLocalFile());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("rkf"), frame.Path());
    query.addQueryItem(QStringLiteral("rkg"), QString::number(frame.Generation()));
    const auto state = d->m_frames.find(frame.Path());
    query.addQueryItem(QStringLiteral("rks"), QString::number(state == d->m_frames.end() ? 0 : state->second.mark));
    url.setQuery(query);
    return url;
}

void PageView::OnFrameLoaded(Frame* frame)
{
    if (d->m_page && Swap(frame))
        return;
    LoadFrame(frame);
}

void PageView::LoadFrame(Frame* frame)
{
    const QString path = frame->Path();
    for (auto it = d->m_frames.begin(); it != d->m_frames.end();) {
        if (!path.isEmpty() && !it->first.startsWith(path + QLatin1Char('.')))
            ++it;
        else
            it = d->m_frames.erase(it);
    }
    Private::FrameState& state = d->m_frames[path];
    state = Private::FrameState{};
    state.generation = frame->Generation();
    state.mark = ++d->m_marks;

    if (!d->m_page)
        return;
    if (path.isEmpty()) {
        // A page given up is drawn again by a new document of its own.
        d->m_gaveUp = false;
        ++d->m_topLoads;
        d->m_keysReleased = d->m_keyUpsReported;
        d->m_page->Load(ViewUrl(*frame));
        return;
    }
    // A frame whose page is already shown is moved there; otherwise the page
    // holding it will ask for its current document when it loads.
    const QString parentPath = frame->Parent()->Path();
    auto parent = d->m_frames.find(parentPath);
    if (parent != d->m_frames.end() && parent->second.ready) {
        ++d->m_sent;
        RunScript(QStringLiteral("window.__rkNavigate && __rkNavigate(%1, %2)")
                      .arg(Json(path), Json(ViewUrl(*frame).toString(QUrl::FullyEncoded))),
                  [this, page = d->m_pagesMade](const QVariant&) { NoteApplied(page); });
    }
}

// A frame's new document of the same shape as the one the view shows takes
// its place without a load (the view shows it at once) when the views next
// get what changed: until then its changes are in it, and another document
// of the frame replaces it. False when the frame must be loaded.
bool PageView::Swap(Frame* frame)
{
    const QString path = frame->Path();
    auto it = d->m_frames.find(path);
    if (it == d->m_frames.end() || !it->second.ready || !it->second.shown || !frame->Doc() ||
        !d->m_markup->Diff().CanSwap(*frame, *it->second.shown))
        return false;
    Private::FrameState& state = it->second;
    state.generation = frame->Generation();
    if (!state.swapPending) {
        state.swapPending = true;
        Private::Batch batch;
        batch.path = path;
        batch.swap = true;
        d->m_queued.append(batch);
        PostSend();
    }
    return true;
}

// The script that puts the frame's current document in place of the one
// shown, with its values, checks and choices; empty when the shapes no longer
// match. A body the view already shows as it is keeps its elements (it is not
// laid out again).
QString PageView::SwapScript(const QString& path, int& mark, bool& load)
{
    load = false;
    auto it = d->m_frames.find(path);
    Frame* frame = d->m_browser ? d->m_browser->FrameAt(path) : nullptr;
    // Loaded since, or gone.
    if (it == d->m_frames.end() || !it->second.swapPending || !frame)
        return QString();
    Private::FrameState& state = it->second;
    state.swapPending = false;
    if (!frame->Doc() || !state.shown || frame->Generation() != state.generation ||
        !d->m_markup->Diff().CanSwap(*frame, *state.shown)) {
        load = true;
        return QString();
    }
    const Document& before = *state.shown;
    const Document& after = *frame->Doc();
    const ElementPtr bodyBefore = before.Body();
    const ElementPtr bodyAfter = after.Body();
    QStringList patches;
    if (bodyAfter->Is("body")) {
        // The elements the view shows are kept where the new body has them
        // too: only what differs is changed (a form's controls made again
        // cost the view far more than a few texts).
        d->m_markup->Diff().DiffElement(*bodyBefore, *bodyAfter, after.IndexOf(bodyAfter.get()), patches);
        patches += DocumentDiff::FormState(after);
    } else {
        const auto all = after.All();
        const auto was = before.All();
        for (size_t i = 0; i < all.size(); ++i)
            d->m_markup->Diff().DiffAttributes(*was[i], *all[i], static_cast<int>(i), patches);
    }
    const int shownMark = state.mark;
    mark = ++d->m_marks;
    state.mark = mark;
    // Reports of the document shown before carry the old mark and are
    // dropped; the new one's values are all in the swap.
    state.writtenAt.clear();
    state.served = true;
    state.ready = true;
    state.pending.clear();
    state.shown = frame->Doc();
    if (!bodyAfter->Is("body"))
        patches = DocumentDiff::FormState(after) + patches;
    return QStringLiteral("__rkSwap(%1, %2, %3, %4, %5, [%6])")
        .arg(Json(path), QString::number(shownMark), QString::number(mark),
             Json(ViewUrl(*frame).toString(QUrl::FullyEncoded)),
             bodyAfter->Is("body") ? QStringLiteral("true") : QStringLiteral("false"), patches.join(QLatin1Char(',')));
}

void PageView::Reload()
{
    d->m_catchUps->End(false, QStringLiteral("the page was loaded again"));
    d->m_frames.clear();
    if (!d->m_page || !d->m_browser || d->m_browser->Top().Generation() == 0)
        return;
    std::vector<const Frame*> frames{&d->m_browser->Top()};
    for (size_t i = 0; i < frames.size(); ++i) {
        for (const auto& child : frames[i]->Frames())
            frames.push_back(child.get());
        if (frames[i]->Generation() > 0) {
            Private::FrameState& state = d->m_frames[frames[i]->Path()];
            state.generation = frames[i]->Generation();
            state.mark = ++d->m_marks;
        }
    }
    ++d->m_topLoads;
    d->m_keysReleased = d->m_keyUpsReported;
    d->m_page->Load(ViewUrl(d->m_browser->Top()));
}

void PageView::OnPatched(Frame* frame, const Patch& patch)
{
    auto it = d->m_frames.find(frame->Path());
    // The document the view is about to be served, or to have put in place,
    // holds the change already.
    if (it == d->m_frames.end() || !it->second.served || it->second.generation != frame->Generation() ||
        it->second.swapPending)
        return;
    if (patch.kind == Patch::Kind::Html && !patch.nodes.empty() && patch.index >= 0 && it->second.ready) {
        // What the element held before is in the view: only what differs
        // changes there (blocks of the same shape keep their elements).
        QStringList patches;
        d->m_markup->Diff().DiffChildren(patch.nodes, *patch.element, patch.index, patches);
        for (const QString& one : patches)
            Queue(it->first, it->second.mark, one);
        return;
    }
    if (patch.kind == Patch::Kind::Refilled && patch.index >= 0 && it->second.ready) {
        for (const QString& one : d->m_markup->RefilledTexts(patch))
            Queue(it->first, it->second.mark, one);
        return;
    }
    if (patch.kind == Patch::Kind::Value || patch.kind == Patch::Kind::Checked ||
        patch.kind == Patch::Kind::SelectedIndex)
        it->second.writtenAt[patch.element.get()] = ++it->second.written;
    const QString text = d->m_markup->PatchText(patch);
    if (it->second.ready)
        Queue(it->first, it->second.mark, text);
    else
        it->second.pending << text;
}

void PageView::Send(const QString& path, int mark, const QStringList& patches)
{
    if (patches.isEmpty() || !d->m_page)
        return;
    const auto it = d->m_frames.find(path);
    const int written = it == d->m_frames.end() ? 0 : it->second.written;
    ++d->m_sent;
    RunScript(QStringLiteral("window.__rkApply && __rkApply(%1, %2, [%3], %4)")
                  .arg(Json(path), QString::number(mark), patches.join(QLatin1Char(',')), QString::number(written)),
              [this, page = d->m_pagesMade](const QVariant&) { NoteApplied(page); });
}

void PageView::Queue(const QString& path, int mark, const QString& patch)
{
    if (!d->m_page)
        return;
    if (d->m_queued.isEmpty() || d->m_queued.last().swap || d->m_queued.last().path != path ||
        d->m_queued.last().mark != mark)
        d->m_queued.append(Private::Batch{path, mark, {}, false});
    d->m_queued.last().patches << patch;
    if (const auto it = d->m_frames.find(path); it != d->m_frames.end())
        d->m_queued.last().written = it->second.written;
    PostSend();
}

void PageView::PostSend()
{
    if (!d->m_sendPosted) {
        d->m_sendPosted = true;
        QMetaObject::invokeMethod(this, &PageView::SendQueued, Qt::QueuedConnection);
    }
}

void PageView::SendQueued()
{
    d->m_sendPosted = false;
    if (g_holds == 0)
        Flush();
}

void PageView::SendNow()
{
    if (!d->m_queued.isEmpty())
        Flush();
}

void PageView::Flush()
{
    const QList<Private::Batch> batches = std::exchange(d->m_queued, {});
    if (batches.isEmpty() || !d->m_page)
        return;
    // One script; what each swap answered tells whether the view still
    // held what it was thought to show.
    QString script = QStringLiteral("(function () { var r = [];");
    QList<std::pair<QString, int>> swaps;
    QList<Frame*> loads;
    bool any = false;
    for (const Private::Batch& batch : batches) {
        if (batch.swap) {
            int mark = 0;
            bool load = false;
            const QString swap = SwapScript(batch.path, mark, load);
            if (load)
                loads << d->m_browser->FrameAt(batch.path);
            if (swap.isEmpty())
                continue;
            script += QStringLiteral("r.push(!!(window.__rkSwap && ") + swap + QStringLiteral("));");
            swaps.append({batch.path, mark});
            any = true;
            continue;
        }
        any = true;
        script += QStringLiteral("window.__rkApply && __rkApply(%1, %2, [%3], %4);")
                      .arg(Json(batch.path), QString::number(batch.mark), batch.patches.join(QLatin1Char(',')),
                           QString::number(batch.written));
    }
    script += QStringLiteral("return r; })()");
    if (!any) {
        for (Frame* frame : loads)
            LoadFrame(frame);
        return;
    }
    ++d->m_sent;
    d->m_page->RunJavaScript(script, [this, swaps, page = d->m_pagesMade](const QVariant& done) {
        if (!NoteApplied(page))
            return;
        const QVariantList answers = done.toList();
        for (int i = 0; i < swaps.size(); ++i) {
            // The view no longer held what it was thought to show: load it all.
            auto it = d->m_frames.find(swaps[i].first);
            if ((i >= answers.size() || !answers[i].toBool()) && it != d->m_frames.end() &&
                it->second.mark == swaps[i].second) {
                Reload();
                return;
            }
        }
    });
    for (Frame* frame : loads)
        LoadFrame(frame);
}

void PageView::RunScript(const QString& script, const std::function<void(const QVariant&)>& done)
{
    if (!d->m_page)
        return;
    // The page runs scripts in the order given: the changes made before
    // this script go first.
    SendNow();
    d->m_page->RunJavaScript(script, done);
}

int PageView::FocusedBox(const QString& path) const
{
    // The model follows the focus with every report of the frame: only the
    // frame that has it holds an active element.
    const Frame* frame = d->m_browser ? d->m_browser->FrameAt(path) : nullptr;
    const DocumentPtr doc = frame ? frame->Doc() : nullptr;
    const ElementPtr active = doc ? doc->ActiveElement() : nullptr;
    if (!active || !(active->Is("input") || active->Is("textarea") || active->Is("select")))
        return -1;
    const auto elements = doc->All();
    const auto at = std::find(elements.begin(), elements.end(), active);
    return at == elements.end() ? -1 : static_cast<int>(at - elements.begin());
}

void PageView::OnFrameReady(const QString& path, int mark)
{
    auto it = d->m_frames.find(path);
    if (it == d->m_frames.end() || !it->second.served || it->second.mark != mark || it->second.ready)
        return;
    it->second.ready = true;
    // Back where the collector had scrolled the same document to (a page
    // drawn again).
    if (const auto place = d->m_scrolls.find(path);
        place != d->m_scrolls.end() && place->second.generation == it->second.generation)
        it->second.pending << PatchJson("at", -1).Number("x", place->second.x).Number("y", place->second.y).Done();
    // The box the collector was typing in when the renderer ended takes the
    // keys again.
    if (d->m_redrawing && d->m_focusBack)
        if (const int box = FocusedBox(path); box >= 0)
            it->second.pending << PatchJson("focus", box).Done();
    if (!it->second.pending.isEmpty())
        it->second.valuesAt = ++it->second.written;
    Send(path, mark, it->second.pending);
    if (d->m_redrawing && IsShown()) {
        d->m_redrawing = false;
        d->m_redrawCheck->Done();
        // The engine made new widgets for the new renderer: the keys go to
        // the page again.
        if (std::exchange(d->m_focusBack, false) && d->m_page)
            d->m_page->Widget()->setFocus();
        HandOnKeptKeys();
    }
    it->second.pending.clear();
}

void PageView::OnReport(const QString& text)
{
    if (!d->m_browser)
        return;
    d->m_redrawCheck->Heard();
    QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = json.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("ready")) {
        OnFrameReady(json.value(QStringLiteral("frame")).toString(), json.value(QStringLiteral("generation")).toInt());
        return;
    }
    if (type == QLatin1String("scroll")) {
        const QString path = json.value(QStringLiteral("frame")).toString();
        const auto it = d->m_frames.find(path);
        if (it != d->m_frames.end() && it->second.mark == json.value(QStringLiteral("generation")).toInt())
            d->m_scrolls[path] = {it->second.generation, json.value(QStringLiteral("x")).toInt(),
                                  json.value(QStringLiteral("y")).toInt()};
        return;
    }
    if (type == QLatin1String("keyup"))
        d->m_keyUpsReported = std::min(d->m_keyUpsReported + 1, d->m_keysReleased);
    // The engine hands the reports over from inside its own work, where the
    // program could not wait for anything of the engine's (a save that asks
    // the page for its last edits): they are applied from the event loop,
    // in the order made.
    d->m_reports.append(std::move(json));
    if (!d->m_applyTimer.isActive())
        d->m_applyTimer.start();
}

void PageView::ApplyReports(bool catchingUp)
{
    // One report at a time: what a handler waits for (a message box) does not
    // let the next report's handlers run under it, except what a catch-up
    // asks for, which is the reports before its answer.
    if (d->m_applying && !catchingUp)
        return;
    QPointer<PageView> self(this);
    while (self && !d->m_reports.isEmpty()) {
        const QJsonObject json = d->m_reports.takeFirst();
        const bool applying = std::exchange(d->m_applying, true);
        const auto done = qScopeGuard([&] {
            if (self)
                d->m_applying = applying;
        });
        ApplyReport(json);
    }
}

void PageView::ApplyReport(const QJsonObject& json)
{
    if (!d->m_browser)
        return;
    const QString path = json.value(QStringLiteral("frame")).toString();
    const int mark = json.value(QStringLiteral("generation")).toInt();
    if (json.value(QStringLiteral("type")).toString() == QLatin1String("settled")) {
        d->m_catchUps->Answered(json.value(QStringLiteral("mark")).toInt());
        return;
    }
    const auto it = d->m_frames.find(path);
    const Private::FrameState* current =
        it != d->m_frames.end() && it->second.served && it->second.mark == mark ? &it->second : nullptr;
    // What the user did in a document the view no longer shows is dropped.
    ViewEvent event = ReportedEvent(json, path, current ? current->generation : -1);
    // A control's value as the view had it before it showed the program's
    // own later write of that control is not the control's value any more;
    // nor is one reported before the document's values were put in place,
    // which holds the boxes as served (empty), not what the collector entered.
    const int written = json.value(QStringLiteral("written")).toInt();
    if (!current || (current->ready && written >= current->valuesAt &&
                     !WrittenSince(d->m_browser->FrameAt(path), current->writtenAt, event, written)))
        TakeReportedValues(event, json);
    try {
        d->m_browser->ApplyViewEvent(event);
    } catch (const ComError& e) {
        qWarning("page event %s: %s", qPrintable(event.type), qPrintable(e.Description()));
        emit HandlerFailed(e.Description());
    } catch (const std::exception& e) {
        qWarning("page event %s: %s", qPrintable(event.type), e.what());
        emit HandlerFailed(QString::fromUtf8(e.what()));
    }
}

SchemeAnswer PageView::Serve(const QUrl& url)
{
    SchemeAnswer answer;
    const QString path = url.path(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    if (!d->m_browser || url.host() != d->m_host)
        return answer;
    d->m_redrawCheck->Heard();
    if (query.hasQueryItem(QStringLiteral("rkf"))) {
        const QString framePath = query.queryItemValue(QStringLiteral("rkf"));
        Frame* frame = d->m_browser->FrameAt(framePath);
        if (!frame || frame->Generation() == 0)
            return answer;
        auto it = d->m_frames.find(framePath);
        if (it == d->m_frames.end()) {
            it = d->m_frames.emplace(framePath, Private::FrameState{}).first;
            it->second.generation = frame->Generation();
            it->second.mark = ++d->m_marks;
        }
        if (query.queryItemValue(QStringLiteral("rkg")).toInt() != frame->Generation() ||
            query.queryItemValue(QStringLiteral("rks")).toInt() != it->second.mark ||
            QDir::cleanPath(path) != QDir::cleanPath(frame->Url().toLocalFile())) {
            answer.kind = SchemeAnswer::Kind::Redirect;
            answer.redirect = ViewUrl(*frame);
            return answer;
        }
        Private::FrameState& state = it->second;
        state.generation = frame->Generation();
        state.served = true;
        state.ready = false;
        state.pending = DocumentDiff::FormState(*frame->Doc());
        state.shown = frame->Doc();
        answer.kind = SchemeAnswer::Kind::Data;
        answer.mimeType = QByteArrayLiteral("text/html;charset=utf-8");
        answer.data = d->m_markup->Markup(*frame->Doc(), false).toUtf8();
        return answer;
    }
    return ServePageFile(*d->m_browser, path, devicePixelRatioF(), this);
}

bool PageView::IsShown() const
{
    if (!d->m_browser || d->m_browser->Top().Generation() == 0)
        return false;
    std::vector<const Frame*> frames{&d->m_browser->Top()};
    for (size_t i = 0; i < frames.size(); ++i) {
        for (const auto& child : frames[i]->Frames())
            frames.push_back(child.get());
        auto it = d->m_frames.find(frames[i]->Path());
        if (frames[i]->Generation() > 0 &&
            (it == d->m_frames.end() || !it->second.ready || it->second.generation != frames[i]->Generation()))
            return false;
    }
    return true;
}

void PageView::WaitUntilShown(int timeoutMs)
{
    // Waiting for the page to show is asking for it, shown on screen or not.
    EnsurePage();
    auto shown = [this] {
        SendNow();
        return AfterShownSteps::Waiting() == 0 && IsUpToDate();
    };
    WaitFor(shown, timeoutMs, QStringLiteral("the page to show"));
}

bool PageView::IsUpToDate() const { return IsShown() && d->m_applied >= d->m_sent && d->m_queued.isEmpty(); }

bool PageView::HasUnreportedInput() const { return d->m_catchUps->HasUnreportedInput(); }

bool PageView::CatchingUp() const { return d->m_catchUps->Waiting() || d->m_keptKeys.Waiting(); }

bool PageView::ShowsNotAnswering() const { return d->m_answers->Shown(); }

void PageView::CatchUp(QObject* context, std::function<void(bool caughtUp)> done)
{
    // A page not shown yet has had nothing typed into it, and what was typed
    // into the one it replaces is dropped with it (so is the question, with
    // the document that would answer it).
    const auto top = d->m_frames.find(QString());
    if (d->m_page && d->m_redrawing) {
        if (d->m_inputLostAtEnd) {
            platform::PassedOver("PageView::CatchUp",
                                 QStringLiteral("the page's renderer has ended and the page is not drawn again yet: "
                                                "what the user typed after the page's last report is not in the "
                                                "model"));
            done(false);
            return;
        }
        // Nothing was lost with the renderer; the keys typed since wait in
        // the view, and are asked for once they are handed on.
        if (!d->m_keptKeys.Empty() && !d->m_gaveUp) {
            d->m_keptKeys.WaitForThem(context, std::move(done));
            return;
        }
        done(true);
        return;
    }
    if (!d->m_page || top == d->m_frames.end() || !top->second.ready || !HasUnreportedInput()) {
        done(true);
        return;
    }
    if (d->m_page->RendererGone()) {
        platform::PassedOver("PageView::CatchUp",
                             QStringLiteral("the page's renderer has ended: what the user typed after the page's "
                                            "last report is not in the model"));
        done(false);
        return;
    }
    d->m_catchUps->Wait(context, std::move(done));
}

bool PageView::AskSettle(int mark, int markers)
{
    // The marker follows the keys typed last by the way they went, also when
    // the focus has left the view since (the collector clicked elsewhere at
    // once): the engine hands the page a key sent to its widget either way,
    // and a question asked without one could overtake the last keys.
    const bool marked = isVisible();
    const int marker = markers + (marked ? 1 : 0);
    QPointer<PageView> self(this);
    RunScript(QStringLiteral("window.__rkSettle ? __rkSettle(%1, %2) : false").arg(mark).arg(marker),
              [self, mark](const QVariant& answered) {
                  // A page between documents has no fields yet: nothing to
                  // wait for.
                  if (self && !answered.toBool())
                      self->d->m_catchUps->Answered(mark);
              });
    if (marked)
        d->m_page->SendMarkerKey();
    return marked;
}

void PageView::GoOnWithoutAnswer()
{
    d->m_catchUps->GoOn();
    for (const KeptKeys::Wait& wait : d->m_keptKeys.TakeWaits())
        QTimer::singleShot(0, this, [wait] {
            if (wait.context)
                wait.done(false);
        });
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    // While the page is drawn again, and until the keys kept meanwhile are
    // handed on, the keys typed into the view wait in it, in their order.
    if ((d->m_redrawing || !d->m_keptKeys.Empty()) && d->m_page &&
        d->m_keptKeys.Keep(this, watched, event, d->m_gaveUp))
        return true;
    // Only what goes to the engine's view: the keys the page did not take
    // come back to this widget after the page has seen them.
    if (CatchUps::IsInput(*event) && d->m_page && watched->isWidgetType() &&
        d->m_page->Widget()->isAncestorOf(static_cast<QWidget*>(watched)))
        d->m_catchUps->NoteInput();
    // The keys let go of in the page, against its key-ups: keys typed after
    // the page's last report are lost with a renderer that ends.
    if (event->type() == QEvent::KeyRelease && d->m_page && watched->isWidgetType() &&
        d->m_page->Widget()->isAncestorOf(static_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && key->key() != Qt::Key_F24)
            ++d->m_keysReleased;
    }
    return false;
}

QVariant PageView::Evaluate(const QString& framePath, const QString& expression, int timeoutMs)
{
    // Shared with the callback, which may come after a time-out.
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    EnsurePage();
    if (!d->m_page)
        return {};
    RunScript(EvaluateScript(framePath, expression), [answer](const QVariant& value) {
        answer->second = value;
        answer->first = true;
    });
    WaitFor([answer] { return answer->first; }, timeoutMs, QStringLiteral("a script of the page"));
    return answer->second;
}

}  // namespace platform::html
