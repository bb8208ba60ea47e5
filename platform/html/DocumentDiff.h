#pragma once

// What differs between the document a page view (PageView.h) shows and the
// model's new one, as patches for the page script: a frame's new document of
// the same shape takes the place of the one shown without a load, and only
// what differs is changed there (a form's controls made again cost the view
// far more than a few texts). Elements are named by their place in the new
// document; texts are written as the view serves them (`attributeText`,
// `markup`).
//
//     const DocumentDiff diff(attributeText, markup);
//     if (diff.CanSwap(frame, *shown))
//         diff.DiffElement(*shown->Body(), *body, frame.Doc()->IndexOf(body.get()), patches);

#include "platform/html/Browser.h"
#include "platform/html/Dom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform::html {

// An attribute set to the text the view shows, or removed (no text).
QString AttributePatch(int index, const QString& name, const std::optional<QString>& shown);

class DocumentDiff {
public:
    // An attribute's text as the view has it; an element's markup, whole or
    // its children only.
    using AttributeText = std::function<QString(const Element&, const QString& name, const QString& value)>;
    using Markup = std::function<QString(const Node&, bool childrenOnly)>;
    DocumentDiff(AttributeText attributeText, Markup markup);

    // Whether the frame's new document can take the place of `before`
    // without a load: both of the same shape (same folder, doctype, root and
    // head; a body, or a frameset with the same frames).
    bool CanSwap(const Frame& frame, const Document& before) const;
    // Patches that make what the view shows of `was` into `now`, the element
    // at `index` among the elements of its document in document order; the
    // number of elements `now` holds, itself included.
    int DiffElement(const Element& was, const Element& now, int index, QStringList& patches) const;
    void DiffAttributes(const Element& was, const Element& now, int index, QStringList& patches) const;
    // The same for the children of `now` (at `index`), which were `before`;
    // the number of elements within `now`.
    int DiffChildren(const std::vector<NodePtr>& before, const Element& now, int index, QStringList& patches) const;
    // The document's values, checks and choices, which are not markup.
    static QStringList FormState(const Document& doc);

private:
    AttributeText m_attributeText;
    Markup m_markup;
};

}  // namespace platform::html
