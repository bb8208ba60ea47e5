// The diary through the real windows: the Diary mode shows the panel on
// today's week, a reminder is added for today with the panel's own tool, and
// after a restart the welcome text counts it as unactioned.
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "platform/sys/Screen.h"
#include "shell/frmMain.h"
#include "shell/modGeneral.h"
#include "shell/modStartup.h"
#include "support/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class EndToEndDiary : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
    }
    void TearDown() override
    {
        delete frmMain::Instance();
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    frmMain& StartProgram()
    {
        int exitCode = 0;
        EXPECT_TRUE(modGeneral::Start(&exitCode));
        frmMain* main = frmMain::Instance();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        return *main;
    }
    void CloseProgram(frmMain& main)
    {
        EXPECT_TRUE(main.close());
        delete &main;
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
};

TEST_F(EndToEndDiary, AReminderForTodayIsCountedAfterARestart)
{
    frmMain& main = StartProgram();
    EXPECT_FALSE(main.lblName->text().contains(QStringLiteral("unactioned")));
    main.cmdButton[frmMain::Diary]->click();
    ASSERT_EQ(main.VisibleView(), main.uscDiary1);
    uscDiary& diary = *main.uscDiary1;
    EXPECT_EQ(diary.CurrentDate(), platform::Today());

    const int today = platform::Today().dayOfWeek() % 7;
    diary.findChild<QAction*>(QStringLiteral("btnNew"))->trigger();
    auto* editor = diary.findChild<QPlainTextEdit*>(QStringLiteral("txtEdit"));
    ASSERT_TRUE(editor->isVisible());
    QApplication::setActiveWindow(&main);
    QTest::keyClicks(editor, QStringLiteral("Order new couplings"));
    QTest::keyClick(editor, Qt::Key_Return);
    auto* list = diary.findChild<QTreeWidget*>(QStringLiteral("lstDay%1").arg(today));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Order new couplings"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    CloseProgram(main);

    frmMain& again = StartProgram();
    EXPECT_TRUE(again.lblName->text().contains(
        QStringLiteral("You have 1 unactioned reminder. To action this reminder select the Diary button.")))
        << again.lblName->text().toStdString();
    CloseProgram(again);
}

}  // namespace
