// The item form's pages, the bound item shown on them, and the look-up lists.
#include "ItemFormFixture.h"

#include "data/CPhotograph.h"
#include "platform/core/Dates.h"
#include "platform/photo/ThumbnailCache.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/modWindows.h"
#include "spreadsheet/SpreadsheetImport.h"
#include "support/Photographs.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using namespace platform::html;
using testsupport::ItemFormFixture;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// A missing frame yields an empty name, so a page that was not loaded fails the comparison with
// its expected file instead of dereferencing null.
QString FileName(const Frame* frame) { return frame ? QFileInfo(frame->Url().toLocalFile()).fileName() : QString(); }

// The usual order in these tests is rows and session settings first, then OpenCollection, then
// ShowItem, and only then the reading of elements through El and Detail. Lists and captions are
// filled when the collection is opened, so a row changed between those steps deliberately tests a
// list that has gone stale.
class uscItemFormPageTest : public ItemFormFixture {
protected:
    // The item's photographs, stored through the program's own record.
    static void AddPhotographs(qint32 item, std::initializer_list<std::pair<const char*, QString>> photographs)
    {
        // Each photograph gets its own record with its own BeginEdit and ApplyEdit, and they are
        // stored in the order of the list. The IDs are not returned; a test that needs them for
        // the elements' ids builds its records itself.
        for (const auto& [title, path] : photographs) {
            CPhotograph photo;
            photo.BeginEdit();
            photo.SetPennetID(item);
            photo.SetTitle(QLatin1String(title));
            photo.SetPath(path);
            photo.ApplyEdit();
        }
    }
    // The form's warning for a photograph it cannot show, naming what is wrong.
    static void ExpectNamed(ScriptedPrompter& prompts, const QString& wrong)
    {
        // The expected text is a fixed opening followed by the one sentence that differs between
        // causes, so the caller passes only that sentence. It has to be called before the step
        // that raises the box.
        prompts.ExpectColoured(QStringLiteral("Warning"),
                               QStringLiteral("Error loading image file.\r\n\r\nCheck the file name, path and image "
                                              "format is correct.\r\n\r\n") +
                                   wrong,
                               modGeneral::FormColour());
    }
    // The thumbnail the page is served for a photograph shown at `shown`, once it is made.
    QImage ServedThumbnail(const QString& path, QSize shown)
    {
        // The cache is asked by path and size together, so the size is worked out with ForScreen
        // from the shown size and the form's own pixel ratio. A size calculated in another way
        // would ask for a thumbnail the page never requested.
        const QSize size = platform::photo::ThumbnailCache::ForScreen(shown, form->devicePixelRatioF());
        QString thumbnail;
        // Ready gives an empty path until the thumbnail exists, and the condition keeps the last
        // answer in `thumbnail` while it polls. EXPECT is used because the ASSERT macros return
        // without a value and cannot stand in a function that returns a QImage; a timeout
        // therefore goes on to return a null image.
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return !(thumbnail = platform::photo::ThumbnailCache::Instance().Ready(path, size)).isEmpty(); },
            testsupport::kPatience))
            << "the thumbnail was never made";
        return thumbnail.isEmpty() ? QImage() : QImage(thumbnail);
    }
};

