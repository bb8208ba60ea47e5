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

namespace {

// A page body with the blocks Fill makes of each page's texts, as the item
// list writes them; the patches the document sends are kept.
struct RefillPage {
    DocumentPtr doc = Document::Parse(QStringLiteral("<html><body id=mainbody></body></html>"), QUrl());
    ElementPtr body = doc->Body();
    std::vector<Patch> patches;
    RefillPage()
    {
        doc->SetPatchSink([this](Patch& patch) { patches.push_back(patch); });
    }
    static std::vector<MarkupTemplate::Block> Blocks(const MarkupTemplate& shape, const QList<QStringList>& texts)
    {
        std::vector<MarkupTemplate::Block> blocks;
        for (const QStringList& t : texts)
            blocks.push_back({&shape, &t});
        return blocks;
    }
    static QString Fresh(const MarkupTemplate& shape, const QList<QStringList>& texts)
    {
        std::vector<NodePtr> nodes;
        for (const QStringList& t : texts)
            shape.Fill(t, nodes);
        return MarkupOf(nodes);
    }
    void Write(const MarkupTemplate& shape, const QList<QStringList>& texts)
    {
        std::vector<NodePtr> nodes;
        for (const QStringList& t : texts)
            shape.Fill(t, nodes);
        body->SetContent(std::move(nodes));
    }
};

}  // namespace

// A page of the same blocks takes its new texts into the nodes it has, and
// is then what Fill makes of them: texts in elements and attributes, texts
// that go empty (their node left out) or come back, and what code set on a
// block since (a chosen block's border) put back as the shape has it.
TEST(MarkupTemplateTest, APageOfTheSameBlocksIsRefilledInPlace)
{
    const MarkupTemplate shape(Block(MarkupTemplate::Mark(0), MarkupTemplate::Mark(1), MarkupTemplate::Mark(2)) +
                                   QStringLiteral("<p style='border:2px solid #") + MarkupTemplate::Mark(3) +
                                   QStringLiteral("'>Seen: ") + MarkupTemplate::Mark(1) + QStringLiteral("</p>"),
                               QStringLiteral("body"));
    const QList<QStringList> first = {{"000001", "Mallard", "Steam", "9AA5A0"},
                                      {"000002", "Flying Scotsman", "", "9AA5A0"}};
    const struct {
        const char* what;
        QList<QStringList> texts;
    } pages[] = {
        {"new texts everywhere", {{"000007", "Tornado", "Steam", "9AA5A0"}, {"000009", "Deltic", "Diesel", "9AA5A0"}}},
        {"a text gone and one come",
         {{"000007", "Tornado", "", "9AA5A0"}, {"000009", "Deltic", "Diesel & \"electric\"", "112233"}}},
        {"the same again",
         {{"000007", "Tornado", "", "9AA5A0"}, {"000009", "Deltic", "Diesel & \"electric\"", "112233"}}},
        {"empty titles", {{"000010", "", "", "9AA5A0"}, {"000011", "", "\r\n", "9AA5A0"}}},
    };
    RefillPage page;
    page.Write(MarkupTemplate(shape.Markup(), QStringLiteral("body")), first);
    const NodePtr firstNode = page.body->Children().front();
    for (const auto& p : pages) {
        // The collector chose a block: its border was set by code.
        for (const ElementPtr& el : page.body->ElementsByTagName(QStringLiteral("p")))
            el->SetStyle(QStringLiteral("borderColor"), QStringLiteral("red"));
        page.patches.clear();
        ASSERT_TRUE(MarkupTemplate::Refill(*page.body, RefillPage::Blocks(shape, p.texts))) << p.what;
        EXPECT_EQ(page.body->SerializeChildren().toStdString(), RefillPage::Fresh(shape, p.texts).toStdString())
            << p.what;
        EXPECT_EQ(page.body->Children().front(), firstNode) << p.what;
        ASSERT_EQ(page.patches.size(), 1u) << p.what;
        EXPECT_EQ(page.patches[0].kind, Patch::Kind::Refilled) << p.what;
        EXPECT_EQ(page.patches[0].index, page.doc->IndexOf(page.body.get())) << p.what;
        for (const Patch::Change& change : page.patches[0].changes) {
            // Each change names its element by its place within the body.
            const auto within = page.body->Descendants();
            if (change.within < 0)
                EXPECT_EQ(change.element, page.body) << p.what;
            else
                EXPECT_EQ(within.at(static_cast<size_t>(change.within)), change.element) << p.what;
        }
    }
    // Nothing differs: nothing is sent.
    page.patches.clear();
    ASSERT_TRUE(MarkupTemplate::Refill(*page.body, RefillPage::Blocks(shape, pages[3].texts)));
    EXPECT_TRUE(page.patches.empty());
}

