/*
 * Keeps the program's own model of a page: a tree of frames, each with a parsed document,
 * navigated and loaded synchronously. Navigate asks the BeforeNavigate handlers, then Load reads
 * the file, swaps the document, loads the child frames and signals completion. Input reaches the
 * model in two ways: ApplyViewEvent copies what a view reports, and the functions in `user` act
 * out input directly on elements. Handlers may navigate or destroy frames at nearly any signal or
 * dispatch, so the code holds documents by shared pointer and checks again after each such call.
 */
#include "platform/html/Browser.h"

#include "platform/core/ComError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

namespace platform::html {

namespace {

const QString kSource = QStringLiteral("Railkeep.HTMLBrowser");

QUrl WithoutFragment(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); }

// The pages of the program's folders are loaded again and again (every
// opening of a collection loads the item form's five): each file's last
// parse is kept with the bytes it was parsed from, and a file that still
// holds those bytes is copied from it rather than parsed again.
DocumentPtr PageOf(const QString& path, const QByteArray& bytes, const QUrl& url)
{
    struct Parsed {
        QByteArray bytes;
        DocumentPtr page;  // never shown, never changed
    };
    // Keyed by path, so a file whose bytes changed replaces its own entry. The table is emptied as
    // a whole once it holds 64 pages, which bounds the memory without tracking which page was used
    // last.
    static QHash<QString, Parsed> parsed;
    constexpr qsizetype kMostPages = 64;
    if (const auto it = parsed.constFind(path); it != parsed.constEnd() && it->bytes == bytes)
        return it->page->Copy(url);
    DocumentPtr page = Document::Parse(QString::fromUtf8(bytes), url);
    if (parsed.size() >= kMostPages)
        parsed.clear();
    // A copy is stored, not the page returned, because the caller's page will be changed by
    // handlers and input. Its URL is empty since each later copy is given its own.
    parsed.insert(path, Parsed{bytes, page->Copy(QUrl())});
    return page;
}

}  // namespace

// ---- Frame -------------------------------------------------------------------

Frame::Frame(Browser& browser, Frame* parent, int index, QString name)
    : m_browser(browser), m_parent(parent), m_index(index), m_name(std::move(name)),
      m_document(std::make_shared<Document>())
{
    // An empty document stands in until the first load, so the frame has one from the start.
    m_document->SetFrame(this);
}

// Navigate and Load may still be running further up the stack when a handler destroys the frame.
// They hold their own reference to the flag cleared here, and so can learn of it without touching
// the frame.
Frame::~Frame()
{
    *m_alive = false;
    // Documents the screens still hold outlive their frame but reach no page.
    m_document->SetFrame(nullptr);
    m_document->SetPatchSink({});
}

// The place of the frame in the tree, as FrameAt reads it back: the top frame is the empty string,
// its second child "1", and that child's first child "1.0".
QString Frame::Path() const
{
    if (!m_parent)
        return {};
    const QString above = m_parent->Path();
    return above.isEmpty() ? QString::number(m_index) : above + QLatin1Char('.') + QString::number(m_index);
}

Frame* Frame::Child(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_frames.size()))
        return nullptr;
    return m_frames[static_cast<size_t>(index)].get();
}

// Searches depth first, this frame before its children, so the first match in page order wins. An
// empty name finds nothing, although frames may be unnamed.
Frame* Frame::FindByName(const QString& name)
{
    if (!name.isEmpty() && m_name == name)
        return this;
    for (const auto& child : m_frames)
        if (Frame* found = child->FindByName(name))
            return found;
    return nullptr;
}