// The screen class picks the folder, the height of the top row and the width of the bars, while
// the collection type picks the page names. The cases show that type 2 replaces the frameset, top
// page and detail page, and that types 1 and 3 replace the top page alone.
TEST_F(uscItemFormPageTest, PagesFollowTheScreenClassAndTheCollectionType)
{
    struct Case {
        int screenClass;
        int type;
        const char* folder;
        const char* frameset;
        const char* top;
        const char* detail;
        const char* rows;
        int barWidth;
    };
    // There are three screen classes but two folders: 1280 is served from openweb1024 with bars of
    // 616, as 1024 is, and differs only in its top page and its row of 120 instead of 100. The
    // case {1280, 3} thus expects spotinvfrtop1280.htm inside openweb1024.
    const Case cases[] = {
        {800, 4, "openweb800", "default.htm", "frtop800.htm", "maindetail.htm", "75,*", 450},
        {1024, 0, "openweb1024", "default.htm", "frtop1024.htm", "maindetail.htm", "100,*", 616},
        {1280, 5, "openweb1024", "default.htm", "frtop1280.htm", "maindetail.htm", "120,*", 616},
        {1024, 1, "openweb1024", "default.htm", "layoutsfrtop1024.htm", "maindetail.htm", "100,*", 616},
        {800, 2, "openweb800", "spotsdefault.htm", "spotsfrtop800.htm", "spotsmaindetail.htm", "75,*", 450},
        {1280, 3, "openweb1024", "default.htm", "spotinvfrtop1280.htm", "maindetail.htm", "120,*", 616},
    };
    for (const Case& c : cases) {
        // The trace reads like "800/4", screen class and then type, so a failure inside the loop
        // tells which case it belongs to.
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.screenClass).arg(c.type).toStdString());
        Session::Current().ScreenClass = c.screenClass;
        Session::Current().CurrentCollectionType = c.type;
        // The session values are set before Initialise because the same form is initialised again
        // for each case; a page kept from the case before would show up as a wrong file name or
        // folder.
        form->Initialise();
        Browser& wb = form->ItemWB();
        EXPECT_EQ(FileName(&wb.Top()), QLatin1String(c.frameset));
        EXPECT_TRUE(wb.Top().Url().toLocalFile().contains(QStringLiteral("/%1/form/").arg(QLatin1String(c.folder))));
        // Frames are addressed by position: "0" is the top page, "1.0" the title row and "1.1" the
        // detail page, while an empty path is the frameset document itself.
        EXPECT_EQ(FileName(wb.FrameAt(QStringLiteral("0"))), QLatin1String(c.top));
        EXPECT_EQ(FileName(wb.FrameAt(QStringLiteral("1.1"))), QLatin1String(c.detail));
        EXPECT_EQ(
            wb.DocumentAt(QString())->ElementById(QStringLiteral("mainframeset"))->Attribute(QStringLiteral("rows")),
            QLatin1String(c.rows));
        // BlankItemForm returns true here, straight after Initialise, whereas the look-up list
        // test expects false from it after OpenCollection. The return value is part of what is
        // tested, not only the blanked page.
        EXPECT_TRUE(form->BlankItemForm());
        const QString summary = El(QStringLiteral("section_summary"))->InnerHtml();
        EXPECT_TRUE(summary.contains(QStringLiteral("width=\"%1\"").arg(c.barWidth))) << summary.toStdString();
        EXPECT_TRUE(El(QStringLiteral("section_images"))->InnerHtml().contains(QStringLiteral("width=\"197\"")));
        // The colours of the scheme: top page, the other pages, the bars.
        EXPECT_EQ(wb.DocumentAt(QStringLiteral("0"))->Body()->Style(QStringLiteral("background-color")),
                  QStringLiteral("#") + modGeneral::SystemColor(false, 1));
        EXPECT_EQ(Detail()->Body()->Style(QStringLiteral("background-color")),
                  QStringLiteral("#") + modGeneral::SystemColor(false, 2));
        EXPECT_TRUE(summary.contains(QStringLiteral("#") + modGeneral::SystemColor(false, 4)));
    }
}

// A caption is text typed by the user, so the one with angle brackets must come back whole from
// InnerText; were it written as markup, "<name>" would be taken for a tag and vanish from the
// text.
TEST_F(uscItemFormPageTest, LabelsCarryTheCollectionsCaptions)
{
    Db().Execute(
        QStringLiteral("UPDATE Captions SET Caption = 'Engine <name>' WHERE FieldName = 'Title' AND CollectionID = ?"),
        {collection});
    Db().Execute(
        QStringLiteral("UPDATE Captions SET Caption = 'Owner' WHERE FieldName = 'Category' AND CollectionID = ?"),
        {collection});
    Db().Execute(QStringLiteral("DELETE FROM Captions WHERE FieldName = 'OriginalDateApprox' AND CollectionID = ?"),
                 {collection});
    // The captions are altered in the database before the collection is opened, since it is the
    // opening that brings them onto the page. Both l_category and l_scategory draw on the one
    // Category caption.
    OpenCollection();
    EXPECT_EQ(El(QStringLiteral("l_title"))->InnerText(), QStringLiteral("Engine <name>:"));
    EXPECT_EQ(El(QStringLiteral("l_category"))->InnerText(), QStringLiteral("Owner:"));
    EXPECT_EQ(El(QStringLiteral("l_scategory"))->InnerText(), QStringLiteral("Owner:"));
    // A label whose field has no caption shows the colon alone.
    EXPECT_EQ(El(QStringLiteral("l_originaldateapprox"))->InnerText(), QStringLiteral(":"));

    // The type is changed in the session and the collection opened again, because these two
    // captions depend on the collection type and not on a row of the Captions table changed above.
    Session::Current().CurrentCollectionType = 3;
    OpenCollection();
    EXPECT_EQ(El(QStringLiteral("i_valuationcaption"))->InnerText(), QStringLiteral("Spots:"));
    EXPECT_EQ(El(QStringLiteral("i_valuationtitle"))->InnerText(), QStringLiteral("Spots"));
}

