// Find Moved Files: the linked files that are missing, with what uses them,
// found again in a folder and below by name, a file of the size the missing
// one had before any other, and relinked on OK.
#include "common/CatalogueLinks.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/modDatabase.h"
#include "movedfiles/MovedFilesDialog.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Choosers.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class FolderAnswer : public platform::ui::Chooser {
public:
    explicit FolderAnswer(QString folder) : m_folder(std::move(folder)) { platform::ui::SetChooser(this); }
    ~FolderAnswer() override { platform::ui::SetChooser(nullptr); }
    QString ChooseFile(const platform::ui::FileChoice& choice) override
    {
        EXPECT_EQ(choice.mode, platform::ui::FileChoice::Mode::Folder);
        return m_folder;
    }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }

private:
    QString m_folder;
};

class MovedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modDatabase::SetADOProvider();
        ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    }
    void TearDown() override { modDatabase::ReleaseSharedConnection(); }

    static void Write(const QString& path, qsizetype size, char fill)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, fill));
    }
    // An item with one photograph of the file at `path`; gives the photograph's ID.
    static qint32 ItemWithPhotograph(const QString& title, const QString& path)
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(2);
        item.SetTitle(title);
        item.ApplyEdit();
        CPhotograph p;
        p.BeginEdit();
        p.SetPennetID(item.ID());
        p.SetTitle(title);
        p.SetPath(path);
        p.ApplyEdit();
        return p.ID();
    }
    static QString PathOf(qint32 photographId)
    {
        return modDatabase::SharedConnection()
            ->Scalar(QStringLiteral("SELECT Trim(Path) FROM Photographs WHERE ID = ?"), {photographId})
            .toString();
    }
    // Opens the window and waits until it has looked at the files.
    static std::unique_ptr<MovedFilesDialog> Open()
    {
        auto dialog = std::make_unique<MovedFilesDialog>(*modDatabase::SharedConnection(), platform::sys::DataFolder());
        dialog->show();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return !dialog->Busy(); }, testsupport::kPatience));
        return dialog;
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir old;
    QTemporaryDir moved;
};

TEST_F(MovedFilesTest, FilesMovedIntoSubfoldersAreFoundAndRelinkedPreferringTheSameSize)
{
    const qint32 cab = ItemWithPhotograph(QStringLiteral("Class 37"), old.filePath(QStringLiteral("Class 37/Cab.jpg")));
    const qint32 tender = ItemWithPhotograph(QStringLiteral("Tender"), old.filePath(QStringLiteral("Tender.jpg")));
    const qint32 gone = ItemWithPhotograph(QStringLiteral("Gone"), old.filePath(QStringLiteral("Gone.jpg")));
    Write(old.filePath(QStringLiteral("Class 37/Cab.jpg")), 5000, 'c');
    Write(old.filePath(QStringLiteral("Gone.jpg")), 100, 'g');
    {
        // While the files are where the catalogue says, the window says so and notes their sizes.
        auto dialog = Open();
        EXPECT_EQ(dialog->lstFiles->topLevelItemCount(), 1);  // Tender.jpg was never there
        EXPECT_EQ(CatalogueLinks::RecordedSizes(platform::sys::DataFolder())
                      .value(old.filePath(QStringLiteral("Class 37/Cab.jpg"))),
                  5000);
    }
    // The collector reorganises the pictures: Cab.jpg goes into a folder of
    // the year; a smaller copy of the same name lies in a folder named as
    // the old one; Tender.jpg, of no known size, is in a subfolder.
    QDir(old.path()).removeRecursively();
    Write(moved.filePath(QStringLiteral("2019/Cab.jpg")), 5000, 'c');
    Write(moved.filePath(QStringLiteral("Class 37/Cab.jpg")), 800, 's');
    Write(moved.filePath(QStringLiteral("a/b/Tender.jpg")), 300, 't');

    auto dialog = Open();
    ASSERT_EQ(dialog->lstFiles->topLevelItemCount(), 3);
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->text(0), old.filePath(QStringLiteral("Class 37/Cab.jpg")));
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->text(1), QStringLiteral("Item 'Class 37'"));
    FolderAnswer answer(moved.path());
    testsupport::Click(dialog->cmdLook);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dialog->Busy(); }, testsupport::kPatience));
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->text(2), moved.filePath(QStringLiteral("2019/Cab.jpg")));
    EXPECT_EQ(dialog->lstFiles->topLevelItem(2)->text(2), QStringLiteral("not found"));
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(dialog->Relinked(), 2);
    EXPECT_EQ(PathOf(cab), moved.filePath(QStringLiteral("2019/Cab.jpg")));
    EXPECT_EQ(PathOf(tender), moved.filePath(QStringLiteral("a/b/Tender.jpg")));
    EXPECT_EQ(PathOf(gone), old.filePath(QStringLiteral("Gone.jpg")));
}

TEST_F(MovedFilesTest, AFileOfAnotherSizeIsOfferedUntickedAndNotLinkedUnlessTicked)
{
    const QString path = old.filePath(QStringLiteral("Cab.jpg"));
    const qint32 cab = ItemWithPhotograph(QStringLiteral("Class 37"), path);
    CatalogueLinks::RecordSizes(platform::sys::DataFolder(), {{path, 5000}});
    Write(moved.filePath(QStringLiteral("web/Cab.jpg")), 800, 's');
    auto dialog = Open();
    FolderAnswer answer(moved.path());
    testsupport::Click(dialog->cmdLook);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dialog->Busy(); }, testsupport::kPatience));
    QTreeWidgetItem* row = dialog->lstFiles->topLevelItem(0);
    EXPECT_TRUE(row->text(2).startsWith(moved.filePath(QStringLiteral("web/Cab.jpg")))) << row->text(2).toStdString();
    EXPECT_EQ(row->checkState(2), Qt::Unchecked);
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(dialog->Relinked(), 0);
    EXPECT_EQ(PathOf(cab), path);
}

}  // namespace
