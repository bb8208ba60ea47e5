/*
 * Writes the model's nodes as markup for the page, and document changes as JSON patches in the
 * same form. Markup, the patch methods and Diff share one rewriting of attributes, so that patched
 * content agrees with served content: local files get m_fileUrl addresses, frames with a document
 * get m_frameUrl addresses, and attributes starting with "on" lose their text. A Refilled patch
 * goes out either whole through PatchText or change by change through RefilledTexts.
 */
#include "platform/html/PageMarkup.h"

#include "platform/html/PageJson.h"

#include <optional>

#include <utility>

namespace platform::html {

namespace {

// The place of a frame element among the frame and iframe elements of its
// document, which is the place of its frame among the frame's children.
int FrameIndex(const Document& doc, const Element& el)
{
    // With frame, iframe, frame in document order, the iframe gives 1. An element that is not in
    // the document gives the count of all its frames, not -1.
    int index = 0;
    for (const ElementPtr& other : doc.All()) {
        if (other.get() == &el)
            break;
        if (other->Is("frame") || other->Is("iframe"))
            ++index;
    }
    return index;
}

}  // namespace

PageMarkup::PageMarkup(FileUrl fileUrl, FrameUrl frameUrl)
    : m_fileUrl(std::move(fileUrl)), m_frameUrl(std::move(frameUrl))
{ }

QString PageMarkup::Markup(const Node& node, bool childrenOnly) const
{
    const Document* doc = node.OwnerDocument();
    // A document node without an owner stands for itself; otherwise the frames in a whole served
    // document would not get their frame addresses.
    if (!doc && node.NodeKind() == Node::Kind::Document)
        doc = static_cast<const Document*>(&node);
    auto rewrite = [this, doc](const Element& el, const QString& name, const QString& value) -> QString {
        const bool frameSource = name == QLatin1String("src") && (el.Is("frame") || el.Is("iframe"));
        if (!frameSource || !doc || !doc->OwnerFrame())
            return AttributeText(el, name, value);
        // A frame whose document the model holds shows it from the view's own address.
        const Frame* child = doc->OwnerFrame()->Child(FrameIndex(*doc, el));
        // A child that is absent or still at generation 0 keeps its src as written.
        return child && child->Generation() > 0 ? m_frameUrl(*child).toString(QUrl::FullyEncoded) : value;
    };
    return childrenOnly ? node.SerializeChildren(rewrite) : node.Serialize(rewrite);
}

QString PageMarkup::AttributeText(const Element& el, const QString& name, const QString& value) const
{
    // The model runs the inline handlers it knows; the view runs none.
    if (name.startsWith(QLatin1String("on")))
        return QString();
    if (name == QLatin1String("src"))
        if (const Document* doc = el.OwnerDocument()) {
            // Resolved against the document first, so that a relative name becomes a full path.
            // What does not resolve to a local file goes out as the model has it, spaces included.
            const QUrl resolved = doc->ResolveResource(value.trimmed());
            if (resolved.isLocalFile())
                return m_fileUrl(resolved.toLocalFile()).toString(QUrl::FullyEncoded);
        }
    return value;
}

QString PageMarkup::PatchText(const Patch& patch) const
{
    switch (patch.kind) {
    case Patch::Kind::Html:
    case Patch::Kind::Refilled:
        return PatchJson("html", patch.index).Text("html", Markup(*patch.element, true)).Done();
    case Patch::Kind::Outer: {
        // The nodes together take the element's place; with no nodes the text is empty and the
        // element goes away.
        QString html;
        for (const NodePtr& node : patch.nodes)
            html += Markup(*node, false);
        return PatchJson("outer", patch.index).Text("html", html).Done();
    }
    case Patch::Kind::Attribute:
        // Written as the served markup would have it.
        return AttributePatch(patch.index, patch.name,
                              patch.text ? std::optional(AttributeText(*patch.element, patch.name, *patch.text))
                                         : std::nullopt);
    case Patch::Kind::Value:
        return PatchJson("value", patch.index).Text("value", patch.text.value_or(QString())).Done();
    case Patch::Kind::Checked:
        return PatchJson("checked", patch.index).Flag("flag", patch.flag).Done();
    case Patch::Kind::SelectedIndex:
        return PatchJson("selected", patch.index).Number("number", patch.number).Done();
    case Patch::Kind::Scroll:
        return PatchJson("scroll", patch.index).Text("name", patch.name).Done();
    }
    return QString();
}

QStringList PageMarkup::RefilledTexts(const Patch& patch) const
{
    QStringList texts;
    for (const Patch::Change& change : patch.changes) {
        // within counts from the first element inside the refilled one, which comes right after it
        // in document order: with patch.index 10, within 0 is element 11 and within 3 is 14.
        const int index = patch.index + 1 + change.within;
        const Element& el = *change.element;
        // An empty attribute name marks a change of content. The new state is read from the
        // element itself, and an attribute it no longer has goes without a text.
        if (change.attribute.isEmpty())
            texts << PatchJson("html", index).Text("html", Markup(el, true)).Done();
        else
            texts << AttributePatch(
                index, change.attribute,
                el.HasAttribute(change.attribute)
                    ? std::optional(AttributeText(el, change.attribute, el.Attribute(change.attribute)))
                    : std::nullopt);
    }
    return texts;
}

DocumentDiff PageMarkup::Diff() const
{
    // Both functions hold this, so the result must not be used once this PageMarkup is gone.
    return DocumentDiff(
        [this](const Element& el, const QString& name, const QString& value) { return AttributeText(el, name, value); },
        [this](const Node& node, bool childrenOnly) { return Markup(node, childrenOnly); });
}

}  // namespace platform::html