// Each property gets a value that can be told apart from the others, so a field bound to the wrong
// property is caught. Notes with <, > and & check escaping, a width of 0 checks that zero is shown
// as "0" and not as blank, and 12.5 checks the decimal sign of the locale.
TEST_F(uscItemFormPageTest, EveryFieldOfAFilledItemIsShown)
{
    const qint64 steam = Lookup(QStringLiteral("Category"), QStringLiteral("Steam"));
    const qint64 express = Lookup(QStringLiteral("SubCategory"), QStringLiteral("Express"));
    const qint64 brass = Lookup(QStringLiteral("Medium"), QStringLiteral("Brass"));
    const qint64 shelf = Lookup(QStringLiteral("Location"), QStringLiteral("Shelf 3"));
    const qint64 maker = Lookup(QStringLiteral("Artists"), QStringLiteral("Hornby"));
    const qint32 id = NewItem([&](CItem& i) {
        i.SetCategory(static_cast<qint32>(steam));
        i.SetSubCategory(static_cast<qint32>(express));
        i.SetMedium(static_cast<qint32>(brass));
        i.SetLocation(static_cast<qint32>(shelf));
        i.SetArtist(static_cast<qint32>(maker));
        i.SetGeneralNotes(QStringLiteral("Boxed <mint> & signed"));
        i.SetHistoryNotes(QStringLiteral("Bought 1998"));
        i.SetOriginalDate(QStringLiteral("19230224"));
        i.SetOriginalDateAnnual(true);
        i.SetInventoryNumber(QStringLiteral("INV-4472"));
        i.SetAlarmCode(QStringLiteral("A1"));
        i.SetSaleDetails(QStringLiteral("Auction"));
        i.SetDimensionsHeight(12.5);
        i.SetDimensionsWidth(0);
        i.SetDimensionsDepth(300);
        i.SetDimensionsUnits(QStringLiteral("E"));
        i.SetDimensionsDetails(QStringLiteral("Without tender"));
        i.SetArchived(true);
    });
    // The row is a present valuation with a range, so the panel is expected to count 1 valuation
    // and to show both amounts, 100 and 150, as currency joined by a hyphen.
    Db().Execute(
        QStringLiteral(
            "INSERT INTO ValuationHistory (PennetID, Amount, AmountUpper, IsRange, ValuationPresent, ValuationDate) "
            "VALUES (?, 100, 150, -1, -1, '20240101')"),
        {id});
    OpenCollection();
    ShowItem(id);

    // Numbers in the fields follow the user's locale but without group separators, and up to 15
    // significant digits. The expected text is built the same way so that the test holds under any
    // decimal sign, for instance "12.5" or "12,5".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Look-up fields are compared by the ID of the chosen row, not by its text; the text is
    // checked further down in the information panel. The stored date "19230224" is expected as 24
    // February 1923 in the short date form.
    const std::pair<const char*, QString> values[] = {
        {"f_title", QStringLiteral("Flying Scotsman")},
        {"f_notes", QStringLiteral("Boxed <mint> & signed")},
        {"f_history", QStringLiteral("Bought 1998")},
        {"f_originaldate", platform::FormatShortDate(QDate(1923, 2, 24))},
        {"f_inventorynumber", QStringLiteral("INV-4472")},
        {"f_alarmcode", QStringLiteral("A1")},
        {"f_pennetsaledetails", QStringLiteral("Auction")},
        {"f_dimensionsheight", locale.toString(12.5, 'g', 15)},
        {"f_dimensionswidth", QStringLiteral("0")},
        {"f_dimensionsdepth", QStringLiteral("300")},
        {"f_dimensionsdetails", QStringLiteral("Without tender")},
        {"f_ownership", QString::number(steam)},
        {"f_genre", QString::number(express)},
        {"f_worktype", QString::number(brass)},
        {"f_location", QString::number(shelf)},
        {"f_artist", QString::number(maker)},
    };
    for (const auto& [field, value] : values)
        EXPECT_EQ(El(QString::fromLatin1(field))->Value(), value) << field;
    EXPECT_TRUE(El(QStringLiteral("f_originaldateannual"))->Checked());
    // The stored units code "E" selects the fourth option, index 3, which the look-up list test
    // reads as "m".
    EXPECT_EQ(El(QStringLiteral("f_dimensionsunits"))->SelectedIndex(), 3);
    // SetArchived(true) is expected to check f_statuslive. The item in the added-entry test that
    // never makes this call is expected to have f_statusarchive checked instead.
    EXPECT_TRUE(El(QStringLiteral("f_statuslive"))->Checked());
    EXPECT_FALSE(El(QStringLiteral("f_statusarchive"))->Checked());
    EXPECT_EQ(El(QStringLiteral("f_dimensionsunits"))->Style(QStringLiteral("visibility")), QStringLiteral("visible"));

    // The information panel.
    EXPECT_EQ(El(QStringLiteral("i_owner"))->InnerText(), QStringLiteral("Steam"));
    EXPECT_EQ(El(QStringLiteral("i_genre"))->InnerText(), QStringLiteral("Express"));
    EXPECT_EQ(El(QStringLiteral("i_worktype"))->InnerText(), QStringLiteral("Brass"));
    EXPECT_EQ(El(QStringLiteral("i_notes"))->InnerText(), QStringLiteral("Boxed <mint> & signed"));
    EXPECT_EQ(El(QStringLiteral("i_images"))->InnerText(), QStringLiteral("0"));
    EXPECT_EQ(El(QStringLiteral("i_valuations"))->InnerText(), QStringLiteral("1"));
    EXPECT_EQ(El(QStringLiteral("i_valuation"))->InnerText(),
              QLocale().toCurrencyString(100.0) + QStringLiteral("-") + QLocale().toCurrencyString(150.0));
    EXPECT_EQ(form->ItemWB().DocumentAt(QStringLiteral("1.0"))->ElementById(QStringLiteral("rowtitle"))->InnerText(),
              QStringLiteral("Flying Scotsman"));
    // Filling the fields must not count as an edit, so Apply stays disabled after an item is
    // merely shown, and the form must hold the very item that the fixture bound.
    EXPECT_FALSE(form->ApplyEnabled());
    EXPECT_EQ(form->GetCurrentPennet(), current);
}

