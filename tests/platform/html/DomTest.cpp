/*
 * Checks the document model without a browser around it: each test parses a small page, changes it
 * through its elements and reads back the result. The tests cover lookup by id and place,
 * replacing markup, form state, styles and escaping, and the path of events. Several of them keep
 * a pointer to an element across a replacement, to show that an element taken out of the page
 * stays readable but has no place or handler there.
 */
#include "platform/html/Dom.h"
#include "platform/core/ComError.h"

#include <gtest/gtest.h>

using namespace platform::html;

namespace {

// Wraps the markup in a full page. The title has spaces around and doubled inside it, so that a
// test can see them reduced to "A page".
DocumentPtr Page(const QString& body)
{
    return Document::Parse(QStringLiteral("<html><head><title> A  page </title></head><body id=mainbody>") + body +
                           QStringLiteral("</body></html>"));
}

}  // namespace

TEST(DomTest, FindsElementsAsABrowserBuildsThem)
{
    auto doc = Page(QStringLiteral("<div id=a>one</div><p id=a>two</p><table><tr><td id=c>x</td></tr></table>"));
    EXPECT_EQ(doc->Title(), QStringLiteral("A page"));
    EXPECT_EQ(doc->ElementById(QStringLiteral("a"))->TagName(), QStringLiteral("DIV"));  // first match
    // The two lookups differ when an id is missing: GetElementById gives null, ElementById throws
    // error 91.
    EXPECT_EQ(doc->GetElementById(QStringLiteral("none")), nullptr);
    try {
        doc->ElementById(QStringLiteral("none"));
        FAIL() << "no error";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 91);
    }
    QStringList tags;
    for (const auto& el : doc->All())
        tags << el->TagName();
    // The parser adds what a browser adds (TBODY).
    EXPECT_EQ(tags.join(','), QStringLiteral("HTML,HEAD,TITLE,BODY,DIV,P,TABLE,TBODY,TR,TD"));
    EXPECT_EQ(doc->ElementsByTagName(QStringLiteral("TD")).size(), 1u);
    EXPECT_EQ(doc->Body()->Id(), QStringLiteral("mainbody"));
    // Places count from 0 in document order, the added TBODY included: HTML is 0, BODY 3, TABLE 6,
    // TBODY 7, TR 8 and TD 9.
    EXPECT_EQ(doc->IndexOf(doc->ElementById(QStringLiteral("c")).get()), 9);
}

// The first element in document order carries an id, however its
// attribute is written; an element outside the document has no place in it.
TEST(DomTest, AnIdFindsTheFirstElementInDocumentOrder)
{
    auto doc = Page(QStringLiteral("<div id=n><span ID=n>inner</span><b Id=u></b></div><i id=n></i>"));
    EXPECT_EQ(doc->ElementById(QStringLiteral("n"))->TagName(), QStringLiteral("DIV"));
    EXPECT_EQ(doc->ElementById(QStringLiteral("u"))->TagName(), QStringLiteral("B"));
    // The name of the id attribute may be written in any case, but its value must match exactly:
    // "N" does not find "n".
    EXPECT_EQ(doc->GetElementById(QStringLiteral("N")), nullptr);
    const auto all = doc->All();
    // IndexOf must agree with the order of All for each element, since places are used to name
    // elements.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(doc->IndexOf(all[i].get()), static_cast<int>(i));
    // The pointer keeps the span alive after its parent's content is replaced, so its lost place
    // can be asked for: -1.
    const ElementPtr span = doc->ElementsByTagName(QStringLiteral("span")).front();
    doc->ElementById(QStringLiteral("n"))->SetInnerHtml(QStringLiteral("<p id=n>new</p>"));
    EXPECT_EQ(doc->IndexOf(span.get()), -1);
    // The new paragraph has the id "n" too, but the DIV around it comes first in document order
    // and still wins the lookup.
    EXPECT_EQ(doc->ElementsByTagName(QStringLiteral("p")).front()->Id(), QStringLiteral("n"));
    EXPECT_EQ(doc->ElementById(QStringLiteral("n"))->TagName(), QStringLiteral("DIV"));
}