namespace {

// The title of the first block of a page RefillPage wrote with Block().
ElementPtr BlockTitle(RefillPage& page)
{
    return page.doc->ElementById(QStringLiteral("T000001"))->ElementsByTagName(QStringLiteral("div")).at(0);
}

}  // namespace

// Content of another shape is left as it is: the caller writes it whole.
TEST(MarkupTemplateTest, ContentOfAnotherShapeIsNotRefilled)
{
    const MarkupTemplate shape(Block(MarkupTemplate::Mark(0), MarkupTemplate::Mark(1), MarkupTemplate::Mark(2)),
                               QStringLiteral("body"));
    const MarkupTemplate other(QStringLiteral("<p>") + MarkupTemplate::Mark(0) + QStringLiteral("</p>"),
                               QStringLiteral("body"));
    const QList<QStringList> two = {{"000001", "Mallard", "Steam"}, {"000002", "Evening Star", "Steam"}};
    const QList<QStringList> next = {{"000003", "Tornado", "Steam"}, {"000004", "Deltic", "Diesel"}};
    const struct {
        const char* what;
        std::function<void(RefillPage&)> change;
        const MarkupTemplate* shapeNow;
        QList<QStringList> texts;
    } cases[] = {
        {"fewer blocks", nullptr, &shape, {next[0]}},
        {"more blocks", nullptr, &shape, {next[0], next[1], next[0]}},
        {"another template", nullptr, &other, next},
        {"an attribute added by code",
         [](RefillPage& p) {
             p.doc->ElementById(QStringLiteral("T000001"))->SetAttribute(QStringLiteral("title"), QStringLiteral("x"));
         },
         &shape, next},
        {"an attribute removed by code",
         [](RefillPage& p) { p.doc->ElementById(QStringLiteral("T000001"))->RemoveAttribute(QStringLiteral("width")); },
         &shape, next},
        {"a handler set by code",
         [](RefillPage& p) {
             p.doc->ElementById(QStringLiteral("T000001"))->SetHandler(EventType::Click, [](Event&) {});
         },
         &shape, next},
        {"an element added by code",
         [](RefillPage& p) { p.body->AppendChild(std::make_shared<Element>(QStringLiteral("hr"))); }, &shape, next},
        {"content written otherwise", [](RefillPage& p) { p.body->SetInnerHtml(QStringLiteral("<b>other</b>")); },
         &shape, next},
        // Within a block: a child more after the texts and elements its shape
        // has, or before the place of a text, is not the block's shape.
        {"an element added after a block's title by code",
         [](RefillPage& p) { BlockTitle(p)->AppendChild(std::make_shared<Element>(QStringLiteral("i"))); }, &shape,
         next},
        {"an element put before a block's title by code",
         [](RefillPage& p) {
             const ElementPtr title = BlockTitle(p);
             auto text = std::make_shared<Node>(Node::Kind::Text);
             text->SetData(title->TextContent());
             title->ReplaceChildren({std::make_shared<Element>(QStringLiteral("b")), text});
         },
         &shape, next},
        {"a text added after a block's caption by code",
         [](RefillPage& p) {
             auto text = std::make_shared<Node>(Node::Kind::Text);
             text->SetData(QStringLiteral(" (seen)"));
             p.doc->ElementById(QStringLiteral("T000001"))
                 ->ElementsByTagName(QStringLiteral("strong"))
                 .at(0)
                 ->Parent()
                 ->AppendChild(text);
         },
         &shape, next},
    };
    for (const auto& c : cases) {
        RefillPage page;
        page.Write(shape, two);
        if (c.change)
            c.change(page);
        const QString before = page.body->SerializeChildren();
        page.patches.clear();
        EXPECT_FALSE(MarkupTemplate::Refill(*page.body, RefillPage::Blocks(*c.shapeNow, c.texts))) << c.what;
        EXPECT_EQ(page.body->SerializeChildren(), before) << c.what;
        EXPECT_TRUE(page.patches.empty()) << c.what;
    }
}
