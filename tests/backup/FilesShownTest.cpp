// A collection moved to a new machine, as the collector moves it: a backup
// with its photographs on the old machine, the photographs' folder gone, a
// restore into a new data folder and a new folder of pictures; then the main
// program started on the restored catalogue shows every photograph in the
// item form from its new place, and prints each item with its photograph in
// the Summary, read back from the PDF by pdftotext and pdfimages.
#include "LinkedFiles.h"

#include "app/endtoend/ProgramRoad.h"
#include "collections/modCaptionSource.h"
#include "collections/uscCollections.h"
#include "data/CCollection.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CollectionType.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/html/PageView.h"
#include "platform/report/PictureFile.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/Photographs.h"

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QUrl>

namespace backuptest {
namespace {

using endtoend::kWait;
using platform::html::PageView;
using testsupport::Child;
using testsupport::ScriptedModalRunner;

const QString kCollection = QStringLiteral("Southern Region");

struct Photograph {
    QString file;  // below the old machine's folder of photographs
    QSize upright;
    int orientation;
    const char* format;
};

struct Item {
    QString title;
    QList<Photograph> photographs;  // the first is the item's own photograph
    qint64 id = 0;
};

// A click on the box of a tick box or an option, where the collector clicks it.
void ClickItsBox(QAbstractButton* button, QStyle::SubElement box)
{
    QStyleOptionButton option;
    option.initFrom(button);
    testsupport::Click(button, button->style()->subElementRect(box, &option, button).center());
}

class BackupFilesShown : public endtoend::ProgramRoad {
protected:
    void SetUp() override
    {
        ProgramRoad::SetUp();
        platform::sys::ClearCommandLineForTesting();
        RegisterReportStudio();
        UsePicturesFolder(pictures.path());
    }
    void TearDown() override
    {
        delete RailkeepBackup::frmMain::Instance();
        RailkeepBackup::modBackup::CloseTestConnection();
        ProgramRoad::TearDown();
        modDatabase::ReleaseSharedConnection();
    }

    // The collection as the program stores a new one, its items and their
    // photographs, through the program's records; gives the collection's ID.
    qint64 FillCatalogue(QList<Item>& items)
    {
        modDatabase::SetADOProvider();
        EXPECT_TRUE(modDatabase::OpenPennetsConnection());
        CCollection collection;
        collection.BeginEdit();
        collection.SetCollectionName(kCollection);
        collection.SetCollectionType(static_cast<int>(CollectionType::ModelInventory));
        collection.SetDateAdded(QStringLiteral("20260101"));
        {
            platform::db::Transaction transaction(*modDatabase::SharedConnection());
            collection.ApplyEdit();
            modCaptionSource::CopySettingsRow(collection.ID());
            modCaptionSource::CopyCaptions(static_cast<int>(CollectionType::ModelInventory), collection.ID());
            transaction.Commit();
        }
        for (Item& item : items) {
            CItem record;
            record.BeginEdit();
            record.SetCollectionID(collection.ID());
            record.SetTitle(item.title);
            record.ApplyEdit();
            item.id = record.ID();
            bool first = true;
            for (const Photograph& p : item.photographs) {
                const QString path = QDir(oldPhotographs.path()).filePath(p.file);
                QDir().mkpath(QFileInfo(path).absolutePath());
                EXPECT_FALSE(testsupport::WritePhotograph(path, p.upright, p.orientation, p.format).isEmpty());
                CPhotograph photo;
                photo.BeginEdit();
                photo.SetPennetID(item.id);
                photo.SetTitle(QFileInfo(p.file).completeBaseName());
                photo.SetPath(path);
                photo.SetDefaultPhoto(first);
                photo.ApplyEdit();
                first = false;
            }
        }
        const qint64 id = collection.ID();
        modDatabase::ReleaseSharedConnection();
        return id;
    }

