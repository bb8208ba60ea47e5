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
#include "platform/ui/WorkerProgress.h"
#include "support/RealInput.h"
#include "support/RunTool.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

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

    // Rows the stock sqlcipher tool reads from the catalogue file ("v:" lines).
    QStringList ToolRows(const QString& select) const
    {
        QString key = testsupport::TempProgramFolder::Password();
        key.replace(QLatin1String("'"), QLatin1String("''"));
        // The text collation of the catalogue's columns comes from the program's extension.
        const QString script = QStringLiteral("PRAGMA key = '%1';\n.headers off\n.load %2\n%3;\n")
                                   .arg(key, QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so"), select);
        const auto run = testsupport::SpawnTool(
            QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), folder.DatabasePath()}, QString(), script.toUtf8());
        EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
        QStringList rows;
        for (const QString& line : QString::fromUtf8(run.output).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("v:")))
                rows << line.mid(2);
        return rows;
    }

    testsupport::TempProgramFolder folder;
    // No box but those a case expects.
    testsupport::ScriptedPrompter m_prompts;
    QTemporaryDir old;
    QTemporaryDir moved;
};

TEST_F(MovedFilesTest, FilesMovedIntoSubfoldersAreFoundListedAndRelinkedPreferringTheSameSize)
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
    // Every Cab.jpg is listed; the one of the recorded size comes first, ticked.
    const QTreeWidgetItem* cabRow = dialog->lstFiles->topLevelItem(0);
    ASSERT_EQ(cabRow->childCount(), 2);
    EXPECT_EQ(cabRow->child(0)->text(2), moved.filePath(QStringLiteral("2019/Cab.jpg")));
    EXPECT_EQ(cabRow->child(0)->checkState(2), Qt::Checked);
    EXPECT_TRUE(cabRow->child(1)->text(2).startsWith(moved.filePath(QStringLiteral("Class 37/Cab.jpg"))))
        << cabRow->child(1)->text(2).toStdString();
    EXPECT_EQ(cabRow->child(1)->checkState(2), Qt::Unchecked);
    EXPECT_EQ(dialog->lstFiles->topLevelItem(1)->checkState(2), Qt::Checked);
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
    {"two of the recorded size: every one offered, those of the size first",
     {{"Cab.jpg", 500}},
     {{"z/Cab.jpg", 40}, {"x/Cab.jpg", 500}, {"y/Cab.jpg", 500}},
     {{false, {"x/Cab.jpg", "y/Cab.jpg", "z/Cab.jpg"}}}},
    {"one of the recorded size among others: taken, the others offered beside it",
     {{"Class 37/Cab.jpg", 500}},
     {{"Class 37/Cab.jpg", 40}, {"2019/Cab.jpg", 500}, {"web/Cab.jpg", 41}},
     {{true, {"2019/Cab.jpg", "Class 37/Cab.jpg", "web/Cab.jpg"}}}},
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

// Clicks the Cancel of the window's progress once it shows, from the event
// loop the looking keeps going. Looked for at each turn of the loop, not
// waited for: the click that starts the looking may run the loop first.
void CancelWhenProgressShows(MovedFilesDialog& dialog)
{
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll] {
        auto* progress = dialog.findChild<WorkerProgress*>(QStringLiteral("MovedFilesProgress"));
        if (!progress || !progress->isVisible() || !progress->windowHandle() || !progress->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        testsupport::Click(progress->findChild<QPushButton*>(QStringLiteral("cmdCancel")));
    });
    poll->start(5);
}

TEST_F(MovedFilesTest, CancelReturnsAtOnceWhileTheLookingIsHeld)
{
    const QString stuck = old.filePath(QStringLiteral("mount/Cab.jpg"));
    ItemWithPhotograph(QStringLiteral("Class 37"), stuck);
    {
        // The first look at the linked files, held at the one photograph:
        // its Cancel closes the window.
        HeldLooking looking(stuck);
        MovedFilesDialog dialog(*modDatabase::SharedConnection(), platform::sys::DataFolder());
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        CancelWhenProgressShows(dialog);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return rejected.size() == 1; }, testsupport::kPatience));
        EXPECT_EQ(looking.Held().Held(), 1);
        EXPECT_EQ(looking.Held().Passed(), 0) << "Cancel waited for the looking";
    }
    auto dialog = Open();
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    {
        // A search, held at the folder chosen, cancelled; then again.
        HeldLooking looking(moved.path());
        FolderAnswer answer(moved.path());
        for (int round = 1; round <= 2; ++round) {
            CancelWhenProgressShows(*dialog);
            testsupport::Click(dialog->cmdLook);
            EXPECT_EQ(looking.Held().Held(), round);
            EXPECT_EQ(looking.Held().Passed(), 0) << "Cancel waited for the search";
            EXPECT_FALSE(dialog->Busy());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->cmdOK->isEnabled());
            EXPECT_TRUE(dialog->lblStatus->text().contains(QStringLiteral("cancelled")))
                << dialog->lstFiles->topLevelItem(0)->text(2).toStdString();
        }
        // The searches let go end here, finding the file.
        Write(moved.filePath(QStringLiteral("mount/Cab.jpg")), 10, 'c');
    }
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_EQ(rejected.size(), 0);
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->text(2), QString()) << "a search let go changed the window";
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(dialog->Relinked(), 0);
    EXPECT_EQ(CatalogueLinks::RecordedSizes(platform::sys::DataFolder()).value(stuck, -1), -1);
}

