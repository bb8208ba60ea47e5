// The road of printing from the main window: a model inventory with three
// models, the tool bar's Print, the report chooser with every model of the
// collection, the Summary into the viewer window and out to a PDF whose text
// pdftotext reads back.
#include "ProgramRoad.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/ui/ToolBands.h"
#include "printing/frmReports.h"
#include "shell/frmMain.h"
#include "support/ScriptedPrompter.h"
#include "valuations/ReportLaunch.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;
using endtoend::RunTool;

class EndToEndPrint : public endtoend::ProgramRoad {
protected:
    void SetUp() override
    {
        ProgramRoad::SetUp();
        RegisterReportStudio();
        m_viewer = ReportLaunch::ShowReport;
    }
    void TearDown() override
    {
        ReportLaunch::ShowReport = m_viewer;
        ProgramRoad::TearDown();
    }
    std::function<void(std::shared_ptr<platform::report::Report>)> m_viewer;
};

TEST_F(EndToEndPrint, PrintShowsTheChooserAndTheSummaryOfTheCollectionReachesAPdf)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Express engines"));
    for (const char* title : {"Mallard", "Flying Scotsman", "Evening Star"})
        AddItem(main, QLatin1String(title));

    // The viewer window saves what it is given as a PDF.
    const QString pdf = folder.File(QStringLiteral("out.pdf"));
    int shown = 0;
    ReportLaunch::ShowReport = [&](std::shared_ptr<platform::report::Report> report) {
        ++shown;
        ASSERT_TRUE(report);
        platform::report::PdfExport exporter;
        exporter.SetFileName(pdf);
        exporter.Export(report->Pages());
    };

    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmReports"), [](QDialog& d) {
        auto& dialog = static_cast<frmReports&>(d);
        ASSERT_EQ(dialog.lstReport->topLevelItemCount(), 8);
        EXPECT_EQ(dialog.optSelection->text(), QStringLiteral("Current Item"));
        EXPECT_TRUE(dialog.optSelection->isChecked());
        QTreeWidgetItem* summary = dialog.Row(QStringLiteral("Summary"));
        ASSERT_NE(summary, nullptr);
        const QRect at = dialog.lstReport->visualItemRect(summary);
        QTest::mouseClick(dialog.lstReport->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseClick(dialog.optUseAll, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdClose, Qt::LeftButton);
    });
    main.ActiveBar1->Click(QStringLiteral("btnPrint"));
    QTRY_COMPARE_WITH_TIMEOUT(runner.Shown(), 1, kWait);
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    for (const char* title : {"Railkeep - Summary", "Mallard", "Flying Scotsman", "Evening Star"})
        EXPECT_TRUE(text.contains(QLatin1String(title))) << title << "\n" << text.toStdString();
    CloseProgram(main);
}

}  // namespace
