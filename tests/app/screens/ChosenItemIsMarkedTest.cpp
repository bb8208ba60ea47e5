// The item scroller in the real view: the block the collector clicks is
// framed in red on screen, and the one chosen before loses its red frame.
#include "ProgramFixture.h"

#include "collections/uscHTMLScroller.h"
#include "platform/html/PageView.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QImage>

#include <functional>

using testsupport::Child;

namespace screens {
namespace {

class ChosenItemIsMarkedTest : public ProgramFixture {
protected:
    // Where the view shows an element of the scroller's page.
    QRect Box(platform::html::PageView& view, const QString& id)
    {
        const QVariantList r =
            view.Evaluate(QString(),
                          QStringLiteral(
                              "(function () { var e = document.getElementById('%1'); e.scrollIntoView(false);"
                              " var r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
                              .arg(id),
                          kWait)
                .toList();
        if (r.size() != 4)
            return {};
        return QRect(qRound(r[0].toDouble()), qRound(r[1].toDouble()), qRound(r[2].toDouble()),
                     qRound(r[3].toDouble()));
    }
    // Red pixels of the picture in the ring of 3 pixels along the box's edge.
    static int RedAround(const QImage& picture, const QRect& box)
    {
        int red = 0;
        const QRect inner = box.adjusted(3, 3, -3, -3);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (inner.contains(x, y) || !picture.rect().contains(x, y))
                    continue;
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++red;
            }
        return red;
    }
    // The view's picture once it shows what the page holds: the engine paints
    // a change a frame or more after the page has it, later on a busy
    // machine. The last picture taken when it never does.
    QImage PictureOnceItShows(platform::html::PageView& view, const std::function<bool(const QImage&)>& shows)
    {
        QWidget* shown = view.focusProxy() ? view.focusProxy() : &view;
        QImage picture;
        // A picture that never shows it is the caller's to judge.
        (void)testsupport::WaitUntil(
            [&] {
                picture = shown->grab().toImage();
                return shows(picture);
            },
            kWait);
        return picture;
    }
};

TEST_F(ChosenItemIsMarkedTest, ChosenItemIsMarked)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    const qint64 collection = AddCollection(4, QStringLiteral("Tank engines"));
    AddFullItem(collection);
    const qint64 second = AddFullItem(collection);
    main->PressModeButton(frmMain::Inventory);
    ChooseCard(*main, collection);
    uscHTMLScroller& scroller = *Child<uscHTMLScroller>(*main, "uscHTMLScroller1");
    platform::html::PageView& view = *scroller.View();
    view.WaitUntilShown(kWait);
    const QString first = QStringLiteral("T%1").arg(scroller.ChosenItemID(), 6, 10, QLatin1Char('0'));
    const QString block = QStringLiteral("T%1").arg(second, 6, 10, QLatin1Char('0'));
    ASSERT_NE(first, block);

    // A click on the second block's title, where the collector sees it.
    const QRect target = Box(view, block);
    ASSERT_FALSE(target.isEmpty());
    QWidget* input = view.focusProxy() ? view.focusProxy() : &view;
    testsupport::Click(input, target.topLeft() + QPoint(target.width() / 2, 12));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return static_cast<qint64>(scroller.ChosenItemID()) == second; }, kWait))
        << "the click never chose the second item: the item chosen is " << scroller.ChosenItemID();
    view.WaitUntilShown(kWait);

    // A 2-pixel red frame: red all round the block.
    const QRect chosen = Box(view, block);
    const auto framed = [&](const QImage& p) { return RedAround(p, chosen) > chosen.width() + chosen.height(); };
    const QImage picture = PictureOnceItShows(view, framed);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(framed(picture)) << "chosen block at " << chosen.x() << "," << chosen.y() << ": "
                                 << RedAround(picture, chosen) << " red pixels around it";
    const QRect before = Box(view, first);
    const QImage after = PictureOnceItShows(view, [&](const QImage& p) { return RedAround(p, before) == 0; });
    EXPECT_EQ(RedAround(after, before), 0) << "the block chosen before";
}

}  // namespace
}  // namespace screens
