// Where the keyboard is, on screen: Tab onto a mode button changes what the
// screen shows there.
#include "ProgramFixture.h"

#include "support/RealInput.h"
#include "support/Waits.h"

#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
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

}  // namespace
}  // namespace screens
