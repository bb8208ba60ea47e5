// The road to an item's photograph through the real windows: open a new
// collection, add an item, add a photograph to it through the media menu's
// manager and its add dialog, and find it as the item's thumbnail in the item
// scroller and in the item form, whose thumbnail shows it full-window.
#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "common/uscTitleBar.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "media/frmShowPennet.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modGlobals.h"
#include "shell/modStartup.h"
#include "shell/uscMainTitleBar.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;

namespace {

constexpr int kWait = 20000;

class EndToEndMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
    }
    void TearDown() override
    {
        delete frmMain::Instance();
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }

    frmMain& StartProgram()
    {
        int exitCode = 0;
        EXPECT_TRUE(modGeneral::Start(&exitCode));
        frmMain* main = frmMain::Instance();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        return *main;
    }
    // A click where the user sees the link with that address, in a frame of the browser's view.
    void ClickLink(uscCollections& browser, const QString& frame, const QString& href)
    {
        platform::html::PageView& view = *browser.WebBrowser1;
        view.WaitUntilShown(kWait);
        const QVariantList xy = view.Evaluate(frame, QStringLiteral(
            "(function () { var a = document.querySelector(\"a[href='%1']\"); a.scrollIntoView(false);"
            " var r = a.getBoundingClientRect(); var x = r.left + r.width / 2, y = r.top + r.height / 2;"
            " for (var w = window; w.frameElement; w = w.parent) { var f = w.frameElement.getBoundingClientRect();"
            " x += f.left; y += f.top; } return [x, y]; })()").arg(href), kWait).toList();
        ASSERT_EQ(xy.size(), 2) << href.toStdString();
        QWidget* target = view.focusProxy() ? view.focusProxy() : &view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble())));
    }
    // Inventory mode, a new collection added in the browser and opened by its card.
    void OpenNewCollection(frmMain& main, const QString& name)
    {
        main.cmdButton[frmMain::Inventory]->click();
        uscCollections& browser = *main.uscCollections1;
        browser.WebBrowser1->WaitUntilShown(kWait);
        {
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& d) {
                auto& dialog = static_cast<frmCollection&>(d);
                dialog.cmbInventoryType->setCurrentIndex(2);
                QTest::keyClicks(dialog.txtCollectionName, name);
                QTest::mouseClick(dialog.cmdApply, Qt::LeftButton);
            });
            ClickLink(browser, QStringLiteral("1"), QStringLiteral("#add"));
            QTRY_COMPARE_WITH_TIMEOUT(runner.Shown(), 1, kWait);
        }
        const int id = modDatabase::SharedConnection()
                           ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = ?"), {name})
                           .toInt();
        ASSERT_GT(id, 0);
        QTRY_VERIFY_WITH_TIMEOUT(browser.WebBrowser1->Evaluate(QStringLiteral("2"), QStringLiteral("document.body.innerText"), kWait)
                                     .toString()
                                     .contains(name),
                                 kWait);
        ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0')));
        QTRY_COMPARE_WITH_TIMEOUT(main.uscMainTitleBar1->Caption(), QStringLiteral("Railkeep - Inventories [%1]").arg(name), kWait);
    }
    void AddItem(frmMain& main, const QString& title)
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmNewItem"), [title](QDialog& d) {
            auto& dialog = static_cast<frmNewItem&>(d);
            QTest::keyClicks(dialog.txtTitle, title);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        main.ActiveBar1->Click(QStringLiteral("btnAdd"));
        EXPECT_EQ(runner.Shown(), 1) << title.toStdString();
    }
    QString ScrollerHtml(frmMain& main) { return main.uscHTMLScroller1->Document()->Body()->InnerHtml(); }
    // One value as the database's own tool reads it (the select gives a text starting "v:").
    QString Tool(const QString& select)
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlcipher"), {folder.DatabasePath()});
        tool.write(QStringLiteral("PRAGMA key='%1';\n.headers off\n%2;\n").arg(testsupport::TempProgramFolder::Password(), select).toUtf8());
        tool.closeWriteChannel();
        tool.waitForFinished(30000);
        for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("v:")))
                return line.mid(2);
        return QStringLiteral("<nothing>");
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    QTemporaryDir pictures;
};

