// Where the keyboard is, on screen: Tab onto a mode button or onto a card of
// the collections browser changes what the screen shows there, and Enter on
// the card opens its collection. A collection opened from Configure > Collections...
// before any mode was chosen shows its list and form with nothing of the
// welcome page between them.
#include "ProgramFixture.h"

#include "platform/html/PageView.h"
#include "platform/ui/ToolBands.h"
#include "shell/modCollections.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

namespace screens {
namespace {

class FocusShownTest : public ProgramFixture {
protected:
    // What the screen shows of a rectangle given in global coordinates.
    static QImage Shot(const QRect& global)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Waits until the screen shows the rectangle otherwise than `before`;
    // the last shot taken when it never does.
    static QImage ShotOnceChanged(const QRect& global, const QImage& before)
    {
        QImage after;
        // Whether it changed is the caller's to judge.
        (void)testsupport::WaitUntil(
            [&] {
                after = Shot(global);
                return after != before;
            },
            kWait);
        return after;
    }
    static QToolButton* ModeButton(frmMain& main, int index)
    {
        return Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(index));
    }
    // A menu of the bar opened and its entry clicked, with the mouse.
    static void ChooseFromMenu(frmMain& main, const QString& toolName)
    {
        auto* bands = Child<platform::ui::ToolBands>(main, "ActiveBar1");
        QMenuBar* bar = bands->MenuBar();
        QAction* tool = bands->Tool(toolName);
        ASSERT_TRUE(tool) << toolName.toStdString();
        ASSERT_TRUE(tool->isEnabled()) << toolName.toStdString() << " is greyed out";
        QAction* opener = nullptr;
        for (QAction* entry : bar->actions())
            if (entry->menu() && entry->menu()->actions().contains(tool))
                opener = entry;
        ASSERT_TRUE(opener) << toolName.toStdString() << " is in no menu";
        QMenu* menu = opener->menu();
        std::string why;
        ASSERT_TRUE(testsupport::OpenPopup(bar, bar->actionGeometry(opener).center(), menu, &why))
            << "the menu did not open: " << why;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kWait));
        menu->setActiveAction(tool);
        testsupport::Click(menu, menu->actionGeometry(tool).center());
    }
    static platform::html::PageView* CollectionsView(frmMain& main)
    {
        return Child<platform::html::PageView>(*Child<uscCollections>(main, "uscCollections1"), "WebBrowser1");
    }
    // The address of the link that has the keyboard in the page's cards frame.
    static QString FocusedLink(platform::html::PageView& view)
    {
        return view
            .Evaluate(QStringLiteral("2"),
                      QStringLiteral("(document.activeElement && document.activeElement.getAttribute('href')) || ''"),
                      kWait)
            .toString();
    }
    // The card of a collection, where the screen shows it (global
    // coordinates), with the ring of kRing pixels around it.
    static QRect CardOnScreen(platform::html::PageView& view, const QString& href)
    {
        const QVariantList r =
            view.Evaluate(QStringLiteral("2"),
                          QStringLiteral("(function () { var a = document.querySelector(\"a[href='%1']\");"
                                         " var t = a && a.closest('table.card'); if (!t) return [];"
                                         " t.scrollIntoView(false); var r = t.getBoundingClientRect();"
                                         " var x = r.left, y = r.top;"
                                         " for (var w = window; w.frameElement; w = w.parent) {"
                                         " var f = w.frameElement.getBoundingClientRect(); x += f.left; y += f.top; }"
                                         " return [x, y, r.width, r.height]; })()")
                              .arg(href),
                          kWait)
                .toList();
        if (r.size() != 4)
            return {};
        QWidget* shown = view.focusProxy() ? view.focusProxy() : &view;
        const QPoint origin = shown->mapToGlobal(QPoint(qRound(r[0].toDouble()), qRound(r[1].toDouble())));
        return QRect(origin, QSize(qRound(r[2].toDouble()), qRound(r[3].toDouble())))
            .adjusted(-kRing, -kRing, kRing, kRing);
    }
    // What a shot around a card shows outside the card: the card's own
    // mark, not a link's.
    static QImage RingOutside(QImage shot)
    {
        QPainter painter(&shot);
        painter.fillRect(shot.rect().adjusted(kRing, kRing, -kRing, -kRing), Qt::black);
        return shot;
    }
    static constexpr int kRing = 6;
    static QString Href(qint64 id) { return QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0')); }
};

