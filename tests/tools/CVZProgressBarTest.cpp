/*
 * Drives the progress window through CVZProgressBar and checks the widgets inside it. The window
 * is shared between objects, so what one test leaves in it would reach the next; TearDown
 * therefore unloads it. The bounds an object stores are kept apart from those of the bar itself,
 * and the two can differ after an unload or a refused value.
 */
#include "tools/CVZProgressBar.h"

#include "platform/core/ComError.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class CVZProgressBarTest : public ::testing::Test {
protected:
    void TearDown() override { bar.UnloadProgressBar(); }
    // Asked for on each call and not kept, because an unload puts a new window in place of the old
    // one.
    QWidget* Window() { return bar.ProgressForm(); }
    QProgressBar* Progress() { return Window()->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")); }
    CVZProgressBar bar;
};

TEST_F(CVZProgressBarTest, ShowIsModelessOnTopAndFollowsTheCalls)
{
    EXPECT_EQ(bar.FrameCaption(), QStringLiteral("..."));
    EXPECT_EQ(Window()->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), QStringLiteral("Please wait..."));
    bar.SetFrameCaption(QStringLiteral("Fetching Items"));
    bar.SetMax(150);
    bar.SetMin(101);  // Max first: the fresh bar still runs to 100
    bar.Show();  // returns at once: the caller's loop goes on
    ASSERT_TRUE(Window()->isVisible());
    EXPECT_FALSE(Window()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (int i = 101; i <= 150; ++i) {
        bar.SetCaption(QStringLiteral("Item %1").arg(i));
        bar.SetValue(i);
        EXPECT_EQ(Progress()->value(), i);
    }
    EXPECT_EQ(bar.Caption(), QStringLiteral("Item 150"));
    EXPECT_EQ(bar.FrameCaption(), QStringLiteral("Fetching Items"));
    EXPECT_EQ(Progress()->minimum(), 101);
    EXPECT_EQ(Progress()->maximum(), 150);
    // Left is given in twips, 15 to the pixel.
    EXPECT_EQ(bar.Left().toFloat(), static_cast<float>(Window()->x() * 15));
    bar.Hide();
    EXPECT_FALSE(Window()->isVisible());
    bar.Show();
    // Hiding keeps the window and its texts; only an unload resets them.
    EXPECT_EQ(bar.Caption(), QStringLiteral("Item 150"));
}

TEST_F(CVZProgressBarTest, UnloadGivesAFreshWindowButKeepsTheStoredBounds)
{
    bar.SetFrameCaption(QStringLiteral("Fetching Items"));
    bar.SetCaption(QStringLiteral("Item"));
    bar.SetMax(40);
    bar.UnloadProgressBar();
    EXPECT_EQ(bar.Max(), 40);
    bar.Show();
    EXPECT_EQ(bar.FrameCaption(), QStringLiteral("..."));
    EXPECT_EQ(bar.Caption(), QString());
    // The stored maximum is still 40, but the new window's bar runs to its own 100 until SetMax is
    // called again.
    EXPECT_EQ(Progress()->maximum(), 100);
}

TEST_F(CVZProgressBarTest, BoundsAndPositionsTheBarRefuses)
{
    bar.SetMax(50);
    try {
        bar.SetMin(60);
        ADD_FAILURE() << "a minimum above the maximum was taken";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 380);
    }
    EXPECT_EQ(bar.Min(), 60);  // stored before the bar refused it
    // The refused minimum left the bar at 0 to 50, so 51 lies just outside.
    EXPECT_THROW(bar.SetValue(51), platform::ComError);
    EXPECT_THROW(bar.SetMax(0), platform::ComError);  // not above the minimum 0
}

// Every object drives the same one window.
TEST_F(CVZProgressBarTest, ObjectsShareTheWindow)
{
    CVZProgressBar other;
    other.SetFrameCaption(QStringLiteral("Shared"));
    EXPECT_EQ(bar.FrameCaption(), QStringLiteral("Shared"));
    EXPECT_EQ(other.ProgressForm(), bar.ProgressForm());
}

}  // namespace
