// The diary through the real windows: the Diary mode shows the panel on
// today's week, a reminder is added for today with the panel's own tool, and
// after a restart the welcome text counts it as unactioned. A reminder being
// typed is kept whichever way the collector leaves the diary or the program.
// The Report tool opens the report dialog on today, and its button shows the
// diary report of the report studio, created by name, in the report viewer
// window.
#include "ProgramRoad.h"

#include "diary/frmDiaryReport.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "session/frmError.h"
#include "session/modGeneral.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <functional>

using testsupport::Child;

namespace {

using endtoend::RunTool;

class EndToEndDiary : public endtoend::ProgramRoad {
protected:
    static QToolButton* ModeButton(frmMain& main, int index)
    {
        return Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(index));
    }
    // The Diary mode, chosen with a click on its button.
    static uscDiary& ChooseDiary(frmMain& main)
    {
        testsupport::Click(ModeButton(main, frmMain::Diary));
        EXPECT_EQ(main.VisibleView(), Child<uscDiary>(main, "uscDiary1"));
        return *Child<uscDiary>(main, "uscDiary1");
    }
    // The button on the diary's tool row that stands for a tool.
    static QToolButton* DiaryTool(uscDiary& diary, const char* name)
    {
        auto* tool = diary.findChild<QAction*>(QString::fromLatin1(name));
        if (tool)
            for (QObject* shown : tool->associatedObjects())
                if (auto* button = qobject_cast<QToolButton*>(shown); button && button->isVisible())
                    return button;
        ADD_FAILURE() << "no button for the diary's tool " << name;
        return nullptr;
    }
    // The texts of today's list.
    static QStringList TodaysRows(uscDiary& diary)
    {
        auto* list = diary.findChild<QTreeWidget*>(QStringLiteral("lstDay%1").arg(platform::Today().dayOfWeek() % 7));
        QStringList rows;
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
        return rows;
    }
};

TEST_F(EndToEndDiary, AReminderForTodayIsCountedAfterARestart)
{
    frmMain& main = StartProgram();
    EXPECT_FALSE(Child<QLabel>(main, "lblName")->text().contains(QStringLiteral("unactioned")));
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Diary))->click();
    ASSERT_EQ(main.VisibleView(), Child<uscDiary>(main, "uscDiary1"));
    uscDiary& diary = *Child<uscDiary>(main, "uscDiary1");
    EXPECT_EQ(diary.CurrentDate(), platform::Today());

    const int today = platform::Today().dayOfWeek() % 7;
    diary.findChild<QAction*>(QStringLiteral("btnNew"))->trigger();
    auto* editor = diary.findChild<QPlainTextEdit*>(QStringLiteral("txtEdit"));
    ASSERT_TRUE(editor->isVisible());
    testsupport::Focus(editor);
    testsupport::Type(QStringLiteral("Order new couplings"));
    testsupport::Key(Qt::Key_Return);
    auto* list = diary.findChild<QTreeWidget*>(QStringLiteral("lstDay%1").arg(today));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Order new couplings"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    CloseProgram(main);

    frmMain& again = StartProgram();
    EXPECT_TRUE(Child<QLabel>(again, "lblName")
                    ->text()
                    .contains(QStringLiteral(
                        "You have 1 unactioned reminder. To action this reminder select the Diary button.")))
        << Child<QLabel>(again, "lblName")->text().toStdString();
    CloseProgram(again);
}

