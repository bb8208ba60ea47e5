/*
 * Drives the browser model against pages written to a temporary directory, without a window. The
 * fixture loads a form page and keeps its document, while two signal handlers record the addresses
 * asked for and the pages completed. Tests then act as a user would, through typing, clicks and
 * reports from a view, and compare the document and the two records with what should follow. They
 * read the new document straight after a navigation, so they rely on the load being complete when
 * the call returns.
 */
#include "platform/html/Browser.h"
#include "platform/core/ComError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::html;

namespace {

// A small site on disk: a page with a form and links, and a second page.
class BrowserTest : public ::testing::Test {
protected:
    // Both handlers are connected before the first navigation, so the completed list already holds
    // page.htm when a test body starts.
    void SetUp() override
    {
        Write(QStringLiteral("page.htm"),
              "<html><head><title>Form</title></head><body id=mainbody>"
              "<a name=pnt></a><input id=f_title><input id=f_other>"
              "<input type=checkbox id=f_signed><select id=f_genre><option value=0>none</option>"
              "<option value=4>four</option></select>"
              "<a id=val href='#val'>valuations</a><a id=next href='next.htm'>next</a>"
              "<div id=T000012 onmousedown=\"document.location='choose000012'\">A block</div>"
              "</body></html>");
        Write(QStringLiteral("next.htm"), "<html><head><title>Next</title></head><body></body></html>");
        // Each request is recorded before the choice to cancel, so a test can see the address of a
        // link even when it is not followed.
        QObject::connect(&browser, &Browser::BeforeNavigate, [this](NavigateRequest& r) {
            requests << r.href;
            if (cancelHref == r.href)
                r.cancel = true;
        });
        QObject::connect(&browser, &Browser::DocumentComplete, [this](Frame* f) { completed << f->Url().fileName(); });
        browser.NavigateToFile(dir.filePath(QStringLiteral("page.htm")));
        doc = browser.DocumentAt(QString());
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. The file closes at
    // the end of the scope, which puts its content on disk before a page is loaded from it.
    void Write(const QString& name, const char* html)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    // Looks in the document loaded by SetUp, even after the browser has moved to another page. An
    // unknown id throws instead of giving null, so the result can be used directly.
    ElementPtr El(const char* id) { return doc->ElementById(QString::fromLatin1(id)); }

    // Declared before the browser and so destroyed after it: the pages stay on disk as long as the
    // browser lives.
    QTemporaryDir dir;
    Browser browser;
    // A later navigation does not change this pointer. Tests that need the new page ask the
    // browser for its document again.
    DocumentPtr doc;
    QStringList requests;
    QStringList completed;
    // Set by a test before its click; a request with exactly this address is cancelled.
    QString cancelHref;
};

}  // namespace

TEST_F(BrowserTest, TypedTextReachesTheValueBeforeTheBlurHandler)
{
    QStringList seen;
    El("f_title")->SetHandler(EventType::Blur, [&](Event& e) { seen << "blur:" + e.target->Value(); });
    // The key handler sits on the body and hears the box by bubbling. It reads the active element,
    // so it shows that focus and value are both in place before the key is reported.
    doc->Body()->SetHandler(EventType::KeyUp, [&](Event&) { seen << "key:" + doc->ActiveElement()->Value(); });
    user::Type(El("f_title"), QStringLiteral("ab"));
    user::Click(El("f_other"));
    // Typing raises one key event per letter, giving "a" and then "ab", and the blur comes when
    // the click moves the focus to the other box.
    EXPECT_EQ(seen.join(' '), QStringLiteral("key:a key:ab blur:ab"));
    EXPECT_EQ(doc->ActiveElement()->Id(), QStringLiteral("f_other"));

    // A paste gives no key, yet the value holds it.
    user::Paste(El("f_other"), QStringLiteral("pasted"));
    EXPECT_EQ(El("f_other")->Value(), QStringLiteral("pasted"));
    EXPECT_EQ(seen.size(), 3);
}

TEST_F(BrowserTest, ClicksChangeCheckBoxesAndDropDownsAsABrowserDoes)
{
    QStringList seen;
    // Records the focused element's tag and the target's value at the moment of the click, which
    // proves that both are updated before the handler runs.
    doc->Body()->SetHandler(EventType::Click, [&](Event& e) {
        seen
            << QStringLiteral("click:%1:%2:%3").arg(e.target->Id(), doc->ActiveElement()->TagName(), e.target->Value());
    });
    El("f_genre")->SetHandler(EventType::Change, [&](Event& e) { seen << "change:" + e.target->Value(); });
    user::Click(El("f_signed"));
    EXPECT_TRUE(El("f_signed")->Checked());
    user::Choose(El("f_genre"), 1);
    // A box without a value attribute reports "on". Index 1 is the option whose value is 4, and
    // choosing it raises the change before the click.
    EXPECT_EQ(seen.join(' '), QStringLiteral("click:f_signed:INPUT:on change:4 click:f_genre:SELECT:4"));
}

TEST_F(BrowserTest, LinksAreRecognisedByTheirOwnAddress)
{
    // The address is recorded as the page writes it, "#val", and not resolved against the file.
    // Cancelling it has to be arranged before the click.
    cancelHref = QStringLiteral("#val");
    user::Click(El("val"));
    EXPECT_EQ(requests.last(), QStringLiteral("#val"));

    // A block's inline handler navigates to its command.
    cancelHref = QStringLiteral("choose000012");
    user::Click(El("T000012"));
    EXPECT_EQ(requests.last(), QStringLiteral("choose000012"));
    EXPECT_EQ(browser.Top().Url().fileName(), QStringLiteral("page.htm"));

    // A link not cancelled is followed: the new page completes.
    const int generation = browser.Top().Generation();
    // cancelHref still holds the block's command, which differs from next.htm, so this request
    // goes through and raises the generation by one.
    user::Click(El("next"));
    EXPECT_EQ(browser.DocumentAt(QString())->Title(), QStringLiteral("Next"));
    EXPECT_EQ(browser.Top().Generation(), generation + 1);
    EXPECT_EQ(completed.last(), QStringLiteral("next.htm"));
}

// An anchor in the same page is a move and not a load: the generation and the completed list stay
// as they were, the typed value survives, and the fragment alone changes in the address.
TEST_F(BrowserTest, MovingToAnAnchorKeepsThePage)
{
    El("f_title")->SetValue(QStringLiteral("kept"));
    const int generation = browser.Top().Generation();
    const int completes = completed.size();
    doc->SetLocation(QStringLiteral("page.htm#pnt"));
    EXPECT_EQ(browser.Top().Generation(), generation);
    EXPECT_EQ(completed.size(), completes);
    EXPECT_EQ(browser.DocumentAt(QString())->ElementById(QStringLiteral("f_title"))->Value(), QStringLiteral("kept"));
    EXPECT_EQ(browser.Top().Url().fragment(), QStringLiteral("pnt"));
}

TEST_F(BrowserTest, ViewReportsSetStateBeforeHandlersAndStaleOnesAreDropped)
{
    QString atBlur;
    El("f_title")->SetHandler(EventType::Blur, [&](Event& e) { atBlur = e.target->Value(); });
    ViewEvent report;
    // A report carries the generation of the page it was made for; it is applied while that
    // matches the page now shown.
    report.generation = browser.Top().Generation();
    report.type = QStringLiteral("focusout");
    report.target = doc->IndexOf(El("f_title").get());
    report.targetId = QStringLiteral("f_title");
    report.value = QStringLiteral("from the view");
    // No id is given for the focused element here, so its place in the document is enough to find
    // it.
    report.active = doc->IndexOf(El("f_other").get());
    EXPECT_TRUE(browser.ApplyViewEvent(report));
    EXPECT_EQ(atBlur, QStringLiteral("from the view"));
    EXPECT_EQ(doc->ActiveElement()->Id(), QStringLiteral("f_other"));

    // The view's places run ahead of the model's while patches are on their
    // way: the focused box is found by its id, as the target is.
    report.type = QStringLiteral("keyup");
    // One place too far is f_other, the box that follows f_title and has the focus already. Had
    // the place won over the id, the focus would have stayed there.
    report.target = doc->IndexOf(El("f_title").get()) + 1;
    report.active = report.target;
    report.activeId = QStringLiteral("f_title");
    EXPECT_TRUE(browser.ApplyViewEvent(report));
    EXPECT_EQ(doc->ActiveElement()->Id(), QStringLiteral("f_title"));

    // A report from the generation before is refused as a whole: the call returns false and its
    // value does not reach the box.
    report.generation -= 1;
    report.value = QStringLiteral("old page");
    EXPECT_FALSE(browser.ApplyViewEvent(report));
    EXPECT_EQ(El("f_title")->Value(), QStringLiteral("from the view"));
}

TEST_F(BrowserTest, MissingPagesAndLongWaitsEndInErrors)
{
    // FAIL leaves the test if no error comes, so the catch block is where the expected number is
    // checked.
    try {
        browser.NavigateToFile(dir.filePath(QStringLiteral("absent.htm")));
        FAIL() << "no error";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), errors::PathNotFound);
    }
    try {
        // The condition stays false until the limit runs out, and the error's description must
        // name what was waited for.
        WaitFor([] { return false; }, 50, QStringLiteral("a page that never comes"));
        FAIL() << "no error";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), errors::PageWaitTimedOut);
        EXPECT_TRUE(e.Description().contains(QStringLiteral("a page that never comes")));
    }
    // A condition that is already true ends the wait without an error; a throw here would fail the
    // test.
    WaitFor([] { return true; }, 50, QStringLiteral("nothing"));
}

