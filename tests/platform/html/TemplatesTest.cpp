// The page templates that ship in the program folder, against what the item
// form, the item scroller and the collections browser need of them.
#include "platform/html/Browser.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::html;

namespace {

// Loads the shipped form pages into the Browser and checks the ids, links, frames and style names
// found there. Loaded opens one page and records frame completions and link addresses as they
// happen, so a test can assert on them as soon as it is constructed. The parameterised tests run
// against each web folder in place, while the last test copies both folders under an awkwardly
// named root and clicks links there. Folder paths end in a slash, so callers append a bare file
// name.
QString FormFolder(const QString& root, const QString& web)
{
    return root + QLatin1Char('/') + web + QStringLiteral("/form/");
}

// Both detail pages must hold each of these ids exactly once. An id added here is required of
// maindetail.htm and spotsmaindetail.htm in both web folders.
const QStringList kDetailIds = {"section_summary",
                                "section_general",
                                "section_details",
                                "section_images",
                                "l_scategory",
                                "l_ssubcategory",
                                "l_smedium",
                                "l_sgeneralnotes",
                                "l_shistorynotes",
                                "f_title",
                                "f_notes",
                                "f_history",
                                "f_originaldate",
                                "f_inventorynumber",
                                "f_alarmcode",
                                "f_dimensionsheight",
                                "f_dimensionswidth",
                                "f_dimensionsdepth",
                                "f_dimensionsdetails",
                                "f_pennetsaledetails",
                                "f_signage",
                                "f_originaldateannual",
                                "f_signed",
                                "f_statuslive",
                                "f_statusarchive",
                                "dd_ownership",
                                "dd_genre",
                                "dd_worktype",
                                "dd_location",
                                "dd_artist",
                                "dd_dimensionsunits",
                                "i_genre",
                                "i_worktype",
                                "i_owner",
                                "i_images",
                                "i_clips",
                                "i_documents",
                                "i_notes",
                                "i_history",
                                "i_valuation",
                                "i_valuations",
                                "i_valuationcaption",
                                "i_valuationtitle",
                                "i_currentworth",
                                "imagessection",
                                "l_title",
                                "l_originaldateapprox",
                                "l_dimensionsunits",
                                "l_dimensionsheight",
                                "l_dimensionswidth",
                                "l_dimensionsdepth",
                                "l_alarmcode",
                                "l_location"};

// The handlers capture this, so an instance has to stay where it was constructed; the tests build
// it in place and never copy or move it.
struct Loaded {
    Browser browser;
    QStringList completed;
    QStringList hrefs;
    explicit Loaded(const QString& page)
    {
        // Connected before the navigation starts, since frames completing during the load would
        // otherwise go unrecorded.
        QObject::connect(&browser, &Browser::DocumentComplete, [this](Frame* f) { completed << f->Path(); });
        QObject::connect(&browser, &Browser::BeforeNavigate, [this](NavigateRequest& r) {
            // Recorded before the decision below, so cancelled links are listed too. For example
            // "apply" and "#val" are cancelled, "#pnt" is let through, and an address such as
            // "help" leaves the request's cancel flag untouched.
            hrefs << r.href;
            // The item form's own link commands stay on the page.
            if (r.href == QLatin1String("apply") || r.href.startsWith(QLatin1Char('#')))
                r.cancel = r.href != QLatin1String("#pnt");
        });
        browser.NavigateToFile(page);
    }
};

class TemplatesTest : public ::testing::TestWithParam<const char*> {
protected:
    // The parameter is the web folder's name, so "openweb800" gives the built program folder
    // followed by /openweb800/form/.
    QString Folder() const { return FormFolder(testsupport::BuiltProgramFolder(), QString::fromLatin1(GetParam())); }
};

}  // namespace

TEST_P(TemplatesTest, ItemFormFramesetsLoadWithTheirDetailPage)
{
    for (const QString& frameset : {QStringLiteral("default.htm"), QStringLiteral("spotsdefault.htm")}) {
        SCOPED_TRACE(frameset.toStdString());
        // Frame paths are child indexes joined by dots, and the top page's path is empty. The
        // expected list therefore ends in a space: 1.0 and 1.1 complete, then their parent 1, then
        // the top page as an empty entry.
        Loaded page(Folder() + frameset);
        // Every frame completes before the page that holds it.
        EXPECT_EQ(page.completed.join(' '), QStringLiteral("0 1.0 1.1 1 "));
        EXPECT_EQ(page.browser.DocumentAt(QStringLiteral("1.1"))->Title(), QStringLiteral("QUILLBORNEPENNETSPRO"));
        EXPECT_NE(page.browser.DocumentAt(QStringLiteral("1.0"))->GetElementById(QStringLiteral("rowtitle")), nullptr);
        auto top = page.browser.DocumentAt(QString());
        EXPECT_EQ(top->ElementById(QStringLiteral("mainframeset"))->TagName(), QStringLiteral("FRAMESET"));
        top->ElementById(QStringLiteral("mainframeset"))->SetAttribute(QStringLiteral("rows"), QStringLiteral("75,*"));
    }
}

