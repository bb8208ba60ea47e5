#pragma once

// Markup parsed once and filled many times: a page that writes the same
// block again and again with other texts (the item list's blocks) builds its
// nodes from one parse instead of parsing each block's markup anew. The
// markup names the places of the texts with marks (Mark(n)) in text and in
// attribute values; Fill gives new nodes, the same the parser would make of
// the markup with each mark replaced by its text, escaped.
//
//     QStringList texts;
//     const QString markup = "<div id='T" + MarkupTemplate::Mark(0) + "'>" + MarkupTemplate::Mark(1) + "</div>";
//     const MarkupTemplate block(markup, "body");
//     block.Fill({id, title}, nodes);
//
// Only the program's own markup goes into a template, never a collector's
// text: a mark in the markup stands for a text, which is never parsed.

#include "platform/html/Dom.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::html {

class MarkupTemplate {
public:
    // The mark of the text numbered `slot` (0 to kSlots - 1).
    static constexpr int kSlots = 0x1000;
    static QString Mark(int slot);

    // Parses the markup as the content of an element named `contextName`.
    MarkupTemplate(const QString& markup, const QString& contextName);

    const QString& Markup() const { return m_markup; }
    // Appends new nodes, without a parent, with each mark replaced by its
    // text (a text node left empty is left out, as the parser leaves out an
    // empty text); a mark without a text becomes empty.
    void Fill(const QStringList& texts, std::vector<NodePtr>& out) const;

private:
    static NodePtr FilledCopy(const Node& node, const QStringList& texts);

    QString m_markup;
    QString m_contextName;
    std::vector<NodePtr> m_nodes;
};

}  // namespace platform::html
