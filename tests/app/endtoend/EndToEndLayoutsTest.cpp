// Layouts and sightings through the real windows: in the Layouts mode add a
// layout, open its link dialog from the item form, make a model inventory
// with two models and place both; in the Spotting mode add a spotting group
// and an occasion, open its link dialog, make a spotting inventory with an
// item and record a spot with its time and notes. The database's own tool
// reads the rows back.
#include "ProgramRoad.h"

#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "layouts/frmLayoutItems.h"
#include "layouts/frmSpot.h"
#include "layouts/frmSpottingItems.h"
#include "platform/db/Connection.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;

class EndToEndLayouts : public endtoend::ProgramRoad {
protected:
    static ScriptedModalRunner::Step NewCollection(const QString& title, const QString& name)
    {
        return [title, name](QDialog& d) {
            auto& dialog = static_cast<frmCollection&>(d);
            EXPECT_EQ(dialog.TitleCaption(), title);
            testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
            testsupport::Type(name);
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        };
    }
    static void SelectRow(QTreeWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QRect r = list->visualItemRect(found.first());
        // On the row's first column, where the user sees its title.
        testsupport::Click(list->viewport(), QPoint(r.left() + 10, r.center().y()));
        EXPECT_EQ(list->selectedItems().value(0), found.first());
    }
    QStringList Tool(const QString& select) { return ToolRows(select); }
};

