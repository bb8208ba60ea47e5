#include "data/modDatabase.h"

#include "platform/sys/ProgramFolder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using testsupport::ScriptedPrompter;
using testsupport::TempProgramFolder;

namespace {

class modDatabaseTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        modDatabase::ReleaseSharedConnection();
        platform::sys::ClearCommandLineForTesting();
    }
};

TEST_F(modDatabaseTest, CommandLineChoosesTheProvider)
{
    const struct {
        const char* commandLine;
        QString provider;
    } cases[] = {
        {"35", modDatabase::kProvider35},   {"35.0", modDatabase::kProvider35}, {"351", modDatabase::kProvider351},
        {"3.5", modDatabase::kProvider40},  {"40", modDatabase::kProvider40},   {"jet", modDatabase::kProvider40},
        {"", modDatabase::kProvider40},     {" 351 ", modDatabase::kProvider351},
    };
    for (const auto& c : cases) {
        platform::sys::SetCommandLineForTesting(QString::fromLatin1(c.commandLine));
        modDatabase::SetADOProvider();
        EXPECT_EQ(modDatabase::ProviderName(), c.provider) << "command line '" << c.commandLine << "'";
    }
}

TEST_F(modDatabaseTest, OpensTheProgramFoldersDatabase)
{
    TempProgramFolder folder;
    platform::sys::SetCommandLineForTesting(QString());
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    auto* cn = modDatabase::SharedConnection();
    ASSERT_NE(cn, nullptr);
    EXPECT_TRUE(cn->IsOpen());
    EXPECT_EQ(cn->Provider(), modDatabase::kProvider40);
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = 14")).toString(),
              QStringLiteral("Layouts"));
}

TEST_F(modDatabaseTest, MissingFileShowsTheBoxAndCreatesNothing)
{
    TempProgramFolder folder(/*withDatabase=*/false);
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Database Error"),
                   QStringLiteral("Could not find file '%1'.").arg(folder.DatabasePath()));
    modDatabase::SetADOProvider();
    EXPECT_FALSE(modDatabase::OpenPennetsConnection());
    ASSERT_EQ(prompts.Shown().size(), 1);
    EXPECT_EQ(prompts.Shown()[0].icon, platform::ui::PromptIcon::Critical);
    EXPECT_FALSE(QFile::exists(folder.DatabasePath()));
    // The shared connection is the closed connection object, not empty.
    ASSERT_NE(modDatabase::SharedConnection(), nullptr);
    EXPECT_EQ(modDatabase::SharedConnection()->State(), platform::db::ObjectState::Closed);
}

TEST_F(modDatabaseTest, WrongPasswordShowsTheBox)
{
    TempProgramFolder folder;
    {
        QSettings conf(folder.File(QStringLiteral("Railkeep.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Database/Password"), QStringLiteral("wrong123"));
    }
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Database Error"), QStringLiteral("file is encrypted or is not a database"));
    modDatabase::SetADOProvider();
    EXPECT_FALSE(modDatabase::OpenPennetsConnection());
    EXPECT_EQ(modDatabase::SharedConnection()->State(), platform::db::ObjectState::Closed);
}

}  // namespace
