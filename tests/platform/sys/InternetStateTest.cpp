#include "platform/sys/InternetState.h"

#include <gtest/gtest.h>

using namespace platform::sys;

// The offline switch belongs to the program: it shows in the state's flags
// and does not change what the state query answers about the connection.
TEST(InternetStateTest, TheOfflineSwitchShowsInTheFlagsOnly)
{
    InternetFunctions& system = CurrentInternetFunctions();
    quint32 flags = 0;
    QByteArray name;
    const int connected = system.GetConnectedState(&flags, &name);
    EXPECT_FALSE(flags & inet::ConnectionOffline);
    EXPECT_TRUE(name.endsWith('\0'));

    ASSERT_NE(system.SetConnectedState(inet::StateDisconnectedByUser, inet::ForceDisconnected), 0);
    EXPECT_EQ(system.GetConnectedState(&flags, &name), connected);
    EXPECT_TRUE(flags & inet::ConnectionOffline);

    ASSERT_NE(system.SetConnectedState(inet::StateConnected, 0), 0);
    system.GetConnectedState(&flags, &name);
    EXPECT_FALSE(flags & inet::ConnectionOffline);
}

TEST(InternetStateTest, DiallingIsNotOfferedAndFailsWithoutAReasonCode)
{
    InternetFunctions& system = CurrentInternetFunctions();
    quint32 connection = 0;
    EXPECT_NE(system.Dial(0, "Modem", 0, &connection), 0u);
    EXPECT_EQ(system.LastError(), 0);
    EXPECT_NE(system.HangUp(0), 0u);
    EXPECT_EQ(system.GoOnline("http://example.org/", 0), 0);
    EXPECT_EQ(system.Autodial(0, 0), 0);
    EXPECT_EQ(system.LastError(), 0);
}

// Where the desktop cannot tell the connection state, the state query answers
// from the program's last navigation: not connected before any, connected
// after one a server answered, not connected after one that failed for want
// of a connection. The flags say a connection is configured either way.
TEST(InternetStateTest, WhereTheDesktopCannotTellTheLastNavigationDecides)
{
    detail::SetDesktopCannotTellForTesting(true);
    struct Restore {
        ~Restore() { detail::SetDesktopCannotTellForTesting(false); }
    } restore;
    InternetFunctions& system = CurrentInternetFunctions();
    quint32 flags = 0;
    QByteArray name;
    EXPECT_EQ(system.GetConnectedState(&flags, &name), 0) << "unknown is not connected";
    EXPECT_TRUE(flags & inet::ConnectionConfigured);
    const struct {
        NavigationReach reach;
        int connected;
    } steps[] = {{NavigationReach::ServerAnswered, 1},
                 {NavigationReach::NoConnection, 0},
                 {NavigationReach::NoConnection, 0},
                 {NavigationReach::ServerAnswered, 1}};
    for (const auto& step : steps) {
        NoteNavigationReach(step.reach);
        EXPECT_EQ(system.GetConnectedState(&flags, &name), step.connected);
        EXPECT_EQ(system.LastError(), 0);
    }
}
