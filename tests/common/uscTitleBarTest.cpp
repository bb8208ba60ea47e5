/*
 * Sends made-up mouse events to a title bar and its labels, and checks when a drag starts, where
 * it asks the window to go and how the labels are laid out. Positions inside a widget are given in
 * twips and those on the screen in pixels, while MoveWindow reports twips. A press may start a
 * drag, which sets an application-wide cursor, and a release must end both. The same tests are
 * built for two variants of the bar, which differ in the close button, the logo and the place of
 * the product name.
 */
#include "common/uscTitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr double kTpp = 15.0;  // twips per pixel

// Sends a press or release at a position given in twips of `target`, which
// need not fall on a whole pixel.
void Send(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF twips,
          QPointF globalPixels = QPointF())
{
    // The position stays fractional: 601 twips are 40.07 pixels, and rounding to 40 would make
    // them the same as 600, on the other side of the zone's edge. sendEvent returns once the event
    // is handled, so a test can check straight after it.
    QMouseEvent ev(type, twips / kTpp, globalPixels, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &ev);
}
void Press(QWidget* w, QPointF twips, Qt::MouseButton b = Qt::LeftButton)
{
    Send(w, QEvent::MouseButtonPress, b, b, twips);
}
void Release(QWidget* w, QPointF globalPixels = QPointF(), Qt::MouseButton b = Qt::LeftButton)
{
    // The local position stays at 0, 0, as the move is worked out from the global one.
    Send(w, QEvent::MouseButtonRelease, b, Qt::NoButton, QPointF(), globalPixels);
}

// One source tests both variants; the suite is named after the variant.
#ifdef RAILKEEP_TITLEBAR_UTILITIES
#define TitleBarTest uscTitleBarToolsTest
#else
#define TitleBarTest uscTitleBarTest
#endif

class TitleBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.resize(6345 / 15, 39);  // 6345 twips wide, as on the message box
        // Child widgets count as visible only while the bar itself is shown, and some tests check
        // isVisible.
        bar.show();
    }
    int W() const { return bar.width() * 15; }
    // Finds a label by its object name; null when there is none, so tests assert on it before use.
    QLabel* Child(const char* name) { return bar.findChild<QLabel*>(QLatin1String(name)); }
    uscTitleBar bar;
};

TEST_F(TitleBarTest, DragStartsOnlyInsideTheStrictZone)
{
    struct Case {
        double x, y;
        bool drags;
    };
    // The bar is 6345 twips wide, so a drag starts for x between 600 and 6045 and y between 0 and
    // 500, the limits themselves excluded: 6044 drags, 6045 does not.
    const Case cases[] = {
        {600, 250, false},
        {601, 1, true},
        {601, 499, true},
        {700, 0, false},
        {700, 500, false},
        {double(W() - 300), 250, false},
        {double(W() - 301), 250, true},
        {300, 250, false},
    };
    for (const Case& c : cases) {
        Press(&bar, {c.x, c.y});
        EXPECT_EQ(bar.IsDragging(), c.drags) << "press at " << c.x << ", " << c.y;
        Release(&bar);
        EXPECT_FALSE(bar.IsDragging());
    }
}

TEST_F(TitleBarTest, LeftReleaseMovesThePressedPointUnderTheCursor)
{
    QSignalSpy moved(&bar, &uscTitleBar::MoveWindow);
    Press(&bar, {1500, 150});
    ASSERT_TRUE(bar.IsDragging());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    Release(&bar, {500, 300});
    ASSERT_EQ(moved.count(), 1);
    // The new left edge in twips: 500 pixels are 7500, less the 1500 at which the bar was pressed,
    // gives 6000. The top is 4500 - 150 = 4350.
    EXPECT_EQ(moved[0][0].toInt(), 500 * 15 - 1500);
    EXPECT_EQ(moved[0][1].toInt(), 300 * 15 - 150);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TitleBarTest, OtherButtonsNeitherStartNorFinishAMove)
{
    QSignalSpy moved(&bar, &uscTitleBar::MoveWindow);
    Press(&bar, {1500, 150}, Qt::RightButton);
    EXPECT_FALSE(bar.IsDragging());
    Press(&bar, {1500, 150});
    ASSERT_TRUE(bar.IsDragging());
    // Another button's release drops the drag: no move is reported, and the cursor is put back all
    // the same.
    Release(&bar, {500, 300}, Qt::RightButton);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TitleBarTest, PressOnTitleIsJudgedAtTheLabelsPlace)
{
    bar.SetCaption(QStringLiteral("Message"));
    QLabel* title = Child("lblCaption");  // placed at 550, 140
    ASSERT_NE(title, nullptr);
    Press(title, {30, 30});  // 580: still left of the zone
    EXPECT_FALSE(bar.IsDragging());
    // The label counts from its exact 550 twips. Cut to 36 whole pixels, or 540 twips, the sum
    // would be 600, which is still outside the zone.
    Press(title, {60, 30});  // 610: inside
    EXPECT_TRUE(bar.IsDragging());
    QSignalSpy moved(&bar, &uscTitleBar::MoveWindow);
    Release(title, {100, 100});
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 1500 - 610);
    EXPECT_EQ(moved[0][1].toInt(), 1500 - 170);
}

