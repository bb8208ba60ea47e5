#pragma once

// How a page view (PageView.h) writes the model's documents for its page:
// the markup it serves and the texts of its patches. Every file a document
// names is given at the view's own address, a frame's document at the
// address of the frame's current document, and no inline handler goes to
// the page (the model runs the ones it knows).
//
//     const PageMarkup markup(fileUrl, frameUrl);
//     answer.data = markup.Markup(*frame->Doc(), false).toUtf8();
//     markup.Diff().DiffChildren(before, *element, doc->IndexOf(element), patches);

#include "platform/html/Browser.h"
#include "platform/html/DocumentDiff.h"
#include "platform/html/Dom.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace platform::html {

class PageMarkup {
public:
    // The view's address of a file, and of a frame's current document.
    using FileUrl = std::function<QUrl(const QString& path)>;
    using FrameUrl = std::function<QUrl(const Frame& frame)>;
    PageMarkup(FileUrl fileUrl, FrameUrl frameUrl);

    // A node's markup, whole or its children only.
    QString Markup(const Node& node, bool childrenOnly) const;
    // An attribute's text as the view has it.
    QString AttributeText(const Element& el, const QString& name, const QString& value) const;
    // A change of the model's document as the page script applies it, the
    // element's new content whole.
    QString PatchText(const Patch& patch) const;
    // A Refilled patch as the page script applies it, change by change.
    QStringList RefilledTexts(const Patch& patch) const;
    // What differs between documents, written as the view serves them.
    DocumentDiff Diff() const;

private:
    FileUrl m_fileUrl;
    FrameUrl m_frameUrl;
};

}  // namespace platform::html
