#include "platform/html/DocumentDiff.h"

#include "platform/html/PageJson.h"

#include <QFileInfo>

#include <cstdint>

namespace platform::html {

namespace {

QString DoctypeOf(const Document& doc)
{
    for (const NodePtr& child : doc.Children())
        if (child->NodeKind() == Node::Kind::Doctype)
            return QStringLiteral("!") + child->Data();
    return {};
}

ElementPtr ChildNamed(const ElementPtr& parent, const char* localName)
{
    if (parent)
        for (const NodePtr& child : parent->Children())
            if (child->IsElement() && static_cast<const Element&>(*child).Is(localName))
                return std::static_pointer_cast<Element>(child);
    return nullptr;
}

bool HoldsFrames(const Document& doc)
{
    for (const ElementPtr& el : doc.All())
        if (el->Is("frame") || el->Is("iframe"))
            return true;
    return false;
}

// The value `el` holds for `name` (letter case aside), or null. `hint` is
// where an element of the same markup holds it, looked at first: the
// elements compared come mostly in pairs of one shape.
const QString* FindAttribute(const Element& el, const QString& name, size_t hint = SIZE_MAX)
{
    const auto& attributes = el.Attributes();
    if (hint < attributes.size() && SameText(attributes[hint].first, name))
        return &attributes[hint].second;
    for (const auto& [key, value] : attributes)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

// The number of elements within `el`, in all depths.
int ElementsWithin(const Node& el)
{
    int count = 0;
    for (const NodePtr& child : el.Children())
        if (child->IsElement())
            count += 1 + ElementsWithin(*child);
    return count;
}

std::optional<QString> AttributeOf(const Element& el, const QString& name)
{
    if (const QString* value = FindAttribute(el, name))
        return *value;
    return std::nullopt;
}

}  // namespace

// An attribute set to the text the view shows, or removed (no text).
QString AttributePatch(int index, const QString& name, const std::optional<QString>& shown)
{
    PatchJson patch("attr", index);
    patch.Text("name", name);
    if (shown)
        patch.Text("value", *shown);
    else
        patch.Null("value");
    return patch.Done();
}

DocumentDiff::DocumentDiff(AttributeText attributeText, Markup markup)
    : m_attributeText(std::move(attributeText)), m_markup(std::move(markup))
{ }

// Whether a frame's new document can take the place of the one the view
// shows without a load: both of the same shape (same folder, doctype, root
// and head; a body, or a frameset with the same frames).
bool DocumentDiff::CanSwap(const Frame& frame, const Document& before) const
{
    const Document& after = *frame.Doc();
    if (!before.Url().isLocalFile() || !frame.Url().isLocalFile() ||
        QFileInfo(before.Url().toLocalFile()).absolutePath() != QFileInfo(frame.Url().toLocalFile()).absolutePath())
        return false;
    // A load would run them.
    if (!after.ElementsByTagName(QStringLiteral("script")).empty())
        return false;
    const ElementPtr rootBefore = before.DocumentElement();
    const ElementPtr rootAfter = after.DocumentElement();
    if (DoctypeOf(before) != DoctypeOf(after) || !rootBefore || !rootAfter ||
        rootBefore->Attributes() != rootAfter->Attributes())
        return false;
    const ElementPtr headBefore = ChildNamed(rootBefore, "head");
    const ElementPtr headAfter = ChildNamed(rootAfter, "head");
    if (!headBefore || !headAfter || m_markup(*headBefore, false) != m_markup(*headAfter, false))
        return false;
    const ElementPtr bodyBefore = before.Body();
    const ElementPtr bodyAfter = after.Body();
    if (!bodyBefore || !bodyAfter || bodyBefore->LocalName() != bodyAfter->LocalName())
        return false;
    if (bodyAfter->Is("body"))
        return !HoldsFrames(before) && !HoldsFrames(after);
    // A frameset stays with its frames (each frame's document follows on its
    // own); only attributes may differ, and not where a frame points.
    const auto all = after.All();
    const auto was = before.All();
    if (all.size() != was.size() || after.TextContent() != before.TextContent())
        return false;
    for (size_t i = 0; i < all.size(); ++i) {
        const Element& el = *all[i];
        const Element& old = *was[i];
        if (el.LocalName() != old.LocalName())
            return false;
        const bool isFrame = el.Is("frame") || el.Is("iframe");
        if (isFrame && (el.Attribute(QStringLiteral("src")).trimmed().isEmpty() ||
                        AttributeOf(el, QStringLiteral("src")) != AttributeOf(old, QStringLiteral("src")) ||
                        el.Name() != old.Name()))
            return false;
    }
    return true;
}

// Patches that make what the view shows of `was` into `now` (of the same
// name), in document order: attributes that differ, and the whole content of
// an element whose children differ in number, kind, name or text. Elements
// are given by their place in the new document, which holds for each patch
// once the ones before it are applied: `now` is at `index`, and the
// elements within it follow it in document order.
int DocumentDiff::DiffElement(const Element& was, const Element& now, int index, QStringList& patches) const
{
    DiffAttributes(was, now, index, patches);
    return 1 + DiffChildren(was.Children(), now, index, patches);
}

// Patches for the attributes of the element at `index` that `now` sets
// otherwise than `was` or no longer has.
void DocumentDiff::DiffAttributes(const Element& was, const Element& now, int index, QStringList& patches) const
{
    const auto& after = now.Attributes();
    for (size_t i = 0; i < after.size(); ++i) {
        const auto& [name, value] = after[i];
        const QString* old = FindAttribute(was, name, i);
        if (old && SameText(*old, value))
            continue;
        if (!old || m_attributeText(was, name, *old) != m_attributeText(now, name, value))
            patches << AttributePatch(index, name, m_attributeText(now, name, value));
    }
    const auto& before = was.Attributes();
    for (size_t i = 0; i < before.size(); ++i)
        if (!FindAttribute(now, before[i].first, i))
            patches << AttributePatch(index, before[i].first, std::nullopt);
}

int DocumentDiff::DiffChildren(const std::vector<NodePtr>& before, const Element& now, int index,
                               QStringList& patches) const
{
    const auto& after = now.Children();
    bool same = before.size() == after.size();
    for (size_t i = 0; same && i < after.size(); ++i) {
        const Node& a = *before[i];
        const Node& b = *after[i];
        if (a.NodeKind() != b.NodeKind())
            same = false;
        else if (a.IsElement())
            same = SameText(static_cast<const Element&>(a).LocalName(), static_cast<const Element&>(b).LocalName());
        else
            same = SameText(a.Data(), b.Data());
    }
    if (!same) {
        patches << PatchJson("html", index).Text("html", m_markup(now, true)).Done();
        return ElementsWithin(now);
    }
    int within = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i]->IsElement())
            within += DiffElement(static_cast<const Element&>(*before[i]), static_cast<const Element&>(*after[i]),
                                  index + 1 + within, patches);
    return within;
}

// Values, checks and choices are not markup: what the model holds for them
// follows as soon as the page is ready.
QStringList DocumentDiff::FormState(const Document& doc)
{
    QStringList patches;
    const auto elements = doc.All();
    for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
        const Element& el = *elements[static_cast<size_t>(i)];
        if (el.Is("input") && (el.Type() == QLatin1String("checkbox") || el.Type() == QLatin1String("radio")))
            patches << PatchJson("checked", i).Flag("flag", el.Checked()).Done();
        else if (el.Is("input") || el.Is("textarea"))
            patches << PatchJson("value", i).Text("value", el.Value()).Done();
        else if (el.Is("select"))
            patches << PatchJson("selected", i).Number("number", el.SelectedIndex()).Done();
    }
    return patches;
}

}  // namespace platform::html
