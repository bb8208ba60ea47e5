// The web view on the offscreen platform: real key and mouse input reaches
// the model, and the model's changes reach what the user sees.
#include "PageViewFixture.h"

#include "platform/core/PassedOver.h"
#include "platform/html/MarkupTemplate.h"
#include "platform/ui/Fonts.h"
#include "support/ElementCentre.h"
#include "support/Photographs.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace platform::html;

namespace {

// The pages draw the font names they ask for with the program's faces, the
// same the windows get: a text measures in the view as Qt measures it.
TEST_F(PageViewTest, PagesDrawWithTheFacesOfTheFontTable)
{
    const QString text = QStringLiteral("Railway company: Great Western");
    auto body = detail->Body();
    QString html;
    for (const char* family : {"Tahoma", "Trebuchet MS", "Verdana", "Arial"})
        html += QStringLiteral(
                    "<span id='%1' style=\"font-family: '%2'; font-size: 20px; white-space: nowrap\">%3</span><br>")
                    .arg(QString::fromLatin1(family).remove(QLatin1Char(' ')), QLatin1String(family), text);
    body->SetInnerHtml(html);
    view->WaitUntilShown(kWait);
    view->Evaluate(QStringLiteral("1.1"),
                   QStringLiteral("document.fonts.ready.then(function () { window.__fontsDone = true; }), 0"), kWait);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return view->Evaluate(QStringLiteral("1.1"), QStringLiteral("window.__fontsDone === true"), kWait).toBool();
        },
        kWait))
        << "the page's fonts never finished loading";
    for (const char* family : {"Tahoma", "Trebuchet MS", "Verdana", "Arial"}) {
        const QString id = QString::fromLatin1(family).remove(QLatin1Char(' '));
        const double shown =
            view->Evaluate(QStringLiteral("1.1"),
                           QStringLiteral("document.getElementById('%1').getBoundingClientRect().width").arg(id), kWait)
                .toDouble();
        QFont font(platform::ui::SubstituteFontFamily(QLatin1String(family)));
        font.setPixelSize(20);
        const double measured = QFontMetricsF(font).horizontalAdvance(text);
        EXPECT_NEAR(shown, measured, 2.0) << family << " drawn with " << font.family().toStdString();
    }
}

// At the end of the program's event loop every page goes, and then its
// profile, with no complaint from the web engine.
TEST_F(PageViewTest, PagesGoBeforeTheirProfileWhenTheProgramEnds)
{
    static QStringList warnings;
    warnings.clear();
    QPointer<QWebEnginePage> page = view->findChild<QWebEnginePage*>();
    QPointer<QWebEngineProfile> profile = page ? page->profile() : nullptr;
    ASSERT_TRUE(page);
    ASSERT_TRUE(profile);
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(profile.isNull());
    EXPECT_FALSE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("still not deleted")))
        << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A view makes its engine page only when it is first shown: a window that
// holds a hidden view starts no web engine. Every view's page comes from the
// one profile, and each still shows its own model's pages.
TEST_F(PageViewTest, AViewMakesItsPageWhenFirstShownFromTheSharedProfile)
{
    Browser other;
    PageView hidden(&other);
    hidden.resize(640, 480);
    other.NavigateToFile(folder + QStringLiteral("default.htm"));
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden.findChild<QWebEnginePage*>(), nullptr);
    EXPECT_FALSE(hidden.IsShown());

    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, testsupport::kPatience));
    hidden.WaitUntilShown(kWait);
    auto* page = hidden.findChild<QWebEnginePage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(view->findChild<QWebEnginePage*>(), nullptr);
    EXPECT_EQ(page->profile(), view->findChild<QWebEnginePage*>()->profile());
    EXPECT_TRUE(page->profile()->isOffTheRecord());

    // Each view is served its own model's documents.
    other.DocumentAt(QStringLiteral("1.1"))->Body()->SetInnerHtml(QStringLiteral("<p id=mine>other view</p>"));
    hidden.WaitUntilShown(kWait);
    EXPECT_EQ(
        hidden.Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('mine').textContent"), kWait)
            .toString(),
        QStringLiteral("other view"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("String(document.getElementById('mine'))")),
              QStringLiteral("null"));
}

