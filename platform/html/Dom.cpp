/*
 * Keeps a tree of HTML nodes, writes it back out as markup, and runs events through it. Nodes own
 * their children through shared pointers and know their parent by a plain pointer, so walking up
 * to the root tells whether an element still belongs to a document. Element setters change the
 * tree or the form state first and then pass a patch to Emit, which adds the element's place in
 * document order and hands it to the document's sink. That place is a count, so CollectElements
 * and VisitElements must walk in the same order. Dispatch works on the same tree: it calls
 * handlers from the target upwards, then lets the frame navigate.
 */
#include "platform/html/Dom.h"

#include "platform/core/ComError.h"
#include "platform/html/Browser.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform::html {

namespace {

const QString kSource = QStringLiteral("Railkeep.HTMLDocument");

// Does not return, so callers such as ElementById can use their pointer after the null check
// without another branch.
[[noreturn]] void RaiseNotSet(const QString& what)
{
    throw ComError(errors::ObjectNotSet, kSource,
                   QStringLiteral("Object variable or With block variable not set (%1)").arg(what));
}

// ---- serialising -----------------------------------------------------------

bool IsVoid(const QString& name)
{
    // Names are compared exactly, so callers pass the lower-case local name. SerializeNode writes
    // neither content nor an end tag for these.
    static const QStringList kVoid = {QStringLiteral("area"),    QStringLiteral("base"),  QStringLiteral("basefont"),
                                      QStringLiteral("bgsound"), QStringLiteral("br"),    QStringLiteral("col"),
                                      QStringLiteral("embed"),   QStringLiteral("frame"), QStringLiteral("hr"),
                                      QStringLiteral("img"),     QStringLiteral("input"), QStringLiteral("keygen"),
                                      QStringLiteral("link"),    QStringLiteral("meta"),  QStringLiteral("param"),
                                      QStringLiteral("source"),  QStringLiteral("track"), QStringLiteral("wbr")};
    return kVoid.contains(name);
}

// Text directly inside these elements is written as it stands. Escaping it would turn a script's
// "a < b" into "a &lt; b", which a parser would not turn back.
bool IsRawText(const QString& name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("xmp") ||
           name == QLatin1String("iframe") || name == QLatin1String("noembed") || name == QLatin1String("noframes") ||
           name == QLatin1String("plaintext");
}

// Attribute values need the double quote escaped but may hold angle brackets; text is the other
// way round. For example a<b"c becomes a&lt;b"c as text and a<b&quot;c as an attribute value.
QString EscapeText(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QChar(0xA0))
            out += QLatin1String("&nbsp;");
        else if (attribute && c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (!attribute && c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (!attribute && c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// Declared ahead because SerializeNode and SerializeChildrenInto call each other.
void SerializeNode(const Node& node, const Node::AttributeRewriter& rewrite, QString& out);

void SerializeChildrenInto(const Node& node, const Node::AttributeRewriter& rewrite, QString& out)
{
    // The cast is allowed only after IsElement, because a document node also comes through here.
    const bool raw = node.IsElement() && IsRawText(static_cast<const Element&>(node).LocalName());
    for (const NodePtr& child : node.Children()) {
        if (raw && child->NodeKind() == Node::Kind::Text)
            out += child->Data();
        else
            SerializeNode(*child, rewrite, out);
    }
}

void SerializeNode(const Node& node, const Node::AttributeRewriter& rewrite, QString& out)
{
    switch (node.NodeKind()) {
    case Node::Kind::Text:
        out += EscapeText(node.Data(), false);
        return;
    case Node::Kind::Comment:
        out += QLatin1String("<!--") + node.Data() + QLatin1String("-->");
        return;
    case Node::Kind::Doctype:
        out += QLatin1String("<!DOCTYPE ") + node.Data() + QLatin1Char('>');
        return;
    case Node::Kind::Document:
        SerializeChildrenInto(node, rewrite, out);
        return;
    case Node::Kind::Element:
        break;
    }
    const auto& el = static_cast<const Element&>(node);
    out += QLatin1Char('<') + el.LocalName();
    for (const auto& [name, value] : el.Attributes()) {
        // An empty rewriter leaves the value alone. Rewriting comes before escaping, so a rewriter
        // sees and returns plain values, not markup.
        const QString written = rewrite ? rewrite(el, name, value) : value;
        out += QLatin1Char(' ') + name + QLatin1String("=\"") + EscapeText(written, true) + QLatin1Char('"');
    }
    out += QLatin1Char('>');
    if (IsVoid(el.LocalName()))
        return;
    // A leading line break of these elements is eaten by the parser.
    if ((el.Is("pre") || el.Is("textarea") || el.Is("listing")) && !el.Children().empty() &&
        el.Children().front()->NodeKind() == Node::Kind::Text &&
        el.Children().front()->Data().startsWith(QLatin1Char('\n')))
        out += QLatin1Char('\n');
    // A pre whose text starts with one line break has now been given a second: the parser drops
    // the first and the text comes back unchanged.
    SerializeChildrenInto(node, rewrite, out);
    out += QLatin1String("</") + el.LocalName() + QLatin1Char('>');
}

// Puts an element in the list before its descendants, which gives document order. Elements are
// appended, so what the list already holds stays.
void CollectElements(const Node& node, std::vector<ElementPtr>& out)
{
    for (const NodePtr& child : node.Children()) {
        if (child->IsElement()) {
            out.push_back(std::static_pointer_cast<Element>(child));
            CollectElements(*child, out);
        }
    }
}

// Visits the elements below a node in document order until the visitor
// returns true; true when it did.
template <typename Visit>
bool VisitElements(const Node& node, Visit& visit)
{
    for (const NodePtr& child : node.Children()) {
        if (child->IsElement()) {
            // The visitor sees an element before anything inside it, and a true result passes up
            // through all levels, ending the walk at once.
            if (visit(child) || VisitElements(*child, visit))
                return true;
        }
    }
    return false;
}

// The elements below a node with a tag name ("*" for all), in document order.
std::vector<ElementPtr> ElementsNamed(const Node& root, const QString& tagName)
{
    std::vector<ElementPtr> all;
    CollectElements(root, all);
    const QString lower = tagName.toLower();
    // The list from CollectElements already is the answer for "*"; for other names it is filtered,
    // which keeps the order.
    if (lower == QLatin1String("*"))
        return all;
    std::vector<ElementPtr> out;
    for (const ElementPtr& el : all)
        if (el->LocalName() == lower)
            out.push_back(el);
    return out;
}

// With rendered set, this gives the text for InnerText: scripts and styles are skipped and a br
// counts as a line break. Without it, TextContent gets the text nodes alone, script text included.
// Comments add nothing in either case.
void CollectText(const Node& node, QString& out, bool rendered)
{
    for (const NodePtr& child : node.Children()) {
        if (child->NodeKind() == Node::Kind::Text) {
            out += child->Data();
        } else if (child->IsElement()) {
            const auto& el = static_cast<const Element&>(*child);
            if (rendered && (el.Is("script") || el.Is("style")))
                continue;
            if (rendered && el.Is("br")) {
                out += QLatin1Char('\n');
                continue;
            }
            CollectText(el, out, rendered);
        }
    }
}

// CSS property names in the form the style attribute uses: "borderColor" -> "border-color".
QString CssName(const QString& property)
{
    // Each capital becomes a hyphen and its small letter; a name already written as "border-color"
    // passes through unchanged, so both forms find the same declaration.
    QString out;
    for (QChar c : property) {
        if (c.isUpper()) {
            out += QLatin1Char('-');
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out.trimmed().toLower();
}

// Keeps the declarations in written order, duplicates included; pieces without a colon are
// dropped.
std::vector<std::pair<QString, QString>> ParseStyle(const QString& style)
{
    std::vector<std::pair<QString, QString>> out;
    for (const QString& declaration : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first colon divides name from value, so "background: url(file:x.png)" keeps
        // "url(file:x.png)" whole.
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        out.emplace_back(declaration.left(colon).trimmed().toLower(), declaration.mid(colon + 1).trimmed());
    }
    return out;
}

}  // namespace

QString EventName(EventType type)
{
    switch (type) {
    case EventType::Click:
        return QStringLiteral("click");
    case EventType::KeyUp:
        return QStringLiteral("keyup");
    case EventType::Blur:
        return QStringLiteral("blur");
    case EventType::Change:
        return QStringLiteral("change");
    case EventType::MouseDown:
        return QStringLiteral("mousedown");
    case EventType::Input:
        return QStringLiteral("input");
    }
    // Reached only for a number outside the enumeration.
    return {};
}

std::optional<EventType> EventFromName(const QString& name)
{
    // A new event type must be added to this list as well as to EventName, or its name will not be
    // recognised. The comparison is exact: "click" is found, "Click" is not.
    for (EventType t : {EventType::Click, EventType::KeyUp, EventType::Blur, EventType::Change, EventType::MouseDown,
                        EventType::Input})
        if (EventName(t) == name)
            return t;
    return std::nullopt;
}

// Works in one pass over the source, so the ampersands it writes are not escaped again: a<b & "c"
// becomes a&lt;b &amp; &quot;c&quot;. Unlike EscapeText it treats all text alike, so the result
// fits both content and double-quoted attributes.
QString HtmlEscape(const QString& text, bool apostrophe)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            if (apostrophe)
                out += QLatin1String("&#39;");
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// ---- Node ------------------------------------------------------------------

Node::~Node()
{
    // Children that others still hold become detached, not dangling.
    for (const NodePtr& child : m_children)
        child->m_parent = nullptr;
}

Document* Node::OwnerDocument() const
{
    const Node* node = this;
    while (node->m_parent)
        node = node->m_parent;
    // The topmost node is a document only while the tree is attached; the root of a removed
    // subtree is an ordinary node and gives nullptr.
    return node->m_kind == Kind::Document ? const_cast<Document*>(static_cast<const Document*>(node)) : nullptr;
}

// Moves the child: it leaves its old parent first, so no node is listed twice, and a child already
// here goes to the end. The by-value pointer keeps it alive in between. No patch is sent; callers
// that want the view to follow must emit one. The child must not be null.
void Node::AppendChild(NodePtr child)
{
    if (child->m_parent)
        child->m_parent->RemoveChild(child.get());
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void Node::RemoveChild(const Node* child)
{
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [child](const NodePtr& c) { return c.get() == child; });
    if (it == m_children.end())
        return;
    (*it)->m_parent = nullptr;
    // The parent pointer is cleared before this because erasing may release the last reference to
    // the child.
    m_children.erase(it);
}

// Old children lose their parent before the list is cleared, so those held elsewhere count as
// detached. An old child that is also among the new ones is then simply appended again.
void Node::ReplaceChildren(std::vector<NodePtr> children)
{
    for (const NodePtr& old : m_children)
        old->m_parent = nullptr;
    m_children.clear();
    for (NodePtr& child : children)
        AppendChild(std::move(child));
}

QString Node::SerializeChildren(const AttributeRewriter& rewrite) const
{
    QString out;
    SerializeChildrenInto(*this, rewrite, out);
    return out;
}

QString Node::Serialize(const AttributeRewriter& rewrite) const
{
    QString out;
    SerializeNode(*this, rewrite, out);
    return out;
}

QString Node::TextContent() const
{
    if (m_kind == Kind::Text)
        return m_data;
    QString out;
    CollectText(*this, out, false);
    return out;
}

// ---- Element -----------------------------------------------------------------

Element::Element(QString localName) : Node(Kind::Element), m_localName(std::move(localName)) { }

// A blank type counts as absent, and " CheckBox " gives "checkbox", so callers can compare with
// lower-case literals.
QString Element::Type() const
{
    const QString type = Attribute(QStringLiteral("type")).trimmed().toLower();
    return type.isEmpty() ? QStringLiteral("text") : type;
}

// True for an attribute with an empty value too, which Attribute cannot tell from a missing one.
bool Element::HasAttribute(const QString& name) const
{
    return std::any_of(m_attributes.begin(), m_attributes.end(),
                       [&](const auto& a) { return a.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString Element::Attribute(const QString& name) const
{
    for (const auto& [n, v] : m_attributes)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// New names are stored in lower case. Form state is kept apart: once SetValue has been called on
// an input, changing its value attribute no longer alters what Value returns.
void Element::SetAttribute(const QString& name, const QString& value)
{
    const QString lower = name.toLower();
    auto it = std::find_if(m_attributes.begin(), m_attributes.end(), [&](const auto& a) { return a.first == lower; });
    if (it != m_attributes.end()) {
        // Nothing to show for a value the attribute already has.
        if (it->second == value)
            return;
        it->second = value;
    } else {
        m_attributes.emplace_back(lower, value);
    }
    // An element on no page (one being parsed) has nothing to show it.
    if (!OwnerDocument())
        return;
    Patch p{Patch::Kind::Attribute};
    p.name = lower;
    p.text = value;
    Emit(std::move(p));
}

void Element::RemoveAttribute(const QString& name)
{
    const QString lower = name.toLower();
    auto it = std::find_if(m_attributes.begin(), m_attributes.end(), [&](const auto& a) { return a.first == lower; });
    if (it == m_attributes.end())
        return;
    m_attributes.erase(it);
    // The text of the patch stays unset, which marks a removal; an empty string would mean an
    // attribute set to nothing.
    Patch p{Patch::Kind::Attribute};
    p.name = lower;
    Emit(std::move(p));
}

QString Element::Style(const QString& property) const
{
    const QString name = CssName(property);
    // The loop runs on to the end so that the last duplicate wins: "color: red; color: blue" gives
    // "blue".
    QString found;
    for (const auto& [n, v] : ParseStyle(Attribute(QStringLiteral("style"))))
        if (n == name)
            found = v;
    return found;
}

// Rebuilds the whole attribute from its parsed declarations. With "color: red; width: 5px",
// setting color to blue gives "width: 5px; color: blue". The patch comes from SetAttribute, which
// sends none when the text comes out the same.
void Element::SetStyle(const QString& property, const QString& value)
{
    const QString name = CssName(property);
    auto declarations = ParseStyle(Attribute(QStringLiteral("style")));
    // The new declaration goes last so that it wins over a shorthand before it.
    declarations.erase(
        std::remove_if(declarations.begin(), declarations.end(), [&](const auto& d) { return d.first == name; }),
        declarations.end());
    if (!value.trimmed().isEmpty())
        declarations.emplace_back(name, value.trimmed());
    QStringList parts;
    for (const auto& [n, v] : declarations)
        parts << n + QStringLiteral(": ") + v;
    SetAttribute(QStringLiteral("style"), parts.join(QStringLiteral("; ")));
}

// The old children are copied into the patch before they are replaced, which keeps them alive for
// the sink to compare. Emit may count the element's place afterwards, because changes below an
// element do not move it in document order.
void Element::SetInnerHtml(const QString& markup)
{
    Patch p{Patch::Kind::Html};
    p.nodes = m_children;
    ReplaceChildren(Document::ParseFragment(markup, m_localName));
    Emit(std::move(p));
}

void Element::SetContent(std::vector<NodePtr> nodes)
{
    Patch p{Patch::Kind::Html};
    p.nodes = m_children;
    ReplaceChildren(std::move(nodes));
    Emit(std::move(p));
}

void Element::SetOuterHtml(const QString& markup)
{
    Node* parent = Parent();
    if (!parent)
        RaiseNotSet(QStringLiteral("outerHTML of a detached element"));
    Document* doc = OwnerDocument();
    // Must be taken while the element is still in the tree; once it is detached, IndexOf gives -1.
    const int index = doc ? doc->IndexOf(this) : -1;
    const QString context = parent->IsElement() ? static_cast<Element*>(parent)->LocalName() : QStringLiteral("body");
    std::vector<NodePtr> nodes = Document::ParseFragment(markup, context);
    auto& siblings = parent->MutableChildren();
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const NodePtr& c) { return c.get() == this; });
    // The parent's list may hold the last reference to this element, and the code below still uses
    // it after the erase.
    const NodePtr keepAlive = *it;
    it = siblings.erase(it);
    SetParent(nullptr);
    for (const NodePtr& n : nodes)
        n->SetParent(parent);
    // The erase returned the position after the old element, so the new nodes take its exact
    // place. Markup that gives no nodes just removes the element.
    siblings.insert(it, nodes.begin(), nodes.end());
    if (doc) {
        Patch p{Patch::Kind::Outer};
        p.index = index;
        p.element = Self();
        p.nodes = std::move(nodes);
        doc->EmitPatch(p);
    }
}

QString Element::InnerText() const
{
    QString out;
    CollectText(*this, out, true);
    return out;
}

// The reverse of InnerText: "a\r\nb" becomes the text "a", a br and the text "b". Empty lines make
// no text node, so an empty string leaves the element without children.
void Element::SetInnerText(const QString& text)
{
    std::vector<NodePtr> children;
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            children.push_back(std::make_shared<Element>(QStringLiteral("br")));
        if (!lines[i].isEmpty()) {
            auto node = std::make_shared<Node>(Kind::Text);
            node->SetData(lines[i]);
            children.push_back(std::move(node));
        }
    }
    Patch p{Patch::Kind::Html};
    p.nodes = m_children;
    ReplaceChildren(std::move(children));
    Emit(std::move(p));
}

// The order of the tests matters: a select has no value of its own and asks its chosen option, and
// a value that was set comes before whatever the markup says.
QString Element::Value() const
{
    if (Is("select")) {
        const auto options = Options();
        const int index = SelectedIndex();
        return index >= 0 ? options[static_cast<size_t>(index)]->Value() : QString();
    }
    // An option without a value attribute stands for its visible text with the white space
    // collapsed.
    if (Is("option"))
        return HasAttribute(QStringLiteral("value")) ? Attribute(QStringLiteral("value")) : InnerText().simplified();
    if (m_value)
        return *m_value;
    if (Is("textarea"))
        return TextContent();
    // A check box or radio button without a value attribute reports "on"; one with an empty
    // attribute reports the empty string.
    if (Is("input") && !HasAttribute(QStringLiteral("value")) &&
        (Type() == QLatin1String("checkbox") || Type() == QLatin1String("radio")))
        return QStringLiteral("on");
    return Attribute(QStringLiteral("value"));
}

void Element::SetValueSilently(const QString& value)
{
    if (Is("select")) {
        const auto options = Options();
        // Stays -1 when no option matches, which clears the selected state of every option.
        int found = -1;
        for (size_t i = 0; i < options.size() && found < 0; ++i)
            if (options[i]->Value() == value)
                found = static_cast<int>(i);
        SetSelectedIndexSilently(found);
        return;
    }
    m_value = value;
}

// For a select the patch carries the resulting index rather than the text, read back after the
// change.
void Element::SetValue(const QString& value)
{
    SetValueSilently(value);
    if (Is("select")) {
        Patch p{Patch::Kind::SelectedIndex};
        p.number = SelectedIndex();
        Emit(std::move(p));
        return;
    }
    Patch p{Patch::Kind::Value};
    p.text = value;
    Emit(std::move(p));
}

// The markup's checked attribute counts only until a state has been set; after that, an explicit
// false overrides it.
bool Element::Checked() const { return m_checked ? *m_checked : HasAttribute(QStringLiteral("checked")); }

// Silent for this element only: other buttons of the group that were checked still get their
// patches. Radio buttons without a name, or in no document, belong to no group and affect no
// others.
void Element::SetCheckedSilently(bool checked)
{
    m_checked = checked;
    if (!checked || !Is("input") || Type() != QLatin1String("radio") || Name().isEmpty())
        return;
    Document* doc = OwnerDocument();
    if (!doc)
        return;
    for (const ElementPtr& other : doc->ElementsByTagName(QStringLiteral("input"))) {
        if (other.get() != this && other->Type() == QLatin1String("radio") && other->Name() == Name() &&
            other->Checked()) {
            // Set directly rather than through SetChecked, and as an explicit false so that a
            // checked attribute in the markup does not bring the old state back.
            other->m_checked = false;
            Patch p{Patch::Kind::Checked};
            p.flag = false;
            other->Emit(std::move(p));
        }
    }
}

void Element::SetChecked(bool checked)
{
    SetCheckedSilently(checked);
    Patch p{Patch::Kind::Checked};
    p.flag = checked;
    Emit(std::move(p));
}

// Searches all descendants, so options inside an optgroup are counted too; the indexes used for
// selection refer to this list.
std::vector<ElementPtr> Element::Options() const
{
    std::vector<ElementPtr> out;
    for (const ElementPtr& el : Descendants())
        if (el->Is("option"))
            out.push_back(el);
    return out;
}

bool Element::Selected() const { return m_selected ? *m_selected : HasAttribute(QStringLiteral("selected")); }

int Element::SelectedIndex() const
{
    const auto options = Options();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->Selected())
            return static_cast<int>(i);
    // A drop-down list always shows one of its options.
    const bool list = HasAttribute(QStringLiteral("multiple")) || Attribute(QStringLiteral("size")).toInt() > 1;
    // With no option selected, a plain drop-down gives 0, while a multiple select, one with
    // size="4" or one without options gives -1.
    return options.empty() || list ? -1 : 0;
}

void Element::SetSelectedIndexSilently(int index)
{
    const auto options = Options();
    // Writes an explicit state to every option, so selected attributes in the markup stop counting
    // from here on.
    for (size_t i = 0; i < options.size(); ++i)
        options[i]->m_selected = static_cast<int>(i) == index;
}

void Element::SetSelectedIndex(int index)
{
    // Checked before anything changes, so a failing call leaves the selection as it was. With
    // three options, -1 to 2 are accepted and 3 raises.
    if (index < -1 || index >= static_cast<int>(Options().size()))
        throw ComError(380, kSource, QStringLiteral("Invalid property value (selectedIndex %1)").arg(index));
    SetSelectedIndexSilently(index);
    Patch p{Patch::Kind::SelectedIndex};
    p.number = index;
    Emit(std::move(p));
}

// An empty function clears the slot, so HasHandler is false afterwards and Dispatch never calls an
// empty handler.
void Element::SetHandler(EventType type, Handler handler)
{
    if (handler)
        m_handlers[type] = std::move(handler);
    else
        m_handlers.erase(type);
}

std::vector<ElementPtr> Element::Descendants() const
{
    std::vector<ElementPtr> out;
    CollectElements(*this, out);
    return out;
}

std::vector<ElementPtr> Element::ElementsByTagName(const QString& tagName) const
{
    return ElementsNamed(*this, tagName);
}

// Gives nullptr for the root element too, since its parent is the document; the upward walks in
// Dispatch end there.
ElementPtr Element::ParentElement() const
{
    Node* parent = Parent();
    if (!parent || !parent->IsElement())
        return nullptr;
    return std::static_pointer_cast<Element>(parent->shared_from_this());
}

// Fills in the place and the element, so callers set only what is particular to their change.
// Changes to a detached element end here without a patch.
void Element::Emit(Patch patch)
{
    Document* doc = OwnerDocument();
    if (!doc)
        return;
    patch.index = doc->IndexOf(this);
    patch.element = Self();
    doc->EmitPatch(patch);
}

// ---- Document ----------------------------------------------------------------

DocumentPtr Document::Copy(const QUrl& url) const
{
    // The copy starts with no frame and no sink, so building it notifies nobody.
    auto doc = std::make_shared<Document>();
    doc->m_url = url;
    CopyChildren(*this, *doc);
    return doc;
}

// Links the nodes directly instead of through AppendChild, as fresh nodes have no old parent to
// leave. Only names, attributes and data are taken over; a new form or handler field stays out of
// copies unless it is added here.
void Document::CopyChildren(const Node& from, Node& to)
{
    to.m_children.reserve(from.m_children.size());
    for (const NodePtr& child : from.m_children) {
        NodePtr copy;
        if (child->IsElement()) {
            const auto& el = static_cast<const Element&>(*child);
            auto element = std::make_shared<Element>(el.m_localName);
            element->m_attributes = el.m_attributes;
            CopyChildren(el, *element);
            copy = std::move(element);
        } else {
            copy = std::make_shared<Node>(child->m_kind);
            copy->m_data = child->m_data;
        }
        copy->m_parent = &to;
        to.m_children.push_back(std::move(copy));
    }
}

QUrl Document::Resolve(const QString& reference) const { return m_url.resolved(QUrl(reference)); }

QUrl Document::ResolveResource(const QString& reference) const
{
    // Read as a URL, "/home/a#1.png" would lose "#1.png" to the fragment; as a local file it keeps
    // its full name. Two leading slashes name a host and are resolved normally.
    if (reference.startsWith(QLatin1Char('/')) && !reference.startsWith(QLatin1String("//")))
        return QUrl::fromLocalFile(reference);
    return Resolve(reference);
}

// The first title element decides, even when it is empty; line breaks and runs of spaces in it
// become single spaces.
QString Document::Title() const
{
    for (const ElementPtr& el : All())
        if (el->Is("title"))
            return el->TextContent().simplified();
    return {};
}

ElementPtr Document::DocumentElement() const
{
    // Skips the doctype and any comments that stand before the root element.
    for (const NodePtr& child : Children())
        if (child->IsElement())
            return std::static_pointer_cast<Element>(child);
    return nullptr;
}

ElementPtr Document::Body() const
{
    ElementPtr root = DocumentElement();
    if (!root)
        return nullptr;
    // Looks only at direct children of the root, so a body element nested deeper is not found.
    for (const NodePtr& child : root->Children())
        if (child->IsElement()) {
            auto el = std::static_pointer_cast<Element>(child);
            if (el->Is("body") || el->Is("frameset"))
                return el;
        }
    return nullptr;
}

ElementPtr Document::GetElementById(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    // The first in document order, found without listing every element.
    static const QString idName = QStringLiteral("id");
    ElementPtr found;
    auto visit = [&](const NodePtr& node) {
        for (const auto& [name, value] : static_cast<const Element&>(*node).Attributes())
            if (name.compare(idName, Qt::CaseInsensitive) == 0) {
                if (value == id)
                    found = std::static_pointer_cast<Element>(node);
                // Only the first attribute of that name counts.
                return found != nullptr;
            }
        return false;
    };
    VisitElements(*this, visit);
    return found;
}

ElementPtr Document::ElementById(const QString& id) const
{
    ElementPtr el = GetElementById(id);
    if (!el)
        RaiseNotSet(QStringLiteral("no element \"%1\"").arg(id));
    return el;
}

std::vector<ElementPtr> Document::All() const
{
    std::vector<ElementPtr> out;
    CollectElements(*this, out);
    return out;
}

std::vector<ElementPtr> Document::ElementsByTagName(const QString& tagName) const
{
    return ElementsNamed(*this, tagName);
}

// Counts elements only, from 0: in a page of html, head, title and body, the body has place 3
// whatever text lies between. ElementAt turns the number back into the element as long as the tree
// has not changed in between.
int Document::IndexOf(const Element* element) const
{
    int index = 0;
    bool found = false;
    auto visit = [&](const NodePtr& node) {
        if (node.get() == element)
            return found = true;
        ++index;
        return false;
    };
    VisitElements(*this, visit);
    return found ? index : -1;
}

ElementPtr Document::ElementAt(int index) const
{
    const auto all = All();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return nullptr;
    return all[static_cast<size_t>(index)];
}

ElementPtr Document::ActiveElement() const
{
    // The weak reference keeps no removed element alive, and one that others still hold no longer
    // counts as focused once it has left this document.
    ElementPtr active = m_active.lock();
    if (active && active->OwnerDocument() == this)
        return active;
    return Body();
}

void Document::SetLocation(const QString& address)
{
    if (!m_frame)
        RaiseNotSet(QStringLiteral("location of a document outside a frame"));
    // The frame gets both the resolved address and the text as it was given.
    m_frame->Navigate(Resolve(address), address);
}

namespace {

// The one form of inline handler the generated pages use:
// document.location='address' (window.location and location.href alike).
std::optional<QString> InlineNavigation(const QString& script)
{
    // The closing quote must be the same as the opening one, and nothing but a semicolon may
    // follow. "document.location='a.html';" gives a.html; a script with a further statement such
    // as "return false" after it gives nothing.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:(?:window|document)\.)?location(?:\.href)?\s*=\s*(['"])(.*)\1\s*;?\s*$)"));
    const auto match = pattern.match(script);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2);
}

}  // namespace

Event Document::Dispatch(EventType type, const ElementPtr& target)
{
    Event event{type, target, nullptr};
    if (!target)
        return event;
    // A handler may navigate the frame away from this document.
    const DocumentPtr keepAlive = Self();
    // The path is fixed before any handler runs, as in a browser: handlers that
    // replace elements do not change who hears this event.
    std::vector<ElementPtr> path;
    for (ElementPtr el = target; el; el = el->ParentElement()) {
        path.push_back(el);
        if (type == EventType::Blur)
            break;
    }
    // Collected on the way up but carried out after the loop, so all handlers that hear the event
    // run before the frame moves on.
    std::optional<QString> inlineNavigation;
    for (const ElementPtr& el : path) {
        // The innermost match wins. The attribute name is built from the event, such as "onclick",
        // and is read before the element's own handler runs, so that handler cannot change it.
        if (!inlineNavigation)
            inlineNavigation = InlineNavigation(el->Attribute(QStringLiteral("on") + EventName(type)));
        auto it = el->m_handlers.find(type);
        // An earlier handler may have taken this element out of the document; its handler is then
        // skipped although the path still lists it.
        if (it != el->m_handlers.end() && el->OwnerDocument() == this) {
            Handler handler = it->second;  // a copy: the handler may replace its own slot
            event.currentTarget = el;
            handler(event);
            if (event.propagationStopped)
                break;
        }
    }
    event.currentTarget = nullptr;
    // Handlers may have detached the target or taken this document out of its frame, and then
    // neither kind of navigation applies.
    if (!m_frame || target->OwnerDocument() != this)
        return event;
    if (inlineNavigation) {
        // Returns straight afterwards, so a click on a link with such a script navigates once and
        // not a second time through its href.
        m_frame->Navigate(Resolve(*inlineNavigation), *inlineNavigation, target);
        return event;
    }
    if (type == EventType::Click && !event.defaultPrevented) {
        // Finds the nearest link around the target, so a click on an image inside an anchor
        // follows that anchor. This walk uses the present parents, not the path fixed earlier.
        for (ElementPtr el = target; el; el = el->ParentElement()) {
            if ((el->Is("a") || el->Is("area")) && el->HasAttribute(QStringLiteral("href"))) {
                m_frame->FollowLink(el);
                break;
            }
        }
    }
    return event;
}

}  // namespace platform::html
