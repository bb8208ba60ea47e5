// The backup window's "Include photographs, clips and documents" on a desktop
// with a window manager, at each screen size: on the screen where the X
// server shows the window, its words whole, reached by a click at its middle;
// ticked by the collector's click, the backup carries the photograph, and the
// tick is there when the program is started again.
#include "LinkedFiles.h"

#include "app/screens/Clipping.h"
#include "app/screens/OnScreen.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/modDatabase.h"
#include "support/Photographs.h"

#include <QApplication>
#include <QScreen>

namespace backuptest {
namespace {

class BackupWindowOnTheDesktop : public BackupFixture { };

// Whether a click at the middle of the control meets it, nothing over it.
bool OnTop(QWidget* control)
{
    QWidget* hit = QApplication::widgetAt(control->mapToGlobal(control->rect().center()));
    while (hit && hit != control)
        hit = hit->parentWidget();
    return hit == control;
}

// Where the window shows on the X server's screen, once the window manager has placed it.
void ExpectTheFilesBoxWholeOnScreen(RailkeepBackup::frmMain& w)
{
    const QRect window = screens::SettledOnScreen(w);
    ASSERT_FALSE(window.isEmpty()) << "the window never settled on the screen";
    const QRect screen = w.screen()->geometry();
    const QRect box = screens::OnScreen(*w.chkFiles);
    EXPECT_TRUE(w.chkFiles->isVisible());
    EXPECT_TRUE(screen.contains(box)) << "the box at " << box.x() << "," << box.y() << " " << box.width() << "x"
                                      << box.height() << " leaves the screen of " << screen.width() << "x"
                                      << screen.height();
    EXPECT_TRUE(window.contains(box));
    EXPECT_TRUE(OnTop(w.chkFiles)) << "something covers the box";
    EXPECT_EQ(screens::ClippedTexts(w), QStringList());
}

TEST_F(BackupWindowOnTheDesktop, TheFilesBoxIsReachedWholeTickedByAClickAndRemembered)
{
    QTemporaryDir photographs;
    const QString photograph =
        testsupport::WritePhotograph(photographs.filePath(QStringLiteral("Class 40.jpg")), QSize(1200, 900));
    ASSERT_FALSE(photograph.isEmpty());
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    CItem item;
    item.BeginEdit();
    item.SetCollectionID(2);
    item.SetTitle(QStringLiteral("Class 40"));
    item.ApplyEdit();
    CPhotograph photo;
    photo.BeginEdit();
    photo.SetPennetID(item.ID());
    photo.SetTitle(QStringLiteral("Class 40"));
    photo.SetPath(photograph);
    photo.SetDefaultPhoto(true);
    photo.ApplyEdit();
    modDatabase::ReleaseSharedConnection();

    {
        RailkeepBackup::frmMain& w = StartProgram();
        EXPECT_FALSE(w.chkFiles->isChecked());
        ExpectTheFilesBoxWholeOnScreen(w);
        Tick(w);
        testsupport::Click(w.chkFiles);
        EXPECT_TRUE(w.chkFiles->isChecked());
        Browse(w, Archive());
        BackupConfirmed(w);
    }
    const auto [listed, list] = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive()});
    EXPECT_EQ(listed, 0) << list.toStdString();
    EXPECT_TRUE(list.split(QLatin1Char('\n')).contains(QStringLiteral("files/Class 40.jpg"))) << list.toStdString();

    RailkeepBackup::frmMain& again = StartProgram();
    EXPECT_TRUE(again.chkFiles->isChecked());
    ExpectTheFilesBoxWholeOnScreen(again);
    again.close();
    EXPECT_TRUE(Unloaded());
}

}  // namespace
}  // namespace backuptest
