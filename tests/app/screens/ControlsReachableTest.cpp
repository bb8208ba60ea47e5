// Controls the collector must reach, at each screen class, on the X server's
// real screen: a click lands on the control itself, and does what it should.
#include "ProgramFixture.h"

#include "data/CReminder.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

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

}  // namespace
}  // namespace screens
