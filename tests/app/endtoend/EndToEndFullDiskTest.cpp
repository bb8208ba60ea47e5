// The catalogue's disk fills up while the collector edits an item: the data
// folder on a small disk of its own (a tmpfs), the program started on it as
// from the desktop, a title typed into the item form, the disk filled, and
// Apply. The collector is told in a plain box that the disk is full, naming
// the data folder; the typing stays in the form; once room is made, Apply
// saves it. The catalogue is read back with the database's own tool.
#include "ItemFormRoad.h"

#include "data/CItem.h"
#include "platform/sys/ProgramFolder.h"
#include "support/RunTool.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QToolBar>

using testsupport::Child;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;

class EndToEndFullDisk : public endtoend::ItemFormRoad {
protected:
    // What the database's own tool says of the catalogue's integrity.
    static QString IntegrityCheck()
    {
        const testsupport::ToolRun run = testsupport::SpawnTool(
            QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), platform::sys::CatalogueFile()}, QString(),
            QStringLiteral("PRAGMA key = '%1';\n.load %2\nPRAGMA integrity_check;\n")
                .arg(testsupport::TempProgramFolder::Password().replace(QLatin1Char('\''), QStringLiteral("''")),
                     QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so"))
                .toUtf8(),
            true);
        return QString::fromUtf8(run.output + run.error).trimmed();
    }
};

TEST_F(EndToEndFullDisk, ApplyOnAFullDiskSaysSoKeepsTheTypingAndSavesOnceThereIsRoom)
{
    testsupport::SmallDisk disk(2048);
    if (!disk.Problem().isEmpty())
        GTEST_SKIP() << disk.Problem().toStdString();
    // The collector's data folder, on the small disk, with the catalogue the
    // program folder came with; the program folder no longer keeps its data
    // itself.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.Path()));
    auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    ASSERT_TRUE(QFile::remove(folder.File(QString::fromLatin1(platform::sys::kPortableMarker))));
    const QString data = disk.File(QStringLiteral("Railkeep"));
    ASSERT_EQ(platform::sys::DataFolder(), data);
    ASSERT_TRUE(platform::sys::MakePrivateFolder(data, data));
    ASSERT_TRUE(QFile::rename(folder.DatabasePath(), platform::sys::CatalogueFile()));

    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Mallard"));
    const qint64 id = LastItemID();
    const QString stored = QStringLiteral("SELECT 'v:' || Title FROM Items WHERE ID = %1").arg(id);
    ClickToTheEndOfTheTitle(main);
    testsupport::Type(QStringLiteral(" 4468"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Form(main).ApplyEnabled(); }, kWait)) << "Apply is not offered";
    QWidget* apply = Child<QToolBar>(main, "Toolbar")->widgetForAction(Child<QAction>(main, "btnApply"));
    ASSERT_TRUE(apply && apply->isEnabled());

    const QString filler = disk.Fill();
    {
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Railkeep"),
                             QStringLiteral("The disk that holds your catalogue's data folder '%1' is full, so "
                                            "Railkeep could not save to the catalogue. Free some space on that disk, "
                                            "then save again")
                                 .arg(QDir::toNativeSeparators(data)));
        testsupport::Click(apply);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait))
            << "the collector was not told that the disk is full";
    }
    // Nothing typed is lost, and nothing half-saved is stored.
    EXPECT_EQ(ShownTitle(main), QStringLiteral("Mallard 4468"));
    EXPECT_TRUE(Form(main).ApplyEnabled()) << "the typing is no longer offered for saving";
    EXPECT_EQ(Tool(stored), QStringLiteral("Mallard"));

    // Room again: Apply saves what was typed.
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(apply->isEnabled());
    testsupport::Click(apply);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";
    EXPECT_EQ(Tool(stored), QStringLiteral("Mallard 4468"));
    CloseProgram(main);

    // Closed: the catalogue is whole, holds the item as saved, and no
    // journal is left beside it.
    EXPECT_EQ(IntegrityCheck().toStdString(), "ok");
    EXPECT_EQ(Tool(stored), QStringLiteral("Mallard 4468"));
    QStringList left = QDir(data).entryList(QDir::Files | QDir::Hidden);
    left.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".lock")); });
    EXPECT_EQ(left, QStringList{QStringLiteral("objects.tda")});
}

}  // namespace