TEST_F(TitleBarTest, IconAndProductNameNeverStartADrag)
{
    bar.SetCaption(QStringLiteral("Message"));
    // Presses on lblCaption are judged by their place in the bar; these three labels take no part
    // in dragging.
    for (const char* name : {"imgIcon", "lblCaption3", "lblCaption4"}) {
        QLabel* l = Child(name);
        ASSERT_NE(l, nullptr) << name;
        Press(l, {60, 60});
        EXPECT_FALSE(bar.IsDragging()) << name;
        Release(l);
    }
}

TEST_F(TitleBarTest, HeightIsAlways585Twips)
{
    // Whatever height is asked for, the bar comes back to 39 pixels, 39 * 15 = 585.
    for (int h : {100, 10, 39}) {
        bar.resize(500, h);
        EXPECT_EQ(bar.height() * 15, 585);
    }
}

TEST_F(TitleBarTest, ProductNameSitsLeftUntilACaptionIsSet)
{
    QLabel* name = Child("lblCaption3");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x(), 36);  // 550 twips: 36.67 px, of which 36 whole
    const int left = name->x();
    bar.SetCaption(QStringLiteral("Warning"));
    EXPECT_GT(name->x(), bar.width() / 2);
    EXPECT_EQ(Child("lblCaption")->text(), QStringLiteral("Warning"));
    EXPECT_EQ(Child("lblCaption2")->text(), QStringLiteral("Warning"));
    EXPECT_TRUE(Child("lblCaption")->isVisible());

    bar.SetCaption(QString());
    EXPECT_GT(name->x(), bar.width() / 2);
    // Emptying the caption does not move the name; the next layout does. The width has to change,
    // since a resize to the same size sends no event.
    bar.resize(bar.width() + 10, 39);
    EXPECT_LE(std::abs(name->x() - left), 1);
}

TEST_F(TitleBarTest, ProductNameEndsBeforeTheCloseOrTheEdge)
{
    bar.SetCaption(QStringLiteral("Message"));
    QLabel* name = Child("lblCaption3");
    QLabel* close = Child("imgClose");
    const int nameRight = (name->x() + name->width()) * 15;
    // The close label exists in both variants but is hidden in the utilities one, where the name
    // runs on to 110 twips from the edge. The tolerance of 15 is one pixel.
    if (uscTitleBar::IsUtilitiesVariant())
        EXPECT_NEAR(nameRight, W() - 110, 15);
    else
        EXPECT_NEAR(nameRight, close->x() * 15 - 90, 15);
}

TEST_F(TitleBarTest, CloseRaisesCloseClickedOnlyWhereItIsShown)
{
    QSignalSpy closed(&bar, &uscTitleBar::CloseClicked);
    QLabel* close = Child("imgClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->isVisible(), !uscTitleBar::IsUtilitiesVariant());
    EXPECT_EQ(bar.findChild<QWidget*>(QStringLiteral("imgLogo")) != nullptr, !uscTitleBar::IsUtilitiesVariant());
    // 315 and 110 twips are kept free from the label's left edge to the bar's: 6345 - 425 = 5920.
    EXPECT_NEAR(close->x() * 15, W() - (315 + 110), 15);
    if (uscTitleBar::IsUtilitiesVariant())
        return;
    Press(close, {150, 150});
    EXPECT_FALSE(bar.IsDragging());
    // Sent directly, because Release would put the position at 0, 0 instead of on the button.
    // Press and release together must raise one signal.
    Send(close, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {150, 150});
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TitleBarTest, LogoAreaPassesPressesToTheDrag)
{
    QWidget* logo = bar.findChild<QWidget*>(QStringLiteral("imgLogo"));
    if (!logo)
        GTEST_SKIP() << "the utilities variant has no logo area";
    Press(logo, {600, 100});  // 90 + 600 = 690
    EXPECT_TRUE(bar.IsDragging());
    // Ends the drag, so that its cursor does not outlast the test.
    Release(logo);
}

}  // namespace