TEST_F(EndToEndMedia, APhotographAddedThroughTheMediaManagerBecomesTheItemsThumbnail)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Steam"));
    AddItem(main, QStringLiteral("Mallard"));
    ASSERT_TRUE(main.mobjCurrentItem);
    const qint32 itemId = main.mobjCurrentItem->ID();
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
            EXPECT_EQ(media.SSTab1->currentIndex(), 0);
            EXPECT_EQ(media.lstPhotos->topLevelItemCount(), 0);
            QTest::mouseClick(media.cmdPhotoNew, Qt::LeftButton);
            ASSERT_EQ(media.lstPhotos->topLevelItemCount(), 1);
            EXPECT_EQ(media.lstPhotos->topLevelItem(0)->checkState(0), Qt::Checked);
            EXPECT_TRUE(media.PreviewShown());
            QTest::mouseClick(media.cmdOK, Qt::LeftButton);
        });
        runner.Expect(QStringLiteral("frmAddPhoto"), [&](QDialog& d) {
            auto& add = static_cast<frmAddPhoto&>(d);
            EXPECT_EQ(add.txtPhotoName->text(), QStringLiteral("Mallard"));
            add.txtPhotoName->clear();
            QTest::keyClicks(add.txtPhotoName, QStringLiteral("Record run"));
            QTest::keyClicks(add.txtDescription, QStringLiteral("126 mph, 1938"));
            QTest::mouseClick(add.cmdBrowse, Qt::LeftButton);
            QTest::mouseClick(add.cmdApply, Qt::LeftButton);
        });
        main.ActiveBar1->Click(QStringLiteral("mnuMultiAddPhotograph"));
        EXPECT_EQ(runner.Shown(), 2);
    }
    EXPECT_TRUE(modGlobals::MediaChangedMark);

    // The scroller shows the page again with the photograph as the thumbnail,
    // and the item, read again, shows it in the form.
    EXPECT_TRUE(ScrollerHtml(main).contains(QStringLiteral("src=\"%1\"").arg(picture)) ||
                ScrollerHtml(main).contains(QStringLiteral("src='%1'").arg(picture)))
        << ScrollerHtml(main).toStdString();
    EXPECT_FALSE(ScrollerHtml(main).contains(QStringLiteral("noimage.gif")));
    ASSERT_TRUE(main.mobjCurrentItem);
    EXPECT_EQ(main.mobjCurrentItem->ID(), itemId);
    const qint32 photoId = modDatabase::SharedConnection()
                               ->Scalar(QStringLiteral("SELECT ID FROM Photographs WHERE PennetID = ?"), {itemId})
                               .toInt();
    auto detail = main.uscItemForm1->DetailDocument();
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
            QTest::mouseClick(viewer.cmdZoomIn, Qt::LeftButton);
            QTest::mouseClick(viewer.lblClose, Qt::LeftButton);
        });
        platform::html::user::Click(thumbnail);
        EXPECT_EQ(runner.Shown(), 1);
    }

    // The clip commands open the manager on its audio / video tab.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmMedia"), [](QDialog& d) {
            auto& media = static_cast<frmMedia&>(d);
            EXPECT_EQ(media.SSTab1->currentIndex(), 1);
            EXPECT_EQ(media.lstPhotos->topLevelItemCount(), 1);
            media.uscTitleBar1->CloseClicked();
        });
        main.ActiveBar1->Click(QStringLiteral("mnuMultiAddVoiceRecording"));
        EXPECT_EQ(runner.Shown(), 1);
    }

    EXPECT_TRUE(main.close());
    delete &main;
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || trim(Title) || '|' || trim(Path) || '|' || DefaultPhoto FROM Photographs "
                                      "WHERE PennetID = %1").arg(itemId)),
                  QStringLiteral("Record run|%1|-1").arg(picture));
    }
}

}  // namespace
