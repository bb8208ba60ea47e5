#include "platform/html/MarkupTemplate.h"

#include "platform/core/ComError.h"

#include <algorithm>

namespace platform::html {

namespace {

// Marks are characters of the private use area, which the program's own
// markup never holds.
constexpr char16_t kFirstMark = 0xE000;

bool IsMark(QChar c) { return c.unicode() >= kFirstMark && c.unicode() < kFirstMark + MarkupTemplate::kSlots; }

bool HasMark(const QString& text) { return std::any_of(text.begin(), text.end(), IsMark); }

// A collector's text as the parser would give it back from escaped markup:
// line ends as line feeds, and (in text) no NUL characters, which the parser
// drops; in attribute values it makes them replacement characters.
QString AsParsed(const QString& text, bool attribute)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QChar(0)))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (attribute)
        out.replace(QChar(0), QChar(0xFFFD));
    else
        out.remove(QChar(0));
    return out;
}

QString Filled(const QString& marked, const QStringList& texts, bool attribute)
{
    QString out;
    out.reserve(marked.size());
    for (QChar c : marked) {
        if (!IsMark(c)) {
            out += c;
            continue;
        }
        const int slot = c.unicode() - kFirstMark;
        if (slot < texts.size())
            out += AsParsed(texts[slot], attribute);
    }
    return out;
}

}  // namespace

QString MarkupTemplate::Mark(int slot)
{
    if (slot < 0 || slot >= kSlots)
        throw ComError(5, QStringLiteral("Railkeep.HTMLDocument"),
                       QStringLiteral("Invalid procedure call (template mark %1)").arg(slot));
    return QString(QChar(static_cast<char16_t>(kFirstMark + slot)));
}

MarkupTemplate::MarkupTemplate(const QString& markup, const QString& contextName)
    : m_markup(markup), m_contextName(contextName), m_nodes(Document::ParseFragment(markup, contextName))
{ }

// A copy of a parsed node with its marks filled; none for a text left empty.
// The attributes go in as parsed (their names in lower case, each once).
NodePtr MarkupTemplate::FilledCopy(const Node& node, const QStringList& texts)
{
    if (!node.IsElement()) {
        const bool marked = node.NodeKind() == Node::Kind::Text && HasMark(node.Data());
        const QString text = marked ? Filled(node.Data(), texts, false) : node.Data();
        if (marked && text.isEmpty())
            return nullptr;
        auto copy = std::make_shared<Node>(node.NodeKind());
        copy->SetData(text);
        return copy;
    }
    const auto& el = static_cast<const Element&>(node);
    auto copy = std::make_shared<Element>(el.LocalName());
    copy->m_attributes.reserve(el.m_attributes.size());
    for (const auto& [name, value] : el.m_attributes)
        copy->m_attributes.emplace_back(name, HasMark(value) ? Filled(value, texts, true) : value);
    // A new node has no parent to leave: its children go straight in, in
    // one allocation.
    auto& children = copy->MutableChildren();
    children.reserve(el.Children().size());
    for (const NodePtr& child : el.Children())
        if (NodePtr filled = FilledCopy(*child, texts)) {
            filled->SetParent(copy.get());
            children.push_back(std::move(filled));
        }
    return copy;
}

void MarkupTemplate::Fill(const QStringList& texts, std::vector<NodePtr>& out) const
{
    for (const NodePtr& node : m_nodes)
        if (NodePtr filled = FilledCopy(*node, texts))
            out.push_back(std::move(filled));
}

// ---- Refilling nodes in place ------------------------------------------------

struct MarkupTemplate::RefillRun {
    // The elements within the parent counted so far, in document order.
    int within = 0;
    std::vector<Patch::Change> changes;
};

// Whether the nodes from `at` on are what Fill makes of `shape` with some
// texts: the same elements with the same attribute names, the same texts
// where the template holds no mark, and a marked text present or not (Fill
// leaves out one that is empty). At the top level a marked text is there
// exactly when `texts` fill it: the parent's children stay as they are.
// Moves `at` past them.
bool MarkupTemplate::Matches(const std::vector<NodePtr>& shape, const std::vector<NodePtr>& nodes, size_t& at,
                             const QStringList& texts, bool topLevel)
{
    for (const NodePtr& node : shape) {
        const bool present = at < nodes.size() && nodes[at]->NodeKind() == node->NodeKind();
        if (node->IsElement()) {
            if (!present ||
                !MatchesElement(static_cast<const Element&>(*node), static_cast<const Element&>(*nodes[at]), texts))
                return false;
            ++at;
            continue;
        }
        const bool marked = node->NodeKind() == Node::Kind::Text && HasMark(node->Data());
        if (!marked && !present)
            return false;
        if (marked && topLevel && present == Filled(node->Data(), texts, false).isEmpty())
            return false;
        if (present)
            ++at;
    }
    return true;
}

