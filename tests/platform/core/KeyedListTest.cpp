/*
 * Exercises KeyedList as a list reached both by one-based position and by an optional key that
 * ignores case, including what duplicate, absent and removed keys do.
 */
#include "platform/core/KeyedList.h"

#include <gtest/gtest.h>

using platform::ComError;
using platform::KeyedList;

TEST(KeyedListTest, KeysIgnoreCaseAndDuplicatesRaise457)
{
    KeyedList<int> list;
    list.Add(1, QStringLiteral("Steam"));
    try {
        list.Add(2, QStringLiteral("STEAM"));
        FAIL() << "duplicate key accepted";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), 457);
    }
    // The refused Add must leave the list as it was, with the first value still under its key.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(QStringLiteral("steam")), 1);
    EXPECT_TRUE(list.Contains(QStringLiteral("sTeAm")));
}

TEST(KeyedListTest, PositionsCountFromOneInInsertionOrder)
{
    KeyedList<QString> list;
    list.Add(QStringLiteral("a"), QStringLiteral("K1"));
    list.Add(QStringLiteral("b"));
    list.Add(QStringLiteral("c"), QStringLiteral("K3"));
    EXPECT_EQ(list.At(1), QStringLiteral("a"));
    EXPECT_EQ(list.At(3), QStringLiteral("c"));
    // Positions run from 1 to Count, here 3, so 0 and 4 are the nearest ones outside.
    EXPECT_THROW(list.At(0), ComError);
    EXPECT_THROW(list.At(4), ComError);

    QStringList seen;
    for (const auto& e : list)
        seen << e.value;
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));

    EXPECT_TRUE(list.Remove(QStringLiteral("k1")));
    // Removal closes the gap: "b" moves from position 2 to 1, and K3 must still find "c" at its
    // new place.
    EXPECT_EQ(list.At(1), QStringLiteral("b"));
    EXPECT_EQ(list.Item(QStringLiteral("K3")), QStringLiteral("c"));
}

TEST(KeyedListTest, AbsentKeyGivesNothingAndRemoveIsQuiet)
{
    KeyedList<std::shared_ptr<int>> list;
    // An absent key yields an empty pointer here instead of raising, unlike a position out of
    // range.
    EXPECT_EQ(list.Item(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(list.Remove(QStringLiteral("missing")));
    list.Add(std::make_shared<int>(5), QStringLiteral("x"));
    list.Remove(QStringLiteral("X"));
    // The key is free again once its member is gone.
    EXPECT_NO_THROW(list.Add(std::make_shared<int>(6), QStringLiteral("x")));
}