// Add pressed and a reminder typed, then the diary left: by another mode's
// button, by Exit, by the close button of the title bar, or by the desktop
// closing the window as it does when the session ends. The reminder is in
// the catalogue, unactioned, on today's date, and the diary lists it when the
// collector comes back; a text of blanks alone is never stored.
TEST_F(EndToEndDiary, EveryWayOutOfTheDiaryKeepsATypedReminder)
{
    const struct Way {
        const char* name;
        QString typed;
        bool programEnds;
        std::function<void(frmMain&)> leave;
    } ways[] = {
        {"the Inventory button", QStringLiteral("Grease points"), false,
         [](frmMain& main) { testsupport::Click(ModeButton(main, frmMain::Inventory)); }},
        {"the Contacts button", QStringLiteral("Oil the turntable"), false,
         [](frmMain& main) { testsupport::Click(ModeButton(main, frmMain::Contacts)); }},
        {"Exit", QStringLiteral("Clean the track"), true,
         [](frmMain& main) { testsupport::Click(ModeButton(main, frmMain::Exit)); }},
        {"the close button", QStringLiteral("Check the couplings"), true,
         [](frmMain& main) {
             testsupport::Click(Child<QToolButton>(*Child<uscMainTitleBar>(main, "uscMainTitleBar1"), "imgClose"));
         }},
        {"the desktop closing the window", QStringLiteral("Order ballast"), true,
         [](frmMain& main) { EXPECT_TRUE(main.windowHandle()->close()); }},
        {"the Inventory button, blanks only", QStringLiteral("   "), false,
         [](frmMain& main) { testsupport::Click(ModeButton(main, frmMain::Inventory)); }},
        {"Exit, blanks only", QStringLiteral("   "), true,
         [](frmMain& main) { testsupport::Click(ModeButton(main, frmMain::Exit)); }},
    };
    const QString today = platform::ToStoredDate(platform::Today());
    QStringList kept;
    QStringList stored;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        frmMain* main = &StartProgram();
        uscDiary& diary = ChooseDiary(*main);
        testsupport::Click(DiaryTool(diary, "btnNew"));
        auto* editor = diary.findChild<QPlainTextEdit*>(QStringLiteral("txtEdit"));
        ASSERT_TRUE(editor->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), editor);
        testsupport::Type(way.typed);
        way.leave(*main);
        if (way.programEnds) {
            EXPECT_FALSE(main->isVisible());
            delete main;
        } else {
            EXPECT_NE(main->VisibleView(), &diary);
        }

        // What the catalogue holds, read with the database's own tool.
        if (!way.typed.trimmed().isEmpty()) {
            kept << way.typed;
            stored << way.typed + QStringLiteral("|") + today + QStringLiteral("|0");
        }
        EXPECT_EQ(ToolRows(QStringLiteral(
                      "SELECT 'v:' || Reminder || '|' || ReminderDate || '|' || Actioned FROM Reminders ORDER BY ID")),
                  stored);

        // Back in the diary, today's list shows what was kept.
        if (way.programEnds)
            main = &StartProgram();
        EXPECT_EQ(TodaysRows(ChooseDiary(*main)), kept);
        CloseProgram(*main);
    }
}

TEST_F(EndToEndDiary, TheReportToolShowsTheDiaryReportOfTheChosenDays)
{
    // The report studio registered in the program folder, whose machine roots
    // this test keeps in its own registry folder.
    RegisterReportStudio();
    frmMain& main = StartProgram();
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Diary))->click();
    uscDiary& diary = *Child<uscDiary>(main, "uscDiary1");
    const QDate today = platform::Today();
    diary.findChild<QAction*>(QStringLiteral("btnNew"))->trigger();
    auto* editor = diary.findChild<QPlainTextEdit*>(QStringLiteral("txtEdit"));
    testsupport::Focus(editor);
    testsupport::Type(QStringLiteral("Paint the signal box"));
    testsupport::Key(Qt::Key_Return);

    QString text;
    testsupport::ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmDiaryReport"), [&](QDialog& d) {
        auto& dialog = static_cast<frmDiaryReport&>(d);
        EXPECT_EQ(platform::ParseShortDate(Child<QLineEdit>(dialog, "txtDateFrom")->text()), today);
        Child<QLineEdit>(dialog, "txtDateTo")->setText(platform::FormatShortDate(today.addDays(7)));
        Child<QPushButton>(dialog, "cmdPrint")->click();
        // Back from the viewer, the dialog is still open for another range.
        EXPECT_TRUE(dialog.isVisible());
        Child<QPushButton>(dialog, "cmdClose")->click();
    });
    runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& viewerWindow) {
        if (auto* error = qobject_cast<frmError*>(&viewerWindow)) {
            ADD_FAILURE() << Child<QPlainTextEdit>(*error, "txtDescription")->toPlainText().toStdString();
            error->hide();
            return;
        }
        auto* viewer = viewerWindow.findChild<platform::report::ReportViewer*>(QStringLiteral("ARViewer1"));
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(viewer->Report(), nullptr);
        EXPECT_EQ(viewer->PageCount(), 1);
        const QString pdf = folder.File(QStringLiteral("diary.pdf"));
        platform::report::PdfExport exporter;
        exporter.SetFileName(pdf);
        exporter.Export(viewer->Report()->Pages());
        text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        viewerWindow.hide();
    });
    diary.findChild<QAction*>(QStringLiteral("btnReports"))->trigger();
    EXPECT_EQ(runner.Shown(), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Railkeep - Diary (") + platform::FormatShortDate(today) +
                              QStringLiteral(" - ") + platform::FormatShortDate(today.addDays(7)) +
                              QStringLiteral(")")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(platform::FormatShortDate(today) + QStringLiteral(" Actioned Paint the signal box")))
        << text.toStdString();
    CloseProgram(main);
}

}  // namespace
