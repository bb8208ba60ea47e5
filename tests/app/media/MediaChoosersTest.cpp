// The media windows' Browse through the real file dialog: the first opens in
// the collector's own folder for the kind of file, the next where the last
// file of that kind was chosen, and the picture choosers list PNG and JPEG.
#include "MediaFixture.h"

#include "media/frmAddClip.h"
#include "media/frmAddDoc.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "platform/ui/ModalRunner.h"
#include "support/Child.h"
#include "support/FileDialogDriver.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

using testsupport::Child;
using testsupport::CollectorHome;
using testsupport::FileDialogDriver;
using testsupport::ScriptedModalRunner;

namespace {

class MediaChoosersTest : public testsupport::MediaFixture {
public:
    void AddRow(const QString& table, const QString& title, const QString& path)
    {
        auto row = Db().NewRow(table);
        row.Set(QStringLiteral("PennetID"), itemId);
        row.Set(QStringLiteral("Title"), title);
        row.Set(QStringLiteral("Path"), path);
        if (table != QLatin1String("Photographs"))
            row.Set(QStringLiteral("Type"),
                    table == QLatin1String("Clips") ? QStringLiteral("A") : QStringLiteral("Leaflet"));
        row.Update();
    }
    // Shows the media manager on a tab and hands its window to `use`.
    void InMediaManager(int tab, const std::function<void(QWidget&)>& use)
    {
        window = std::make_unique<frmMedia>();
        window->SetStartTab(tab);
        window->SetPennet(item);
        window->show();
        use(*window);
        window.reset();
    }
    std::unique_ptr<frmMedia> window;
    // Shows an add dialog as the media manager does and hands it to `use`.
    template <typename Dialog>
    void InAddDialog(const std::function<void(QWidget&)>& use)
    {
        Dialog dialog(static_cast<qint32>(itemId));
        ScriptedModalRunner runner;
        runner.Expect(dialog.objectName(), [&](QDialog& d) {
            use(d);
            d.reject();
        });
        platform::ui::RunModal(dialog);
    }
};

struct MediaChooser {
    const char* name;
    // Opens the window and hands it on.
    std::function<void(MediaChoosersTest&, const std::function<void(QWidget&)>&)> open;
    const char* browse;
    const char* pathBox;
    const char* ownFolder;  // below home; "" for home itself
    const char* fileName;
    bool picture;
    bool clip;
};

TEST_F(MediaChoosersTest, EachBrowseOpensInTheKindsFolderThenWhereItsLastFileWas)
{
    const MediaChooser choosers[] = {
        {"photographs", [](MediaChoosersTest& t, auto use) { t.InMediaManager(0, use); }, "cmdBrowsePhoto", "txtPath",
         "Pictures", "cab.png", true, false},
        {"clips", [](MediaChoosersTest& t, auto use) { t.InMediaManager(1, use); }, "cmdBrowseClip", "txtClipPath", "",
         "run.wav", false, true},
        {"documents", [](MediaChoosersTest& t, auto use) { t.InMediaManager(2, use); }, "cmdBrowseDoc", "txtDocPath",
         "Documents", "bill.pdf", false, false},
        {"add photograph", [](MediaChoosersTest& t, auto use) { t.InAddDialog<frmAddPhoto>(use); }, "cmdBrowse",
         "txtPath", "Pictures", "tender.jpeg", true, false},
        {"add clip", [](MediaChoosersTest& t, auto use) { t.InAddDialog<frmAddClip>(use); }, "cmdBrowse", "txtPath", "",
         "horn.wav", false, true},
        {"add document", [](MediaChoosersTest& t, auto use) { t.InAddDialog<frmAddDoc>(use); }, "cmdBrowse", "txtPath",
         "Documents", "leaflet.pdf", false, false},
    };
    AddRow(QStringLiteral("Photographs"), QStringLiteral("Front"), Picture(QStringLiteral("front.bmp"), 20, 20));
    AddRow(QStringLiteral("Clips"), QStringLiteral("Whistle"), TextFile(QStringLiteral("whistle.wav"), "RIFF"));
    AddRow(QStringLiteral("Documents"), QStringLiteral("Receipt"), TextFile(QStringLiteral("receipt.pdf")));
    for (const MediaChooser& c : choosers) {
        SCOPED_TRACE(c.name);
        CollectorHome home;
        const QString own = QDir::cleanPath(QDir(home.Path()).filePath(QString::fromLatin1(c.ownFolder)));
        // The file is chosen in a folder of the collector's, which the next Browse opens in.
        const QString trains = home.Folder(QStringLiteral("Trains"));
        const QString name = QString::fromLatin1(c.fileName);
        const QString chosen = QDir(trains).filePath(name);
        if (c.picture)
            ASSERT_TRUE(QImage(30, 20, QImage::Format_RGB32).save(chosen));
        else
            ASSERT_TRUE(QFile::copy(TextFile(name, "RIFF"), chosen));
        ASSERT_TRUE(QFile::copy(folder.File(QStringLiteral("whistle.wav")),
                                QDir(trains).filePath(QStringLiteral("whistle.wav"))));
        // A picture chooser lists PNG, JPEG and WebP files, a clip chooser
        // today's sound and video files: they wait in the own folder.
        const QStringList waiting = c.picture ? QStringList{QStringLiteral("shed.png"), QStringLiteral("yard.webp")}
                                              : QStringList{QStringLiteral("run.mp4"), QStringLiteral("horn.mp3"),
                                                            QStringLiteral("shunt.mkv"), QStringLiteral("bell.flac")};
        if (c.picture || c.clip) {
            for (const QString& file : waiting)
                ASSERT_TRUE(QFile::copy(TextFile(file, "RIFF"), QDir(own).filePath(file))) << file.toStdString();
        }
        c.open(*this, [&](QWidget& w) {
            {
                FileDialogDriver driver(chosen, c.picture || c.clip ? waiting : QStringList{});
                testsupport::Click(Child<QPushButton>(w, c.browse));
                ASSERT_TRUE(testsupport::WaitUntil([&] { return driver.Answered(); }, testsupport::kPatience))
                    << "no file dialog came up";
                EXPECT_EQ(driver.Folder(), own);
                if (c.picture || c.clip) {
                    for (const QString& file : waiting)
                        EXPECT_TRUE(driver.Listed().contains(file)) << file.toStdString();
                }
                // The patterns are the filter's; the name box is left for a name.
                EXPECT_EQ(driver.NameBox(), QString());
                const QString filters = driver.Filters().join(QLatin1Char('|'));
                if (c.picture) {
                    EXPECT_TRUE(filters.contains(QStringLiteral("*.png"))) << filters.toStdString();
                    EXPECT_TRUE(filters.contains(QStringLiteral("*.jpeg"))) << filters.toStdString();
                }
                // The Part's own patterns come first.
                if (c.clip) {
                    EXPECT_TRUE(filters.contains(QStringLiteral("(*.avi *.mov *.wav "))) << filters.toStdString();
                }
            }
            EXPECT_EQ(Child<QLineEdit>(w, c.pathBox)->text(), chosen);
            {
                FileDialogDriver driver(QString(), c.picture ? QStringList{name}
                                                             : QStringList{name, QStringLiteral("whistle.wav")});
                testsupport::Click(Child<QPushButton>(w, c.browse));
                ASSERT_TRUE(testsupport::WaitUntil([&] { return driver.Answered(); }, testsupport::kPatience))
                    << "no file dialog came up";
                EXPECT_EQ(driver.Folder(), trains);
                // Pictures list no clip.
                EXPECT_NE(driver.Listed().contains(QStringLiteral("whistle.wav")), c.picture);
            }
            EXPECT_EQ(Child<QLineEdit>(w, c.pathBox)->text(), chosen) << "a cancelled Browse keeps the path";
        });
    }
}

}  // namespace
