/*
 * Builds small trees of .url and .ini files in a temporary folder and checks what modFavourites
 * and uscOpening read from them or write to them. The tests of the search write shortcuts first,
 * then run SearchFolder over the folder and compare titles and addresses in list order, so the
 * order of the result is tested too. The last test goes the other way round: WriteShortcut makes
 * the files and SearchFolder must find them again. Each test has its own fixture object, hence its
 * own folder, and no file passes from one test to the next.
 */
#include "web/modFavourites.h"
#include "web/uscOpening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An ASSERT in a helper leaves only the helper, so after a failed open the test itself goes on,
// with the failure recorded.
void Write(const QString& path, const QByteArray& text)
{
    // Opening a file for writing does not make its folders; nested paths such as
    // Trains/Steam/deep.url need them first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray Shortcut(const QByteArray& url) { return "[InternetShortcut]\r\nURL=" + url + "\r\n"; }

QStringList Titles(const QList<modFavourites::Shortcut>& found)
{
    QStringList titles;
    for (const auto& s : found)
        titles << s.title;
    return titles;
}

class FavouritesTest : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(FavouritesTest, NestedFoldersAreSearchedDepthFirstAfterTheFoldersOwnShortcuts)
{
    Write(Path("b.url"), Shortcut("http://b/"));
    Write(Path("a.url"), Shortcut("http://a/"));
    Write(Path("Trains/Steam/deep.url"), Shortcut("http://deep/"));
    Write(Path("Trains/model.url"), Shortcut("http://model/"));
    Write(Path("Clubs/club.url"), Shortcut("http://club/"));
    const auto found = modFavourites::SearchFolder(dir.path());
    // The top folder's own a and b come first by name, then Clubs before Trains; within Trains,
    // model precedes deep from the subfolder Steam.
    EXPECT_EQ(Titles(found), (QStringList{"a", "b", "club", "model", "deep"}));
    EXPECT_EQ(found[4].address, "http://deep/");
}

TEST_F(FavouritesTest, OnlyNamesEndingInSmallLetterUrlAreListedAndTitledBeforeTheFirst)
{
    Write(Path("CAPS.URL"), Shortcut("http://caps/"));
    Write(Path("twice.url.url"), Shortcut("http://twice/"));
    Write(Path("notes.txt"), Shortcut("http://notes/"));
    Write(Path("backup.url.bak"), Shortcut("http://bak/"));
    // A folder whose name ends in .url is searched like another folder and is not itself listed.
    Write(Path("Folder.url/inside.url"), Shortcut("http://inside/"));
    const auto found = modFavourites::SearchFolder(dir.path());
    EXPECT_EQ(Titles(found), (QStringList{"twice", "inside"}));
}

TEST_F(FavouritesTest, ALoopOfLinksIsSearchedOnce)
{
    Write(Path("Top/top.url"), Shortcut("http://top/"));
    Write(Path("Top/Sub/sub.url"), Shortcut("http://sub/"));
    // BackUp leads from Sub up to Top, and Again reaches Sub by a second way. Following both
    // blindly would never end or would list sub twice.
    ASSERT_TRUE(QFile::link(Path("Top"), Path("Top/Sub/BackUp")));
    ASSERT_TRUE(QFile::link(Path("Top/Sub"), Path("Top/Again")));
    const auto found = modFavourites::SearchFolder(Path("Top"));
    EXPECT_EQ(Titles(found), (QStringList{"top", "sub"}));
}

TEST_F(FavouritesTest, AddressesAreReadWholeAndAMissingOneIsEmpty)
{
    Write(Path("comma.url"), Shortcut("http://shop/?a=1,2,3&b=x, y"));
    // Section and key match in either case, and the blanks and quotes around the address are
    // dropped.
    Write(Path("quoted.url"), "[internetshortcut]\r\n  url = \"http://quoted/\"  \r\n");
    // The URL under another section does not count: the shortcut is still listed, with an empty
    // address.
    Write(Path("other.url"), "[Other]\r\nURL=http://wrong/\r\n[InternetShortcut]\r\nIconIndex=0\r\n");
    const auto found = modFavourites::SearchFolder(dir.path());
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].address, "http://shop/?a=1,2,3&b=x, y");
    EXPECT_EQ(found[1].address, "");
    EXPECT_EQ(found[2].address, "http://quoted/");
}

TEST_F(FavouritesTest, AMissingFolderListsNothing)
{
    EXPECT_TRUE(modFavourites::SearchFolder(Path("absent")).isEmpty());
    // QDir reads an empty path as the working folder; a null name must list nothing all the same.
    EXPECT_TRUE(modFavourites::SearchFolder(QString()).isEmpty());
}

TEST_F(FavouritesTest, ProfileValuesFallBackToTheDefaultAndAreCut)
{
    Write(Path("long.ini"), "[S]\nK=" + QByteArray(3000, 'x') + "\n");
    EXPECT_EQ(uscOpening::ProfileGetItem("S", "Missing", "", Path("long.ini")), "");
    EXPECT_EQ(uscOpening::ProfileGetItem("S", "Missing", "dflt", Path("long.ini")), "dflt");
    EXPECT_EQ(uscOpening::ProfileGetItem("S", "K", "", Path("absent.ini")), "");
    EXPECT_EQ(uscOpening::ProfileGetItem("S", "K", "", Path("long.ini")).size(), 2047);
}

TEST(uscOpeningTrimNullTest, TextEndsAtItsFirstNul)
{
    EXPECT_EQ(uscOpening::TrimNull("plain"), "plain");
    // The NUL is joined on as a QChar because a plain literal would already end there.
    EXPECT_EQ(uscOpening::TrimNull(QString(QChar(0)) + "after"), "");
    EXPECT_EQ(uscOpening::TrimNull(QString("ab") + QChar(0) + "cd"), "ab");
}

TEST_F(FavouritesTest, AWrittenShortcutIsFoundAgainUnderASafeName)
{
    const QString folder = Path("Favorites");
    struct Case {
        QString title, fileName;
    };
    // The order matters: the last title repeats the first, whose file exists by then, and so gets
    // " (2)". In "../escape" the leading dot and the slash each become "_", while the second dot
    // stays.
    const Case cases[] = {
        {"Trains of the West", "Trains of the West.url"},
        {"a/b", "a_b.url"},
        {"../escape", "_._escape.url"},
        {".hidden", "_hidden.url"},
        {"", "Favourite.url"},
        {"Trains of the West", "Trains of the West (2).url"},
    };
    for (const Case& k : cases) {
        // Nothing has made the folder before the first call, so WriteShortcut has to make it.
        const QString path = modFavourites::WriteShortcut(folder, k.title, "http://x/?a=1,2");
        EXPECT_EQ(path, QDir(folder).filePath(k.fileName)) << k.title.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
    const auto found = modFavourites::SearchFolder(folder);
    ASSERT_EQ(found.size(), 6);
    for (const auto& s : found)
        EXPECT_EQ(s.address, "http://x/?a=1,2");
}
