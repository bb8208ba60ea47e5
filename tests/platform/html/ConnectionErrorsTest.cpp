#include "platform/html/ConnectionErrors.h"

#include <gtest/gtest.h>

using platform::html::ConnectionShownByError;

// Each failure of a navigation tells the online state one thing: no
// connection where nothing could be reached, a connection where a server
// answered, nothing where the load never went out.
TEST(ConnectionErrorsTest, EachEngineErrorHasOneMeaning)
{
    const struct {
        int code;
        std::optional<bool> connected;
    } cases[] = {
        {-105, false},  // name not resolved: offline, no name server
        {-102, false},  // connection refused
        {-109, false},  // address unreachable
        {-118, false},  // connection timed out
        {-106, false},  // internet disconnected
        {-104, false},  // connection failed
        {-101, false},  // connection reset
        {-130, false},  // proxy connection failed
        {-137, false},  // name resolution failed
        {-7, false},  // timed out
        {-21, false},  // network changed
        {-803, false},  // name server timed out
        {-100, true},  // the server closed the connection
        {-324, true},  // empty response
        {-202, true},  // a certificate the server showed
        {-310, true},  // too many redirects
        {-3, std::nullopt},  // stopped
        {-300, std::nullopt},  // invalid address
        {-301, std::nullopt},  // a scheme that is not allowed
        {0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionShownByError(c.code), c.connected) << c.code;
}
