/*
 * Checks that NullToEmpty and NullToZero replace an invalid QVariant and hand back the other
 * values tried here unchanged.
 */
#include "platform/core/Values.h"

#include <gtest/gtest.h>

namespace {

TEST(ValuesTest, NullHelpers)
{
    EXPECT_EQ(platform::NullToEmpty(QVariant()), QVariant(QString()));
    EXPECT_EQ(platform::NullToEmpty(QVariant(7)), QVariant(7));
    EXPECT_EQ(platform::NullToZero(QVariant()).toInt(), 0);
    EXPECT_EQ(platform::NullToZero(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
}

}  // namespace