TEST_F(PageViewTest, ShowsTheFramesAndFollowsTheModel)
{
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.title")), QStringLiteral("QUILLBORNEPENNETSPRO"));
    EXPECT_EQ(Show(QStringLiteral("0"), QStringLiteral("document.styleSheets.length")), QStringLiteral("1"));

    browser.DocumentAt(QStringLiteral("1.0"))
        ->ElementById(QStringLiteral("rowtitle"))
        ->SetInnerText(QStringLiteral("Class 47 <green> & gold"));
    detail->ElementById(QStringLiteral("section_summary"))
        ->SetInnerHtml(
            QStringLiteral("<TABLE width=616><TR><TD><a id=mainapply0 href='apply'>APPLY</a></TD></TR></TABLE>"));
    detail->ElementById(QStringLiteral("dd_dimensionsunits"))
        ->SetOuterHtml(QStringLiteral("<SELECT class=bodytext id=f_dimensionsunits><OPTION value=1>cm</OPTION><OPTION "
                                      "value=2>mm</OPTION></SELECT>"));
    detail->ElementById(QStringLiteral("f_dimensionsunits"))->SetSelectedIndex(1);
    // Written into the view's script as they are: quotes, backslashes,
    // tabs, line separators and letters beyond ASCII and the basic plane.
    const QString tricky = QStringLiteral("Class 47 \"Brush\" \\ 4'6\t\u2028\u00e9 \u2019") + QChar(0xD83D) +
                           QChar(0xDE82) + QStringLiteral(" </script>");
    detail->ElementById(QStringLiteral("f_title"))->SetValue(tricky);
    detail->ElementById(QStringLiteral("f_statuslive"))->SetChecked(true);
    detail->ElementById(QStringLiteral("l_location"))->SetStyle(QStringLiteral("visibility"), QStringLiteral("hidden"));
    view->WaitUntilShown(kWait);

    EXPECT_EQ(Show(QStringLiteral("1.0"), QStringLiteral("document.getElementById('rowtitle').innerText")),
              QStringLiteral("Class 47 <green> & gold"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('mainapply0').textContent")),
              QStringLiteral("APPLY"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_dimensionsunits').value")),
              QStringLiteral("2"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")), tricky);
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("String(document.getElementById('f_statusarchive').checked)")),
              QStringLiteral("false"));
    EXPECT_EQ(Show(QStringLiteral("1.1"),
                   QStringLiteral("getComputedStyle(document.getElementById('l_location')).visibility")),
              QStringLiteral("hidden"));

    // A new page in a frame is shown with the values it holds then.
    browser.DocumentAt(QStringLiteral("0"))->SetLocation(QStringLiteral("spotsfrtop1024.htm"));
    view->WaitUntilShown(kWait);
    EXPECT_TRUE(
        Show(QStringLiteral("0"), QStringLiteral("location.pathname")).endsWith(QStringLiteral("spotsfrtop1024.htm")));
    EXPECT_EQ(Show(QStringLiteral("0"), QStringLiteral("document.querySelector('.banner').textContent")),
              QStringLiteral("Spotting occasion"));
}

// Changes made one after another in several frames, with no wait between
// them, reach the view in the order made; what the view is asked next sees
// them all.
TEST_F(PageViewTest, ChangesMadeTogetherReachTheViewInTheirOrder)
{
    const ElementPtr title = browser.DocumentAt(QStringLiteral("1.0"))->ElementById(QStringLiteral("rowtitle"));
    title->SetInnerText(QStringLiteral("first"));
    detail->ElementById(QStringLiteral("f_title"))->SetValue(QStringLiteral("one"));
    title->SetInnerText(QStringLiteral("second"));
    detail->ElementById(QStringLiteral("dd_dimensionsunits"))
        ->SetOuterHtml(QStringLiteral("<SELECT class=bodytext id=f_dimensionsunits><OPTION value=1>cm</OPTION><OPTION "
                                      "value=2>mm</OPTION></SELECT>"));
    detail->ElementById(QStringLiteral("f_dimensionsunits"))->SetSelectedIndex(1);
    detail->ElementById(QStringLiteral("f_title"))->SetValue(QStringLiteral("two"));
    detail->ElementById(QStringLiteral("l_location"))->SetStyle(QStringLiteral("visibility"), QStringLiteral("hidden"));
    detail->ElementById(QStringLiteral("l_location"))
        ->SetStyle(QStringLiteral("visibility"), QStringLiteral("visible"));

    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
              QStringLiteral("two"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_dimensionsunits').value")),
              QStringLiteral("2"));
    EXPECT_EQ(Show(QStringLiteral("1.1"),
                   QStringLiteral("getComputedStyle(document.getElementById('l_location')).visibility")),
              QStringLiteral("visible"));
    EXPECT_EQ(Show(QStringLiteral("1.0"), QStringLiteral("document.getElementById('rowtitle').innerText")),
              QStringLiteral("second"));
    view->WaitUntilShown(kWait);
    EXPECT_TRUE(view->IsShown());
}

TEST_F(PageViewTest, TypedAndPastedTextReachTheModelBeforeItsBlurHandler)
{
    QString atBlur;
    bool blurred = false;
    auto title = detail->ElementById(QStringLiteral("f_title"));
    title->SetHandler(EventType::Blur, [&](Event& e) {
        atBlur = e.target->Value();
        blurred = true;
    });
    QStringList keys;
    detail->Body()->SetHandler(EventType::KeyUp, [&](Event&) { keys << detail->ActiveElement()->Id(); });

    ClickAt(Centre(QStringLiteral("f_title")));
    WaitFor([&] { return detail->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
            QStringLiteral("the focus"));
    testsupport::Type(QStringLiteral("Deltic"));
    ClickAt(Centre(QStringLiteral("f_inventorynumber")));
    WaitFor([&] { return blurred; }, kWait, QStringLiteral("the blur"));
    EXPECT_EQ(atBlur, QStringLiteral("Deltic"));
    // A key-up per letter, and one for the Shift of the capital as a real
    // keyboard sends it; every one from the box typed into.
    EXPECT_EQ(keys.size(), 7);
    EXPECT_EQ(keys.count(QStringLiteral("f_title")), keys.size());
    const qsizetype typed = keys.size();

    // Text put in without keys (as a paste) reaches the model too.
    view->Evaluate(
        QStringLiteral("1.1"),
        QStringLiteral(
            "document.getElementById('f_alarmcode').focus(); document.execCommand('insertText', false, 'pasted')"),
        kWait);
    WaitFor([&] { return detail->ElementById(QStringLiteral("f_alarmcode"))->Value() == QLatin1String("pasted"); },
            kWait, QStringLiteral("the pasted text"));
    EXPECT_EQ(keys.size(), typed);
}

TEST_F(PageViewTest, CommandLinksReachBeforeNavigateAndAreCancelled)
{
    const int generation = browser.FrameAt(QStringLiteral("1.1"))->Generation();
    int clicks = 0;
    detail->Body()->SetHandler(EventType::Click, [&](Event&) { ++clicks; });
    ClickAt(Centre(QStringLiteral("i_valuationtitle")));
    WaitFor([&] { return hrefs.contains(QStringLiteral("#val")); }, kWait, QStringLiteral("the #val link"));

    detail->ElementById(QStringLiteral("section_summary"))
        ->SetInnerHtml(
            QStringLiteral("<TABLE width=616><TR><TD><a id=mainapply0 href='apply'>APPLY</a></TD></TR></TABLE>"));
    view->WaitUntilShown(kWait);
    ClickAt(Centre(QStringLiteral("mainapply0")));
    WaitFor([&] { return hrefs.contains(QStringLiteral("apply")); }, kWait, QStringLiteral("the APPLY link"));

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(browser.FrameAt(QStringLiteral("1.1"))->Generation(), generation);
    EXPECT_TRUE(
        Show(QStringLiteral("1.1"), QStringLiteral("location.pathname")).endsWith(QStringLiteral("/maindetail.htm")));
    EXPECT_TRUE(Show(QStringLiteral("1.1"), QStringLiteral("decodeURIComponent(location.pathname)"))
                    .contains(QStringLiteral("a#apply choose")));
}

TEST_F(PageViewTest, ServesPicturesThePagesShowAndNothingElse)
{
    QFile secret(temp.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    const QString picture = temp.filePath(QStringLiteral("my #1 photo.gif"));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("noimage.gif"), picture));
    detail->ElementById(QStringLiteral("imagessection"))
        ->SetInnerHtml(QStringLiteral("<img id=image1 src='%1'>").arg(HtmlEscape(picture, true)));
    view->WaitUntilShown(kWait);
    WaitFor(
        [&] {
            return Show(QStringLiteral("1.1"), QStringLiteral("String(document.getElementById('image1').complete)")) ==
                   QLatin1String("true");
        },
        kWait, QStringLiteral("the picture"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("String(document.getElementById('image1').naturalWidth)")),
              QStringLiteral("100"));

    const QString fetch = QStringLiteral(
        "(function () { var x = new XMLHttpRequest(); x.open('GET', '%1', false);"
        " try { x.send(); return x.status + ':' + x.responseText; } catch (e) { return 'refused'; } })()");
    EXPECT_EQ(
        // Asked from the page's own origin, which serves the page's files.
        Show(QStringLiteral("1.1"), fetch.arg(QUrl::fromLocalFile(secret.fileName()).path(QUrl::FullyEncoded))),
        QStringLiteral("refused"));
}

TEST_F(PageViewTest, APhotographIsServedAsAnUprightThumbnailOfTheSizeThePageShowsIt)
{
    // Taken upright on a phone: stored on its side, turned by its
    // orientation; as a JPEG, and as the HEIC and AVIF phones write.
    const QString photos[] = {
        testsupport::WritePhotograph(temp.filePath(QStringLiteral("upright.jpg")), QSize(3000, 4000), 6),
        testsupport::WriteHeifPhotograph(temp.filePath(QStringLiteral("upright.heic")), QSize(3024, 4032), 6,
                                         testsupport::HeifCoding::Hevc),
        testsupport::WriteHeifPhotograph(temp.filePath(QStringLiteral("upright.avif")), QSize(1200, 1600), 8,
                                         testsupport::HeifCoding::Av1, testsupport::HeifTurn::Exif),
    };
    int shown = 0;
    for (const QString& photo : photos) {
        SCOPED_TRACE(photo.toStdString());
        // Each in an element of its own: the one before is never taken for it.
        const QString id = QStringLiteral("image%1").arg(++shown);
        const auto element = [&] { return QStringLiteral("document.getElementById('%1')").arg(id); };
        ASSERT_FALSE(photo.isEmpty());
        detail->ElementById(QStringLiteral("imagessection"))
            ->SetInnerHtml(QStringLiteral("<img id=%1 width=75 height=100 src='%2'>").arg(id, HtmlEscape(photo, true)));
        view->WaitUntilShown(kWait);
        WaitFor(
            [&] {
                return Show(QStringLiteral("1.1"),
                            QStringLiteral("String(%1.complete && %1.naturalWidth > 0)").arg(element())) ==
                       QLatin1String("true");
            },
            kWait, QStringLiteral("the thumbnail"));
        const int ratio = view->devicePixelRatioF() > 1 ? 2 : 1;
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("String(%1.naturalWidth)").arg(element())),
                  QString::number(75 * ratio));
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("String(%1.naturalHeight)").arg(element())),
                  QString::number(100 * ratio));
        // The picture as the page has it, read back pixel by pixel.
        const QString pixels =
            Show(QStringLiteral("1.1"),
                 QStringLiteral("(function () { var i = %1; var c = document.createElement('canvas');"
                                " c.width = i.naturalWidth; c.height = i.naturalHeight; var x = c.getContext('2d');"
                                " x.drawImage(i, 0, 0); var out = [];"
                                " [[1, 1], [3, 1], [1, 3], [3, 3]].forEach(function (q) {"
                                "   var d = x.getImageData(q[0] * c.width / 4, q[1] * c.height / 4, 1, 1).data;"
                                "   out.push(d[0] + ',' + d[1] + ',' + d[2]); });"
                                " return out.join(' '); })()")
                     .arg(element()));
        const QStringList quarters = pixels.split(QLatin1Char(' '));
        ASSERT_EQ(quarters.size(), 4) << pixels.toStdString();
        const QColor expected[] = {testsupport::kTopLeft, testsupport::kTopRight, testsupport::kBottomLeft,
                                   testsupport::kBottomRight};
        for (int i = 0; i < 4; ++i) {
            const QStringList rgb = quarters[i].split(QLatin1Char(','));
            ASSERT_EQ(rgb.size(), 3);
            EXPECT_TRUE(testsupport::Near(QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()), expected[i]))
                << "quarter " << i << ": " << quarters[i].toStdString();
        }
    }
}

