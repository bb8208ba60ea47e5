// The roads of printing from the main window: a model inventory with three
// models, the tool bar's Print, the report chooser with every model of the
// collection, the Summary into the viewer window and out through its Export
// link to a PDF whose text pdftotext reads back; and the chooser's custom
// report, composed in the report studio's designer for the current item.
#include "ProgramRoad.h"

#include "platform/report/Report.h"
#include "platform/ui/ToolBands.h"
#include "printing/frmReports.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;

// Drives printing with real clicks through a chain of modal windows. Each test fills a new
// collection, queues one handler per expected window on a ScriptedModalRunner and only then clicks
// btnPrint, because the handlers must be waiting when the windows open. RunFromChooser is the step
// both tests share in the first window. The PDF is read once the runner has counted all the queued
// windows.
class EndToEndPrint : public endtoend::ProgramRoad {
protected:
    void SetUp() override
    {
        ProgramRoad::SetUp();
        RegisterReportStudio();
    }
    // Picks the report in the chooser, every item, and runs it.
    static void RunFromChooser(QDialog& d, const QString& report, int listed)
    {
        // The cast is unchecked, so call this only from a handler queued for frmReports.
        auto& dialog = static_cast<frmReports&>(d);
        // A failed ASSERT here leaves only this helper, before cmdOK or cmdClose is clicked; the
        // calling test goes on to its own wait.
        ASSERT_EQ(Child<QTreeWidget>(dialog, "lstReport")->topLevelItemCount(), listed);
        QTreeWidgetItem* row = dialog.Row(report);
        ASSERT_NE(row, nullptr);
        // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the tree widget itself.
        const QRect at = Child<QTreeWidget>(dialog, "lstReport")->visualItemRect(row);
        testsupport::Click(Child<QTreeWidget>(dialog, "lstReport")->viewport(), at.center());
        // Clicked only where the chosen report offers it; the custom report is expected to cover
        // the current item alone.
        if (Child<QRadioButton>(dialog, "optUseAll")->isVisible())
            testsupport::Click(Child<QRadioButton>(dialog, "optUseAll"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    }
};

TEST_F(EndToEndPrint, PrintShowsTheChooserAndTheSummaryOfTheCollectionReachesAPdf)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Express engines"));
    for (const char* title : {"Mallard", "Flying Scotsman", "Evening Star"})
        AddItem(main, QLatin1String(title));

    // Declared before the runner because the export handler captures it by reference.
    const QString pdf = folder.File(QStringLiteral("out.pdf"));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmReports"), [](QDialog& d) {
        auto& dialog = static_cast<frmReports&>(d);
        // The default choice has to be checked before RunFromChooser, which may switch it to all
        // items.
        EXPECT_EQ(Child<QRadioButton>(dialog, "optSelection")->text(), QStringLiteral("Current Item"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "optSelection")->isChecked());
        RunFromChooser(d, QStringLiteral("Summary"), 8);
    });
    runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) { ExportAndClose(d, pdf); });
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnPrint"));
    // Two windows are queued, so a count of 2 means the chooser and the viewer both came; the
    // ASSERT stops the test before it looks for a PDF.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
        << "of the windows frmReports, frmReportDisplay only " << runner.Shown() << " came";
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = TextOfPdf(pdf);
    // Evening Star, added last, would appear for the current item alone; the other two titles show
    // that the whole collection was printed.
    for (const char* title : {"Railkeep - Summary", "Mallard", "Flying Scotsman", "Evening Star"})
        EXPECT_TRUE(text.contains(QLatin1String(title))) << title << "\n" << text.toStdString();
    CloseProgram(main);
}

TEST_F(EndToEndPrint, TheChoosersCustomReportIsComposedInTheDesignerAndSavedAsAPdf)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Diesels"));
    for (const char* title : {"Deltic", "Western"})
        AddItem(main, QLatin1String(title));

    const QString pdf = folder.File(QStringLiteral("custom.pdf"));
    // Filled by the designer's handler and read only after the wait below.
    QStringList captions;
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmReports"),
                  [](QDialog& d) { RunFromChooser(d, QStringLiteral("Custom Inventory"), 8); });
    runner.Expect(QStringLiteral("frmCustomInventory"), [&](QDialog& d) { captions = ComposeThreeFields(d); });
    runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) { ExportAndClose(d, pdf); });
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnPrint"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 3; }, kWait))
        << "of the windows frmReports, frmCustomInventory, frmReportDisplay only " << runner.Shown() << " came";
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = TextOfPdf(pdf);
    EXPECT_TRUE(text.startsWith(QLatin1String("Railkeep - Custom Inventory"))) << text.toStdString();
    // The chooser hands over the main window's current item, the one added last.
    EXPECT_TRUE(text.contains(QStringLiteral("Western"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Deltic"))) << text.toStdString();
    // With an empty list the loop below would check nothing and pass.
    ASSERT_EQ(captions.size(), 3);
    // One item prints each caption once; had both Deltic and Western been printed, the count would
    // be 2. The count matches substrings, so a caption that ends another one would also be counted
    // twice.
    for (const QString& caption : captions)
        EXPECT_EQ(text.count(caption + QLatin1Char(':')), 1) << caption.toStdString() << "\n" << text.toStdString();
    CloseProgram(main);
}

}  // namespace