// Returns false when a handler cancelled the navigation or destroyed this frame, and true once the
// page was scrolled or Load returned. A file that cannot be opened makes Load throw.
bool Frame::Navigate(const QUrl& url, const QString& href, const ElementPtr& source)
{
    NavigateRequest request{this, url, href, source, false};
    // Copied before the signal: if the frame is destroyed by a handler, m_alive goes with it, but
    // this reference remains.
    const std::shared_ptr<bool> alive = m_alive;
    emit m_browser.BeforeNavigate(request);
    if (request.cancel || !*alive)
        return false;

    // Only the fragment differs, so the page stays as it is, with its generation and child frames,
    // and the view is merely told to scroll. From a.htm to a.htm#notes sends a Scroll patch named
    // "notes"; from a.htm to b.htm#notes loads.
    if (url.hasFragment() && !m_url.isEmpty() && WithoutFragment(url) == WithoutFragment(m_url)) {
        m_url = url;
        Patch patch{Patch::Kind::Scroll};
        patch.name = url.fragment(QUrl::FullyDecoded);
        emit m_browser.Patched(this, patch);
        return true;
    }
    Load(url);
    return true;
}

void Frame::Load(const QUrl& url)
{
    // The file is read before anything of the frame changes, so a missing file throws and leaves
    // the old page in place. An "about" URL gives an empty page; other schemes are refused.
    QByteArray bytes;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            throw ComError(errors::PathNotFound, kSource, QStringLiteral("Path not found: %1").arg(url.toLocalFile()));
        bytes = file.readAll();
    } else if (url.scheme() != QLatin1String("about")) {
        throw ComError(errors::PathNotFound, kSource, QStringLiteral("Path not found: %1").arg(url.toString()));
    }

    m_complete = false;
    // Destroying the children clears their alive flags, which stops any load of theirs still on
    // the stack.
    m_frames.clear();
    if (m_document)
        m_document->SetFrame(nullptr);
    m_url = url;
    m_document = url.isLocalFile() ? PageOf(url.toLocalFile(), bytes, WithoutFragment(url))
                                   : Document::Parse(QString(), WithoutFragment(url));
    m_document->SetFrame(this);
    m_document->SetPatchSink([this](Patch& patch) { emit m_browser.Patched(this, patch); });
    // Each load takes a new number. It lets this load notice a newer one, and lets ApplyViewEvent
    // refuse events that belong to an earlier page.
    const int generation = ++m_generation;
    const std::shared_ptr<bool> alive = m_alive;
    // Handlers of the events raised below may navigate again: this load then
    // stops where it is.
    auto superseded = [&] { return !*alive || m_generation != generation; };
    // The alive flag must be tested first in `superseded`, since m_generation cannot be read once
    // the frame is gone.
    emit m_browser.FrameLoaded(this);
    if (superseded())
        return;

    // The frames the page declares, each loaded and completed before the page.
    const DocumentPtr document = m_document;
    // The elements are collected before any child loads, as handlers run during those loads may
    // change the page.
    std::vector<ElementPtr> frameElements;
    for (const ElementPtr& el : document->All())
        if (el->Is("frame") || el->Is("iframe"))
            frameElements.push_back(el);
    // All the frames exist before the first one navigates, so a link or handler in one can already
    // find a later one by name or index.
    for (size_t i = 0; i < frameElements.size(); ++i)
        m_frames.push_back(std::make_unique<Frame>(m_browser, this, static_cast<int>(i), frameElements[i]->Name()));
    for (size_t i = 0; i < frameElements.size(); ++i) {
        const QString src = frameElements[i]->Attribute(QStringLiteral("src")).trimmed();
        // The address is resolved against the document held here, not m_document, which a handler
        // may have replaced. A frame without a src keeps its empty document.
        if (!src.isEmpty())
            m_frames[i]->Navigate(document->Resolve(src), src, frameElements[i]);
        if (superseded())
            return;
    }
    m_complete = true;
    emit m_browser.DocumentComplete(this);
}

