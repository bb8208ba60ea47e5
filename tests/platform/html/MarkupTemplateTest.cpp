// Blocks filled from one parse of their markup against the parse of the same
// markup with the texts written in, escaped.
#include "platform/html/MarkupTemplate.h"

#include "platform/core/ComError.h"

#include <gtest/gtest.h>

using namespace platform::html;

namespace {

QString MarkupOf(const std::vector<NodePtr>& nodes)
{
    QString out;
    for (const NodePtr& node : nodes)
        out += node->Serialize();
    return out;
}

// An item block's shape: texts in elements and in quoted attribute values.
QString Block(const QString& id, const QString& title, const QString& value)
{
    return QStringLiteral("<A NAME='R") + id + QStringLiteral("'><BR><TABLE id='T") + id +
           QStringLiteral("' WIDTH=99%><TR><TD><div onmousedown=\"document.location='choose") + id +
           QStringLiteral("'\" class=bodytext>") + title +
           QStringLiteral("</div></td></tr><TR><TD><div class=bodytext><strong>Caption:</strong></div></td>"
                          "<td><div class=bodytext>") +
           value + QStringLiteral("</div></td></tr></TABLE>");
}

}  // namespace

TEST(MarkupTemplateTest, FilledBlocksAreWhatTheParserMakesOfTheirEscapedMarkup)
{
    const MarkupTemplate shape(Block(MarkupTemplate::Mark(0), MarkupTemplate::Mark(1), MarkupTemplate::Mark(2)),
                               QStringLiteral("body"));
    const struct {
        const char* what;
        QString id;
        QString title;
        QString value;
    } cases[] = {
        {"plain", QStringLiteral("000012"), QStringLiteral("Mallard"), QStringLiteral("Steam")},
        {"markup characters", QStringLiteral("a'b\"c"), QStringLiteral("<b>Brake & \"Toad\"</b>"),
         QStringLiteral("&amp; as typed")},
        {"empty texts", QStringLiteral("000001"), QString(), QString()},
        {"spaces only", QStringLiteral("000002"), QStringLiteral("   "), QStringLiteral(" \t ")},
        {"line ends", QStringLiteral("000003"), QStringLiteral("one\r\ntwo\rthree\nfour"), QStringLiteral("\r")},
        {"NUL characters", QStringLiteral("0\u00000"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
         QString(QChar(0))},
        {"the marks' own characters", QStringLiteral("\uE001"), QStringLiteral("\uE000\uE002"),
         QStringLiteral("Soci\u00e9t\u00e9 231 \U0001F682")},
    };
    for (const auto& c : cases) {
        std::vector<NodePtr> filled;
        shape.Fill({c.id, c.title, c.value}, filled);
        const std::vector<NodePtr> parsed = Document::ParseFragment(
            Block(HtmlEscape(c.id, true), HtmlEscape(c.title), HtmlEscape(c.value)), QStringLiteral("body"));
        EXPECT_EQ(MarkupOf(filled).toStdString(), MarkupOf(parsed).toStdString()) << c.what;
        for (const NodePtr& node : filled)
            EXPECT_EQ(node->Parent(), nullptr) << c.what;
    }
}

TEST(MarkupTemplateTest, BlocksFilledAgainShareNoNodesAndAUnquotedValueStaysWhole)
{
    const MarkupTemplate shape(QStringLiteral("<table bgcolor=#") + MarkupTemplate::Mark(0) +
                                   QStringLiteral(" width=99%><tr><td>") + MarkupTemplate::Mark(1) +
                                   QStringLiteral("</td></tr></table>"),
                               QStringLiteral("body"));
    std::vector<NodePtr> nodes;
    shape.Fill({QStringLiteral("E7E9D8"), QStringLiteral("one")}, nodes);
    // A colour setting with a space in it is one value, not an attribute more.
    shape.Fill({QStringLiteral("ff onclick=x"), QStringLiteral("two")}, nodes);
    ASSERT_EQ(nodes.size(), 2u);
    const auto first = std::static_pointer_cast<Element>(nodes[0]);
    const auto second = std::static_pointer_cast<Element>(nodes[1]);
    EXPECT_EQ(first->Attribute(QStringLiteral("bgcolor")), QStringLiteral("#E7E9D8"));
    EXPECT_EQ(second->Attribute(QStringLiteral("bgcolor")), QStringLiteral("#ff onclick=x"));
    EXPECT_FALSE(second->HasAttribute(QStringLiteral("onclick")));
    EXPECT_EQ(first->InnerText(), QStringLiteral("one"));
    EXPECT_EQ(second->InnerText(), QStringLiteral("two"));
    // Fewer texts than marks leave the others empty; a mark out of range is refused.
    std::vector<NodePtr> sparse;
    shape.Fill({QStringLiteral("000000")}, sparse);
    EXPECT_EQ(std::static_pointer_cast<Element>(sparse[0])->InnerText(), QString());
    EXPECT_THROW(MarkupTemplate::Mark(MarkupTemplate::kSlots), platform::ComError);
}
