// Each page of each screen class in the real view at that screen's size:
// no frame's document wider than its frame, no link row hidden under
// another, look-up names of the full 50 characters included, the
// Information box's values never broken inside words; input boxes
// never take more than their columns store.
#include "ProgramFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/ProgramFolder.h"
#include "support/Child.h"
#include "support/InformationBox.h"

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
            QTRY_VERIFY_WITH_TIMEOUT(form.DetailDocument() &&
                                         form.DetailDocument()->ElementById(QStringLiteral("f_title")) &&
                                         form.DetailDocument()->ElementById(QStringLiteral("f_title"))->Value() ==
                                             FullName(QStringLiteral("Title")),
                                     kWait);
            EXPECT_EQ(Overflow(form.ItemView()), "") << "item form";
            // The Information box's values, 50 characters long, read as words.
            EXPECT_EQ(form.ItemView()
                          ->Evaluate(QStringLiteral("1.1"), QLatin1String(testsupport::kInformationBox), kWait)
                          .toString(),
                      QStringLiteral("shown"));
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