// One item is shown under three collection types in turn, so the differences in the panel come
// from the type alone. The collection is opened again after each change of type, before the item
// is shown.
TEST_F(uscItemFormPageTest, TheInformationPanelFollowsTheCollectionType)
{
    const qint32 id = NewItem([](CItem& i) { i.SetOriginalDate(QStringLiteral("20240612")); });
    // Two models of the layout, and a link to one that is gone, which is not counted.
    const qint32 first = NewItem();
    const qint32 second = NewItem();
    // Three links are stored for the layout, but item 999999 does not exist, so the count expected
    // is 2. Counting the rows of LayoutItems without looking up the items would give 3.
    Db().Execute(QStringLiteral("INSERT INTO LayoutItems (LayoutID, ItemID) VALUES (?, ?), (?, ?), (?, 999999)"),
                 {id, first, id, second, id});
    Session::Current().CurrentCollectionType = 1;
    OpenCollection();
    ShowItem(id);
    EXPECT_EQ(El(QStringLiteral("i_valuationcaption"))->InnerText(), QStringLiteral("Items:"));
    EXPECT_EQ(El(QStringLiteral("i_valuations"))->InnerText(), QStringLiteral("2"));
    EXPECT_EQ(El(QStringLiteral("f_originaldateannual"))->Style(QStringLiteral("visibility")),
              QStringLiteral("hidden"));

    // A spotting group: the title row shows the occasion's date.
    Session::Current().CurrentCollectionType = 2;
    OpenCollection();
    ShowItem(id);
    EXPECT_EQ(form->ItemWB().DocumentAt(QStringLiteral("1.0"))->ElementById(QStringLiteral("rowtitle"))->InnerText(),
              platform::FormatShortDate(QDate(2024, 6, 12)));
    EXPECT_EQ(El(QStringLiteral("f_location"))->Style(QStringLiteral("visibility")), QStringLiteral("hidden"));
    EXPECT_EQ(El(QStringLiteral("i_valuationtitle"))->InnerText(), QStringLiteral("Spots"));

    // An inventory without a present valuation.
    Session::Current().CurrentCollectionType = 4;
    OpenCollection();
    ShowItem(id);
    EXPECT_EQ(El(QStringLiteral("i_valuation"))->InnerText(), QStringLiteral("(no present valuation)"));
}