TEST_F(PageViewTest, AnItemBlockPressedInTheViewIsChosenThroughTheModel)
{
    browser.NavigateToFile(folder + QStringLiteral("htmlscroller.htm"));
    view->WaitUntilShown(kWait);
    auto body = browser.DocumentAt(QString())->Body();
    body->SetAttribute(QStringLiteral("bgcolor"), QStringLiteral("#FAFAF5"));
    body->SetInnerHtml(QStringLiteral(
        "<A NAME='R000012'><BR><TABLE id='T000012' WIDTH=99% style='border:2 solid #9AA5A0'><TR><td>"
        "<div id=title12 onmousedown=\"document.location='choose000012'\" class=bodytextlarger>Class 47</div>"
        "</td><td><a id=link12 href='choose000012 '>choose</a></td></TR></TABLE>"));
    view->WaitUntilShown(kWait);
    // The page's own handler does not run in the view; the model runs it.
    EXPECT_EQ(Show(QString(), QStringLiteral("String(document.getElementById('title12').getAttribute('onmousedown'))")),
              QString());
    ClickAt(Centre(QStringLiteral("title12"), QString()));
    WaitFor([&] { return hrefs.contains(QStringLiteral("choose000012")); }, kWait, QStringLiteral("the block"));
    ClickAt(Centre(QStringLiteral("link12"), QString()));
    // The link's address is taken as a browser takes it, without the blank.
    WaitFor([&] { return hrefs.count(QStringLiteral("choose000012")) == 2; }, kWait, QStringLiteral("the choose link"));

    browser.DocumentAt(QString())
        ->ElementById(QStringLiteral("T000012"))
        ->SetStyle(QStringLiteral("borderColor"), QStringLiteral("red"));
    view->WaitUntilShown(kWait);
    EXPECT_EQ(Show(QString(), QStringLiteral("getComputedStyle(document.getElementById('T000012')).borderTopColor")),
              QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_TRUE(Show(QString(), QStringLiteral("location.pathname")).endsWith(QStringLiteral("htmlscroller.htm")));
}

// The same pages loaded again (the item form does so for every collection)
// are put in place without the page loading again: what the user sees is the
// new documents, their addresses and values, and what they do reaches them;
// what happened in the documents they replace is dropped.
TEST_F(PageViewTest, PagesLoadedAgainReplaceTheShownOnesInPlace)
{
    view->Evaluate(QString(), QStringLiteral("window.__kept = 'yes'"), kWait);
    detail->ElementById(QStringLiteral("i_notes"))->SetInnerText(QStringLiteral("Old notes"));
    detail->ElementById(QStringLiteral("f_title"))->SetValue(QStringLiteral("Old title"));
    browser.DocumentAt(QString())
        ->ElementById(QStringLiteral("mainframeset"))
        ->SetAttribute(QStringLiteral("rows"), QStringLiteral("60,*"));
    view->WaitUntilShown(kWait);
    // The user is in a field when the pages are loaded again.
    ClickAt(Centre(QStringLiteral("f_title")));
    WaitFor([&] { return detail->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
            QStringLiteral("the focus"));

    browser.NavigateToFile(folder + QStringLiteral("default.htm"));
    browser.DocumentAt(QStringLiteral("0"))->SetLocation(QStringLiteral("frtop1280.htm"));
    const DocumentPtr fresh = browser.DocumentAt(QStringLiteral("1.1"));
    ASSERT_NE(fresh, detail);
    int blurs = 0;
    auto title = fresh->ElementById(QStringLiteral("f_title"));
    title->SetHandler(EventType::Blur, [&](Event&) { ++blurs; });
    fresh->ElementById(QStringLiteral("f_alarmcode"))->SetValue(QStringLiteral("A7"));
    fresh->ElementById(QStringLiteral("i_history"))->SetInnerText(QStringLiteral("New history"));
    view->WaitUntilShown(kWait);

    EXPECT_EQ(Show(QString(), QStringLiteral("window.__kept")), QStringLiteral("yes"));
    EXPECT_EQ(Show(QString(), QStringLiteral("document.getElementById('mainframeset').getAttribute('rows')")),
              QStringLiteral("100,*"));
    EXPECT_TRUE(
        Show(QStringLiteral("0"), QStringLiteral("location.pathname")).endsWith(QStringLiteral("/frtop1280.htm")));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').textContent")), QString());
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_history').textContent")),
              QStringLiteral("New history"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")), QString());
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_alarmcode').value")),
              QStringLiteral("A7"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.activeElement === document.body")),
              QStringLiteral("true"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementsByTagName('*').length")),
              QString::number(fresh->All().size()));
    EXPECT_EQ(blurs, 0);

    // Typing reaches the new document.
    ClickAt(Centre(QStringLiteral("f_title")));
    WaitFor([&] { return fresh->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
            QStringLiteral("the focus"));
    testsupport::Type(QStringLiteral("Deltic"));
    ClickAt(Centre(QStringLiteral("f_inventorynumber")));
    WaitFor([&] { return blurs == 1; }, kWait, QStringLiteral("the blur"));
    EXPECT_EQ(title->Value(), QStringLiteral("Deltic"));
    EXPECT_EQ(detail->ElementById(QStringLiteral("f_title"))->Value(), QStringLiteral("Old title"));
}

// Pages loaded again while the views are held reach the view when let go,
// as the changes of the new documents alone: the controls the view shows
// stay the same elements (a form's controls made again cost the view most
// of an opening), and the view holds what the model holds.
TEST_F(PageViewTest, PagesLoadedAgainUnderAHoldChangeOnlyWhatDiffers)
{
    detail->ElementById(QStringLiteral("i_notes"))->SetInnerText(QStringLiteral("Old notes"));
    detail->ElementById(QStringLiteral("f_title"))->SetValue(QStringLiteral("Old title"));
    view->WaitUntilShown(kWait);
    view->Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').__kept = 'yes'"), kWait);
    // Scrolled down in a page taller than the view.
    EXPECT_EQ(Show(QStringLiteral("1.1"),
                   QStringLiteral("document.body.style.minHeight = '5000px'; scrollTo(0, 400); String(scrollY)")),
              QStringLiteral("400"));
    DocumentPtr fresh;
    {
        PageView::Hold hold;
        browser.NavigateToFile(folder + QStringLiteral("default.htm"));
        fresh = browser.DocumentAt(QStringLiteral("1.1"));
        fresh->ElementById(QStringLiteral("i_history"))->SetInnerText(QStringLiteral("New history"));
        fresh->ElementById(QStringLiteral("f_alarmcode"))->SetValue(QStringLiteral("A7"));
        fresh->ElementById(QStringLiteral("dd_dimensionsunits"))
            ->SetOuterHtml(QStringLiteral("<SELECT class=bodytext id=f_dimensionsunits><OPTION value=1>cm</OPTION>"
                                          "<OPTION value=2>mm</OPTION></SELECT>"));
        fresh->ElementById(QStringLiteral("f_dimensionsunits"))->SetSelectedIndex(1);
        fresh->ElementById(QStringLiteral("l_location"))
            ->SetStyle(QStringLiteral("visibility"), QStringLiteral("hidden"));
    }
    view->WaitUntilShown(kWait);
    ASSERT_NE(fresh, detail);
    // What the new document holds, as the view shows it.
    const auto showsTheNewDocument = [&] {
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_history').textContent")),
                  QStringLiteral("New history"));
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_alarmcode').value")),
                  QStringLiteral("A7"));
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_dimensionsunits').value")),
                  QStringLiteral("2"));
    };

    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').__kept")),
              QStringLiteral("yes"));
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")), QString());
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').textContent")), QString());
    showsTheNewDocument();
    // The new document shows from its top.
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("String(scrollY)")), QStringLiteral("0"));
    EXPECT_EQ(Show(QStringLiteral("1.1"),
                   QStringLiteral("getComputedStyle(document.getElementById('l_location')).visibility")),
              QStringLiteral("hidden"));
    // Element for element, as the model holds them.
    QStringList names;
    for (const ElementPtr& el : fresh->All())
        names << el->LocalName() + QLatin1Char('#') + el->Id();
    EXPECT_EQ(Show(QStringLiteral("1.1"),
                   QStringLiteral("Array.prototype.map.call(document.getElementsByTagName('*'), function (e) {"
                                  " return e.localName + '#' + e.id; }).join(',')")),
              names.join(QLatin1Char(',')));

    // The frame kept its address; loaded again from it by the engine, it
    // gets the model's document as it is now, not the one it first showed.
    view->Evaluate(QStringLiteral("1.1"), QStringLiteral("location.reload()"), kWait);
    WaitFor(
        [&] {
            return Show(QStringLiteral("1.1"), QStringLiteral("String(document.getElementById('f_title') &&"
                                                              " document.getElementById('f_title').__kept)")) ==
                   QLatin1String("undefined");
        },
        kWait, QStringLiteral("the frame loaded again"));
    view->WaitUntilShown(kWait);
    showsTheNewDocument();
}