TEST_P(TemplatesTest, DetailPagesCarryEveryIdOnce)
{
    for (const QString& name : {QStringLiteral("maindetail.htm"), QStringLiteral("spotsmaindetail.htm")}) {
        SCOPED_TRACE(name.toStdString());
        // The detail page is opened by itself here, so it is the top document with the empty path,
        // not frame 1.1 as in the frameset.
        Loaded page(Folder() + name);
        auto doc = page.browser.DocumentAt(QString());
        EXPECT_EQ(doc->Title(), QStringLiteral("QUILLBORNEPENNETSPRO"));
        EXPECT_EQ(doc->Body()->Id(), QStringLiteral("mainbody"));
        // Counts over all elements because a lookup by id hands back a single element and would
        // hide a duplicate. A missing id counts 0 and a repeated one 2, and either is reported by
        // name while the loop goes on to the rest.
        for (const QString& id : kDetailIds) {
            int count = 0;
            for (const auto& el : doc->All())
                count += el->Id() == id;
            EXPECT_EQ(count, 1) << id.toStdString();
        }
        // Radio buttons exclude each other only when they share a name, so both must be called
        // "radio" for live and archive to be alternatives.
        for (const char* radio : {"f_statuslive", "f_statusarchive"}) {
            auto el = doc->ElementById(QString::fromLatin1(radio));
            EXPECT_EQ(el->Type(), QStringLiteral("radio"));
            EXPECT_EQ(el->Name(), QStringLiteral("radio"));
        }
        EXPECT_EQ(doc->ElementById(QStringLiteral("f_originaldateannual"))->Type(), QStringLiteral("checkbox"));
        EXPECT_EQ(doc->ElementById(QStringLiteral("f_signed"))->Type(), QStringLiteral("checkbox"));
        // Goes by the prefix and not by the list above, so an f_ element that kDetailIds leaves
        // out must also be a form control.
        for (const auto& el : doc->All()) {
            if (el->Id().startsWith(QLatin1String("f_"))) {
                EXPECT_TRUE(el->Is("input") || el->Is("textarea") || el->Is("select")) << el->Id().toStdString();
            }
        }
        QStringList links;
        for (const auto& a : doc->ElementsByTagName(QStringLiteral("a")))
            links << a->Attribute(QStringLiteral("href"));
        EXPECT_TRUE(links.contains(QStringLiteral("#val")));
        EXPECT_TRUE(links.contains(QStringLiteral("#mul")));
        // The anchor "#pnt" names is at the top.
        EXPECT_EQ(doc->Body()->Descendants().front()->Attribute(QStringLiteral("name")), QStringLiteral("pnt"));
    }
}

TEST_P(TemplatesTest, TopPagesForEveryCollectionTypeAndScreenClass)
{
    // The narrow folder has top pages for one screen class and the other folder for two, so the
    // loops below visit 4 pages for "openweb800" and 8 otherwise.
    const QStringList classes = QString::fromLatin1(GetParam()) == QLatin1String("openweb800")
                                    ? QStringList{QStringLiteral("800")}
                                    : QStringList{QStringLiteral("1024"), QStringLiteral("1280")};
    // One frameset serves all the top pages: only frame 0 is moved from page to page, by bare file
    // names that resolve within the same form folder.
    Loaded page(Folder() + QStringLiteral("default.htm"));
    for (const QString& cls : classes)
        for (const char* kind : {"frtop", "layoutsfrtop", "spotsfrtop", "spotinvfrtop"}) {
            // For example "spotsfrtop" and "1024" give spotsfrtop1024.htm.
            const QString name = QString::fromLatin1(kind) + cls + QStringLiteral(".htm");
            page.browser.DocumentAt(QStringLiteral("0"))->SetLocation(name);
            EXPECT_EQ(page.browser.FrameAt(QStringLiteral("0"))->Url().fileName(), name);
            QStringList links;
            // The document is fetched anew after the move, because the one asked for before it
            // belongs to the previous page.
            for (const auto& a : page.browser.DocumentAt(QStringLiteral("0"))->ElementsByTagName(QStringLiteral("a")))
                links << a->Attribute(QStringLiteral("href"));
            EXPECT_TRUE(links.contains(QStringLiteral("#val"))) << name.toStdString();
            EXPECT_TRUE(links.contains(QStringLiteral("#sch"))) << name.toStdString();
        }
}