TEST_F(EndToEndLayouts, TwoModelsOnALayoutAndASpotAtAnOccasion)
{
    frmMain& main = StartProgram();

    // Layouts: a layout, then its dialog from the item form's link.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Layouts))->click();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() == QStringLiteral("Railkeep - Layouts");
        },
        kWait))
        << "the caption never became \"Railkeep - Layouts\": it reads "
        << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();
    AddItem(main, QStringLiteral("Branch line"));
    const qint64 layout = LastItemID();
    ASSERT_TRUE(main.CurrentItem());
    EXPECT_EQ(main.CurrentItem()->ID(), layout);
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmLayoutItems"), [](QDialog& d) {
            auto& dialog = static_cast<frmLayoutItems&>(d);
            testsupport::Click(Child<QToolButton>(dialog, "cmdNewInventory"));
            EXPECT_EQ(Child<QComboBox>(dialog, "cmbCollections")->currentText(), QStringLiteral("Steam"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddItem"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddItem"));
            SelectRow(Child<QTreeWidget>(dialog, "lstNotAdded"), QStringLiteral("Mallard"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAdd"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddAll"));
            EXPECT_EQ(Child<QTreeWidget>(dialog, "lstAdded")->topLevelItemCount(), 2);
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmCollection"),
                      NewCollection(QStringLiteral("Add Model Inventory"), QStringLiteral("Steam")));
        runner.Expect(QStringLiteral("frmNewItem"), NewItem(QStringLiteral("Mallard")));
        runner.Expect(QStringLiteral("frmNewItem"), NewItem(QStringLiteral("Flying Scotsman")));
        ASSERT_NE(Child<uscItemForm>(main, "uscItemForm1")->ItemView(), nullptr);
        ClickLink(*Child<uscItemForm>(main, "uscItemForm1")->ItemView(), QStringLiteral("0"), QStringLiteral("#val"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 4; }, kWait))
            << "of the windows frmLayoutItems, frmCollection, frmNewItem, frmNewItem only " << runner.Shown()
            << " came";
    }
    // The stock tool lacks the program's text collation: the test orders the rows.
    QStringList placed =
        Tool(QStringLiteral("SELECT 'v:' || Items.Title || '|' || Collections.CollectionType FROM LayoutItems "
                            "INNER JOIN Items ON Items.ID = LayoutItems.ItemID "
                            "INNER JOIN Collections ON Collections.ID = Items.CollectionID "
                            "WHERE LayoutItems.LayoutID = %1")
                 .arg(layout));
    placed.sort();
    EXPECT_EQ(placed, (QStringList{"Flying Scotsman|4", "Mallard|4"}));

    // Spotting: a group from the browser, an occasion by its date, then its dialog.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Spotting))->click();
    uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
    ASSERT_NE(Child<platform::html::PageView>(browser, "WebBrowser1"), nullptr);
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmCollection"),
                      NewCollection(QStringLiteral("Add Group"), QStringLiteral("Club outings")));
        ClickLink(*Child<platform::html::PageView>(browser, "WebBrowser1"), QStringLiteral("1"),
                  QStringLiteral("#add"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
            << "of the windows frmCollection only " << runner.Shown() << " came";
    }
    const qint64 group =
        modDatabase::SharedConnection()
            ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Club outings'"))
            .toLongLong();
    ASSERT_GT(group, 0);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<platform::html::PageView>(browser, "WebBrowser1")
                ->Evaluate(QStringLiteral("2"), QStringLiteral("document.body.innerText"), kWait)
                .toString()
                .contains(QStringLiteral("Club outings"));
        },
        kWait))
        << "the new spotting group's card never showed in the browser";
    ClickLink(*Child<platform::html::PageView>(browser, "WebBrowser1"), QStringLiteral("2"),
              QStringLiteral("C%1").arg(group, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() ==
                   QStringLiteral("Railkeep - Spotting [Club outings]");
        },
        kWait))
        << "the caption never became \"Railkeep - Spotting [Club outings]\": it reads "
        << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();
    AddItem(main, modGeneral::FormatStoredDate(QStringLiteral("20260301")));
    const qint64 occasion = LastItemID();
    ASSERT_TRUE(main.CurrentItem());
    EXPECT_EQ(main.CurrentItem()->ID(), occasion);
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmSpottingItems"), [](QDialog& d) {
            auto& dialog = static_cast<frmSpottingItems&>(d);
            testsupport::Click(Child<QToolButton>(dialog, "cmdNewInventory"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddItem"));
            SelectRow(Child<QTreeWidget>(dialog, "lstNotAdded"), QStringLiteral("Tornado"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAdd"));
            ASSERT_EQ(Child<QTreeWidget>(dialog, "lstAdded")->topLevelItemCount(), 1);
            EXPECT_EQ(Child<QTreeWidget>(dialog, "lstAdded")->topLevelItem(0)->text(0),
                      QStringLiteral("14:05 - Tornado"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmCollection"),
                      NewCollection(QStringLiteral("Add Spotting Inventory"), QStringLiteral("Engines")));
        runner.Expect(QStringLiteral("frmNewItem"), NewItem(QStringLiteral("Tornado")));
        runner.Expect(QStringLiteral("frmSpot"), [](QDialog& d) {
            auto& spot = static_cast<frmSpot&>(d);
            EXPECT_EQ(Child<QLineEdit>(spot, "txtItem")->text(), QStringLiteral("Tornado"));
            testsupport::Focus(Child<QLineEdit>(spot, "txtTime"));
            Child<QLineEdit>(spot, "txtTime")->home(false);
            testsupport::Type(QStringLiteral("1405"));
            testsupport::Focus(Child<QPlainTextEdit>(spot, "txtNotes"));
            testsupport::Type(QStringLiteral("northbound at York"));
            testsupport::Click(Child<QPushButton>(spot, "cmdApply"));
        });
        ClickLink(*Child<uscItemForm>(main, "uscItemForm1")->ItemView(), QStringLiteral("0"), QStringLiteral("#val"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 4; }, kWait))
            << "of the windows frmSpottingItems, frmCollection, frmNewItem, frmSpot only " << runner.Shown() << " came";
    }
    EXPECT_EQ(
        Tool(QStringLiteral(
                 "SELECT 'v:' || SpottingItems.SpotTime || '|' || SpottingItems.Notes || '|' || Items.Title || '|' || "
                 "Occasion.OriginalDate FROM SpottingItems INNER JOIN Items ON Items.ID = SpottingItems.ItemID "
                 "INNER JOIN Items AS Occasion ON Occasion.ID = SpottingItems.SpottingID "
                 "WHERE SpottingItems.SpottingID = %1")
                 .arg(occasion)),
        QStringList{"14:05|northbound at York|Tornado|20260301"});

    EXPECT_TRUE(main.close());
    delete &main;
}

}  // namespace