// "Zebra <&> Co" is added before "alpha", so neither the order of entry nor a plain comparison of
// character codes, where Z (90) comes before a (97), gives the expected list. Only an order that
// ignores case puts alpha first.
TEST_F(uscItemFormPageTest, LookUpListsHoldTheCollectionsRowsInTextOrder)
{
    const qint64 zebra = Lookup(QStringLiteral("Category"), QStringLiteral("Zebra <&> Co"));
    const qint64 alpha = Lookup(QStringLiteral("Category"), QStringLiteral("alpha"));
    // This row belongs to the other collection; if the list were not limited to the open one, it
    // would hold four options and not three.
    Lookup(QStringLiteral("Category"), QStringLiteral("Not ours"), other);
    OpenCollection();
    EXPECT_FALSE(form->BlankItemForm());
    const auto options = El(QStringLiteral("f_ownership"))->Options();
    // The size is asserted and not merely expected, since the lines below index into the list and
    // would read past its end if it were shorter.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]->InnerText(), QStringLiteral("(non selected)"));
    EXPECT_EQ(options[0]->Value(), QStringLiteral("0"));
    EXPECT_EQ(options[1]->InnerText(), QStringLiteral("alpha"));
    EXPECT_EQ(options[1]->Id(), QStringLiteral("f_ownership_%1").arg(alpha));
    EXPECT_EQ(options[2]->InnerText(), QStringLiteral("Zebra <&> Co"));
    EXPECT_EQ(options[2]->Value(), QString::number(zebra));
    // An empty table gives the sentinel alone; units are the four of the form.
    EXPECT_EQ(El(QStringLiteral("f_artist"))->Options().size(), 1u);
    const auto units = El(QStringLiteral("f_dimensionsunits"))->Options();
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[3]->InnerText(), QStringLiteral("m"));

    // A row that is gone selects the sentinel and shows "(non selected)"; the item keeps its ID.
    const qint32 id = NewItem([&](CItem& i) { i.SetCategory(static_cast<qint32>(zebra)); });
    // The row is deleted after the list was filled, so the option may still be on the page when
    // the item is shown. The form has to notice that the row is gone, yet must not write the
    // sentinel's 0 back into the item, which would lose the stored ID.
    Db().Execute(QStringLiteral("DELETE FROM Category WHERE ID = ?"), {zebra});
    ShowItem(id);
    EXPECT_EQ(El(QStringLiteral("f_ownership"))->SelectedIndex(), 0);
    EXPECT_EQ(El(QStringLiteral("i_owner"))->InnerText(), QStringLiteral("(non selected)"));
    EXPECT_EQ(current->Category(), zebra);

    // A renamed entry shows its new text and stays selected after Populate and Set.
    current->SetCategory(static_cast<qint32>(alpha));
    Db().Execute(QStringLiteral("UPDATE Category SET Category = 'Aardvark' WHERE ID = ?"), {alpha});
    // PopulateCategory rebuilds the options from the table and SetCategory then selects the item's
    // entry again, so the two are called in this order. With Zebra deleted, the list is the
    // sentinel at 0 and Aardvark at 1, hence the index of 1 below.
    form->PopulateCategory();
    form->SetCategory();
    EXPECT_EQ(El(QStringLiteral("f_ownership"))->Options()[1]->InnerText(), QStringLiteral("Aardvark"));
    EXPECT_EQ(El(QStringLiteral("f_ownership"))->SelectedIndex(), 1);
}

// The second item's category is missing from the list as it was filled. If showing it stopped at
// that point, the fields after it would keep the first item's values, so the first item is given
// an inventory number and a status that the second does not have.
TEST_F(uscItemFormPageTest, AnEntryAddedSinceTheListWasBuiltLeavesNoValueOfThePreviousItem)
{
    const qint64 steam = Lookup(QStringLiteral("Category"), QStringLiteral("Steam"));
    const qint32 first = NewItem([&](CItem& i) {
        i.SetCategory(static_cast<qint32>(steam));
        i.SetInventoryNumber(QStringLiteral("FIRST"));
        i.SetArchived(true);
    });
    OpenCollection();
    ShowItem(first);
    // Added by another window after the lists were filled.
    const qint64 diesel = Lookup(QStringLiteral("Category"), QStringLiteral("Diesel"));
    const qint32 second = NewItem([&](CItem& i) {
        i.SetTitle(QStringLiteral("Deltic"));
        i.SetCategory(static_cast<qint32>(diesel));
    });
    ShowItem(second);
    EXPECT_EQ(El(QStringLiteral("f_ownership"))->Value(), QString::number(diesel));
    EXPECT_EQ(El(QStringLiteral("f_title"))->Value(), QStringLiteral("Deltic"));
    // The second item has no inventory number, so "FIRST" must give way to an empty field: empty
    // values have to be written as well as filled ones.
    EXPECT_EQ(El(QStringLiteral("f_inventorynumber"))->Value(), QString());
    EXPECT_TRUE(El(QStringLiteral("f_statusarchive"))->Checked());
    EXPECT_EQ(form->ItemWB().DocumentAt(QStringLiteral("1.0"))->ElementById(QStringLiteral("rowtitle"))->InnerText(),
              QStringLiteral("Deltic"));
}