// Content written again into an element changes in the view only where it
// differs (a page of item blocks of the same shape keeps its elements), and
// content of another shape takes the old one's place whole.
TEST_F(PageViewTest, ContentWrittenAgainChangesOnlyWhatDiffers)
{
    const ElementPtr notes = detail->ElementById(QStringLiteral("i_notes"));
    notes->SetInnerHtml(QStringLiteral("<table><tr><td><b id=x1 title=a>one</b></td><td><i>two</i></td></tr></table>"));
    view->WaitUntilShown(kWait);
    view->Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('x1').__kept = 'yes'"), kWait);
    notes->SetInnerHtml(QStringLiteral("<table><tr><td><b id=x2>three</b></td><td><i>two</i></td></tr></table>"));
    view->WaitUntilShown(kWait);
    auto shown = [&] {
        return Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').innerHTML"));
    };
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('x2').__kept")),
              QStringLiteral("yes"));
    EXPECT_EQ(shown(), notes->InnerHtml());
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('x2').hasAttribute('title')")),
              QStringLiteral("false"));
    // The same attributes in another order, one of them changed, one gone
    // and one new.
    notes->SetInnerHtml(QStringLiteral("<table><tr><td><b id=x2 title=t class=c lang=en>three</b></td><td><i>two</i>"
                                       "</td></tr></table>"));
    view->WaitUntilShown(kWait);
    notes->SetInnerHtml(QStringLiteral("<table><tr><td><b dir=ltr class=d title=t id=x2>three</b></td><td><i>two</i>"
                                       "</td></tr></table>"));
    view->WaitUntilShown(kWait);
    EXPECT_EQ(
        Show(QStringLiteral("1.1"),
             QStringLiteral("(function (b) { return [b.__kept, b.title, b.className, b.dir, b.hasAttribute('lang')]"
                            ".join(','); })(document.getElementById('x2'))")),
        QStringLiteral("yes,t,d,ltr,false"));

    notes->SetInnerHtml(QStringLiteral("<p>four</p> and <p>five</p>"));
    view->WaitUntilShown(kWait);
    EXPECT_EQ(shown(), notes->InnerHtml());
    notes->SetInnerText(QStringLiteral("six"));
    view->WaitUntilShown(kWait);
    EXPECT_EQ(shown(), QStringLiteral("six"));

    // Texts, with and without characters that markup escapes, reach the
    // view as the model holds them.
    for (const QString& text : {QStringLiteral("a < b & c > d"), QStringLiteral("Soci\u00e9t\u00e9 231 \U0001F682"),
                                QStringLiteral("tab\tand  spaces"), QStringLiteral("&amp; as typed")}) {
        notes->SetInnerText(text);
        view->WaitUntilShown(kWait);
        EXPECT_EQ(shown(), notes->InnerHtml()) << qPrintable(text);
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').textContent")), text);
    }
}