// Picks the frame a link loads into: the link's own target, or else that of the first base element
// that has the attribute. "_top" and "_parent" are matched without regard to case, names exactly.
bool Frame::FollowLink(const ElementPtr& link)
{
    const QString href = link->Attribute(QStringLiteral("href")).trimmed();
    QString target = link->Attribute(QStringLiteral("target")).trimmed();
    if (target.isEmpty())
        for (const ElementPtr& base : m_document->ElementsByTagName(QStringLiteral("base")))
            if (base->HasAttribute(QStringLiteral("target"))) {
                target = base->Attribute(QStringLiteral("target")).trimmed();
                break;
            }
    Frame* frame = this;
    if (target.compare(QLatin1String("_top"), Qt::CaseInsensitive) == 0) {
        frame = &m_browser.Top();
    } else if (target.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0) {
        // The top frame has no parent, so "_parent" there means itself.
        frame = m_parent ? m_parent : this;
    } else if (!target.isEmpty() && !target.startsWith(QLatin1Char('_'))) {
        // Names are searched from the top of the tree, not from this frame. An unknown name, and
        // any other word beginning with an underscore, leaves the link in its own frame.
        if (Frame* named = m_browser.Top().FindByName(target))
            frame = named;
    }
    // Nothing of this frame is used after the call: loading a frame above destroys this one.
    return frame->Navigate(m_document->Resolve(href), href, link);
}

// ---- Browser -----------------------------------------------------------------

Browser::Browser(QObject* parent) : QObject(parent), m_top(std::make_unique<Frame>(*this, nullptr, 0, QString())) { }

Browser::~Browser() = default;

// Follows a path made by Frame::Path: "1.0" is the top's second child, then its first. A part that
// is no number, or an index out of range, gives null.
Frame* Browser::FrameAt(const QString& path) const
{
    Frame* frame = m_top.get();
    if (path.isEmpty())
        return frame;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        bool ok = false;
        const int index = part.toInt(&ok);
        frame = ok ? frame->Child(index) : nullptr;
        if (!frame)
            return nullptr;
    }
    return frame;
}

DocumentPtr Browser::DocumentAt(const QString& path) const
{
    Frame* frame = FrameAt(path);
    if (!frame)
        throw ComError(errors::ObjectNotSet, kSource,
                       QStringLiteral("Object variable or With block variable not set (no frame %1)").arg(path));
    return frame->Doc();
}

// A '#' in the path stays part of the file name, because fromLocalFile does not read it as the
// start of a fragment.
bool Browser::NavigateToFile(const QString& path) { return m_top->Navigate(QUrl::fromLocalFile(path), path); }

// Brings the model up to what the view reports, then raises the event. The order matters: handlers
// must read the new value, tick, choice and active element. Returns false, with nothing changed,
// when the frame, its page or the target is no longer there.
bool Browser::ApplyViewEvent(const ViewEvent& event)
{
    Frame* frame = FrameAt(event.frame);
    if (!frame || frame->Generation() != event.generation)
        return false;
    const DocumentPtr doc = frame->Doc();
    ElementPtr target = doc->ElementAt(event.target);
    // The place is only a first guess. If the element found there bears another id than the view
    // sent, the id decides, and an id not on the page drops the event.
    if (target && !event.targetId.isEmpty() && target->Id() != event.targetId)
        target = doc->GetElementById(event.targetId);
    if (!target)
        return false;

    if (event.value && (target->Is("input") || target->Is("textarea")))
        target->SetValueSilently(*event.value);
    if (event.checked && target->Is("input"))
        target->SetCheckedSilently(*event.checked);
    if (event.selectedIndex && target->Is("select"))
        target->SetSelectedIndexSilently(*event.selectedIndex);
    // Found by its id, as the target is, where the view's places run ahead
    // of the model's.
    ElementPtr active = doc->ElementAt(event.active);
    if (active && !event.activeId.isEmpty() && active->Id() != event.activeId)
        active = doc->GetElementById(event.activeId);
    // Set before the dispatch, so that a Blur handler already sees where the focus went.
    doc->SetActiveElement(active);

    // A name with no known event type still leaves the values above applied, and counts as
    // handled.
    const auto type = EventFromName(event.type);
    if (event.type == QLatin1String("focusout")) {
        doc->Dispatch(EventType::Blur, target);
    } else if (type) {
        doc->Dispatch(*type, target);
        // Choosing in a drop-down list is also a click on it.
        if (*type == EventType::Change && target->Is("select") && target->OwnerDocument() == doc.get())
            doc->Dispatch(EventType::Click, target);
    }
    return true;
}

