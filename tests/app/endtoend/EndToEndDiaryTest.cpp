// The diary through the real windows: the Diary mode shows the panel on
// today's week, a reminder is added for today with the panel's own tool, and
// after a restart the welcome text counts it as unactioned. The Report tool
// opens the report dialog on today, and its button shows the diary report of
// the report studio, created by name, in the report viewer window.
#include "ProgramRoad.h"

#include "diary/frmDiaryReport.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "session/frmError.h"
#include "shell/frmMain.h"
#include "session/modGeneral.h"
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

using testsupport::Child;

namespace {

using endtoend::RunTool;

class EndToEndDiary : public endtoend::ProgramRoad { };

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