// Blocks of the same shape refilled in place (the item list's next page)
// reach the view change by change: it keeps its elements and shows what the
// model holds, a text gone or come back and a border set by code included.
TEST_F(PageViewTest, BlocksRefilledInPlaceReachTheViewChangeByChange)
{
    const auto mark = [](int slot) { return MarkupTemplate::Mark(slot); };
    const MarkupTemplate shape(
        QStringLiteral("<table id='T") + mark(0) + QStringLiteral("' style='border:2px solid #") + mark(1) +
            QStringLiteral("'><tr><td><a href='choose") + mark(0) + QStringLiteral("'>choose</a><div class=bodytext>") +
            mark(2) + QStringLiteral("</div></td></tr></table>"),
        QStringLiteral("body"));
    const ElementPtr notes = detail->ElementById(QStringLiteral("i_notes"));
    const auto write = [&](const QList<QStringList>& texts) {
        std::vector<MarkupTemplate::Block> blocks;
        for (const QStringList& t : texts)
            blocks.push_back({&shape, &t});
        if (MarkupTemplate::Refill(*notes, blocks))
            return true;
        std::vector<NodePtr> nodes;
        for (const QStringList& t : texts)
            shape.Fill(t, nodes);
        notes->SetContent(std::move(nodes));
        return false;
    };
    const auto shown = [&] {
        return Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').innerHTML"));
    };
    EXPECT_FALSE(write({{QStringLiteral("000001"), QStringLiteral("9AA5A0"), QStringLiteral("Mallard")},
                        {QStringLiteral("000002"), QStringLiteral("9AA5A0"), QStringLiteral("Steam")}}));
    view->WaitUntilShown(kWait);
    view->Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('T000001').__kept = 'yes'"), kWait);
    detail->ElementById(QStringLiteral("T000001"))->SetStyle(QStringLiteral("borderColor"), QStringLiteral("red"));
    view->WaitUntilShown(kWait);

    const QList<QList<QStringList>> pages = {
        {{QStringLiteral("000003"), QStringLiteral("9AA5A0"), QStringLiteral("Tornado")},
         {QStringLiteral("000004"), QStringLiteral("9AA5A0"), QString()}},
        {{QStringLiteral("000005"), QStringLiteral("112233"), QStringLiteral("a < b & \"c\"")},
         {QStringLiteral("000006"), QStringLiteral("9AA5A0"), QStringLiteral("Soci\u00e9t\u00e9 231 \U0001F682")}},
    };
    for (const auto& page : pages) {
        ASSERT_TRUE(write(page));
        view->WaitUntilShown(kWait);
        EXPECT_EQ(shown(), notes->InnerHtml());
        EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('T%1').__kept").arg(page[0][0])),
                  QStringLiteral("yes"));
    }
}

