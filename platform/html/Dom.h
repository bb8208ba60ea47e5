#pragma once

// The document model the screens drive: HTML documents parsed the way a
// browser builds them, held in C++ and changed synchronously. Nothing here
// needs a browser; the web view (PageView.h) only mirrors what happens here.
//
// Nodes are shared: an element handed out stays valid (and keeps its state)
// after it has been removed from its document, but changes to a detached
// element reach no page and its handlers never run again.
//
//   auto doc = Document::Parse(html, QUrl::fromLocalFile(path));
//   doc->ElementById("f_title")->SetValue(title);   // raises 91 when absent
//   if (auto el = doc->GetElementById("x")) ...      // nullptr when absent
//   doc->Body()->SetHandler(EventType::Click, [](Event& e) { ... });

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::html {

class Node;
class Element;
class Document;
class Frame;
using NodePtr = std::shared_ptr<Node>;
using ElementPtr = std::shared_ptr<Element>;
using DocumentPtr = std::shared_ptr<Document>;

// Error numbers raised by the model (platform::ComError).
namespace errors {
constexpr qint32 ObjectNotSet = 91;  // no such element or document
constexpr qint32 FileNotFound = 53;  // a page file that is not there
constexpr qint32 PathNotFound = 76;
constexpr qint32 PageWaitTimedOut = static_cast<qint32>(0x80040000u + 0x2101);
}  // namespace errors

// Input: the text of a field changed by any means (typing, a paste, an input
// method, autofill); the web view reports it.
enum class EventType { Click, KeyUp, Blur, Change, MouseDown, Input };
QString EventName(EventType type);  // "click", "keyup", ...
std::optional<EventType> EventFromName(const QString& name);

// What a handler is told. PreventDefault stops a link from being followed
// and a check box from keeping its new state, as in a browser.
struct Event {
    EventType type;
    ElementPtr target;
    ElementPtr currentTarget;
    bool defaultPrevented = false;
    bool propagationStopped = false;
    void PreventDefault() { defaultPrevented = true; }
    void StopPropagation() { propagationStopped = true; }
};
using Handler = std::function<void(Event&)>;

// One change of a document, as the web view needs it to follow the model.
// `element` is the element changed (for Outer: the first node put in place of
// the old element, which is given by `index`); `index` is the element's place
// among all elements of the document in document order, taken before the
// change.
struct Patch {
    // Refilled: elements within `element` took new texts in place, their
    // number and names unchanged (MarkupTemplate::Refill); `changes` says
    // which.
    enum class Kind { Html, Outer, Attribute, Value, Checked, SelectedIndex, Scroll, Refilled };
    explicit Patch(Kind k) : kind(k) { }
    Kind kind;
    int index = -1;
    ElementPtr element;
    QString name;  // attribute name (Attribute), fragment (Scroll)
    std::optional<QString> text;  // attribute value (nullopt: removed), value
    bool flag = false;  // Checked
    int number = -1;  // SelectedIndex
    // Outer: the nodes that replaced the element; Html: the children the
    // element had before (the view changes only what differs).
    std::vector<NodePtr> nodes;
    // Refilled: each element changed, by its place among the elements within
    // `element` (0 the first), with the attribute set (none: its children).
    struct Change {
        int within = 0;
        ElementPtr element;
        QString attribute;
    };
    std::vector<Change> changes;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    enum class Kind { Document, Element, Text, Comment, Doctype };
    explicit Node(Kind kind) : m_kind(kind) { }
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind NodeKind() const { return m_kind; }
    bool IsElement() const { return m_kind == Kind::Element; }
    Node* Parent() const { return m_parent; }
    const std::vector<NodePtr>& Children() const { return m_children; }
    // Text of a text or comment node, the name of a doctype.
    const QString& Data() const { return m_data; }
    void SetData(const QString& data) { m_data = data; }

    // The document this node is part of, or nullptr when detached.
    Document* OwnerDocument() const;

    void AppendChild(NodePtr child);
    void RemoveChild(const Node* child);
    // Replaces all children (their subtrees are detached).
    void ReplaceChildren(std::vector<NodePtr> children);

    // Markup of the children / of the node itself. The rewriter, when given,
    // may change attribute values as they are written (the web view uses it to
    // turn file references into its own addresses).
    using AttributeRewriter = std::function<QString(const Element&, const QString& name, const QString& value)>;
    QString SerializeChildren(const AttributeRewriter& rewrite = {}) const;
    QString Serialize(const AttributeRewriter& rewrite = {}) const;

    // Concatenated text of all descendant text nodes.
    QString TextContent() const;

protected:
    friend class Document;
    friend class Element;
    friend class MarkupTemplate;
    void SetParent(Node* parent) { m_parent = parent; }
    std::vector<NodePtr>& MutableChildren() { return m_children; }

private:
    Kind m_kind;
    Node* m_parent = nullptr;
    std::vector<NodePtr> m_children;
    QString m_data;
};

class Element : public Node {
public:
    explicit Element(QString localName);

    // Lower-case name as parsed ("input"); TagName() is upper-case ("INPUT").
    const QString& LocalName() const { return m_localName; }
    QString TagName() const { return m_localName.toUpper(); }
    bool Is(const char* localName) const { return m_localName == QLatin1String(localName); }

    QString Id() const { return Attribute(QStringLiteral("id")); }
    QString Name() const { return Attribute(QStringLiteral("name")); }
    // The type of an INPUT in lower case, "text" when absent.
    QString Type() const;

    // Attributes; names are compared without regard to case.
    bool HasAttribute(const QString& name) const;
    QString Attribute(const QString& name) const;  // empty when absent
    void SetAttribute(const QString& name, const QString& value);
    void RemoveAttribute(const QString& name);
    const std::vector<std::pair<QString, QString>>& Attributes() const { return m_attributes; }

    // Inline style, e.g. Style("visibility"), SetStyle("borderColor", "red");
    // the names may be written in either CSS or script form. An empty value
    // removes the property.
    QString Style(const QString& property) const;
    void SetStyle(const QString& property, const QString& value);

    QString InnerHtml() const { return SerializeChildren(); }
    void SetInnerHtml(const QString& markup);
    // Replaces the content by nodes made without markup (parentless ones, as
    // MarkupTemplate gives them); the view follows as for SetInnerHtml.
    void SetContent(std::vector<NodePtr> nodes);
    QString OuterHtml() const { return Serialize(); }
    // Replaces the element in its parent by the nodes the markup gives;
    // raises 91 when the element has no parent.
    void SetOuterHtml(const QString& markup);
    // The rendered text: text nodes, BR as a line break, scripts left out.
    QString InnerText() const;
    // Replaces the content by the text (line breaks become BR elements).
    void SetInnerText(const QString& text);

    // Form state as a browser keeps it: the value of an INPUT or TEXTAREA
    // (the markup's value or content until set), of a SELECT (its chosen
    // option's) or of an OPTION; other elements give their value attribute.
    QString Value() const;
    // On a SELECT chooses the first option of that value (none when no option has it).
    void SetValue(const QString& value);
    bool Checked() const;
    // Checking a radio button unchecks the others of its group (same name, same document).
    void SetChecked(bool checked);
    // SELECT only: the options in order, the chosen one (-1 for none).
    std::vector<ElementPtr> Options() const;
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    bool Selected() const;  // OPTION

    // One handler slot per event; setting a slot replaces what it held.
    void SetHandler(EventType type, Handler handler);
    void ClearHandler(EventType type) { m_handlers.erase(type); }
    bool HasHandler(EventType type) const { return m_handlers.count(type) != 0; }

    // Descendant elements in document order (not the element itself).
    std::vector<ElementPtr> Descendants() const;
    std::vector<ElementPtr> ElementsByTagName(const QString& tagName) const;
    ElementPtr ParentElement() const;
    ElementPtr Self() { return std::static_pointer_cast<Element>(shared_from_this()); }

private:
    friend class Document;
    friend class Browser;
    friend class MarkupTemplate;
    void SetValueSilently(const QString& value);
    void SetCheckedSilently(bool checked);
    void SetSelectedIndexSilently(int index);
    void Emit(Patch patch);

    QString m_localName;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::optional<QString> m_value;
    std::optional<bool> m_checked;
    std::optional<bool> m_selected;
    std::map<EventType, Handler> m_handlers;
};

class Document : public Node {
public:
    // Parses a whole page; `url` is where it came from (relative addresses
    // resolve against it).
    static DocumentPtr Parse(const QString& html, const QUrl& url = QUrl());
    // Parses markup as the content of an element named `contextName`.
    static std::vector<NodePtr> ParseFragment(const QString& markup, const QString& contextName);

    Document() : Node(Kind::Document) { }

    // The page as it was parsed, as a new document at `url`: its nodes and
    // attributes, none of the state a page gathers once shown (values typed,
    // handlers, focus). Several times quicker than parsing the page again.
    DocumentPtr Copy(const QUrl& url) const;

    const QUrl& Url() const { return m_url; }
    // Resolves a link address against the page's address.
    QUrl Resolve(const QString& reference) const;
    // Resolves a picture source: a source that is an absolute path of this
    // machine ("/home/...") names that file whatever characters it holds.
    QUrl ResolveResource(const QString& reference) const;

    QString Title() const;
    ElementPtr DocumentElement() const;
    ElementPtr Body() const;  // BODY, or the FRAMESET of a frameset page; nullptr when neither
    ElementPtr GetElementById(const QString& id) const;  // first match; nullptr when none
    ElementPtr ElementById(const QString& id) const;  // first match; raises 91 when none
    std::vector<ElementPtr> All() const;  // every element in document order
    std::vector<ElementPtr> ElementsByTagName(const QString& tagName) const;
    int IndexOf(const Element* element) const;  // place in All(), -1 when not here
    ElementPtr ElementAt(int index) const;

    // The focused element, the body when none.
    ElementPtr ActiveElement() const;
    // Moves the focus without any event (the web view reports where it went).
    void SetActiveElement(const ElementPtr& element) { m_active = element; }

    // Sets the document's location: navigates its frame (see Frame::Navigate).
    void SetLocation(const QString& address);

    Frame* OwnerFrame() const { return m_frame; }
    DocumentPtr Self() { return std::static_pointer_cast<Document>(shared_from_this()); }

    // Runs the handlers of the event: the target's, then each ancestor's up
    // to the document (blur does not bubble). A handler written into the
    // markup as "document.location='address'" (the form the generated pages
    // use) navigates the frame. Returns the event as the handlers left it.
    Event Dispatch(EventType type, const ElementPtr& target);

    // Called for every change of this document (the frame forwards it).
    void SetPatchSink(std::function<void(Patch&)> sink) { m_sink = std::move(sink); }

private:
    friend class Element;
    friend class Frame;
    static void CopyChildren(const Node& from, Node& to);
    void SetUrl(const QUrl& url) { m_url = url; }
    void SetFrame(Frame* frame) { m_frame = frame; }
    void EmitPatch(Patch& patch)
    {
        if (m_sink)
            m_sink(patch);
    }

    QUrl m_url;
    Frame* m_frame = nullptr;
    std::weak_ptr<Element> m_active;
    std::function<void(Patch&)> m_sink;
};

// Whether two texts are equal: the nodes made from one template
// (MarkupTemplate) share their names and most texts, which then need no
// comparing.
inline bool SameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// HTML escaping of the collector's texts written into markup: ampersand,
// less-than, greater-than, double quote, and (when asked) the apostrophe.
QString HtmlEscape(const QString& text, bool apostrophe = false);

}  // namespace platform::html
