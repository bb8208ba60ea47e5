#include "platform/ui/ModalRunner.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Prompt.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real runner: hiding the window ends the modal wait.
TEST(ModalRunnerTest, HidingTheWindowEndsTheWait)
{
    QDialog dialog;
    // Queued before RunModal because that call blocks; the zero timer fires once its event loop
    // runs.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        dialog.hide();
    });
    platform::ui::RunModal(dialog);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalRunnerTest, ScriptedRunnerActsOnTheWindow)
{
    testsupport::ScriptedModalRunner runner;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmThing"));
    runner.Expect(QStringLiteral("frmThing"), [](QDialog& d) { d.accept(); });
    EXPECT_EQ(platform::ui::RunModal(dialog), QDialog::Accepted);
    EXPECT_EQ(runner.Shown(), 1);
}

TEST(PromptTest, ColouredBoxesGoToThePresenterAndSystemBoxesDoNot)
{
    QList<platform::ui::PromptRequest> presented;
    platform::ui::SetColouredBoxPresenter([&](const platform::ui::PromptRequest& r) {
        presented.append(r);
        return QStringLiteral("No");
    });
    platform::ui::PromptRequest r;
    r.kind = platform::ui::PromptKind::Generic;
    r.title = QStringLiteral("Warning");
    r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    EXPECT_EQ(platform::ui::CurrentPrompter().Ask(r), QStringLiteral("No"));
    {
        testsupport::ScriptedPrompter prompter;  // a system box goes through the prompter in force
        prompter.Expect(QStringLiteral("Database Error"), QStringLiteral("Gone"));
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"),
                                    QStringLiteral("Gone"));
    }
    // Cleared ahead of the ASSERT, which leaves the test on failure: the presenter holds a
    // reference to the local list.
    platform::ui::SetColouredBoxPresenter(nullptr);
    // Ask added one request; had the system box come here too, the size would be 2.
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].title, QStringLiteral("Warning"));
}

TEST(HourglassTest, NestedHourglassesRestoreThePointer)
{
    {
        platform::ui::Hourglass outer;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            platform::ui::Hourglass inner;
            // Restores early, so the destructor that follows must not pop Qt's cursor stack again,
            // or the outer wait cursor would be lost.
            inner.Restore();
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
