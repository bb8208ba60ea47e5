// Where the collector's catalogue lives, and its first start there: made from
// the installed empty catalogue, moved once from the program folder of an
// earlier build, never replaced; a portable folder keeps everything in itself.
#include "platform/db/CatalogueHome.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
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

// A move the machine stopped part-way leaves journals alone in the data
// folder; one whose journal could not be copied leaves nothing of itself.
// Either way the next start moves (or makes) the catalogue, and keeps every
// journal it found alone under a dated name of its own.
TEST_F(CatalogueHomeTest, AMoveCutShortIsTakenUpAgainWithWhatItLeftKept)
{
    struct Case {
        const char* what;
        QStringList lone;  // journals left alone in the data folder
        QStringList earlierJournals;  // journals beside the program folder's catalogue
        bool earlier = true;  // a catalogue in the program folder
        bool blockWal = false;  // the copy of its -wal journal cannot be written
        Outcome outcome = Outcome::Moved;
    };
    const QList<Case> cases{
        {"the journal copied, the machine stopped", {QStringLiteral("-journal")}, {QStringLiteral("-journal")}},
        {"a journal alone, the catalogue without one", {QStringLiteral("-journal")}, {}},
        {"two journals alone", {QStringLiteral("-journal"), QStringLiteral("-wal")}, {QStringLiteral("-wal")}},
        {"a journal alone and no earlier catalogue", {QStringLiteral("-journal")}, {}, false, false, Outcome::Made},
        {"a journal's copy that fails",
         {},
         {QStringLiteral("-journal"), QStringLiteral("-wal")},
         true,
         true,
         Outcome::NotMoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(DataFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(DataFolder()));
        QFile::remove(Earlier());
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(Earlier() + QLatin1String(suffix));
        for (const QString& suffix : c.lone) {
            QFile journal(Catalogue() + suffix);
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write("left alone " + suffix.toLatin1());
        }
        if (c.earlier)
            LeaveEarlierCatalogue(QStringLiteral("Mallard"));
        for (const QString& suffix : c.earlierJournals) {
            QFile journal(Earlier() + suffix);
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray(512, '\0'));
        }
        if (c.blockWal) {
            ASSERT_TRUE(QDir().mkpath(Catalogue() + QStringLiteral("-wal.partial")));
        }
        const QByteArray earlier = Digest(Earlier());

        const CatalogueHome home = platform::db::SetUpCatalogue(Password());
        EXPECT_EQ(home.outcome, c.outcome) << home.problem.toStdString();
        // Every lone journal is kept, with what it held, under a dated name.
        ASSERT_EQ(home.journalsSetAside.size(), c.lone.size());
        for (int i = 0; i < c.lone.size(); ++i) {
            const QString kept = home.journalsSetAside.at(i);
            EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("objects-"))) << kept.toStdString();
            EXPECT_TRUE(kept.endsWith(QStringLiteral(".tda") + c.lone.at(i))) << kept.toStdString();
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "left alone " + c.lone.at(i).toLatin1());
        }
        if (c.outcome == Outcome::NotMoved) {
            // The copies it made went again; the program folder's files stay.
            EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), QStringList());
            EXPECT_EQ(Digest(Earlier()), earlier);
            for (const QString& suffix : c.earlierJournals)
                EXPECT_TRUE(QFileInfo::exists(Earlier() + suffix));
            // With the way clear, the next start moves it.
            ASSERT_TRUE(QDir(Catalogue() + QStringLiteral("-wal.partial")).removeRecursively());
            EXPECT_EQ(platform::db::SetUpCatalogue(Password()).outcome, Outcome::Moved);
        }
        if (c.earlier) {
            EXPECT_EQ(Titles(Catalogue()), QStringList{QStringLiteral("Mallard")});
        }
        // None of them is left beside the catalogue, to be played into it.
        for (const QString& suffix : c.lone) {
            QFile beside(Catalogue() + suffix);
            if (beside.open(QIODevice::ReadOnly)) {
                EXPECT_NE(beside.readAll(), "left alone " + suffix.toLatin1());
            }
        }
    }
}

// A catalogue that an earlier build left in the program folder beside the one
// in use is named, with both paths, item counts and dates, and kept safe in
// the data folder under a dated name once the collector says so; neither is
// deleted, and a kept one is not asked about again.
TEST_F(CatalogueHomeTest, ASecondCatalogueInTheProgramFolderIsToldAndKeptSafe)
{
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), Catalogue()));
    QFile::setPermissions(Catalogue(), kFileMode);
    LeaveEarlierCatalogue(QStringLiteral("Evening Star"));
    QFile earlierFile(Earlier());
    ASSERT_TRUE(earlierFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        earlierFile.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
    earlierFile.close();
    const QByteArray inUse = Digest(Catalogue());
    const QByteArray earlier = Digest(Earlier());

    const CatalogueHome home = platform::db::SetUpCatalogue(Password());
    EXPECT_EQ(home.outcome, Outcome::Present);
    ASSERT_EQ(home.second, Earlier());
    const QString question = platform::db::SecondCatalogueQuestion(home, Password());
    EXPECT_TRUE(question.contains(Catalogue() + QStringLiteral("\r\n(0 items, last changed")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(Earlier() + QStringLiteral("\r\n(1 item, last changed 2024-03-05 14:30)")))
        << question.toStdString();
    const QString copy = platform::db::SecondCatalogueCopy(home);
    EXPECT_EQ(copy, QDir(DataFolder()).filePath(QStringLiteral("objects-earlier-20240305-143000.tda")));
    EXPECT_TRUE(question.contains(copy)) << question.toStdString();

    QString problem;
    ASSERT_TRUE(platform::db::KeepSecondCatalogue(home, &problem)) << problem.toStdString();
    EXPECT_EQ(Digest(copy), earlier);
    EXPECT_EQ(Mode(copy), kFileMode);
    EXPECT_EQ(Digest(Earlier()), earlier);
    EXPECT_EQ(Digest(Catalogue()), inUse);
    EXPECT_EQ(Titles(copy), QStringList{QStringLiteral("Evening Star")});
    // Kept: the next start says nothing of it, until it changes.
    EXPECT_EQ(platform::db::SetUpCatalogue(Password()).second, QString());
    ASSERT_TRUE(earlierFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(earlierFile.setFileTime(QDateTime(QDate(2024, 4, 1), QTime(9, 0)), QFileDevice::FileModificationTime));
    earlierFile.close();
    EXPECT_EQ(platform::db::SetUpCatalogue(Password()).second, Earlier());
    // A portable folder's own catalogue is the one in use, never a second one.
    QFile marker(QDir(program).filePath(QString::fromLatin1(sys::kPortableMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(platform::db::SetUpCatalogue(Password()).second, QString());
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
