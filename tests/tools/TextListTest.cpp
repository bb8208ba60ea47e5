/*
 * Checks a list of key and value pairs that can be searched both ways, filled by hand or from a
 * database table. The plain tests cover case, positions, duplicates and clearing; the fixture
 * tests load rows of one collection from a small database made anew for each test. Errors are
 * compared by number through ErrorOf, and the state of the list is checked after a refused call as
 * well, since a refusal can still leave an entry behind.
 */
#include "tools/TextList.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ComError;

namespace {

// Turns a raised ComError into its number, and 0 means that nothing was raised. Exceptions of
// other types pass through and fail the test.
int ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ComError& e) {
        return e.Number();
    }
    return 0;
}

TEST(TextListTest, TwoWayLookupIgnoresCase)
{
    TextList list;
    list.AddItem(QStringLiteral("1"), QStringLiteral("Steam"));
    EXPECT_EQ(list.GetKey(QStringLiteral("steam")), QStringLiteral("1"));
    EXPECT_EQ(list.GetValue(QStringLiteral("1")), QStringLiteral("Steam"));
    // The second argument is a match-case switch given as text: "True" makes "steam" miss "Steam",
    // "false" lets it match. Text that is no truth value raises 13, type mismatch.
    EXPECT_FALSE(list.DoesValueExist(QStringLiteral("steam"), QStringLiteral("True")));
    EXPECT_TRUE(list.DoesValueExist(QStringLiteral("steam"), QStringLiteral("false")));
    EXPECT_TRUE(list.DoesValueExist(QStringLiteral("Steam"), QStringLiteral("-1")));
    EXPECT_EQ(ErrorOf([&] { list.DoesValueExist(QStringLiteral("x"), QStringLiteral("maybe")); }), 13);
    EXPECT_EQ(list.GetValue(QStringLiteral("absent")), QString());
    EXPECT_EQ(list.GetValue(1), QStringLiteral("Steam"));  // a number is a position
    // A position past the end gives an empty string, not an error.
    EXPECT_EQ(list.GetValue(2), QString());
}

TEST(TextListTest, DuplicateValueOrKeyRaises457)
{
    TextList list;
    list.AddItem(QStringLiteral("1"), QStringLiteral("Steam"));
    // Values must be unique without regard to case. The value is refused before anything is
    // stored, so the count stays 1.
    EXPECT_EQ(ErrorOf([&] { list.AddItem(QStringLiteral("2"), QStringLiteral("STEAM")); }), 457);
    EXPECT_EQ(list.Count(), 1);
    // A new value under a key in use: the value's entry stays, the key keeps its first value.
    EXPECT_EQ(ErrorOf([&] { list.AddItem(QStringLiteral("1"), QStringLiteral("Diesel")); }), 457);
    EXPECT_EQ(list.Count(), 2);
    // The two directions no longer mirror each other: "Diesel" leads to key 1, while key 1 still
    // leads to "Steam".
    EXPECT_EQ(list.GetKey(QStringLiteral("Diesel")), QStringLiteral("1"));
    EXPECT_EQ(list.GetValue(QStringLiteral("1")), QStringLiteral("Steam"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetKey(QStringLiteral("Steam")), QString());
    EXPECT_FALSE(
        list.DoesValueExist(QStringLiteral("Steam"), QStringLiteral("maybe")));  // empty: no test of the switch
}

class TextListTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("t.tda"));
        platform::db::CreateDatabaseFile(path, QStringLiteral("pw123456"), QStringLiteral(R"(
CREATE TABLE [Category] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [CollectionID] INTEGER, [Category] TEXT(50) COLLATE JETTEXT);
)"));
        cn = platform::db::OpenDatabaseFile(path, QStringLiteral("pw123456"));
        // Two rows belong to collection 9 and one to 10, so a load that ignored the collection
        // would count 3. The spaces around Diesel test trimming.
        cn->Execute(QStringLiteral("INSERT INTO [Category] (ID, CollectionID, Category) VALUES (3, 9, 'Steam'), (7, 9, "
                                   "'  Diesel  '), (8, 10, 'Electric')"));
    }
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the connection goes before its folder is
    // removed.
    std::unique_ptr<platform::db::Connection> cn;
};

TEST_F(TextListTableTest, LoadsOneCollectionInColumnOrder)
{
    TextList list;
    list.AddItem(QStringLiteral("x"), QStringLiteral("old"));
    // Loading replaces the content: the "old" entry is gone and only the two rows of collection 9
    // remain.
    list.RetrieveLookupTable(9, QStringLiteral("Category"), QStringLiteral("Category"), *cn);
    EXPECT_EQ(list.Count(), 2);
    // Diesel has the higher ID (7 against 3) yet comes first, so the order is that of the text,
    // not of the IDs.
    EXPECT_EQ(list.NewEnum(), (QStringList{QStringLiteral("Diesel"), QStringLiteral("Steam")}));
    // A loaded row is looked up by its ID with a K in front, "K7", while GetKey answers the bare
    // "7".
    EXPECT_EQ(list.GetValue(QStringLiteral("K7")), QStringLiteral("Diesel"));
    EXPECT_EQ(list.GetKey(QStringLiteral("Diesel")), QStringLiteral("7"));
    // No row has collection 11: the load succeeds and leaves the list empty instead of keeping the
    // earlier rows.
    list.RetrieveLookupTable(11, QStringLiteral("Category"), QStringLiteral("Category"), *cn);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TextListTableTest, NamesOutsideTheSchemaNeverReachTheStatement)
{
    TextList list;
    // The closing bracket would end a bracketed name and let the rest be read as SQL. Any error
    // number will do, as long as the call is refused.
    EXPECT_NE(ErrorOf([&] {
                  list.RetrieveLookupTable(9, QStringLiteral("Category] WHERE 1=1; --"), QStringLiteral("Category"),
                                           *cn);
              }),
              0);
    EXPECT_NE(
        ErrorOf([&] { list.RetrieveLookupTable(9, QStringLiteral("Category"), QStringLiteral("Category] --"), *cn); }),
        0);
    EXPECT_NE(ErrorOf([&] { list.RetrieveLookupTable(9, QStringLiteral("Nothing"), QStringLiteral("Category"), *cn); }),
              0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT COUNT(*) FROM [Category]")).toInt(), 3);
}

}  // namespace
