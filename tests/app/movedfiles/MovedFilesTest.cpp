// Find Moved Files: the linked files that are missing, with what uses them,
// found again in a folder and below by name, taken only when nothing else
// could be the missing file and otherwise left for the collector to choose,
// relinked on OK; looking held as on a network mount that no longer answers
// is let go by Cancel at once.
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
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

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

    // Looks in `where` as the collector does, and waits until the search has ended.
    static bool LookIn(MovedFilesDialog& dialog, const QString& where)
    {
        FolderAnswer answer(where);
        testsupport::Click(dialog.cmdLook);
        return testsupport::WaitUntil([&] { return !dialog.Busy(); }, testsupport::kPatience);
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
    ASSERT_TRUE(LookIn(*dialog, moved.path()));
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
    ASSERT_TRUE(LookIn(*dialog, moved.path()));
    QTreeWidgetItem* row = dialog->lstFiles->topLevelItem(0);
    EXPECT_TRUE(row->text(2).startsWith(moved.filePath(QStringLiteral("web/Cab.jpg")))) << row->text(2).toStdString();
    EXPECT_EQ(row->checkState(2), Qt::Unchecked);
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(dialog->Relinked(), 0);
    EXPECT_EQ(PathOf(cab), path);
}

// The search alone over files on disk: what each missing file is sure of,
// and what it is offered to choose among, closest first.
struct SearchCase {
    const char* name;
    // Missing files: a path under the old folder and the size recorded (-1: none).
    QList<std::pair<const char*, qint64>> missing;
    // Files under the folder searched, with their sizes.
    QList<std::pair<const char*, qint64>> present;
    // For each missing file: sure, and the files found (under the folder searched).
    QList<std::pair<bool, QStringList>> expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class MovedFilesSearch : public ::testing::TestWithParam<SearchCase> { };

TEST_P(MovedFilesSearch, TakesAFileOnlyWhenNothingElseCouldBeIt)
{
    QTemporaryDir old;
    QTemporaryDir moved;
    QList<MovedFiles::MissingFile> files;
    for (const auto& [path, size] : GetParam().missing)
        files.append({old.filePath(QLatin1String(path)), {}, size, {}, false});
    for (const auto& [path, size] : GetParam().present) {
        const QString file = moved.filePath(QLatin1String(path));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    MovedFiles::Search(files, moved.path());
    ASSERT_EQ(files.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QStringList found;
        for (const MovedFiles::FoundFile& f : files[i].found)
            found << QDir(moved.path()).relativeFilePath(f.path);
        EXPECT_EQ(files[i].sure, GetParam().expected[i].first) << GetParam().missing[i].first;
        EXPECT_EQ(found, GetParam().expected[i].second) << GetParam().missing[i].first;
    }
}

const SearchCase kSearchCases[] = {
    {"two of the name and no size recorded: both offered",
     {{"2019/IMG_0001.JPG", -1}},
     {{"a/IMG_0001.JPG", 100}, {"2019/IMG_0001.JPG", 200}},
     {{false, {"2019/IMG_0001.JPG", "a/IMG_0001.JPG"}}}},
    {"two of the recorded size: both offered",
     {{"Cab.jpg", 500}},
     {{"x/Cab.jpg", 500}, {"y/Cab.jpg", 500}, {"z/Cab.jpg", 40}},
     {{false, {"x/Cab.jpg", "y/Cab.jpg"}}}},
    {"one of the recorded size among others: taken",
     {{"Class 37/Cab.jpg", 500}},
     {{"2019/Cab.jpg", 500}, {"Class 37/Cab.jpg", 40}},
     {{true, {"2019/Cab.jpg"}}}},
    {"the only one of the name, no size recorded: taken",
     {{"Tender.jpg", -1}},
     {{"a/b/Tender.jpg", 3}},
     {{true, {"a/b/Tender.jpg"}}}},
    {"only one of another size: offered", {{"Cab.jpg", 500}}, {{"web/Cab.jpg", 40}}, {{false, {"web/Cab.jpg"}}}},
    {"one file two missing files could be: offered to both",
     {{"a/IMG_0001.JPG", -1}, {"b/IMG_0001.JPG", -1}},
     {{"new/IMG_0001.JPG", 10}},
     {{false, {"new/IMG_0001.JPG"}}, {false, {"new/IMG_0001.JPG"}}}},
    {"a file taken by its size is offered to no other, which takes the one left",
     {{"a/IMG_0001.JPG", -1}, {"b/IMG_0001.JPG", 10}},
     {{"p/IMG_0001.JPG", 10}, {"q/IMG_0001.JPG", 20}},
     {{true, {"q/IMG_0001.JPG"}}, {true, {"p/IMG_0001.JPG"}}}},
    {"none of the name", {{"Gone.jpg", 5}}, {{"Other.jpg", 5}}, {{false, {}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MovedFilesSearch, ::testing::ValuesIn(kSearchCases));

TEST_F(MovedFilesTest, TwoFilesOfTheNameAreBothShownUntickedAndTheOneTickedIsLinked)
{
    const QString path = old.filePath(QStringLiteral("2019/IMG_0001.JPG"));
    const qint32 photo = ItemWithPhotograph(QStringLiteral("Class 37"), path);
    Write(moved.filePath(QStringLiteral("a/IMG_0001.JPG")), 100, 'a');
    Write(moved.filePath(QStringLiteral("b/IMG_0001.JPG")), 200, 'b');
    auto dialog = Open();
    ASSERT_TRUE(LookIn(*dialog, moved.path()));
    QTreeWidgetItem* row = dialog->lstFiles->topLevelItem(0);
    ASSERT_EQ(row->childCount(), 2);
    EXPECT_FALSE(row->data(2, Qt::CheckStateRole).isValid()) << "the missing file's own row has no tick";
    EXPECT_EQ(row->child(0)->text(2), moved.filePath(QStringLiteral("a/IMG_0001.JPG")));
    EXPECT_EQ(row->child(1)->text(2), moved.filePath(QStringLiteral("b/IMG_0001.JPG")));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(row->child(i)->checkState(2), Qt::Unchecked);
    EXPECT_TRUE(dialog->lblStatus->text().contains(QStringLiteral("tick the right one")))
        << dialog->lblStatus->text().toStdString();

    // OK with none ticked links nothing; the collector ticks one, then the
    // other: only the last stays ticked.
    ASSERT_TRUE(testsupport::Focus(dialog->lstFiles));
    for (QTreeWidgetItem* choice : {row->child(0), row->child(1)}) {
        testsupport::ClickRow(dialog->lstFiles, choice, 2);
        testsupport::Key(Qt::Key_Space);
    }
    EXPECT_EQ(row->child(0)->checkState(2), Qt::Unchecked);
    EXPECT_EQ(row->child(1)->checkState(2), Qt::Checked);
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(dialog->Relinked(), 1);
    EXPECT_EQ(PathOf(photo), moved.filePath(QStringLiteral("b/IMG_0001.JPG")));
}

// Holds the looking at a path, as a network mount that no longer answers
// would, until the test opens it (or kPatience has passed).
struct Gate {
    explicit Gate(QString at) : at(std::move(at)) { }
    void Hold(const QString& path)
    {
        if (path != at)
            return;
        std::unique_lock lock(mutex);
        ++held;
        opened.wait_for(lock, std::chrono::milliseconds(testsupport::kPatience), [&] { return open; });
        ++passed;
    }
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    int Held()
    {
        const std::lock_guard lock(mutex);
        return held;
    }
    int Passed()
    {
        const std::lock_guard lock(mutex);
        return passed;
    }

    const QString at;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int held = 0;
    int passed = 0;
};

// A gate for the looking; gone with it, the gate is opened and the looking
// that passes it let go its hold of it.
class HeldLooking {
public:
    explicit HeldLooking(const QString& at) : m_gate(std::make_shared<Gate>(at))
    {
        MovedFiles::SetBeforeEachFile([gate = m_gate](const QString& path) { gate->Hold(path); });
    }
    ~HeldLooking()
    {
        MovedFiles::SetBeforeEachFile({});
        m_gate->Open();
        std::weak_ptr<Gate> left = m_gate;
        m_gate.reset();
        // The looking has ended once it holds the gate no more.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return left.expired(); }, testsupport::kPatience));
    }
    Gate& Held() { return *m_gate; }

private:
    std::shared_ptr<Gate> m_gate;
};

TEST_F(MovedFilesTest, CancelReturnsAtOnceWhileTheLookingIsHeld)
{
    const QString stuck = old.filePath(QStringLiteral("mount/Cab.jpg"));
    ItemWithPhotograph(QStringLiteral("Class 37"), stuck);
    {
        // The first look at the linked files, held at the one photograph.
        HeldLooking looking(stuck);
        MovedFilesDialog dialog(*modDatabase::SharedConnection(), platform::sys::DataFolder());
        dialog.show();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return looking.Held().Held() == 1; }, testsupport::kPatience));
        EXPECT_TRUE(dialog.Busy());
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        testsupport::Click(dialog.cmdCancel);
        EXPECT_EQ(rejected.size(), 1);
        EXPECT_EQ(looking.Held().Passed(), 0) << "Cancel waited for the looking";
    }
    {
        // A search, held at the folder chosen.
        auto dialog = Open();
        HeldLooking looking(moved.path());
        FolderAnswer answer(moved.path());
        testsupport::Click(dialog->cmdLook);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return looking.Held().Held() == 1; }, testsupport::kPatience));
        EXPECT_TRUE(dialog->Busy());
        EXPECT_FALSE(dialog->cmdOK->isEnabled());
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        testsupport::Click(dialog->cmdCancel);
        EXPECT_EQ(rejected.size(), 1);
        EXPECT_EQ(looking.Held().Passed(), 0) << "Cancel waited for the search";
        // The window goes; the search let go ends later, changing nothing.
        dialog.reset();
    }
    EXPECT_EQ(CatalogueLinks::RecordedSizes(platform::sys::DataFolder()).value(stuck, -1), -1);
}

}  // namespace
