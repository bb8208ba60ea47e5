// Where the collector's catalogue lives, and its first start there: made from
// the installed empty catalogue, moved once from the program folder of an
// earlier build, never replaced; a portable folder keeps everything in itself.
#include "platform/db/CatalogueHome.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::db::CatalogueHome;
using Outcome = platform::db::CatalogueHome::Outcome;
namespace sys = platform::sys;

QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

QFile::Permissions Mode(const QString& path)
{
    return QFileInfo(path).permissions() &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner;

// The titles of the items of a catalogue, opened with the build's key.
QStringList Titles(const QString& catalogue)
{
    const auto db = platform::db::OpenDatabaseFile(catalogue, testsupport::TempProgramFolder::Password());
    QStringList titles;
    const QVariant title = db->Scalar(QStringLiteral("SELECT Title FROM Items ORDER BY ID"));
    if (title.isValid())
        titles << title.toString();
    db->Close();
    return titles;
}

// An installed program folder (its configuration and its empty catalogue,
// not marked portable) and the collector's folders, all in a temporary
// folder.
class CatalogueHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QFile::copy(testsupport::BuiltProgramFolder() + QStringLiteral("/Railkeep.conf"),
                                QDir(program).filePath(QStringLiteral("Railkeep.conf"))));
        ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), Empty()));
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            saved.append(qgetenv(variable));
            qputenv(variable, QFile::encodeName(work.filePath(QString::fromLatin1(variable))));
        }
        sys::SetProgramFolder(program);
    }
    void TearDown() override
    {
        sys::SetProgramFolder(QString());
        int i = 0;
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            qputenv(variable, saved.at(i++));
    }

    QString Empty() const { return QDir(program).filePath(QString::fromLatin1(platform::db::kEmptyCatalogueName)); }
    QString Earlier() const { return QDir(program).filePath(QStringLiteral("objects.tda")); }
    QString DataFolder() const { return work.filePath(QStringLiteral("XDG_DATA_HOME/Railkeep")); }
    QString Catalogue() const { return QDir(DataFolder()).filePath(QStringLiteral("objects.tda")); }
    static QString Password() { return testsupport::TempProgramFolder::Password(); }

    // A catalogue of an earlier build in the program folder, holding one item.
    void LeaveEarlierCatalogue(const QString& title)
    {
        ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), Earlier()));
        QFile::setPermissions(Earlier(), kFileMode | QFile::ReadGroup | QFile::ReadOther);
        const auto db = platform::db::OpenDatabaseFile(Earlier(), Password());
        db->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (1, ?)"), {title});
        db->Close();
    }

    QTemporaryDir work;
    QString program = work.filePath(QStringLiteral("prefix/lib/railkeep"));
    QList<QByteArray> saved;
};