// Three photographs are stored with the unreadable one in the middle, so the test shows both that
// it is left out and that the one after it keeps its own number.
TEST_F(uscItemFormPageTest, ThumbnailsAreFittedAndUnreadablePicturesLeftOut)
{
    QTemporaryDir pictures;
    auto picture = [&](const QString& name, int w, int h) {
        const QString path = pictures.filePath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    const QString tall = picture(QStringLiteral("tall.png"), 400, 600);
    // The apostrophe and the space in the name check that the path survives being placed in the
    // page's markup; the src attribute is later compared with the path as given.
    const QString small = picture(QStringLiteral("it's small.png"), 100, 50);
    const QString broken = pictures.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    const qint32 id = NewItem();
    // Unlike AddPhotographs, this returns the record's ID, read after ApplyEdit has stored it,
    // because the ids of the elements around the thumbnails and the click below are checked
    // against it.
    auto addPhoto = [&](const QString& title, const QString& path) {
        CPhotograph photo;
        photo.BeginEdit();
        photo.SetPennetID(id);
        photo.SetTitle(title);
        photo.SetPath(path);
        photo.ApplyEdit();
        return photo.ID();
    };
    const qint32 tallId = addPhoto(QStringLiteral("A tall"), tall);
    addPhoto(QStringLiteral("B broken"), broken);
    const qint32 smallId = addPhoto(QStringLiteral("C <small>"), small);
    OpenCollection();
    ScriptedPrompter prompts;
    // The expectation is set before ShowItem, because a file that is not a picture at all is named
    // while the item is being shown; AllShown is checked directly afterwards with no waiting.
    prompts.ExpectColoured(QStringLiteral("Warning"),
                           QStringLiteral("Error loading image file.\r\n\r\nCheck the file name, path and image format "
                                          "is correct.\r\n\r\nThe file \"%1\" is not a picture.")
                               .arg(broken),
                           modGeneral::FormColour());
    ShowItem(id);
    EXPECT_TRUE(prompts.AllShown());

    const auto images = Detail()->ElementsByTagName(QStringLiteral("IMG"));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->Id(), QStringLiteral("image1"));
    // The size includes 4 pixels added to each side: 400 by 600 becomes 404 by 604, about 177 by
    // 265 when brought to 265 high, then 175 by 262 when brought to 175 wide.
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("width")), QStringLiteral("175"));
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("height")), QStringLiteral("262"));
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("src")), tall);
    EXPECT_EQ(images[0]->ParentElement()->Id(), QStringLiteral("fsc%1").arg(tallId));
    // Numbering follows the photograph's place among all three, so the second picture shown is
    // image3 with the caption "#3", and the count in the panel stays 3 although two are visible.
    EXPECT_EQ(images[1]->Id(), QStringLiteral("image3"));
    // A picture already within the limits is not enlarged: 100 by 50 gains only the 4 pixels each
    // way and is shown at 104 by 54.
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("width")), QStringLiteral("104"));
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("height")), QStringLiteral("54"));
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("src")), small);
    EXPECT_EQ(images[1]->ParentElement()->Id(), QStringLiteral("fsc%1").arg(smallId));
    EXPECT_TRUE(El(QStringLiteral("imagessection"))->InnerText().contains(QStringLiteral("#3: C <small>")));
    EXPECT_EQ(El(QStringLiteral("i_images"))->InnerText(), QStringLiteral("3"));

    // A thumbnail shows its photograph full-window and loads no page.
    QList<qint32> shown;
    // The hook takes the place of the full window and records the ID it is given. It holds a
    // reference to the local list, so it is cleared right after the click, before that list goes
    // out of scope.
    modWindows::ShowPhotograph = [&](qint32 photographId) {
        shown << photographId;
        return true;
    };
    const QUrl before = form->ItemWB().FrameAt(QStringLiteral("1.1"))->Url();
    user::Click(images[1]);
    modWindows::ShowPhotograph = nullptr;
    EXPECT_EQ(shown, QList<qint32>{smallId});
    EXPECT_EQ(form->ItemWB().FrameAt(QStringLiteral("1.1"))->Url(), before);

    // Without photographs the section is empty.
    ShowItem(NewItem());
    EXPECT_EQ(El(QStringLiteral("imagessection"))->InnerHtml(), QString());
}

// While the warning about the next item's photograph is up, the form no
// longer shows the previous item's photographs.
TEST_F(uscItemFormPageTest, APhotographWarningNeverShowsThePreviousItemsPhotograph)
{
    QTemporaryDir pictures;
    const QString shown =
        testsupport::WritePhotograph(pictures.filePath(QStringLiteral("first.jpg")), QSize(400, 300), 1);
    const auto itemWith = [&](const QString& path) {
        const qint32 id = NewItem();
        CPhotograph photo;
        photo.BeginEdit();
        photo.SetPennetID(id);
        photo.SetTitle(QStringLiteral("Photograph"));
        photo.SetPath(path);
        photo.ApplyEdit();
        return id;
    };
    const qint32 first = itemWith(shown);
    // The file gone.jpg is never written, so showing the second item must raise the warning.
    const qint32 second = itemWith(pictures.filePath(QStringLiteral("gone.jpg")));
    OpenCollection();
    ShowItem(first);
    // This makes sure the first photograph really is on the page; without it the final check, that
    // first.jpg is absent, could pass on a section that had never shown it.
    ASSERT_TRUE(El(QStringLiteral("imagessection"))->InnerHtml().contains(QStringLiteral("first.jpg")));

    // What the images section holds when the box is asked.
    class SectionAtTheBox : public ScriptedPrompter {
    public:
        std::function<QString()> look;
        QStringList seen;
        QString Ask(const platform::ui::PromptRequest& request) override
        {
            // The section is recorded before the base class answers the prompt, so the snapshot is
            // of the page as it stands while the box is up. Looking only after ShowItem returns
            // would miss a picture that was cleared too late.
            seen << look();
            return ScriptedPrompter::Ask(request);
        }
    } prompts;
    // `look` has to be set before the item is shown, since calling an empty std::function throws.
    // It looks the element up anew each time instead of holding on to one from an earlier page.
    prompts.look = [&] { return El(QStringLiteral("imagessection"))->InnerHtml(); };
    prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Error loading image file."));
    ShowItem(second);
    EXPECT_TRUE(prompts.AllShown());
    // Exactly one snapshot means the box was asked once, and it is asserted because the next line
    // reads the first entry.
    ASSERT_EQ(prompts.seen.size(), 1);
    EXPECT_FALSE(prompts.seen[0].contains(QStringLiteral("first.jpg"))) << prompts.seen[0].toStdString();
}