// What waits for a view to show a change (the item form after the list's
// page) runs from the event loop once the view has applied it, at once when
// nothing is on its way, and after a while when the renderer has stalled.
TEST_F(PageViewTest, AStepAfterTheViewShowsItsChangeRunsOnceItIsApplied)
{
    const ElementPtr notes = detail->ElementById(QStringLiteral("i_notes"));
    int ran = 0;
    bool upToDateThen = false;
    const auto step = [&] {
        ++ran;
        upToDateThen = view->IsUpToDate();
    };
    view->AfterShown(view.get(), step);
    EXPECT_EQ(ran, 1) << "nothing was on its way";

    notes->SetInnerText(QStringLiteral("one"));
    view->AfterShown(view.get(), step);
    EXPECT_EQ(ran, 1) << "the step ran before the view had the change";
    // Waiting for a view to show waits for the step too.
    view->WaitUntilShown(kWait);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(upToDateThen);
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').textContent")),
              QStringLiteral("one"));

    // A step whose context went runs not.
    {
        QObject gone;
        notes->SetInnerText(QStringLiteral("two"));
        view->AfterShown(&gone, [&] { ran += 100; });
    }
    view->WaitUntilShown(kWait);
    EXPECT_EQ(ran, 2);

    PassedOverTrace trace;
    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    notes->SetInnerText(QStringLiteral("three"));
    view->AfterShown(view.get(), step);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ran == 3; }, kWait)) << "a stalled renderer held the step";
    EXPECT_FALSE(upToDateThen);
    EXPECT_TRUE(PassedOverTrace::Holds(QStringLiteral("did not show its change")))
        << qPrintable(PassedOverTrace::Lines().join(QLatin1Char('\n')));
    resume.dismiss();
    ASSERT_EQ(::kill(renderer, SIGCONT), 0);
    view->WaitUntilShown(kWait);
    EXPECT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('i_notes').textContent")),
              QStringLiteral("three"));
}