TEST(DomTest, ReplacedMarkupIsFoundAndOldHandlersAreGone)
{
    auto doc = Page(QStringLiteral("<div id=section_summary>old</div><table><tr><td>"
                                   "<span id=dd_dimensionsunits></span></td></tr></table>"));
    doc->ElementById(QStringLiteral("section_summary"))
        ->SetInnerHtml(
            QStringLiteral("<TABLE width=616><TR><TD><a id=mainapply0 href='apply'>APPLY</a></TD></TR></TABLE>"));
    // Attribute names are matched without regard to case: HREF finds the href of the markup.
    EXPECT_EQ(doc->ElementById(QStringLiteral("mainapply0"))->Attribute(QStringLiteral("HREF")),
              QStringLiteral("apply"));

    // Outer markup replaces the element itself and not just its content. The placeholder's id is
    // gone afterwards, and the new SELECT sits directly in the cell.
    doc->ElementById(QStringLiteral("dd_dimensionsunits"))
        ->SetOuterHtml(QStringLiteral("<SELECT class=bodytext id=f_dimensionsunits><OPTION value=1>cm</OPTION>"
                                      "<OPTION value=2>mm</OPTION></SELECT>"));
    EXPECT_EQ(doc->GetElementById(QStringLiteral("dd_dimensionsunits")), nullptr);
    auto units = doc->ElementById(QStringLiteral("f_dimensionsunits"));
    EXPECT_EQ(units->ParentElement()->TagName(), QStringLiteral("TD"));
    EXPECT_EQ(units->Options().size(), 2u);
    // No option is marked as selected, so the first one counts.
    EXPECT_EQ(units->SelectedIndex(), 0);
    // A second replacement of the placeholder has nothing to work on.
    EXPECT_EQ(doc->GetElementById(QStringLiteral("dd_dimensionsunits")), nullptr);

    int calls = 0;
    units->SetHandler(EventType::Click, [&](Event&) { ++calls; });
    doc->Dispatch(EventType::Click, units);
    // Puts a new SELECT with the same id in place of the old one. Handlers belong to the element
    // and not to its id, so the click on the new one is not counted and the total stays at 1.
    units->ParentElement()->SetInnerHtml(QStringLiteral("<SELECT id=f_dimensionsunits></SELECT>"));
    doc->Dispatch(EventType::Click, doc->ElementById(QStringLiteral("f_dimensionsunits")));
    doc->Dispatch(EventType::Click, units);  // detached: no page, no handler
    EXPECT_EQ(calls, 1);
}

TEST(DomTest, FormStateFollowsTheBrowsersRules)
{
    auto doc = Page(QStringLiteral(
        "<input id=t value='start'><textarea id=n>notes &amp; more</textarea>"
        "<input type=radio name=radio id=live checked><input type=radio name=radio id=arch>"
        "<input type=radio name=other id=x checked>"
        "<select id=s><option value=0>(non selected)</option><option id=s_7 value=7 selected>B</option></select>"));
    auto t = doc->ElementById(QStringLiteral("t"));
    EXPECT_EQ(t->Value(), QStringLiteral("start"));
    t->SetValue(QStringLiteral("typed"));
    EXPECT_EQ(t->Value(), QStringLiteral("typed"));
    // Typing changes the state of the box; the attribute keeps the value the page was written
    // with.
    EXPECT_EQ(t->Attribute(QStringLiteral("value")), QStringLiteral("start"));
    EXPECT_EQ(doc->ElementById(QStringLiteral("n"))->Value(), QStringLiteral("notes & more"));

    // Radio buttons form a group by name. Checking "arch" clears "live", which shares the name
    // "radio", and leaves "x" alone.
    doc->ElementById(QStringLiteral("arch"))->SetChecked(true);
    EXPECT_FALSE(doc->ElementById(QStringLiteral("live"))->Checked());
    EXPECT_TRUE(doc->ElementById(QStringLiteral("x"))->Checked());  // another group

    auto s = doc->ElementById(QStringLiteral("s"));
    EXPECT_EQ(s->SelectedIndex(), 1);
    EXPECT_EQ(s->Value(), QStringLiteral("7"));
    s->SetSelectedIndex(0);
    EXPECT_EQ(s->Value(), QStringLiteral("0"));
    // Setting the value of a list selects the option that has it: "7" belongs to the second
    // option, index 1.
    s->SetValue(QStringLiteral("7"));
    EXPECT_EQ(s->SelectedIndex(), 1);
    // The list has two options, so 0 and 1 are its valid indexes here, and 5 ends in an error.
    EXPECT_THROW(s->SetSelectedIndex(5), platform::ComError);
}