bool MarkupTemplate::MatchesElement(const Element& shape, const Element& el, const QStringList& texts)
{
    // State set by code (a field's value, a handler) belongs to the element
    // it was set on, not to the page that takes its place.
    if (!SameText(shape.LocalName(), el.LocalName()) || el.m_value || el.m_checked || el.m_selected ||
        !el.m_handlers.empty() || el.m_attributes.size() != shape.m_attributes.size())
        return false;
    for (size_t i = 0; i < el.m_attributes.size(); ++i)
        if (!SameText(el.m_attributes[i].first, shape.m_attributes[i].first))
            return false;
    size_t at = 0;
    return Matches(shape.Children(), el.Children(), at, texts, false) && at == el.Children().size();
}

void MarkupTemplate::RefillElement(const Element& shape, Element& el, const QStringList& texts, RefillRun& run)
{
    const int within = run.within++;
    for (size_t i = 0; i < el.m_attributes.size(); ++i) {
        const QString& value = shape.m_attributes[i].second;
        auto& [name, now] = el.m_attributes[i];
        if (HasMark(value)) {
            QString filled = Filled(value, texts, true);
            if (filled == now)
                continue;
            now = std::move(filled);
        } else if (SameText(now, value)) {
            continue;
        } else {
            now = value;
        }
        run.changes.push_back({within, el.Self(), name});
    }
    size_t at = 0;
    RefillChildren(shape.Children(), el, within, at, texts, run);
}

// Refills the children of `parent` from `at` on, made from `shape`; a text
// that changes (or comes or goes) changes the parent's content, told as a
// change of the parent without an attribute.
void MarkupTemplate::RefillChildren(const std::vector<NodePtr>& shape, Element& parent, int parentWithin, size_t& at,
                                    const QStringList& texts, RefillRun& run)
{
    auto& nodes = parent.MutableChildren();
    bool changed = false;
    for (const NodePtr& node : shape) {
        if (node->IsElement()) {
            RefillElement(static_cast<const Element&>(*node), static_cast<Element&>(*nodes[at]), texts, run);
            ++at;
            continue;
        }
        const bool present = at < nodes.size() && nodes[at]->NodeKind() == node->NodeKind();
        const bool marked = node->NodeKind() == Node::Kind::Text && HasMark(node->Data());
        const QString text = marked ? Filled(node->Data(), texts, false) : node->Data();
        if (marked && text.isEmpty()) {
            if (present) {
                nodes[at]->SetParent(nullptr);
                nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at));
                changed = true;
            }
            continue;
        }
        if (!present) {
            auto made = std::make_shared<Node>(node->NodeKind());
            made->SetData(text);
            made->SetParent(&parent);
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
            changed = true;
        } else if (!SameText(nodes[at]->Data(), text)) {
            nodes[at]->SetData(text);
            changed = true;
        }
        ++at;
    }
    if (changed)
        run.changes.push_back({parentWithin, parent.Self(), QString()});
}

bool MarkupTemplate::Refill(Element& parent, const std::vector<Block>& blocks)
{
    const auto& nodes = parent.Children();
    size_t at = 0;
    for (const Block& block : blocks)
        if (!block.shape || !block.texts || !Matches(block.shape->m_nodes, nodes, at, *block.texts, true))
            return false;
    if (at != nodes.size())
        return false;
    RefillRun run;
    at = 0;
    for (const Block& block : blocks)
        RefillChildren(block.shape->m_nodes, parent, -1, at, *block.texts, run);
    if (!run.changes.empty()) {
        Patch patch{Patch::Kind::Refilled};
        patch.changes = std::move(run.changes);
        parent.Emit(std::move(patch));
    }
    return true;
}

}  // namespace platform::html