// The user typed in a box, then the program put another value there (another
// item shown) before the report of the typing came: the report no longer
// carries the box's value, while a report made after the view showed the
// program's value does.
TEST_F(PageViewTest, AReportMadeBeforeTheProgramsOwnWriteOfABoxLeavesItsValue)
{
    auto title = detail->ElementById(QStringLiteral("f_title"));
    QStringList atBlur;
    title->SetHandler(EventType::Blur, [&](Event& e) { atBlur << e.target->Value(); });
    title->SetValue(QStringLiteral("Van 0004"));
    view->WaitUntilShown(kWait);
    ASSERT_EQ(Show(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value")),
              QStringLiteral("Van 0004"));

    // A blur as the page reports it, made when the view had seen `back`
    // fewer of the program's writes than it has now, from the box's place in
    // the view `ahead` of its place in the model (patches on their way).
    auto blur = [&](const QString& value, int back, int ahead = 0) {
        const qsizetype before = atBlur.size();
        const QString posted =
            Show(QStringLiteral("1.1"),
                 QStringLiteral("(function () { var t = document.getElementById('f_title');"
                                " window.top.__rkPost(JSON.stringify({ frame: '1.1', generation: window.__rkGeneration,"
                                " written: (window.__rkWritten || 0) - %1, type: 'focusout', targetId: 'f_title',"
                                " target: Array.prototype.indexOf.call(document.getElementsByTagName('*'), t) + %3,"
                                " active: -1, value: '%2' })); return 'posted ' + window.__rkWritten; })()")
                     .arg(back)
                     .arg(value)
                     .arg(ahead));
        EXPECT_TRUE(posted.startsWith(QLatin1String("posted"))) << posted.toStdString();
        WaitFor([&] { return atBlur.size() > before; }, kWait, QStringLiteral("the blur"));
    };
    blur(QStringLiteral("Van 0003 X"), 1);
    EXPECT_EQ(atBlur.last(), QStringLiteral("Van 0004"));
    EXPECT_EQ(title->Value(), QStringLiteral("Van 0004"));
    blur(QStringLiteral("Van 0003 X"), 1, 3);
    EXPECT_EQ(atBlur.last(), QStringLiteral("Van 0004"));
    EXPECT_EQ(title->Value(), QStringLiteral("Van 0004"));
    blur(QStringLiteral("Van 0004 Y"), 0);
    EXPECT_EQ(atBlur.last(), QStringLiteral("Van 0004 Y"));
    EXPECT_EQ(title->Value(), QStringLiteral("Van 0004 Y"));
}

// Text typed at a scanner's pace, its reports still on their way, and text
// put in a box without any event (as an input method composes it): once the
// view has caught up, the model holds both as the page shows them, and the
// boxes' handlers have run with them.
TEST_F(PageViewTest, WhatTheViewShowsIsInTheModelOnceItCaughtUp)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    const ElementPtr alarm = detail->ElementById(QStringLiteral("f_alarmcode"));
    QStringList seen;
    for (const ElementPtr& box : {title, alarm})
        box->SetHandler(EventType::Input,
                        [&seen](Event& e) { seen << e.target->Id() + QLatin1Char('=') + e.target->Value(); });
    ClickAt(Centre(QStringLiteral("f_title")));
    WaitFor([&] { return detail->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
            QStringLiteral("the focus"));
    view->Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_alarmcode').value = 'K9', 0"),
                   kWait);
    testsupport::TypeAtPace(QStringLiteral("QRSTUVWX"), 5);
    ASSERT_TRUE(view->HasUnreportedInput());
    EXPECT_TRUE(CaughtUp());
    EXPECT_EQ(title->Value(), QStringLiteral("QRSTUVWX"));
    EXPECT_EQ(alarm->Value(), QStringLiteral("K9"));
    EXPECT_TRUE(seen.contains(QStringLiteral("f_title=QRSTUVWX"))) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("f_alarmcode=K9"))) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(detail->ActiveElement(), title);
    // Nothing left to report: catching up again runs no handler.
    const qsizetype handled = seen.size();
    EXPECT_FALSE(view->HasUnreportedInput());
    bool answered = false;
    view->CatchUp(view.get(), [&](bool caughtUp) { answered = caughtUp; });
    EXPECT_TRUE(answered) << "a view with nothing to report answers at once";
    EXPECT_EQ(seen.size(), handled);
}