// ---- waiting -----------------------------------------------------------------

void WaitFor(const std::function<bool()>& done, int timeoutMs, const QString& what)
{
    // `done` is tested before the deadline, so a condition that already holds returns even with a
    // timeout of 0. Handlers run inside this wait, and whatever `done` refers to must outlive
    // them.
    QDeadlineTimer deadline(timeoutMs);
    // The answers come as events: the loop sleeps until one arrives, not for
    // a set time (a millisecond's nap put a millisecond on every answer).
    // The ticks wake it for what changes without an event, and for the deadline.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            throw ComError(errors::PageWaitTimedOut, kSource,
                           QStringLiteral("Timed out after %1 ms waiting for %2").arg(timeoutMs).arg(what));
        // Kept for what waits on the web engine's own answers: the tests and
        // benchmarks, through the page view's WaitUntilShown and Evaluate. The
        // program's page model loads as it is navigated, so the windows'
        // waits for it hold at once and never come here.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// ---- the user's input --------------------------------------------------------

namespace user {

namespace {

// The element's document, held while the input runs: a handler may navigate away from it.
DocumentPtr DocOf(const ElementPtr& element)
{
    Document* doc = element ? element->OwnerDocument() : nullptr;
    if (!doc)
        throw ComError(errors::ObjectNotSet, kSource,
                       QStringLiteral("Object variable or With block variable not set (element not on a page)"));
    return doc->Self();
}

// Disabled form controls are refused even with a tabindex, because the first test returns for
// them. Anchors without an href need a tabindex.
bool Focusable(const Element& el)
{
    if (el.Is("input") || el.Is("select") || el.Is("textarea") || el.Is("button"))
        return !el.HasAttribute(QStringLiteral("disabled"));
    if ((el.Is("a") || el.Is("area")) && el.HasAttribute(QStringLiteral("href")))
        return true;
    return el.HasAttribute(QStringLiteral("tabindex"));
}

// Inputs take text unless their type is one of those listed, so an input of an unfamiliar type
// does too.
bool Typable(const Element& el)
{
    if (el.Is("textarea"))
        return true;
    if (!el.Is("input"))
        return false;
    const QString type = el.Type();
    return type != QLatin1String("checkbox") && type != QLatin1String("radio") && type != QLatin1String("button") &&
           type != QLatin1String("submit") && type != QLatin1String("image") && type != QLatin1String("hidden");
}

// Moves the active element and raises Blur on the one left, unless that was the body. A null `to`
// only takes the focus away; moving to the element already active raises nothing.
void MoveFocus(Document& doc, const ElementPtr& to)
{
    const ElementPtr from = doc.ActiveElement();
    if (from == to)
        return;
    // Cleared before the Blur, so its handlers do not find the element being left still active.
    doc.SetActiveElement(nullptr);
    if (from && from != doc.Body())
        doc.Dispatch(EventType::Blur, from);
    // The Blur handler may have removed the element or loaded another page; it is then not made
    // active.
    if (to && to->OwnerDocument() == &doc)
        doc.SetActiveElement(to);
}

}  // namespace

void Focus(const ElementPtr& element) { MoveFocus(*DocOf(element), element); }

// Adds to the end of the value one character at a time, with a KeyUp after each: "ab" shows the
// handlers "a", then "ab". The value is read anew each time, so a handler that turns "a" into "A"
// leads to "Ab". Elements that take no text still get the KeyUp.
void Type(const ElementPtr& element, const QString& text)
{
    const DocumentPtr holder = DocOf(element);
    Document& doc = *holder;
    MoveFocus(doc, element);
    for (QChar c : text) {
        if (Typable(*element))
            element->SetValue(element->Value() + c);
        doc.Dispatch(EventType::KeyUp, element);
    }
}

// Adds the text in one piece and raises no KeyUp, unlike Type, so handlers that rely on KeyUp do
// not run.
void Paste(const ElementPtr& element, const QString& text)
{
    const DocumentPtr holder = DocOf(element);
    Document& doc = *holder;
    MoveFocus(doc, element);
    if (Typable(*element))
        element->SetValue(element->Value() + text);
}

// Replaces the whole value, where Type and Paste add to it, and raises a single KeyUp however long
// the text is.
void Retype(const ElementPtr& element, const QString& text)
{
    const DocumentPtr holder = DocOf(element);
    Document& doc = *holder;
    MoveFocus(doc, element);
    if (Typable(*element))
        element->SetValue(text);
    doc.Dispatch(EventType::KeyUp, element);
}

// Raises MouseDown, moves the focus, switches a check box or radio button, then raises Click and,
// if the state changed, Change. A MouseDown handler that takes the element off the page ends it
// there.
void Click(const ElementPtr& element)
{
    const DocumentPtr holder = DocOf(element);
    Document& doc = *holder;
    doc.Dispatch(EventType::MouseDown, element);
    if (element->OwnerDocument() != &doc)
        return;
    ElementPtr focus;
    // The nearest element that can take the focus, from the one clicked upwards, gets it. When
    // there is none, the focus is taken from wherever it was.
    for (ElementPtr el = element; el && !focus; el = el->ParentElement())
        if (Focusable(*el))
            focus = el;
    MoveFocus(doc, focus);

    const bool checkBox = element->Is("input") && element->Type() == QLatin1String("checkbox");
    const bool radio = element->Is("input") && element->Type() == QLatin1String("radio");
    // Switched before the Click, so its handlers see the new state. An unticked box is ticked
    // here, and a handler that prevents the default has it unticked again with no Change raised.
    const bool before = element->Checked();
    if (checkBox)
        element->SetChecked(!before);
    else if (radio && !before)
        element->SetChecked(true);
    const Event click = doc.Dispatch(EventType::Click, element);
    if (click.defaultPrevented && (checkBox || radio)) {
        element->SetChecked(before);
        return;
    }
    // Compared after the Click, since its handler may have set the state back. A radio button
    // already chosen stays as it was and raises no Change.
    if ((checkBox || radio) && element->Checked() != before && element->OwnerDocument() == &doc)
        doc.Dispatch(EventType::Change, element);
}

// Choosing the entry already selected raises no Change but still a Click, which follows the Change
// as in ApplyViewEvent. The Click is left out if a handler took the list off the page.
void Choose(const ElementPtr& select, int index)
{
    const DocumentPtr holder = DocOf(select);
    Document& doc = *holder;
    doc.Dispatch(EventType::MouseDown, select);
    MoveFocus(doc, select);
    const int before = select->SelectedIndex();
    select->SetSelectedIndex(index);
    if (index != before)
        doc.Dispatch(EventType::Change, select);
    if (select->OwnerDocument() == &doc)
        doc.Dispatch(EventType::Click, select);
}

// A key that enters no text: the focus moves and KeyUp is raised, but the value stays.
void KeyUp(const ElementPtr& element)
{
    const DocumentPtr holder = DocOf(element);
    Document& doc = *holder;
    MoveFocus(doc, element);
    doc.Dispatch(EventType::KeyUp, element);
}

// Leaves the page with no active element; a null document is ignored.
void Blur(const DocumentPtr& document)
{
    if (document)
        MoveFocus(*document, nullptr);
}

}  // namespace user

}  // namespace platform::html
