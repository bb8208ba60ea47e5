// The custom inventory report from the program's side: a collection of two
// items, the search dialog's Custom Report button opening the report
// studio's designer, three fields composed into a report, the report shown in
// the studio's viewer window and saved there as a PDF, read back with
// pdftotext.
#include "ProgramRoad.h"

#include "platform/report/ReportViewer.h"
#include "platform/ui/ToolBands.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;

class EndToEndCustomReport : public endtoend::ProgramRoad {
protected:
    void SetUp() override
    {
        ProgramRoad::SetUp();
        RegisterReportStudio();
    }
};

TEST_F(EndToEndCustomReport, ThreeFieldsComposedInTheDesignerAreSavedAsAPdf)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Steam"));
    for (const char* title : {"Mallard", "Flying Scotsman"})
        AddItem(main, QLatin1String(title));

    const QString pdf = folder.File(QStringLiteral("custom.pdf"));
    QStringList captions;
    int viewers = 0;
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmSearch"), [](QDialog& d) {
            auto& dialog = static_cast<frmSearch&>(d);
            testsupport::Click(Child<QPushButton>(dialog, "cmdSearch"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdCustomReport"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmCustomInventory"), [&](QDialog& d) { captions = ComposeThreeFields(d); });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) {
            ++viewers;
            auto* viewer = d.findChild<platform::report::ReportViewer*>(QStringLiteral("ARViewer1"));
            ASSERT_NE(viewer, nullptr);
            EXPECT_GE(viewer->PageCount(), 1);
            ExportAndClose(d, pdf);
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnSearch"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 3; }, kWait))
            << "of the windows frmSearch, frmCustomInventory, frmReportDisplay only " << runner.Shown() << " came";
    }
    EXPECT_EQ(viewers, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = TextOfPdf(pdf);
    EXPECT_TRUE(text.startsWith(QLatin1String("Railkeep - Custom Inventory"))) << text.toStdString();
    // Both items in title order, each with the three captions.
    EXPECT_LT(text.indexOf(QStringLiteral("Flying Scotsman")), text.indexOf(QStringLiteral("Mallard")))
        << text.toStdString();
    ASSERT_EQ(captions.size(), 3);
    for (const QString& caption : captions)
        EXPECT_EQ(text.count(caption + QLatin1Char(':')), 2) << caption.toStdString() << "\n" << text.toStdString();

    CloseProgram(main);
}

}  // namespace