TEST(DomTest, TextStyleAndMarkupRoundTrip)
{
    auto doc = Page(QStringLiteral("<div id=d style='border:2 solid #9AA5A0'>a<br>b <b>c</b></div>"));
    auto d = doc->ElementById(QStringLiteral("d"));
    EXPECT_EQ(d->InnerText(), QStringLiteral("a\nb c"));
    // Script names and CSS names reach the same property: borderColor is stored and read back as
    // border-color.
    d->SetStyle(QStringLiteral("borderColor"), QStringLiteral("red"));
    d->SetStyle(QStringLiteral("border-width"), QStringLiteral("2"));
    EXPECT_EQ(d->Style(QStringLiteral("border-color")), QStringLiteral("red"));
    // The shorthand stays as written and is not split. New properties follow it, in the order they
    // were set, and the text is put into one form with a space after each colon.
    EXPECT_EQ(d->Attribute(QStringLiteral("style")),
              QStringLiteral("border: 2 solid #9AA5A0; border-color: red; border-width: 2"));
    d->SetStyle(QStringLiteral("visibility"), QStringLiteral("hidden"));
    EXPECT_EQ(d->Style(QStringLiteral("visibility")), QStringLiteral("hidden"));

    // Text is escaped on its way in and a line break becomes a BR, so reading the text gives the
    // same string back. Quotes stay as they are in the markup of a text.
    d->SetInnerText(QStringLiteral("Tom & <Jerry>\n\"quoted\""));
    EXPECT_EQ(d->InnerText(), QStringLiteral("Tom & <Jerry>\n\"quoted\""));
    EXPECT_EQ(d->InnerHtml(), QStringLiteral("Tom &amp; &lt;Jerry&gt;<br>\"quoted\""));
    EXPECT_TRUE(d->OuterHtml().startsWith(QStringLiteral("<div id=\"d\" style=\"")));

    // Unlike the markup of a text, HtmlEscape turns double quotes into entities as well; the
    // apostrophe follows when the second argument is true.
    EXPECT_EQ(HtmlEscape(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c&gt;&quot;d'"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("it's"), true), QStringLiteral("it&#39;s"));
}

TEST(DomTest, EventsBubbleToTheBodyButBlurDoesNot)
{
    auto doc = Page(QStringLiteral("<div id=outer><input id=in></div>"));
    QStringList heard;
    // Makes a handler that notes who heard the event, its name and its target. The name is kept as
    // a pointer, which is fine for the literals passed here, and the list is shared by reference.
    auto record = [&](const char* who) {
        return [&heard, who](Event& e) {
            heard << QStringLiteral("%1:%2:%3").arg(QLatin1String(who), EventName(e.type), e.target->Id());
        };
    };
    doc->Body()->SetHandler(EventType::Click, record("body"));
    doc->Body()->SetHandler(EventType::KeyUp, record("body"));
    // Set so that a blur that bubbled would show up in the list.
    doc->Body()->SetHandler(EventType::Blur, record("body"));
    auto in = doc->ElementById(QStringLiteral("in"));
    in->SetHandler(EventType::Click, record("in"));
    in->SetHandler(EventType::Blur, record("in"));
    doc->Dispatch(EventType::Click, in);
    doc->Dispatch(EventType::KeyUp, in);
    doc->Dispatch(EventType::Blur, in);
    // The click is heard by the box and then by the body, with the box as target both times. The
    // key reaches the body by bubbling, and the blur stops at the box.
    EXPECT_EQ(heard.join(' '), QStringLiteral("in:click:in body:click:in body:keyup:in in:blur:in"));
}

// A long list written again (a page of item blocks shown again) gives new
// elements of the same shape, none of them sharing what the first ones
// gathered; the same markup in another kind of element parses as there.
TEST(DomTest, MarkupWrittenAgainGivesNewElementsOfTheSameShape)
{
    QString blocks;
    // Each %1 in the block is replaced by the same number, so block 0 holds T0, f0 and s0 with the
    // value v0.
    for (int i = 0; i < 60; ++i)
        blocks += QStringLiteral("<table id=T%1 style='border:2px solid'><tr><td><input id=f%1 value='v%1'>"
                                 "<select id=s%1><option>a<option selected>b</select>"
                                 "<a href='choose%1'>choose</a></td></tr></table>")
                      .arg(i);
    auto doc = Page(QStringLiteral("<div id=first></div><div id=second></div><table><tr id=row></tr></table>"));
    auto first = doc->ElementById(QStringLiteral("first"));
    auto second = doc->ElementById(QStringLiteral("second"));
    first->SetInnerHtml(blocks);
    // Taken before the first list is changed, as the measure for both later writes.
    const QString parsed = first->InnerHtml();
    auto input = first->ElementsByTagName(QStringLiteral("input")).front();
    int clicks = 0;
    input->SetHandler(EventType::Click, [&](Event&) { ++clicks; });
    input->SetValue(QStringLiteral("typed"));
    // The markup selects the second option, so index 0 is a real change that a copy could carry
    // over by mistake.
    first->ElementsByTagName(QStringLiteral("select")).front()->SetSelectedIndex(0);
    first->ElementsByTagName(QStringLiteral("table"))
        .front()
        ->SetStyle(QStringLiteral("borderColor"), QStringLiteral("red"));

    second->SetInnerHtml(blocks);
    EXPECT_EQ(second->InnerHtml(), parsed);
    auto again = second->ElementsByTagName(QStringLiteral("input")).front();
    EXPECT_NE(again, input);
    // Five steps up from the input: TD, TR, the added TBODY, TABLE and then the second DIV. The
    // new elements hang in the place they were written to.
    EXPECT_EQ(again->ParentElement()->ParentElement()->ParentElement()->ParentElement()->ParentElement(), second);
    EXPECT_EQ(again->Value(), QStringLiteral("v0"));
    EXPECT_EQ(second->ElementsByTagName(QStringLiteral("select")).front()->SelectedIndex(), 1);
    EXPECT_EQ(second->ElementsByTagName(QStringLiteral("table")).front()->Style(QStringLiteral("borderColor")),
              QString());
    // The handler was set on the input of the first list; the new one must not have it.
    doc->Dispatch(EventType::Click, again);
    EXPECT_EQ(clicks, 0);
    // Changes the second list too, so that the next write is checked against state gathered by
    // either list.
    again->SetValue(QStringLiteral("typed again"));
    // Written again over itself, the first list is new elements too, as
    // parsed whatever either list gathered.
    first->SetInnerHtml(blocks);
    EXPECT_EQ(first->InnerHtml(), parsed);
    EXPECT_EQ(first->ElementsByTagName(QStringLiteral("input")).front()->Value(), QStringLiteral("v0"));

    // Cells parse as cells in a row and are dropped as tags in a division.
    QString cells;
    for (int i = 0; i < 400; ++i)
        cells += QStringLiteral("<td>cell %1</td>").arg(i);
    // The same string goes into a row and then into a division, so the result must depend on the
    // element it is written to and not on the markup alone.
    doc->ElementById(QStringLiteral("row"))->SetInnerHtml(cells);
    first->SetInnerHtml(cells);
    EXPECT_EQ(doc->ElementById(QStringLiteral("row"))->ElementsByTagName(QStringLiteral("td")).size(), 400u);
    EXPECT_TRUE(first->ElementsByTagName(QStringLiteral("td")).empty());
    // The text of the dropped cells stays and runs together without a space between them.
    EXPECT_TRUE(first->TextContent().startsWith(QStringLiteral("cell 0cell 1")));
}