// Keys typed and then a pause: the view asks the page by itself, so that a
// save after the pause has nothing to ask and answers at once.
TEST_F(PageViewTest, AfterAPauseInTheTypingACatchUpAsksThePageNothing)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    FocusTitle();
    testsupport::Type(QStringLiteral("Mallard"));
    EXPECT_TRUE(view->HasUnreportedInput());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !view->HasUnreportedInput(); }, kWait))
        << "the view did not ask the page when the typing paused";
    EXPECT_EQ(title->Value(), QStringLiteral("Mallard"));
    bool answered = false;
    view->CatchUp(view.get(), [&](bool caughtUp) { answered = caughtUp; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(view->CatchingUp());
}

// A renderer that stalls while keys are typed and questions asked: once it
// runs again every question is answered, with every key in the model, and
// the next catch-up on the healthy page is as quick as the ones before.
TEST_F(PageViewTest, AStalledPageAnswersEveryQuestionOnceItRunsAgain)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    FocusTitle();
    const auto typed = [&](const QString& keys) {
        testsupport::Type(keys);
        EXPECT_TRUE(CaughtUp());
    };
    for (const QString& keys : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        typed(keys);
    ASSERT_EQ(title->Value(), QStringLiteral("ABC"));

    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral("DE"));
    const auto first = AskCatchUp();
    testsupport::Type(QStringLiteral("FG"));
    const auto second = AskCatchUp();
    // The window goes on answering meanwhile.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ticked; }, kWait));
    EXPECT_FALSE(first->has_value());
    EXPECT_FALSE(second->has_value());
    EXPECT_TRUE(view->CatchingUp());

    resume.dismiss();
    ASSERT_EQ(::kill(renderer, SIGCONT), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return first->has_value() && second->has_value(); }, kWait))
        << "the page did not answer once it ran again";
    EXPECT_TRUE(first->value());
    EXPECT_TRUE(second->value());
    EXPECT_EQ(title->Value(), QStringLiteral("ABCDEFG"));

    // The next questions of the healthy page wait for no marker left over:
    // each is answered, and the view is left with nothing to catch up on and
    // is not taken for one that does not answer.
    for (const QString& keys : {QStringLiteral("H"), QStringLiteral("I")})
        typed(keys);
    EXPECT_EQ(title->Value(), QStringLiteral("ABCDEFGHI"));
    EXPECT_FALSE(view->CatchingUp());
    EXPECT_FALSE(view->HasUnreportedInput());
    EXPECT_FALSE(view->ShowsNotAnswering());
}

// Keys typed, then the focus taken to another box before the page has seen
// them (the collector clicks elsewhere at once): the view can send its page
// no marker any more, and the question waits until the page has lost the
// focus, which comes behind the last key.
TEST_F(PageViewTest, AQuestionAskedAfterTheFocusLeftTheViewWaitsForTheKeysBeforeIt)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    QLineEdit elsewhere;
    elsewhere.setObjectName(QStringLiteral("elsewhere"));
    elsewhere.show();
    QString typed;
    // The race is the engine's: several rounds show it.
    for (const char* pair : {"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP"}) {
        const QString keys = QString::fromLatin1(pair);
        SCOPED_TRACE(pair);
        FocusTitle();
        testsupport::Key(Qt::Key_End);
        ASSERT_TRUE(CaughtUp());
        const pid_t renderer = Renderer();
        ASSERT_GT(renderer, 0);
        ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
        auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
        testsupport::Type(keys);
        typed += keys;
        ASSERT_TRUE(testsupport::Focus(&elsewhere));
        const auto answer = AskCatchUp();
        resume.dismiss();
        ASSERT_EQ(::kill(renderer, SIGCONT), 0);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return answer->has_value(); }, kWait)) << "the page gave no answer";
        EXPECT_TRUE(answer->value());
        EXPECT_EQ(title->Value(), typed);
    }
}

// A box of a page holds what its limit (maxlength) allows, as the engine
// cuts it, and says so as the program's other boxes do: a paste past the
// limit of the item form's title, and a key typed into the full box.
TEST_F(PageViewTest, ABoxOfThePageSaysWhatItsLimitLeftOut)
{
    const ElementPtr title = detail->ElementById(QStringLiteral("f_title"));
    const auto notice = [&] {
        return Show(QStringLiteral("1.1"),
                    QStringLiteral("(document.getElementById('__rkLimitNotice') || {}).textContent || ''"));
    };
    FocusTitle();
    testsupport::Type(QStringLiteral("Evening Star"));
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(notice(), QString());
    testsupport::Key(Qt::Key_A, Qt::ControlModifier);
    const QString pasted = QStringLiteral("Evening Star, the last steam locomotive built for British Railways");
    ASSERT_GT(pasted.size(), 50);
    QGuiApplication::clipboard()->setText(pasted);
    testsupport::Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(title->Value(), pasted.left(50));
    EXPECT_EQ(notice(), QStringLiteral("This box takes at most 50 characters."));
    // The note goes with the box's focus, and comes again for a key the full
    // box refuses.
    ClickAt(Centre(QStringLiteral("f_inventorynumber")));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return notice().isEmpty(); }, kWait)) << "the note stays";
    FocusTitle();
    testsupport::Key(Qt::Key_End);
    testsupport::Type(QStringLiteral("x"));
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(title->Value(), pasted.left(50));
    EXPECT_EQ(notice(), QStringLiteral("This box takes at most 50 characters."));
}

// A report of the page that cannot reach the program is passed over with a
// trace that names it, not dropped in silence.
TEST_F(PageViewTest, AReportThatCannotReachTheProgramLeavesATrace)
{
    PassedOverTrace trace;
    view->Evaluate(QString(), QStringLiteral("window.__rkPost = function () { throw new Error('no channel'); }, 0"),
                   kWait);
    ClickAt(Centre(QStringLiteral("f_title")));
    const QString line =
        QStringLiteral("PageView page script: a mousedown report of the frame 1.1 was lost: Error: no channel");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return PassedOverTrace::Holds(line); }, kWait))
        << PassedOverTrace::Lines().join(QLatin1Char('\n')).toStdString();
}