TEST_F(BrowserTest, AHandlerThatNavigatesAgainEndsTheLoadItInterrupts)
{
    Write(QStringLiteral("frames.htm"),
          "<html><frameset rows='50%,*'><frame src=page.htm><frame src=next.htm></frameset></html>");
    bool once = false;
    QObject::connect(&browser, &Browser::DocumentComplete, [&](Frame* f) {
        // Path "0" is the first frame of the set. The flag keeps the handler to one navigation,
        // however many completions follow.
        if (f->Path() == QLatin1String("0") && !once) {
            once = true;
            browser.NavigateToFile(dir.filePath(QStringLiteral("next.htm")));
        }
    });
    // Drops the page.htm entry left by SetUp, so that the list below holds the completions of this
    // load.
    completed.clear();
    browser.NavigateToFile(dir.filePath(QStringLiteral("frames.htm")));
    EXPECT_EQ(browser.DocumentAt(QString())->Title(), QStringLiteral("Next"));
    EXPECT_TRUE(browser.Top().Frames().empty());
    // The fixture's handler was connected first and records page.htm before the other one
    // navigates away. The single next.htm belongs to the new page: neither the second frame nor
    // frames.htm itself completes.
    EXPECT_EQ(completed.join(' '), QStringLiteral("page.htm next.htm"));
}

