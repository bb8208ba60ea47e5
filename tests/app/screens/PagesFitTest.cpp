// Each page of each screen class in the real view at that screen's size:
// no frame's document wider than its frame, no link row hidden under
// another, look-up names of the full 50 characters included, the
// Information box's values never broken inside words; input boxes
// never take more than their columns store.
#include "ProgramFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/ScrollerQueries.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/ProgramFolder.h"
#include "support/Child.h"
#include "support/InformationBox.h"
#include "support/Waits.h"

#include <QRegularExpression>

using testsupport::Child;

namespace screens {
namespace {

// Every frame of the view whose document needs sideways scrolling, and every
// frame that cannot scroll whose document is taller than the frame.
const char* const kOverflow = R"JS((function () {
  var bad = [];
  function walk(w, path) {
    var d = w.document;
    if (d && d.body && d.body.tagName !== 'FRAMESET') {
      var e = d.documentElement;
      if (e.scrollWidth > e.clientWidth) {
        // Named by the innermost elements that reach past the frame's edge.
        var past = [], all = d.body.getElementsByTagName('*');
        for (var i = 0; i < all.length && past.length < 4; ++i) {
          var el = all[i], r = el.getBoundingClientRect();
          if (r.right <= e.clientWidth) continue;
          var inner = false, kids = el.getElementsByTagName('*');
          for (var k = 0; k < kids.length && !inner; ++k) inner = kids[k].getBoundingClientRect().right > e.clientWidth;
          if (!inner) past.push(el.tagName + (el.id ? '#' + el.id : '') + (el.className ? '.' + el.className : '') + ' to ' + Math.round(r.right));
        }
        bad.push('frame ' + path + ' (' + d.title + '): ' + e.scrollWidth + ' px wide in ' + e.clientWidth + ': ' + past.join(', '));
      }
      var fe = w.frameElement;
      if (fe && fe.getAttribute('scrolling') === 'no' && e.scrollHeight > e.clientHeight)
        bad.push('frame ' + path + ' (' + d.title + '): ' + e.scrollHeight + ' px high in ' + e.clientHeight);
    }
    for (var i = 0; i < w.frames.length; ++i) walk(w.frames[i], path === '' ? String(i) : path + '.' + i);
  }
  walk(window, '');
  return bad.join('\n');
})())JS";

// Where the Information box, or any text or cell in it, reaches past the box
// or the box past its page ("shown" alone when nothing does).
const char* const kInsideInformationBox = R"JS((function () {
  var value = document.getElementById('i_owner');
  if (!value) return 'no Information box';
  var box = value.closest('table');
  box.scrollIntoView(true);
  var edge = box.getBoundingClientRect().right + 0.5, page = document.documentElement.clientWidth + 0.5;
  var out = ['shown'];
  if (edge > page) out.push('the box reaches ' + Math.round(edge) + ' in a page of ' + Math.round(page));
  Array.prototype.forEach.call(box.getElementsByTagName('td'), function (cell) {
    var name = cell.id || cell.textContent.trim().slice(0, 20);
    var right = cell.getBoundingClientRect().right;
    if (right > edge) out.push(name + ' reaches ' + Math.round(right) + ' past the box at ' + Math.round(edge));
    var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT), node;
    while ((node = walker.nextNode())) {
      var range = document.createRange();
      range.selectNodeContents(node);
      var rects = range.getClientRects();
      for (var i = 0; i < rects.length; ++i)
        if (rects[i].right > right + 0.5) { out.push(name + ': text cut at the edge of its cell'); return; }
    }
  });
  return out.join('\n');
})())JS";

// Where the item list's text reaches past the list, and whether each block's
// "choose" link is in view ("shown" alone when all is well).
const char* const kInsideItemList = R"JS((function () {
  var page = document.documentElement.clientWidth + 0.5;
  var out = ['shown'], links = 0;
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), node;
  while ((node = walker.nextNode())) {
    if (!node.textContent.trim()) continue;
    var range = document.createRange();
    range.selectNodeContents(node);
    var rects = range.getClientRects();
    for (var i = 0; i < rects.length; ++i)
      if (rects[i].right > page) { out.push('"' + node.textContent.trim().slice(0, 30) + '" reaches ' + Math.round(rects[i].right) + ' in ' + Math.round(page)); break; }
  }
  Array.prototype.forEach.call(document.getElementsByTagName('a'), function (a) {
    if (a.textContent.trim() !== 'choose') return;
    ++links;
    var r = a.getBoundingClientRect();
    if (r.left < 0 || r.right > page) out.push('choose at ' + Math.round(r.left) + ' to ' + Math.round(r.right) + ' in ' + Math.round(page));
  });
  if (!links) out.push('no choose link');
  return out.join('\n');
})())JS";

class PagesFitTest : public ProgramFixture {
protected:
    std::string Overflow(platform::html::PageView* view)
    {
        if (!view)
            return "no view";
        view->WaitUntilShown(kWait);
        return view->Evaluate(QString(), QLatin1String(kOverflow), kWait).toString().toStdString();
    }
};

