#pragma once

// The browser the screens drive: a tree of frames holding documents of the
// model (Dom.h), navigation with a before-navigate event that may cancel, a
// document-complete event per frame, and the user's input as events.
// Everything is synchronous: Navigate returns once the page and all of its
// frames are loaded and every document-complete has been raised.
//
//   Browser browser;
//   connect(&browser, &Browser::BeforeNavigate, this, [](NavigateRequest& r) {
//       if (r.href == "apply") r.cancel = true;     // the link's own address
//   });
//   browser.Navigate(QUrl::fromLocalFile(folder + "/default.htm"));
//   DocumentPtr detail = browser.DocumentAt("1.1"); // frame 1 -> its frame 1
//   user::Click(detail->ElementById("f_signed"));   // what a user would do
//
// Frames are addressed by their index path from the top: "" the page itself,
// "0" its first frame, "1.1" the second frame inside the second frame.
// A web view (PageView.h) shows the same frames and feeds the user's real
// input back through ApplyViewEvent.

#include "platform/html/Dom.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace platform::html {

class Browser;

// A navigation about to happen. `href` is the address as the link, the
// frame's src, the inline handler or the caller wrote it ("#val",
// "choose000012", "frtop800.htm"), before it was resolved into `url`: tests
// for link commands look at it, never at the whole resolved address, which
// holds the program folder. `source` is the link or frame element, if any.
struct NavigateRequest {
    Frame* frame = nullptr;
    QUrl url;
    QString href;
    ElementPtr source;
    bool cancel = false;
};

class Frame {
public:
    Frame(Browser& browser, Frame* parent, int index, QString name);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    Browser& OwnerBrowser() const { return m_browser; }
    Frame* Parent() const { return m_parent; }
    int Index() const { return m_index; }
    QString Path() const;  // "" for the top, "1.1" ...
    const QString& Name() const { return m_name; }  // the FRAME element's name
    const QUrl& Url() const { return m_url; }
    // The frame's document: an empty one until a page has loaded.
    const DocumentPtr& Doc() const { return m_document; }
    // Counts the documents this frame has held (a new page, not a move to an anchor).
    int Generation() const { return m_generation; }
    bool IsComplete() const { return m_complete; }

    const std::vector<std::unique_ptr<Frame>>& Frames() const { return m_frames; }
    Frame* Child(int index) const;
    Frame* FindByName(const QString& name);

    // Raises BeforeNavigate and, unless cancelled, goes there: an address that
    // differs from the current one only by its fragment moves to the anchor
    // without reloading (values already filled stay) and raises no
    // document-complete; any other loads the file, then the frames it
    // declares, each raising document-complete, then this frame's. Returns
    // false when cancelled. A page file that is missing raises error 76.
    bool Navigate(const QUrl& url, const QString& href = QString(), const ElementPtr& source = nullptr);
    // Follows a link of this frame's document in the frame its target names.
    bool FollowLink(const ElementPtr& link);

private:
    void Load(const QUrl& url);

    Browser& m_browser;
    Frame* m_parent;
    int m_index;
    QString m_name;
    QUrl m_url;
    DocumentPtr m_document;
    int m_generation = 0;
    bool m_complete = false;
    std::vector<std::unique_ptr<Frame>> m_frames;
    // Cleared when the frame goes; a load checks it after every event it raises.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What the web view saw the user do, in the terms of the model. Elements are
// given by their place among all elements of the frame's document; the id
// travels along as a check.
struct ViewEvent {
    QString frame;  // frame path
    int generation = 0;  // the frame's document the view showed
    QString type;  // mousedown click keyup input change focusin focusout
    int target = -1;
    QString targetId;
    std::optional<QString> value;
    std::optional<bool> checked;
    std::optional<int> selectedIndex;
    int active = -1;  // the focused element afterwards, -1 for none
    QString activeId;
};

class Browser : public QObject {
    Q_OBJECT
public:
    explicit Browser(QObject* parent = nullptr);
    ~Browser() override;

    Frame& Top() { return *m_top; }
    // The frame at a path, nullptr when there is none.
    Frame* FrameAt(const QString& path) const;
    // The document of the frame at a path; raises 91 when the frame is not there.
    DocumentPtr DocumentAt(const QString& path) const;

    bool Navigate(const QUrl& url) { return m_top->Navigate(url, url.toString()); }
    bool NavigateToFile(const QString& path);

    // Applies what the view reports: the target's value, check and choice
    // first (so that handlers read what the user sees), the focus, then the
    // event's handlers. A report for a document the frame no longer holds is
    // dropped. Returns false when dropped.
    bool ApplyViewEvent(const ViewEvent& event);

signals:
    void BeforeNavigate(platform::html::NavigateRequest& request);
    void DocumentComplete(platform::html::Frame* frame);
    // A frame took a new document (the view loads it).
    void FrameLoaded(platform::html::Frame* frame);
    // A document of a frame changed (the view follows).
    void Patched(platform::html::Frame* frame, const platform::html::Patch& patch);

private:
    friend class Frame;
    std::unique_ptr<Frame> m_top;
};

// Lets window messages run until `done` holds; raises PageWaitTimedOut
// (naming `what`) when it does not within the time limit.
void WaitFor(const std::function<bool()>& done, int timeoutMs, const QString& what);

// The user's input, as tests and scripted sessions give it. Each works on the
// element's own document and raises the events a browser would, in its order.
namespace user {
// Moves the focus; the element losing it hears blur first.
void Focus(const ElementPtr& element);
// Focuses the element and types the text, one key-up per character.
void Type(const ElementPtr& element, const QString& text);
// Focuses the element and puts the text in without any key (a paste).
void Paste(const ElementPtr& element, const QString& text);
// Replaces the whole value as if selected and typed over (key-up once at the end).
void Retype(const ElementPtr& element, const QString& text);
// mousedown, focus, check box or radio button change, click (a link is then
// followed), change.
void Click(const ElementPtr& element);
// Chooses option `index` of a drop-down: focus, change, then click as the
// drop-down list reports a choice.
void Choose(const ElementPtr& select, int index);
// A key released while the element has the focus.
void KeyUp(const ElementPtr& element);
// Takes the focus from whatever element of the document holds it.
void Blur(const DocumentPtr& document);
}  // namespace user

}  // namespace platform::html