// A page loaded again is the page as its file holds it now: none of what the
// last load of it gathered, and a file rewritten (even to the same length)
// is read anew.
TEST_F(BrowserTest, APageLoadedAgainIsItsFileAsItIsNow)
{
    // Taken before the changes below, as the measure for the second load.
    const QString asParsed = doc->Serialize();
    El("f_title")->SetValue(QStringLiteral("typed"));
    El("f_signed")->SetChecked(true);
    El("f_genre")->SetSelectedIndex(1);
    El("f_other")->SetAttribute(QStringLiteral("class"), QStringLiteral("changed"));
    El("T000012")->SetInnerHtml(QStringLiteral("<b>another</b>"));
    El("f_title")->SetHandler(EventType::Click, [](Event&) {});

    browser.NavigateToFile(dir.filePath(QStringLiteral("page.htm")));
    const DocumentPtr again = browser.DocumentAt(QString());
    ASSERT_NE(again, doc);
    EXPECT_EQ(again->Serialize(), asParsed);
    EXPECT_EQ(again->Title(), QStringLiteral("Form"));
    const ElementPtr title = again->ElementById(QStringLiteral("f_title"));
    EXPECT_TRUE(title->Value().isEmpty());
    EXPECT_FALSE(title->HasHandler(EventType::Click));
    EXPECT_FALSE(again->ElementById(QStringLiteral("f_signed"))->Checked());
    EXPECT_EQ(again->ElementById(QStringLiteral("f_genre"))->SelectedIndex(), 0);
    // The new elements must belong to the new document and have their places in it, with no tie
    // left to the first one.
    EXPECT_EQ(title->OwnerDocument(), again.get());
    EXPECT_EQ(again->ElementAt(again->IndexOf(title.get())), title);
    EXPECT_EQ(again->Body()->Id(), QStringLiteral("mainbody"));
    // The first load's document is untouched by the second.
    EXPECT_EQ(El("f_title")->Value(), QStringLiteral("typed"));

    Write(QStringLiteral("page.htm"), "<html><head><title>Frm2</title></head><body id=mainbody>"
                                      "<input id=f_title value=new></body></html>");
    Write(QStringLiteral("next.htm"), "<html><head><title>Frm3</title></head><body id=mainbody>"
                                      "<input id=f_title value=old></body></html>");
    // Equal sizes are a condition of this test: a change of length must not be what gives the
    // rewritten file away.
    ASSERT_EQ(QFile(dir.filePath(QStringLiteral("page.htm"))).size(),
              QFile(dir.filePath(QStringLiteral("next.htm"))).size());
    browser.NavigateToFile(dir.filePath(QStringLiteral("next.htm")));
    EXPECT_EQ(browser.DocumentAt(QString())->Title(), QStringLiteral("Frm3"));
    browser.NavigateToFile(dir.filePath(QStringLiteral("page.htm")));
    EXPECT_EQ(browser.DocumentAt(QString())->Title(), QStringLiteral("Frm2"));
    EXPECT_EQ(browser.DocumentAt(QString())->ElementById(QStringLiteral("f_title"))->Value(), QStringLiteral("new"));
    // Same path and same length as the load just before; the title and value alone tell the two
    // apart.
    Write(QStringLiteral("page.htm"), "<html><head><title>Frm4</title></head><body id=mainbody>"
                                      "<input id=f_title value=odd></body></html>");
    browser.NavigateToFile(dir.filePath(QStringLiteral("page.htm")));
    EXPECT_EQ(browser.DocumentAt(QString())->ElementById(QStringLiteral("f_title"))->Value(), QStringLiteral("odd"));
}