TEST_F(PagesFitTest, PagesFitTheirScreenClassWithFullLengthNames)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        const std::string size = QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString();
        SCOPED_TRACE(size);
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        // Inventory, spotting group, spotting inventory and layouts each have
        // pages of their own (in an order that changes mode each time).
        for (int type : {4, 2, 3, 1}) {
            SCOPED_TRACE(type);
            OpenFullCollection(*main, type);
            uscItemForm& form = *Child<uscItemForm>(*main, "uscItemForm1");
            ASSERT_TRUE(testsupport::WaitUntil(
                [&] {
                    return form.DetailDocument() && form.DetailDocument()->ElementById(QStringLiteral("f_title")) &&
                           form.DetailDocument()->ElementById(QStringLiteral("f_title"))->Value() ==
                               FullName(QStringLiteral("Title"));
                },
                kWait))
                << "the item form never showed the item's title";
            EXPECT_EQ(Overflow(form.ItemView()), "") << "item form";
            // The Information box's values, 50 characters long, read as words.
            EXPECT_EQ(form.ItemView()
                          ->Evaluate(QStringLiteral("1.1"), QLatin1String(testsupport::kInformationBox), kWait)
                          .toString()
                          .toStdString(),
                      "shown");
            EXPECT_EQ(Overflow(Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->View()), "") << "item scroller";
        }
        main->PressModeButton(frmMain::Inventory);
        EXPECT_EQ(
            Overflow(Child<platform::html::PageView>(*Child<uscCollections>(*main, "uscCollections1"), "WebBrowser1")),
            "")
            << "collections browser";
        Stop();
    }
}

// A name or a note that is one long word, as a collector may type it: it
// breaks inside its cell, and the Information box and the item list keep
// their width, with every block's "choose" link in view.
TEST_F(PagesFitTest, ALongWordStaysInsideTheInformationBoxAndTheItemList)
{
    const QString word = QStringLiteral("LondonMidlandAndScottishRailwayCompanyLt");
    ASSERT_EQ(word.size(), 40);
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        const qint64 id = AddCollection(4, word);
        // The list shows the category under the title (the collection's
        // sub-title field) and the category and notes among its fields, as
        // the item scroller settings choose them.
        ScrollerQueries::AddField(Db(), QStringLiteral("Category"), static_cast<qint32>(id), 1);
        ScrollerQueries::AddField(Db(), QStringLiteral("GeneralNotes"), static_cast<qint32>(id), 2);
        const auto lookup = [&](const QString& table) {
            auto row = Db().NewRow(table);
            row.Set(table, word);
            row.Set(QStringLiteral("CollectionID"), id);
            return static_cast<qint32>(row.Update());
        };
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(id));
        item.SetTitle(QStringLiteral("No 6100 ") + word);
        item.SetCategory(lookup(QStringLiteral("Category")));
        item.SetSubCategory(lookup(QStringLiteral("SubCategory")));
        item.SetMedium(lookup(QStringLiteral("Medium")));
        item.SetGeneralNotes(QStringLiteral("Built for the ") + word + QStringLiteral(" at Derby."));
        item.SetHistoryNotes(word + word);
        item.ApplyEdit();

        main->PressModeButton(frmMain::Inventory);
        ChooseCard(*main, id);
        uscItemForm& form = *Child<uscItemForm>(*main, "uscItemForm1");
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                return form.DetailDocument() && form.DetailDocument()->ElementById(QStringLiteral("i_owner")) &&
                       form.DetailDocument()->ElementById(QStringLiteral("i_owner"))->InnerText() == word;
            },
            kWait))
            << "the item form never showed the item's owner";
        EXPECT_EQ(Overflow(form.ItemView()), "") << "item form";
        EXPECT_EQ(form.ItemView()
                      ->Evaluate(QStringLiteral("1.1"), QLatin1String(kInsideInformationBox), kWait)
                      .toString()
                      .toStdString(),
                  "shown");
        platform::html::PageView* list = Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->View();
        EXPECT_EQ(Overflow(list), "") << "item list";
        EXPECT_EQ(list->Evaluate(QString(), QLatin1String(kInsideItemList), kWait).toString().toStdString(), "shown");
        Stop();
    }
}

// The boxes of the item pages hold no more than the Items columns behind them.
TEST_F(PagesFitTest, InputBoxesCarryTheWidthOfTheirColumns)
{
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    const QString table =
        Db().Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Items'")).toString();
    auto width = [&](const char* column) {
        const auto match =
            QRegularExpression(QStringLiteral("\\[%1\\] TEXT\\((\\d+)\\)").arg(QLatin1String(column))).match(table);
        return match.hasMatch() ? match.captured(1) : QStringLiteral("?");
    };
    const std::pair<const char*, const char*> boxes[] = {{"f_title", "Title"},
                                                         {"f_inventorynumber", "InventoryNumber"},
                                                         {"f_alarmcode", "AlarmCode"},
                                                         {"f_signage", "Signage"}};
    for (const char* folder : {"openweb800/form/", "openweb1024/form/"})
        for (const char* page : {"maindetail.htm", "spotsmaindetail.htm"}) {
            platform::html::Browser browser;
            browser.NavigateToFile(platform::sys::ProgramFile(QLatin1String(folder) + QLatin1String(page)));
            auto doc = browser.DocumentAt(QString());
            ASSERT_TRUE(doc) << folder << page;
            for (const auto& [id, column] : boxes) {
                auto box = doc->ElementById(QLatin1String(id));
                ASSERT_TRUE(box) << folder << page << " " << id;
                EXPECT_EQ(box->Attribute(QStringLiteral("maxlength")), width(column)) << folder << page << " " << id;
            }
        }
    modDatabase::ReleaseSharedConnection();
}

}  // namespace
}  // namespace screens
