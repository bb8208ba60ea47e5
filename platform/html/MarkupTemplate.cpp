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

}  // namespace platform::html