TEST_F(CatalogueHomeTest, TheFoldersAreTheCollectorsUnlessTheProgramFolderIsPortable)
{
    EXPECT_EQ(sys::DataFolder(), DataFolder());
    EXPECT_EQ(sys::CatalogueFile(), Catalogue());
    EXPECT_EQ(sys::MachineSettingsFolder(), work.filePath(QStringLiteral("XDG_CONFIG_HOME/Railkeep/Registry")));
    EXPECT_EQ(sys::LogFolder(), work.filePath(QStringLiteral("XDG_STATE_HOME/Railkeep")));
    EXPECT_TRUE(QFileInfo(sys::LogFolder()).isDir());

    // Unset or relative base folders fall back to the home folder's.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(sys::DataFolder(), QDir::homePath() + QStringLiteral("/.local/share/Railkeep"));
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(sys::DataFolder(), QDir::homePath() + QStringLiteral("/.local/share/Railkeep"));

    QFile marker(QDir(program).filePath(QString::fromLatin1(sys::kPortableMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(sys::DataFolder(), program);
    EXPECT_EQ(sys::MachineSettingsFolder(), QDir(program).filePath(QStringLiteral("Registry")));
    EXPECT_EQ(sys::LogFolder(), program);
}

TEST_F(CatalogueHomeTest, AFirstStartMakesTheCatalogueFromTheInstalledEmptyOneForTheCollectorAlone)
{
    const QByteArray empty = Digest(Empty());
    const CatalogueHome home = platform::db::SetUpCatalogue(Password());
    EXPECT_EQ(home.outcome, Outcome::Made) << home.problem.toStdString();
    EXPECT_EQ(home.catalogue, Catalogue());
    EXPECT_EQ(Digest(Catalogue()), empty);
    EXPECT_EQ(Mode(DataFolder()), kFolderMode);
    EXPECT_EQ(Mode(Catalogue()), kFileMode);
    // The installed folder is left as it was, and no half-made copy stays behind.
    EXPECT_EQ(Digest(Empty()), empty);
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), QStringList{QStringLiteral("objects.tda")});
    EXPECT_EQ(QDir(program).entryList(QDir::Files).size(), 2);
}

TEST_F(CatalogueHomeTest, ACatalogueInTheDataFolderIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    LeaveEarlierCatalogue(QStringLiteral("In the program folder"));
    ASSERT_TRUE(QFile::copy(Earlier(), Catalogue()));
    {
        const auto db = platform::db::OpenDatabaseFile(Catalogue(), Password());
        db->Execute(QStringLiteral("UPDATE Items SET Title = 'The collector''s own'"));
        db->Close();
    }
    const QByteArray own = Digest(Catalogue());
    const QByteArray earlier = Digest(Earlier());

    const CatalogueHome home = platform::db::SetUpCatalogue(Password());
    EXPECT_EQ(home.outcome, Outcome::Present);
    EXPECT_EQ(Digest(Catalogue()), own);
    // The program folder's copy is not the catalogue in use, and is not deleted either.
    EXPECT_EQ(Digest(Earlier()), earlier);
    // The data folder made by someone else keeps to the collector.
    EXPECT_EQ(Mode(DataFolder()), kFolderMode);
}

TEST_F(CatalogueHomeTest, TheCatalogueOfAnEarlierBuildMovesOnceWithItsContent)
{
    LeaveEarlierCatalogue(QStringLiteral("Flying Scotsman"));
    const CatalogueHome home = platform::db::SetUpCatalogue(Password());
    ASSERT_EQ(home.outcome, Outcome::Moved) << home.problem.toStdString();
    EXPECT_EQ(home.earlier, Earlier());
    EXPECT_FALSE(QFileInfo::exists(Earlier()));
    EXPECT_EQ(Titles(Catalogue()), QStringList{QStringLiteral("Flying Scotsman")});
    EXPECT_EQ(Mode(Catalogue()), kFileMode);
    const QString told = platform::db::MovedCatalogueText(home);
    EXPECT_TRUE(told.contains(Catalogue())) << told.toStdString();

    // Once: the next start finds it where it now lives.
    EXPECT_EQ(platform::db::SetUpCatalogue(Password()).outcome, Outcome::Present);
    EXPECT_EQ(Titles(Catalogue()), QStringList{QStringLiteral("Flying Scotsman")});
}

TEST_F(CatalogueHomeTest, ACatalogueThatDoesNotOpenWholeStaysInTheProgramFolder)
{
    struct Case {
        const char* what;
        std::function<void()> leave;
        QString password;
    };
    const QList<Case> cases{
        {"opened with another key", [this] { LeaveEarlierCatalogue(QStringLiteral("Kept")); },
         QStringLiteral("another key")},
        {"no database at all",
         [this] {
             QFile file(Earlier());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         },
         Password()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Earlier());
        c.leave();
        const QByteArray earlier = Digest(Earlier());
        const CatalogueHome home = platform::db::SetUpCatalogue(c.password);
        EXPECT_EQ(home.outcome, Outcome::NotMoved);
        EXPECT_FALSE(home.problem.isEmpty());
        EXPECT_EQ(Digest(Earlier()), earlier);
        // Nothing is left in the data folder, so that the next start tries again.
        EXPECT_TRUE(QDir(DataFolder()).entryList(QDir::Files).isEmpty())
            << QDir(DataFolder()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(CatalogueHomeTest, APortableFolderKeepsItsCatalogueInItself)
{
    QFile marker(QDir(program).filePath(QString::fromLatin1(sys::kPortableMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const CatalogueHome made = platform::db::SetUpCatalogue(Password());
    EXPECT_EQ(made.outcome, Outcome::Made);
    EXPECT_EQ(made.catalogue, Earlier());
    EXPECT_EQ(Digest(Earlier()), Digest(Empty()));
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));
    EXPECT_EQ(platform::db::SetUpCatalogue(Password()).outcome, Outcome::Present);
}

TEST_F(CatalogueHomeTest, WithoutAnEmptyCatalogueNoneIsMadeAndTheStartSaysWhy)
{
    ASSERT_TRUE(QFile::remove(Empty()));
    const CatalogueHome home = platform::db::SetUpCatalogue(Password());
    EXPECT_EQ(home.outcome, Outcome::Missing);
    EXPECT_TRUE(home.problem.contains(Empty())) << home.problem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Catalogue()));
    // The backup program makes none either way.
    ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), Empty()));
    EXPECT_EQ(platform::db::SetUpCatalogue(Password(), false).outcome, Outcome::Missing);
    EXPECT_FALSE(QFileInfo::exists(Catalogue()));
}

}  // namespace
