/*
 * Checks small helpers for text, colours and files, and the colour read that reports failure
 * through its result. The text and file tests need only plain values and a scratch folder. The
 * colour test needs a program folder first, then the provider, then the shared connection, which
 * it releases at the end.
 */
#include "session/modGeneral.h"

#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(modGeneralTest, TextHelpers)
{
    EXPECT_EQ(modGeneral::EscapeApostrophes(QStringLiteral("plain")), QStringLiteral("plain"));
    // Each apostrophe becomes one backquote and doubled ones are not folded: three go in and three
    // come out.
    EXPECT_EQ(modGeneral::EscapeApostrophes(QStringLiteral("O''Neil's")), QStringLiteral("O``Neil`s"));
    EXPECT_EQ(modGeneral::PadWithZeros(QString()), QStringLiteral("000000"));
    EXPECT_EQ(modGeneral::PadWithZeros(QStringLiteral("FF")), QStringLiteral("0000FF"));
    EXPECT_EQ(modGeneral::PadWithZeros(QStringLiteral("ABCDEF")), QStringLiteral("ABCDEF"));
    try {
        // Six characters is the full width. Longer text raises error 5 instead of being cut, and
        // FAIL is reached only if nothing was thrown.
        modGeneral::PadWithZeros(QStringLiteral("1234567"));
        FAIL() << "seven characters were padded";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 5);
    }
    EXPECT_EQ(modGeneral::SwapColourOrder(QStringLiteral("D8E9E7")), QStringLiteral("E7E9D8"));
    // Five and seven characters both give an empty result, so callers can tell a malformed colour
    // by its length.
    EXPECT_EQ(modGeneral::SwapColourOrder(QStringLiteral("D8E9E")), QString());
    EXPECT_EQ(modGeneral::SwapColourOrder(QStringLiteral("D8E9E70")), QString());
}

TEST(modGeneralTest, FileExistsFindsPlainFilesOnly)
{
    QTemporaryDir dir;
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(dir.filePath(QStringLiteral("RailkeepBackup"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral(".hidden"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    EXPECT_TRUE(modGeneral::FileExists(dir.filePath(QStringLiteral("RailkeepBackup"))));
    // A dot file counts as absent although it is on disk, and so does a folder.
    EXPECT_FALSE(modGeneral::FileExists(dir.filePath(QStringLiteral(".hidden"))));
    EXPECT_FALSE(modGeneral::FileExists(dir.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(modGeneral::FileExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(modGeneral::FileExists(QString()));
    EXPECT_FALSE(modGeneral::FileExists(QStringLiteral("/no/such/drive/file")));
}

TEST(modGeneralTest, QuietColourReadGivesTheStoredColourOrFalse)
{
    testsupport::TempProgramFolder folder;
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    auto& cn = *modDatabase::SharedConnection();
    QString colour = QStringLiteral("unchanged");
    EXPECT_TRUE(modGeneral::ReadSystemColor(6, colour));
    EXPECT_EQ(colour, cn.Scalar(QStringLiteral("SELECT FormColor FROM [System] WHERE CollectionID = 0")).toString());
    // The marker text goes through both failing calls below, and the last check shows that neither
    // wrote to it.
    colour = QStringLiteral("unchanged");
    EXPECT_FALSE(modGeneral::ReadSystemColor(11, colour));
    // The call with 11 failed while the row was still there; now 6, which worked before, has to
    // fail because the row is gone.
    cn.Execute(QStringLiteral("DELETE FROM [System] WHERE CollectionID = 0"));
    EXPECT_FALSE(modGeneral::ReadSystemColor(6, colour));
    EXPECT_EQ(colour, QStringLiteral("unchanged"));
    modDatabase::ReleaseSharedConnection();
}

}  // namespace
