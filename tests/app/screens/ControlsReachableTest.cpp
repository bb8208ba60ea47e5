// Controls the collector must reach, at each screen class, on the X server's
// real screen: a click lands on the control itself, and does what it should.
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "data/CReminder.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace screens {
namespace {

class ControlsReachableTest : public ProgramFixture { };

// The widget a click at the middle of the control meets on the screen.
bool OnTop(QWidget* control)
{
    QWidget* hit = QApplication::widgetAt(control->mapToGlobal(control->rect().center()));
    while (hit && hit != control)
        hit = hit->parentWidget();
    return hit == control;
}

// The diary's tool row: the drop-down of the reminders to action and the
// "tick box to action" label are on show beside the buttons, and a real
// click opens the drop-down and chooses a date.
TEST_F(ControlsReachableTest, TheDiarysReminderListIsReachedByAClick)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        const QDate due = platform::Today().addDays(40);
        CReminder reminder;
        reminder.BeginEdit();
        reminder.SetReminderDate(platform::ToStoredDate(due));
        reminder.SetReminder(QStringLiteral("Service the Class 40"));
        reminder.SetActioned(false);
        reminder.ApplyEdit();

        testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Diary)));
        auto* diary = Child<uscDiary>(*main, "uscDiary1");
        ASSERT_TRUE(diary->isVisible());
        auto* list = Child<QComboBox>(*diary, "cmbUnactioned");
        auto* tick = Child<QLabel>(*diary, "mnuAction");
        for (QWidget* tool : {static_cast<QWidget*>(list), static_cast<QWidget*>(tick),
                              static_cast<QWidget*>(Child<QLabel>(*diary, "lblUnactioned"))}) {
            EXPECT_TRUE(tool->isVisible()) << tool->objectName().toStdString();
            EXPECT_TRUE(diary->rect().contains(QRect(tool->mapTo(diary, QPoint()), tool->size())))
                << tool->objectName().toStdString();
            EXPECT_TRUE(OnTop(tool)) << tool->objectName().toStdString() << " is covered";
        }
        ASSERT_EQ(list->count(), 1);

        testsupport::Click(list);
        QAbstractItemView* entries = list->view();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return entries->isVisible(); }, kWait)) << "the list did not drop";
        // The click goes to the list once the window system shows it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(entries->window(), kWait));
        const QModelIndex first = entries->model()->index(0, 0);
        testsupport::Click(entries->viewport(), entries->visualRect(first).center());
        EXPECT_EQ(diary->CurrentDate(), due);
        EXPECT_TRUE(list->currentText().isEmpty());
        Stop();
    }
}

// The About button, the way to the about window and the backup, on the main
// window maximised as the program shows it: on show at every screen class,
// clear of the Exit button, and a real click opens the about window; the Help
// menu is on show beside the other menus.
TEST_F(ControlsReachableTest, TheAboutButtonAndTheHelpMenuAreReachedOnTheMaximisedWindow)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        const int width = screen.width;
        platform::sys::SetScreenWidthForTesting([width] { return width; });
        int exitCode = 0;
        ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
        frmMain* main = frmMain::Instance();
        ASSERT_TRUE(main);
        const QSize maximised = main->screen()->availableGeometry().size();
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return main->windowHandle()->geometry().size() == maximised && main->isMaximized(); }, kWait))
            << "the main window was never maximised";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main, kWait));
        QApplication::processEvents();

        auto* about = Child<QPushButton>(*main, "cmdAbout");
        auto* exit = Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Exit));
        ASSERT_TRUE(about->isVisible()) << "window " << main->height() << " high, frame "
                                        << main->frameGeometry().height();
        const QRect aboutArea(about->mapToGlobal(QPoint()), about->size());
        const QRect exitArea(exit->mapToGlobal(QPoint()), exit->size());
        EXPECT_FALSE(aboutArea.intersects(exitArea));
        EXPECT_TRUE(main->rect().contains(QRect(about->mapTo(main, QPoint()), about->size())))
            << "About at " << about->mapTo(main, QPoint()).y() << " (" << about->height() << " high), Exit at "
            << exit->mapTo(main, QPoint()).y() << " (" << exit->height() << " high, " << exit->y()
            << " in its strip of " << exit->parentWidget()->height() << "), window " << main->height();
        EXPECT_TRUE(OnTop(about)) << "the About button is covered";
        EXPECT_TRUE(OnTop(exit)) << "the Exit button is covered";
        const platform::ui::ToolBands& bar = main->Tools();
        EXPECT_TRUE(bar.IsVisible(QStringLiteral("mnuHelp")));

        QStringList seen;
        {
            WindowProbe probe([&](const QWidget& window) { seen << window.objectName(); });
            testsupport::Click(about);
        }
        EXPECT_TRUE(seen.contains(QStringLiteral("frmSplash"))) << seen.join(QLatin1Char(' ')).toStdString();
        Stop();
    }
}

}  // namespace
}  // namespace screens