TEST_P(TemplatesTest, ScrollerAndCollectionsPages)
{
    Loaded scroller(Folder() + QStringLiteral("htmlscroller.htm"));
    EXPECT_EQ(scroller.browser.DocumentAt(QString())->Body()->Id(), QStringLiteral("mainbody"));

    Loaded collections(Folder() + QStringLiteral("ycdefault.htm"));
    EXPECT_EQ(collections.browser.Top().Frames().size(), 3u);
    EXPECT_EQ(collections.browser.DocumentAt(QStringLiteral("2"))->Body()->Id(), QStringLiteral("mainbody"));
    // Links of the two frames are pooled, so it does not matter which of them carries "#add" or
    // "help".
    QStringList links;
    for (const char* frame : {"0", "1"})
        for (const auto& a :
             collections.browser.DocumentAt(QString::fromLatin1(frame))->ElementsByTagName(QStringLiteral("a")))
            links << a->Attribute(QStringLiteral("href"));
    EXPECT_TRUE(links.contains(QStringLiteral("#add")));
    EXPECT_TRUE(links.contains(QStringLiteral("help")));

    QImage noImage(Folder() + QStringLiteral("noimage.gif"));
    // An image that fails to load has size 0 x 0, so this also catches a missing or unreadable
    // file.
    EXPECT_EQ(noImage.size(), QSize(100, 100));
    // Every page names the style classes the generated markup uses.
    QFile css(Folder() + QStringLiteral("railkeep.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QString styles = QString::fromUtf8(css.readAll());
    // The space after ".bodytext" matters: without it the search would be satisfied by
    // ".bodytextbold" even if the plain class were gone.
    for (const char* cls : {".heading", ".bodytext ", ".bodytextbold", ".bodytextlarger"})
        EXPECT_TRUE(styles.contains(QLatin1String(cls))) << cls;
}

// Each TEST_P above runs once per folder name. A further web folder would also need its screen
// classes settled in the top pages test, where any name but "openweb800" gets 1024 and 1280.
INSTANTIATE_TEST_SUITE_P(Folders, TemplatesTest, ::testing::Values("openweb800", "openweb1024"));

TEST(TemplatesFolderTest, AProgramFolderNamedLikeCommandsStillWorks)
{
    QTemporaryDir temp;
    // The name holds a '#', which begins a fragment in a URL, the command word "apply", and a
    // space. Commands must be told by the link's own address, not by the resolved path.
    const QString root = temp.filePath(QStringLiteral("a#apply choose"));
    for (const QString& web : {QStringLiteral("openweb800"), QStringLiteral("openweb1024")}) {
        // The folders have to exist first, since QFile::copy does not create them.
        QDir().mkpath(FormFolder(root, web));
        // Takes only the files directly in the form folder; subfolders are not entered.
        QDirIterator it(FormFolder(testsupport::BuiltProgramFolder(), web), QDir::Files);
        while (it.hasNext()) {
            it.next();
            ASSERT_TRUE(QFile::copy(it.filePath(), FormFolder(root, web) + it.fileName()));
        }
    }
    Loaded page(FormFolder(root, QStringLiteral("openweb1024")) + QStringLiteral("default.htm"));
    EXPECT_EQ(page.completed.join(' '), QStringLiteral("0 1.0 1.1 1 "));
    // Kept for the comparison after the clicks, which shows that the frame still holds this same
    // document.
    auto detail = page.browser.DocumentAt(QStringLiteral("1.1"));
    EXPECT_EQ(detail->Title(), QStringLiteral("QUILLBORNEPENNETSPRO"));

    // The section bar's APPLY link and a command link: each is seen by its own
    // address and cancelled; the page stays.
    detail->ElementById(QStringLiteral("section_summary"))
        ->SetInnerHtml(QStringLiteral("<TABLE><TR><TD><a id=mainapply0 href='apply'>APPLY</a></TD></TR></TABLE>"));
    // A value the file does not contain, so finding it again later proves the page was not loaded
    // afresh.
    detail->ElementById(QStringLiteral("f_title"))->SetValue(QStringLiteral("kept"));
    user::Click(detail->ElementById(QStringLiteral("mainapply0")));
    for (const auto& a : detail->ElementsByTagName(QStringLiteral("a")))
        if (a->Attribute(QStringLiteral("href")) == QLatin1String("#val"))
            user::Click(a);
    // Only the last two addresses count, as earlier ones may have been recorded before the clicks.
    // This also needs exactly one "#val" link on the page: two would end the list with "#val
    // #val".
    EXPECT_EQ(page.hrefs.mid(page.hrefs.size() - 2).join(' '), QStringLiteral("apply #val"));
    EXPECT_EQ(page.browser.DocumentAt(QStringLiteral("1.1")), detail);

    // Moving the detail frame to its anchor keeps what was filled in.
    page.browser.DocumentAt(QStringLiteral("1.1"))->SetLocation(QStringLiteral("maindetail.htm#pnt"));
    EXPECT_EQ(page.browser.DocumentAt(QStringLiteral("1.1"))->ElementById(QStringLiteral("f_title"))->Value(),
              QStringLiteral("kept"));
    // The path is read back through toLocalFile, which undoes URL escaping. Had the '#' been taken
    // as the start of a fragment, the path would stop at "a".
    EXPECT_TRUE(
        page.browser.FrameAt(QStringLiteral("1.1"))->Url().toLocalFile().contains(QStringLiteral("a#apply choose")));
}