    // The collection opened from its card in the collections browser.
    void OpenCollection(frmMain& main, qint64 id)
    {
        uscCollections& browser = ChooseInventory(main);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownCards(browser).contains(kCollection); }, kWait))
            << "the collection's card never showed in the browser";
        ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0')));
        const QString caption = QStringLiteral("Railkeep - Inventories [%1]").arg(kCollection);
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() == caption; }, kWait))
            << "the caption never became " << caption.toStdString();
    }

    // The item chosen by a click on its link in the item scroller; its form on show.
    static void ChooseItem(frmMain& main, qint64 id)
    {
        if (!main.CurrentItem() || main.CurrentItem()->ID() != id)
            ClickLink(*Child<PageView>(main, "HTMLWB"), QString(),
                      QStringLiteral("choose%1").arg(id, 6, 10, QLatin1Char('0')));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return main.CurrentItem() && main.CurrentItem()->ID() == id; }, kWait))
            << "the click never chose item " << id;
        Child<uscItemForm>(main, "uscItemForm1")->ItemView()->WaitUntilShown(kWait);
    }

    // The pictures of the item form's photograph section as the page has
    // them, once each has loaded: the file each shows, with its natural size.
    static QStringList PicturesShown(frmMain& main, int expected)
    {
        PageView& view = *Child<uscItemForm>(main, "uscItemForm1")->ItemView();
        const QString script = QStringLiteral(
            "(function () { var s = document.getElementById('imagessection'); if (!s) return '';"
            " var out = []; s.querySelectorAll('img').forEach(function (i) {"
            "   out.push((i.complete && i.naturalWidth > 0 ? i.naturalWidth + 'x' + i.naturalHeight : 'not loaded')"
            "            + '|' + i.getAttribute('src')); });"
            " return out.join('\\n'); })()");
        QStringList shown;
        const bool loaded = testsupport::WaitUntil(
            [&] {
                shown = view.Evaluate(QStringLiteral("1.1"), script, kWait)
                            .toString()
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return shown.size() == expected && std::none_of(shown.begin(), shown.end(), [](const QString& s) {
                           return s.startsWith(QStringLiteral("not loaded"));
                       });
            },
            kWait);
        EXPECT_TRUE(loaded) << "the photographs never all loaded: " << shown.join(QLatin1Char(' ')).toStdString();
        return shown;
    }

    // The Summary of the collection's items with their photographs, from the
    // tool bar's Print through the viewer's Export link into `pdf`; gives the
    // sizes (in pixels) of the pictures the report's pages print, and the files they come from.
    QList<QPair<QSize, QString>> PrintSummaryWithPictures(frmMain& main, const QString& pdf)
    {
        QList<QPair<QSize, QString>> printed;
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmReports"), [&](QDialog& chooser) {
            const QList<QTreeWidgetItem*> chosen = Child<QTreeWidget>(chooser, "lstReport")->selectedItems();
            ASSERT_EQ(chosen.size(), 1);
            EXPECT_EQ(chosen.first()->text(0), QStringLiteral("Summary"));
            auto* hidePictures = Child<QCheckBox>(chooser, "chkHidePics");
            {
                testsupport::ScriptedPrompter prompts;
                prompts.ExpectPrefix(QStringLiteral("Warning"),
                                     QStringLiteral("Displaying images on reports requires a lot of system resources"));
                ClickItsBox(hidePictures, QStyle::SE_CheckBoxIndicator);
                EXPECT_TRUE(prompts.AllShown());
            }
            EXPECT_FALSE(hidePictures->isChecked());
            // Every item, not only the one on show.
            auto* all = Child<QRadioButton>(chooser, "optUseAll");
            ClickItsBox(all, QStyle::SE_RadioButtonIndicator);
            EXPECT_TRUE(all->isChecked());
            testsupport::Click(Child<QPushButton>(chooser, "cmdOK"));
            testsupport::Click(Child<QPushButton>(chooser, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& viewer) {
            auto* pages = Child<platform::report::ReportViewer>(viewer, "ARViewer1");
            ASSERT_TRUE(testsupport::WaitUntil([&] { return pages->PageCount() > 0; }, kWait))
                << "the report viewer never showed a page";
            for (int p = 0; p < pages->PageCount(); ++p)
                for (const platform::report::PageItem& item : pages->Pages().Item(p).Items())
                    if (item.kind == platform::report::PageItem::Kind::Image && item.pictureFile)
                        printed.append({item.pixels, item.pictureFile->Path()});
            ExportAndClose(viewer, pdf);
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnPrint"));
        EXPECT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmReports, frmReportDisplay only " << runner.Shown() << " came";
        return printed;
    }

    QTemporaryDir oldPhotographs;
    QTemporaryDir pictures;
    QTemporaryDir archives;
};

TEST_F(BackupFilesShown, OnANewMachineEveryPhotographShowsInTheItemFormAndPrintsInTheSummary)
{
    // Two photographs of one name in two folders; one turned by the camera,
    // one a PNG; the collector's own sizes.
    QList<Item> items{
        {QStringLiteral("Class 37 D6700"),
         {{QStringLiteral("Class 37/Cab.jpg"), QSize(4000, 3000), 6, "JPEG"},
          {QStringLiteral("Class 37/Layout.png"), QSize(900, 1200), 1, "PNG"}}},
        {QStringLiteral("Class 47 Brush"), {{QStringLiteral("Class 47/Cab.jpg"), QSize(1200, 900), 1, "JPEG"}}},
    };
    const QString archive = archives.filePath(QStringLiteral("moving.rkb"));
    qint64 collection = 0;
    {
        testsupport::TempProgramFolder oldMachine;
        collection = FillCatalogue(items);
        BackUpWithFiles(archive);
    }
    // The old machine's photographs are gone; the new machine's folder,
    // in force again, holds the fresh catalogue of a new install.
    platform::sys::SetProgramFolder(folder.Path());
    ASSERT_TRUE(QDir(oldPhotographs.path()).removeRecursively());
    const QString offered = RestoreWithFiles(archive, QString());
    EXPECT_EQ(offered, QDir(pictures.path()).filePath(QStringLiteral("moving")));
    const QStringList linked = LinkedPathsByTool(folder.DatabasePath());
    EXPECT_EQ(linked.size(), 3) << linked.join(QLatin1Char('\n')).toStdString();
    for (const QString& path : linked) {
        EXPECT_TRUE(path.startsWith(offered + QLatin1Char('/'))) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }

    frmMain& main = StartProgram();
    OpenCollection(main, collection);
    // Each photograph of each item shows in the form, read from its new place.
    QSet<QString> seen;
    for (const Item& item : items) {
        SCOPED_TRACE(item.title.toStdString());
        ChooseItem(main, item.id);
        for (const QString& shown : PicturesShown(main, int(item.photographs.size()))) {
            // The page has its pictures served under its own scheme, by their paths.
            const QUrl src(shown.section(QLatin1Char('|'), 1));
            EXPECT_EQ(src.scheme(), QStringLiteral("railkeep")) << shown.toStdString();
            const QString path = src.path(QUrl::FullyDecoded);
            EXPECT_TRUE(linked.contains(path)) << shown.toStdString();
            EXPECT_TRUE(path.startsWith(offered + QLatin1Char('/'))) << shown.toStdString();
            seen.insert(path);
        }
    }
    EXPECT_EQ(seen.size(), 3);

    // The Summary prints every item with its own photograph, each at the size it prints at.
    const QString pdf = folder.File(QStringLiteral("summary.pdf"));
    QList<QPair<QSize, QString>> printed = PrintSummaryWithPictures(main, pdf);
    ASSERT_EQ(printed.size(), items.size());
    for (const auto& [pixels, path] : printed) {
        EXPECT_TRUE(path.startsWith(offered + QLatin1Char('/'))) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
    const QString text = TextOfPdf(pdf);
    for (const Item& item : items)
        EXPECT_TRUE(text.contains(item.title)) << item.title.toStdString() << " not in\n" << text.toStdString();
    // pdfimages lists a heading of two lines, then one line per picture:
    // page, number, type, width, height, ...
    QStringList images = endtoend::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                             .mid(2);
    QList<QSize> inPdf;
    for (const QString& line : images) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 5) << line.toStdString();
        inPdf.append(QSize(fields[3].toInt(), fields[4].toInt()));
    }
    QList<QSize> expected;
    for (const auto& entry : printed)
        expected.append(entry.first);
    const auto bySize = [](const QSize& a, const QSize& b) {
        return a.width() != b.width() ? a.width() < b.width() : a.height() < b.height();
    };
    std::sort(inPdf.begin(), inPdf.end(), bySize);
    std::sort(expected.begin(), expected.end(), bySize);
    EXPECT_EQ(inPdf, expected) << images.join(QLatin1Char('\n')).toStdString();
    // Each item's own photograph is a landscape one, the turned one as its camera meant it.
    for (const QSize& size : inPdf)
        EXPECT_GT(size.width(), size.height()) << images.join(QLatin1Char('\n')).toStdString();
    CloseProgram(main);
}

}  // namespace
}  // namespace backuptest
