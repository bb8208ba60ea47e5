// A new user's first steps before any collection is open: start-up, Layouts,
// then Spotting, and Add. Nothing may be stored where no view shows it.
#include "ProgramRoad.h"

#include "collections/uscCollections.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "support/Child.h"
#include "support/ProgramStart.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

class EndToEndNoCollection : public endtoend::ProgramRoad {
protected:
    EndToEndNoCollection() : ProgramRoad(1024) { }
    // The number of Items rows, and of those in no collection, as the stock
    // database tool counts them with the program folder's extension loaded.
    QString ToolCount(const QString& where)
    {
        return Tool(QStringLiteral("SELECT 'v:' || count(*) FROM Items ") + where, true);
    }
};

TEST_F(EndToEndNoCollection, NoCollectionLayoutsThenSpottingThenAddStoresNothing)
{
    int exitCode = 0;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain& main = *frmMain::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, testsupport::kPatience));
    const QString items = ToolCount(QString());

    ScriptedModalRunner noWindows;  // any window that opens fails the test
    // At start-up: no collection, nothing to add, order or search.
    for (const char* tool : {"btnAdd", "btnSearch", "btnTextualSearch", "btnPrint", "mnuPages", "mnuMedia"})
        EXPECT_FALSE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QString::fromLatin1(tool))) << tool;
    EXPECT_FALSE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAZ")) &&
                 Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnZA")));
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnAdd"));

    // Layouts opens the layouts collection; Spotting lists the spotting
    // groups and leaves none open.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Layouts))->click();
    EXPECT_TRUE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAdd")));
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Spotting))->click();
    EXPECT_EQ(main.VisibleView(), Child<uscCollections>(main, "uscCollections1"));
    EXPECT_TRUE(Session::Current().NoCollectionMark);
    EXPECT_FALSE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAdd")));
    EXPECT_FALSE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("cmbOrderBy")));
    EXPECT_EQ(Child<platform::ui::ToolBands>(main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"))->count(), 0);
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnAdd"));
    testsupport::ActivateWindow(&main);
    testsupport::Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(noWindows.Shown(), 0);

    EXPECT_TRUE(main.close());
    EXPECT_EQ(ToolCount(QString()), items);
    EXPECT_EQ(ToolCount(QStringLiteral("WHERE CollectionID NOT IN (SELECT ID FROM Collections)")), QStringLiteral("0"));
}

}  // namespace