TEST_F(uscItemFormPageTest, APhotographTurnedByItsCameraIsSizedUprightAndACutOffOneIsNamed)
{
    QTemporaryDir pictures;
    const QString upright =
        testsupport::WritePhotograph(pictures.filePath(QStringLiteral("upright.jpg")), QSize(3000, 4000), 6);
    // The cut-off file is made from the upright one, so its beginning is intact and its size can
    // still be read. That is why it first takes its place in the section and is only found out
    // later, unlike a file that is no picture.
    const QString cut = testsupport::WriteCutOff(upright, pictures.filePath(QStringLiteral("cut.jpg")));
    const qint32 id = NewItem();
    AddPhotographs(id, {{"A upright", upright}, {"B cut", cut}});
    OpenCollection();
    ScriptedPrompter prompts;
    ExpectNamed(prompts, QStringLiteral("The file \"%1\" is cut off: it ends before its picture does.").arg(cut));
    ShowItem(id);
    // Sized from the header, upright: 3004 by 4004 brought to 265 high, then to 175 wide.
    auto images = Detail()->ElementsByTagName(QStringLiteral("IMG"));
    // Both pictures are there straight after ShowItem: the sizes come from the headers, before any
    // thumbnail is made. For the first, 3004 by 4004 becomes about 199 by 265, then 175 by 233.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("width")), QStringLiteral("175"));
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("height")), QStringLiteral("233"));
    // The cut-off photograph is found out as its thumbnail is made, named, and
    // taken out of the section.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience))
        << "the cut-off photograph was never named";
    // The elements are fetched again because the section changed while waiting; the earlier list
    // still describes the page with two pictures.
    images = Detail()->ElementsByTagName(QStringLiteral("IMG"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("src")), upright);
    // The thumbnail the page is served is upright.
    EXPECT_TRUE(testsupport::ShowsQuarters(ServedThumbnail(upright, QSize(175, 233))));
    // The next item's only photograph is no picture: it is named, and the
    // section shows none of the item before.
    QFile notes(pictures.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Class 47, box worn.");
    notes.close();
    const qint32 next = NewItem();
    AddPhotographs(next, {{"Notes", notes.fileName()}});
    ExpectNamed(prompts, QStringLiteral("The file \"%1\" is not a picture.").arg(notes.fileName()));
    ShowItem(next);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(Detail()->ElementsByTagName(QStringLiteral("IMG")).empty());
}

// Both formats go through the same two stages as a JPEG: sized from the header when the item is
// shown, then decoded when the thumbnail is made. The third file passes the first stage and fails
// the second.
TEST_F(uscItemFormPageTest, APhonesHeicAndAvifAreShownUprightAndOneWithoutItsDecoderIsNamed)
{
    QTemporaryDir pictures;
    // Held upright: the iPhone stores it on its side with its own rotation
    // and EXIF both; the AVIF held the other way, turned by EXIF alone.
    const QString heic = testsupport::WriteHeifPhotograph(pictures.filePath(QStringLiteral("portrait.heic")),
                                                          QSize(3024, 4032), 6, testsupport::HeifCoding::Hevc);
    const QString avif =
        testsupport::WriteHeifPhotograph(pictures.filePath(QStringLiteral("landscape.avif")), QSize(1600, 1200), 8,
                                         testsupport::HeifCoding::Av1, testsupport::HeifTurn::Exif);
    ASSERT_FALSE(heic.isEmpty());
    ASSERT_FALSE(avif.isEmpty());
    // A picture of a coding no installed decoder reads, as a newer phone's.
    QFile in(heic);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Only the four-character codes that name the coding are changed, each for one of equal
    // length, so the lengths and offsets recorded in the container still hold. The file can
    // therefore be opened and measured, but its picture is declared to be in a coding without a
    // decoder.
    bytes.replace("hvc1", "vvc1").replace("hvcC", "vvcC");
    QFile later(pictures.filePath(QStringLiteral("later.heic")));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write(bytes);
    later.close();
    const qint32 id = NewItem();
    AddPhotographs(id, {{"A portrait", heic}, {"B landscape", avif}, {"C later", later.fileName()}});
    OpenCollection();
    ScriptedPrompter prompts;
    ExpectNamed(prompts, QStringLiteral("The picture in \"%1\" cannot be shown: no decoder for its coding is "
                                        "installed (HEIC and AVIF photographs are read through libheif).")
                             .arg(later.fileName()));
    ShowItem(id);
    // Sized from the header, upright.
    auto images = Detail()->ElementsByTagName(QStringLiteral("IMG"));
    // All three have a place at first, the one without a decoder too, since its header gives a
    // size. For the landscape picture, 1604 by 1204 becomes about 353 by 265, then 175 by 131.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("width")), QStringLiteral("175"));
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("height")), QStringLiteral("233"));
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("width")), QStringLiteral("175"));
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("height")), QStringLiteral("131"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience))
        << "the photograph without its decoder was never named";
    images = Detail()->ElementsByTagName(QStringLiteral("IMG"));
    ASSERT_EQ(images.size(), 2u);
    // The thumbnails the page is served are upright.
    for (const auto& [path, shown] : {std::pair{heic, QSize(175, 233)}, std::pair{avif, QSize(175, 131)}}) {
        SCOPED_TRACE(path.toStdString());
        const QImage thumbnail = ServedThumbnail(path, shown);
        EXPECT_EQ(thumbnail.size(), platform::photo::ThumbnailCache::ForScreen(shown, form->devicePixelRatioF()));
        EXPECT_TRUE(testsupport::ShowsQuarters(thumbnail));
    }
}

}  // namespace

