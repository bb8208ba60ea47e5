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

    // A template with its texts, one of the blocks of an element's content.
    struct Block {
        const MarkupTemplate* shape = nullptr;
        const QStringList* texts = nullptr;
    };
    // When the content of `parent` is the nodes Fill made of the blocks'
    // templates, one after the other (with whatever texts, and whatever was
    // set since in their attributes and texts, but no element or attribute
    // added or removed), makes it what Fill would make of the blocks' texts
    // by setting only the texts that differ, and tells the page view which
    // elements changed (a Refilled patch): a page of the same shape as the
    // one shown costs no new nodes and no comparing of whole documents.
    // Otherwise false, with nothing changed.
    static bool Refill(Element& parent, const std::vector<Block>& blocks);

private:
    static NodePtr FilledCopy(const Node& node, const QStringList& texts);
    static bool Matches(const std::vector<NodePtr>& shape, const std::vector<NodePtr>& nodes, size_t& at,
                        const QStringList& texts, bool topLevel);
    static bool MatchesElement(const Element& shape, const Element& el, const QStringList& texts);
    struct RefillRun;
    static void RefillChildren(const std::vector<NodePtr>& shape, Element& parent, int parentWithin, size_t& at,
                               const QStringList& texts, RefillRun& run);
    static void RefillElement(const Element& shape, Element& el, const QStringList& texts, RefillRun& run);

    QString m_markup;
    QString m_contextName;
    std::vector<NodePtr> m_nodes;
};

}  // namespace platform::html
