// The HTML parser's side of the document model: markup parsed (by gumbo)
// into nodes, a whole document or a fragment for innerHTML and outerHTML.
#include "platform/html/Dom.h"

#include <gumbo.h>

#include <algorithm>
#include <deque>

namespace platform::html {

namespace {

// The parser's options: the markup's errors are not recorded. The tree is the
// same; the program reads no error, and each one recorded cost a copy of the
// open elements (a page of item blocks has a few dozen).
GumboOptions ParseOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    return options;
}

QString TagNameOf(const GumboNode* node)
{
    const GumboElement& el = node->v.element;
    if (el.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(el.tag));
    GumboStringPiece piece = el.original_tag;
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, static_cast<int>(piece.length)).toLower();
}

NodePtr Convert(const GumboNode* node);

void ConvertChildren(const GumboVector& children, std::vector<NodePtr>& out)
{
    for (unsigned i = 0; i < children.length; ++i)
        if (NodePtr child = Convert(static_cast<const GumboNode*>(children.data[i])))
            out.push_back(std::move(child));
}

NodePtr Convert(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        auto element = std::make_shared<Element>(TagNameOf(node));
        const GumboVector& attrs = node->v.element.attributes;
        for (unsigned i = 0; i < attrs.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
            element->SetAttribute(QString::fromUtf8(a->name), QString::fromUtf8(a->value));
        }
        std::vector<NodePtr> children;
        ConvertChildren(node->v.element.children, children);
        element->ReplaceChildren(std::move(children));
        return element;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: {
        auto text = std::make_shared<Node>(Node::Kind::Text);
        text->SetData(QString::fromUtf8(node->v.text.text));
        return text;
    }
    case GUMBO_NODE_COMMENT: {
        auto comment = std::make_shared<Node>(Node::Kind::Comment);
        comment->SetData(QString::fromUtf8(node->v.text.text));
        return comment;
    }
    case GUMBO_NODE_DOCUMENT:
        break;
    }
    return nullptr;
}

GumboTag ContextTag(const QString& name)
{
    const QByteArray utf8 = name.toLower().toUtf8();
    GumboTag tag = gumbo_tag_enum(utf8.constData());
    return tag == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : tag;
}

}  // namespace

DocumentPtr Document::Parse(const QString& html, const QUrl& url)
{
    auto doc = std::make_shared<Document>();
    doc->m_url = url;
    const QByteArray utf8 = html.toUtf8();
    const GumboOptions options = ParseOptions();
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size()));
    std::vector<NodePtr> children;
    const GumboDocument& gdoc = output->document->v.document;
    if (gdoc.has_doctype) {
        auto doctype = std::make_shared<Node>(Kind::Doctype);
        doctype->SetData(QString::fromUtf8(gdoc.name));
        children.push_back(std::move(doctype));
    }
    ConvertChildren(gdoc.children, children);
    gumbo_destroy_output(&options, output);
    doc->ReplaceChildren(std::move(children));
    return doc;
}

namespace {

// The few large fragments written last, with their markup: a page of item
// blocks written again (the list opened again, a page shown again) is copied
// from its parse, several times quicker than parsing it. The parse is kept
// from the second writing on: a page written once (each page moved to in a
// large collection) goes to the page as parsed, without a copy kept. The one
// used least lately goes first: a list opened again and again keeps its first
// page while the pages moved to come and go. Small fragments parse quicker
// than they would be looked up.
constexpr qsizetype kKeptFragmentSize = 4096;
constexpr size_t kKeptFragments = 4;
struct KeptFragment {
    QString contextName;
    QString markup;
    // None until the fragment is written again.
    std::shared_ptr<Element> parsed;
};
std::deque<KeptFragment>& KeptFragments()
{
    thread_local std::deque<KeptFragment> kept;
    return kept;
}

}  // namespace

std::vector<NodePtr> Document::ParseFragment(const QString& markup, const QString& contextName)
{
    // New nodes, without a parent, of a kept parse.
    const auto copyOf = [&](const Element& parsed) {
        Element copy(contextName);
        CopyChildren(parsed, copy);
        std::vector<NodePtr> nodes = std::move(copy.m_children);
        for (const NodePtr& node : nodes)
            node->m_parent = nullptr;
        return nodes;
    };
    const bool keep = markup.size() >= kKeptFragmentSize;
    auto& kept = KeptFragments();
    bool seen = false;
    if (keep)
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->markup == markup && it->contextName == contextName) {
                std::rotate(kept.begin(), it, std::next(it));
                if (kept.front().parsed)
                    return copyOf(*kept.front().parsed);
                seen = true;
                break;
            }
    GumboOptions options = ParseOptions();
    options.fragment_context = ContextTag(contextName);
    const QByteArray utf8 = markup.toUtf8();
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size()));
    std::vector<NodePtr> nodes;
    if (output->root && output->root->type == GUMBO_NODE_ELEMENT)
        ConvertChildren(output->root->v.element.children, nodes);
    gumbo_destroy_output(&options, output);
    if (!keep)
        return nodes;
    if (!seen) {
        if (kept.size() >= kKeptFragments)
            kept.pop_back();
        kept.push_front(KeptFragment{contextName, markup, nullptr});
        return nodes;
    }
    // Written again: the parse is kept as it is; the page gets a copy.
    auto parsed = std::make_shared<Element>(contextName);
    parsed->ReplaceChildren(std::move(nodes));
    kept.front().parsed = parsed;
    return copyOf(*parsed);
}

}  // namespace platform::html
