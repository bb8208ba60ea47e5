// The road to an item's photograph through the real windows: open a new
// collection, add an item, add a photograph to it through the media menu's
// manager and its add dialog, and find it as the item's thumbnail in the item
// scroller and in the item form, whose thumbnail shows it full-window.
#include "ProgramRoad.h"

#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "media/frmShowPennet.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;

class EndToEndMedia : public endtoend::ProgramRoad {
protected:
    QString ScrollerHtml(frmMain& main)
    {
        return Child<uscHTMLScroller>(main, "uscHTMLScroller1")->Document()->Body()->InnerHtml();
    }

    QTemporaryDir pictures;
};

TEST_F(EndToEndMedia, APhotographAddedThroughTheMediaManagerBecomesTheItemsThumbnail)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Steam"));
    AddItem(main, QStringLiteral("Mallard"));
    ASSERT_TRUE(main.CurrentItem());
    const qint32 itemId = main.CurrentItem()->ID();
    EXPECT_TRUE(ScrollerHtml(main).contains(QStringLiteral("noimage.gif")));

    // The picture is kept where it is, by its path.
    const QString picture = pictures.filePath(QStringLiteral("Mallard 4468.JPG"));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    ASSERT_TRUE(image.save(picture, "JPG"));

    {
        ScriptedChooser chooser;
        chooser.ExpectFile(picture);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmMedia"), [&](QDialog& d) {
            auto& media = static_cast<frmMedia&>(d);
            EXPECT_EQ(Child<QTabWidget>(media, "SSTab1")->currentIndex(), 0);
            EXPECT_EQ(Child<QTreeWidget>(media, "lstPhotos")->topLevelItemCount(), 0);
            testsupport::Click(Child<QPushButton>(media, "cmdPhotoNew"));
            ASSERT_EQ(Child<QTreeWidget>(media, "lstPhotos")->topLevelItemCount(), 1);
            EXPECT_EQ(Child<QTreeWidget>(media, "lstPhotos")->topLevelItem(0)->checkState(0), Qt::Checked);
            EXPECT_TRUE(media.PreviewShown());
            testsupport::Click(Child<QPushButton>(media, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmAddPhoto"), [&](QDialog& d) {
            auto& add = static_cast<frmAddPhoto&>(d);
            EXPECT_EQ(Child<QLineEdit>(add, "txtPhotoName")->text(), QStringLiteral("Mallard"));
            Child<QLineEdit>(add, "txtPhotoName")->clear();
            testsupport::Focus(Child<QLineEdit>(add, "txtPhotoName"));
            testsupport::Type(QStringLiteral("Record run"));
            testsupport::Focus(Child<QPlainTextEdit>(add, "txtDescription"));
            testsupport::Type(QStringLiteral("126 mph, 1938"));
            testsupport::Click(Child<QPushButton>(add, "cmdBrowse"));
            testsupport::Click(Child<QPushButton>(add, "cmdApply"));
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("mnuMultiAddPhotograph"));
        EXPECT_EQ(runner.Shown(), 2);
    }
    EXPECT_TRUE(Session::Current().MediaChangedMark);

    // The scroller shows the page again with the photograph as the thumbnail,
    // and the item, read again, shows it in the form.
    EXPECT_TRUE(ScrollerHtml(main).contains(QStringLiteral("src=\"%1\"").arg(picture)) ||
                ScrollerHtml(main).contains(QStringLiteral("src='%1'").arg(picture)))
        << ScrollerHtml(main).toStdString();
    EXPECT_FALSE(ScrollerHtml(main).contains(QStringLiteral("noimage.gif")));
    ASSERT_TRUE(main.CurrentItem());
    EXPECT_EQ(main.CurrentItem()->ID(), itemId);
    const qint32 photoId = modDatabase::SharedConnection()
                               ->Scalar(QStringLiteral("SELECT ID FROM Photographs WHERE PennetID = ?"), {itemId})
                               .toInt();
    auto detail = Child<uscItemForm>(main, "uscItemForm1")->DetailDocument();
    ASSERT_TRUE(detail);
    platform::html::ElementPtr thumbnail;
    for (const auto& image : detail->ElementsByTagName(QStringLiteral("IMG")))
        if (image->ParentElement() && image->ParentElement()->Id() == QStringLiteral("fsc%1").arg(photoId))
            thumbnail = image;
    ASSERT_TRUE(thumbnail);

    // The thumbnail shows the photograph full-window.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmShowPennet"), [](QDialog& d) {
            auto& viewer = static_cast<frmShowPennet&>(d);
            EXPECT_TRUE(viewer.PhotoValid());
            testsupport::Click(Child<QToolButton>(viewer, "cmdZoomIn"));
            testsupport::Click(Child<QLabel>(viewer, "lblClose"));
        });
        platform::html::user::Click(thumbnail);
        EXPECT_EQ(runner.Shown(), 1);
    }

    // The clip commands open the manager on its audio / video tab.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmMedia"), [](QDialog& d) {
            auto& media = static_cast<frmMedia&>(d);
            EXPECT_EQ(Child<QTabWidget>(media, "SSTab1")->currentIndex(), 1);
            EXPECT_EQ(Child<QTreeWidget>(media, "lstPhotos")->topLevelItemCount(), 1);
            Child<uscTitleBar>(media, "uscTitleBar1")->CloseClicked();
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("mnuMultiAddVoiceRecording"));
        EXPECT_EQ(runner.Shown(), 1);
    }

    EXPECT_TRUE(main.close());
    delete &main;
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        EXPECT_EQ(Tool(QStringLiteral(
                           "SELECT 'v:' || trim(Title) || '|' || trim(Path) || '|' || DefaultPhoto FROM Photographs "
                           "WHERE PennetID = %1")
                           .arg(itemId)),
                  QStringLiteral("Record run|%1|-1").arg(picture));
    }
}

}  // namespace