TEST_F(MovedFilesTest, ALookThatFailsIsToldAndChangesNothing)
{
    const QString path = old.filePath(QStringLiteral("Cab.jpg"));
    const qint32 cab = ItemWithPhotograph(QStringLiteral("Class 37"), path);
    Write(moved.filePath(QStringLiteral("Cab.jpg")), 10, 'c');
    auto dialog = Open();
    MovedFiles::SetBeforeEachFile([&](const QString& at) {
        if (at == moved.filePath(QStringLiteral("Cab.jpg")))
            throw std::runtime_error("Input/output error");
    });
    m_prompts.Expect(QStringLiteral("Find Moved Files"),
                     QStringLiteral("Railkeep could not look at the files.\n\nInput/output error"));
    const bool ended = LookIn(*dialog, moved.path());
    MovedFiles::SetBeforeEachFile({});
    ASSERT_TRUE(ended);
    EXPECT_TRUE(m_prompts.AllShown());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->text(2), QString());
    // The next search finds it.
    ASSERT_TRUE(LookIn(*dialog, moved.path()));
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->checkState(2), Qt::Checked);
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(PathOf(cab), moved.filePath(QStringLiteral("Cab.jpg")));
}

// A path of `length` characters (as the catalogue counts them) under `root`
// to a file named `name`, its first folder named `first`.
QString PathOfLength(const QString& root, const QString& first, const QString& name, int length)
{
    QString path = root + QLatin1Char('/') + first;
    const auto characters = [](const QString& text) { return int(text.toUcs4().size()); };
    for (int need = length - characters(path) - 1 - characters(name); need > 0;) {
        const int part = std::min(need, 100);
        path += QString(part, QLatin1Char('d'));
        need -= part;
        if (need > 0) {
            path += QLatin1Char('/');
            --need;
        }
    }
    path += QLatin1Char('/') + name;
    EXPECT_EQ(characters(path), length);
    return path;
}

TEST_F(MovedFilesTest, AFoundPathLongerThanTheCatalogueHoldsIsNamedAndLeftOutWhileTheRestAreRelinked)
{
    const qint32 shortOne = ItemWithPhotograph(QStringLiteral("Short"), old.filePath(QStringLiteral("Short.jpg")));
    const qint32 deep = ItemWithPhotograph(QStringLiteral("Deep"), old.filePath(QStringLiteral("Deep.jpg")));
    const qint32 edge = ItemWithPhotograph(QStringLiteral("Edge"), old.filePath(QStringLiteral("Edge.jpg")));
    const QString movedShort = moved.filePath(QStringLiteral("a/Short.jpg"));
    // One character past what the column holds; and exactly what it holds,
    // with a character that takes two UTF-16 units and four bytes.
    const QString movedDeep =
        PathOfLength(moved.path(), QString(), QStringLiteral("Deep.jpg"), CatalogueLinks::kLongestPath + 1);
    const QString movedEdge = PathOfLength(moved.path(), QStringLiteral("\U0001F682 "), QStringLiteral("Edge.jpg"),
                                           CatalogueLinks::kLongestPath);
    for (const QString& file : {movedShort, movedDeep, movedEdge})
        Write(file, 10, 'x');

    auto dialog = Open();
    ASSERT_TRUE(LookIn(*dialog, moved.path()));
    const QTreeWidgetItem* deepRow = dialog->lstFiles->topLevelItem(1);
    EXPECT_EQ(dialog->lstFiles->topLevelItem(0)->checkState(2), Qt::Checked);
    EXPECT_EQ(dialog->lstFiles->topLevelItem(2)->checkState(2), Qt::Checked);
    EXPECT_TRUE(deepRow->text(2).startsWith(movedDeep)) << deepRow->text(2).toStdString();
    EXPECT_TRUE(deepRow->text(2).contains(QStringLiteral("its path has 256 characters, and the catalogue holds 255")))
        << deepRow->text(2).toStdString();
    EXPECT_FALSE(deepRow->data(2, Qt::CheckStateRole).isValid()) << "a path the catalogue cannot hold can be ticked";
    EXPECT_TRUE(dialog->lblStatus->text().contains(QStringLiteral("1 files found cannot be linked")))
        << dialog->lblStatus->text().toStdString();
    // Clicking where its tick would be ticks nothing.
    ASSERT_TRUE(testsupport::Focus(dialog->lstFiles));
    testsupport::ClickRow(dialog->lstFiles, const_cast<QTreeWidgetItem*>(deepRow), 2);
    testsupport::Key(Qt::Key_Space);
    EXPECT_FALSE(deepRow->data(2, Qt::CheckStateRole).isValid());

    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    testsupport::Click(dialog->cmdOK);
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(dialog->Relinked(), 2);
    dialog.reset();
    // The catalogue as a reader nobody here wrote sees it.
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || ID || '=' || trim(Path) FROM Photographs WHERE ID IN (%1, %2, "
                                      "%3) ORDER BY ID")
                           .arg(shortOne)
                           .arg(deep)
                           .arg(edge)),
              QStringList({QStringLiteral("%1=%2").arg(shortOne).arg(movedShort),
                           QStringLiteral("%1=%2").arg(deep).arg(old.filePath(QStringLiteral("Deep.jpg"))),
                           QStringLiteral("%1=%2").arg(edge).arg(movedEdge)}));
}

}  // namespace
