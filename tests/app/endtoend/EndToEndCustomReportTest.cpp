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
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;
using endtoend::RunTool;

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
            QTest::mouseClick(dialog.cmdSearch, Qt::LeftButton);
            QTest::mouseClick(dialog.cmdCustomReport, Qt::LeftButton);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        runner.Expect(QStringLiteral("frmCustomInventory"), [&](QDialog& d) {
            auto* available = d.findChild<QTreeWidget*>(QStringLiteral("lstAllFields"));
            auto* selected = d.findChild<QTreeWidget*>(QStringLiteral("lstSelectedFields"));
            auto* add = d.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
            ASSERT_TRUE(available && selected && add);
            ASSERT_GE(available->topLevelItemCount(), 3);
            // The title (the order column the designer offers first) and the
            // first two other fields.
            const QString title = d.findChild<QComboBox*>(QStringLiteral("comGroupBy"))->currentText();
            ASSERT_FALSE(title.isEmpty());
            QList<QTreeWidgetItem*> rows;
            for (int i = 0; i < available->topLevelItemCount(); ++i)
                if (available->topLevelItem(i)->text(0) == title)
                    rows.prepend(available->topLevelItem(i));
                else if (rows.size() < 3)
                    rows.append(available->topLevelItem(i));
            for (int i = 0; i < 3; ++i) {
                available->setCurrentItem(rows[i]);
                QTest::mouseClick(add, Qt::LeftButton);
            }
            ASSERT_EQ(selected->topLevelItemCount(), 3);
            for (int i = 0; i < 3; ++i)
                captions << selected->topLevelItem(i)->text(0);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) {
            ++viewers;
            auto* viewer = d.findChild<platform::report::ReportViewer*>(QStringLiteral("ARViewer1"));
            ASSERT_NE(viewer, nullptr);
            EXPECT_GE(viewer->PageCount(), 1);
            ScriptedChooser chooser;
            chooser.ExpectFile(pdf);
            QMetaObject::invokeMethod(&d, "ExportReport", Qt::DirectConnection);
            d.reject();
        });
        main.ActiveBar1->Click(QStringLiteral("btnSearch"));
        QTRY_COMPARE_WITH_TIMEOUT(runner.Shown(), 3, kWait);
    }
    EXPECT_EQ(viewers, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.startsWith(QLatin1String("Railkeep - Custom Inventory"))) << text.toStdString();
    // Both items in title order, each with the three captions.
    EXPECT_LT(text.indexOf(QStringLiteral("Flying Scotsman")), text.indexOf(QStringLiteral("Mallard"))) << text.toStdString();
    ASSERT_EQ(captions.size(), 3);
    for (const QString& caption : captions)
        EXPECT_EQ(text.count(caption + QLatin1Char(':')), 2) << caption.toStdString() << "\n" << text.toStdString();

    CloseProgram(main);
}

}  // namespace