// The mode buttons are one exclusive group: Tab reaches the group at its
// first button (arrows move within it). Tab back from the About button onto
// it: the button reached looks otherwise than it did a moment before,
// without the keyboard.
TEST_F(FocusShownTest, TabOntoAModeButtonShowsOnIt)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    auto* about = Child<QPushButton>(*main, "cmdAbout");
    ASSERT_TRUE(about->isVisible());
    QToolButton* button = ModeButton(*main, 0);
    ASSERT_TRUE(testsupport::Focus(about));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    const QRect place(button->mapToGlobal(QPoint()), button->size());
    const QImage before = Shot(place);
    testsupport::Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), button) << "Tab did not reach the mode buttons";
    EXPECT_NE(ShotOnceChanged(place, before), before) << "the button with the keyboard looks as before";
}

// Configure > Collections... before any mode button, then a card: the list
// and the form show with nothing of the welcome page left between them, as
// the screen shows them when the mode button led there.
TEST_F(FocusShownTest, TheWelcomePageGivesWayOnTheMenusRoadIntoACollection)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    const qint64 id = AddCollection(4, QStringLiteral("Tank engines"));
    AddFullItem(id);
    // The collection list as the program reads it at its start.
    modGeneral::GetCollections();
    ChooseFromMenu(*main, QStringLiteral("mnuConfigureCollections"));
    platform::html::PageView& view = *CollectionsView(*main);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view.isVisible(); }, kWait)) << "no collections browser";
    EXPECT_FALSE(Child<QWidget>(*main, "picWelcome")->isVisible()) << "the welcome page shows with the browser";
    testsupport::ClickLink(view, QStringLiteral("2"), Href(id), kWait);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Session::Current().CurrentCollectionID == id; }, kWait));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_FALSE(Child<QWidget>(*main, "picWelcome")->isVisible()) << "the welcome page shows behind the form";
    // The strip between the list and the form, as the screen shows it,
    // against the same strip once a mode button led to the collection.
    QSplitterHandle* handle = Child<QSplitter>(*main, "ssMain")->handle(1);
    const QRect strip(handle->mapToGlobal(QPoint()), handle->size());
    const QImage byMenu = Shot(strip);
    testsupport::Click(ModeButton(*main, frmMain::Inventory));
    testsupport::ClickLink(*CollectionsView(*main), QStringLiteral("2"), Href(id), kWait);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return handle->isVisible(); }, kWait));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_EQ(QRect(handle->mapToGlobal(QPoint()), handle->size()), strip);
    EXPECT_EQ(Shot(strip), byMenu) << "the strip between list and form differs from the mode button's road";
}

// The collections browser: Tab through the page onto a card's name marks
// the whole card on screen, and Enter there opens that collection.
TEST_F(FocusShownTest, TabOntoACardShowsItAndEnterOpensIt)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    AddCollection(4, QStringLiteral("Tank engines"));
    const qint64 id = AddCollection(4, QStringLiteral("Pacifics"));
    AddFullItem(id);
    testsupport::Click(ModeButton(*main, frmMain::Inventory));
    platform::html::PageView& view = *CollectionsView(*main);
    view.WaitUntilShown(kWait);
    const QRect card = CardOnScreen(view, Href(id));
    ASSERT_FALSE(card.isEmpty()) << "no card for " << Href(id).toStdString();
    ASSERT_TRUE(testsupport::Focus(ModeButton(*main, frmMain::Inventory)));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    const QImage before = RingOutside(Shot(card));
    bool reached = false;
    for (int stop = 0; stop < 20 && !reached; ++stop) {
        testsupport::Key(Qt::Key_Tab);
        reached = FocusedLink(view) == Href(id);
    }
    ASSERT_TRUE(reached) << "Tab never reached the card's name";
    QImage after;
    // Whether it changed is judged below.
    (void)testsupport::WaitUntil([&] { return (after = RingOutside(Shot(card))) != before; }, kWait);
    EXPECT_NE(after, before) << "the card with the keyboard looks as before";
    testsupport::Key(Qt::Key_Return);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Session::Current().CurrentCollectionID == id; }, kWait))
        << "Enter on the card opened collection " << Session::Current().CurrentCollectionID;
}

}  // namespace
}  // namespace screens