namespace {

// An import into a collection whose item list came back empty: the form's
// pages were loaded afresh for the empty list, and the imported items are
// then shown in them, each with its units and its new category, and without
// a word from the error window.
TEST_F(uscItemFormPageTest, ItemsBroughtInFromASpreadsheetOpenInTheForm)
{
    // What the shell does when the collection is chosen, then when its item list comes back empty.
    OpenCollection();
    // Initialise loads the pages again after the collection was opened, and only the captions are
    // filled afterwards. The look-up lists are deliberately not populated here, so showing an item
    // has to cope with lists that have not been filled since.
    form->Initialise();
    form->PopulateCaptionSet();

    using platform::spreadsheet::SheetCell;
    platform::spreadsheet::Sheet sheet;
    const auto row = [](std::initializer_list<const char*> texts) {
        platform::spreadsheet::SheetRow cells;
        for (const char* t : texts)
            cells.append(SheetCell::OfText(QString::fromUtf8(t)));
        return cells;
    };
    // The first row holds field names, which GuessMapping matches to the item's fields; the other
    // two are items. Every cell is text, so the numbers have to be read from strings.
    sheet.rows = {row({"Title", "InventoryNumber", "DimensionsHeight", "DimensionsUnits", "Category"}),
                  row({"Mallard", "INV-1", "12.5", "cm", "Steam"}), row({"Deltic", "INV-2", "3", "in", "Diesel"})};
    // Settings are made before Prepare, which works from them. New list values are allowed so that
    // Steam and Diesel are added as categories, and the C locale makes "12.5" read with a point
    // whatever the machine's own locale is.
    SpreadsheetImport import(static_cast<qint32>(collection), sheet);
    import.GuessMapping();
    import.Settings().addNewListValues = true;
    import.Settings().locale = QLocale::c();
    import.Prepare();
    ASSERT_EQ(import.Run({}).added, 2);

    // It is set up after the import and before the first item is shown, so the count checked at
    // the end covers just the showing of the items.
    ScriptedModalRunner windows;
    const struct {
        const char* inventory;
        const char* title;
        const char* units;
        const char* category;
    } expected[] = {{"INV-1", "Mallard", "cm", "Steam"}, {"INV-2", "Deltic", "in", "Diesel"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.inventory);
        // The import reports how many items it added, not their IDs, so each one is found by its
        // inventory number.
        ShowItem(Db().Scalar(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber = ?"),
                             {QString::fromLatin1(e.inventory)})
                     .toInt());
        EXPECT_EQ(El(QStringLiteral("f_title"))->Value(), QString::fromLatin1(e.title));
        const ElementPtr units = El(QStringLiteral("f_dimensionsunits"));
        ASSERT_TRUE(units);
        // The text of the selected option is compared, not its value, so the test needs neither
        // the stored code of the unit nor the ID that the import gave the new category.
        EXPECT_EQ(units->Options()[units->SelectedIndex()]->InnerText(), QString::fromLatin1(e.units));
        const ElementPtr category = El(QStringLiteral("f_ownership"));
        EXPECT_EQ(category->Options()[category->SelectedIndex()]->InnerText(), QString::fromLatin1(e.category));
    }
    EXPECT_EQ(windows.Shown(), 0) << "the error window was shown";
}

}  // namespace
