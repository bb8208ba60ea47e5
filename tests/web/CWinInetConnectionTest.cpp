/*
 * Checks how the connection class turns WinInet results into flags, return values and raised
 * errors. Each test declares a ScriptedInternet ahead of the connection, sets the results, last
 * error and messages it is to give, calls a member, then reads the connection's state or the
 * arguments the script recorded. Refresh is the one call here that fills the flags and the name;
 * the getters answer from what it stored. Whether a failure raises depends on the member and on
 * whether the last error is non-zero.
 */
#include "web/CWinInetConnection.h"

#include "support/ScriptedInternet.h"

#include <gtest/gtest.h>

using platform::ComError;
using testsupport::ScriptedInternet;
namespace inet = platform::sys::inet;

namespace {

struct Flags {
    bool modem, lan, proxy, ras, offline, configured;
};

Flags Read(const CWinInetConnection& c)
{
    // The values must stand in the order in which Flags declares its fields, since all are bool
    // and a swap would compile. IsConnected is left out because it follows the query's result, not
    // a flag bit.
    return {c.UseModem(), c.UseLAN(), c.UseProxy(), c.IsRasInstalled(), c.IsOffline(), c.IsConnectionConfigured()};
}

// With false this asks that none of the six is set, which is stricter than AllAre(f, true)
// failing.
bool AllAre(const Flags& f, bool value)
{
    return f.modem == value && f.lan == value && f.proxy == value && f.ras == value && f.offline == value &&
           f.configured == value;
}

// Hands back the raised error so that its number, source and text can be checked. If nothing is
// raised, the test is marked failed and an error numbered 0 lets the caller run on.
ComError Caught(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ComError& e) {
        return e;
    }
    ADD_FAILURE() << "nothing was raised";
    return ComError(0, QString(), QString());
}

}  // namespace

TEST(CWinInetConnectionTest, NothingIsKnownBeforeTheFirstRefresh)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    EXPECT_FALSE(c.IsConnected());
    EXPECT_TRUE(AllAre(Read(c), false));
    EXPECT_TRUE(c.ConnectionName().isEmpty());
    // Reading the getters must not query the system; they answer false or empty until Refresh is
    // called.
    EXPECT_EQ(internet.stateQueries, 0);
}

TEST(CWinInetConnectionTest, RefreshReadsEachFlagFromItsBitAndTheNameToItsFirstZero)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    // 0x77 is 0x01 + 0x02 + 0x04 + 0x10 + 0x20 + 0x40, one bit for each of the six flags; 0x08,
    // the modem-busy bit, is left out.
    internet.flags = 0x77;
    // The length is given because the text holds a zero byte: 8 letters, the zero and 4 more make
    // 13. Without it the array would end at "Home LAN" and the cut would go untested.
    internet.name = QByteArray("Home LAN\0junk", 13);
    c.Refresh();
    EXPECT_TRUE(c.IsConnected());
    EXPECT_TRUE(AllAre(Read(c), true));
    EXPECT_EQ(c.ConnectionName(), "Home LAN");

    // The modem-busy bit alone is not read.
    internet.flags = inet::ConnectionModemBusy;
    // A refresh replaces the whole set, so the six flags set before must all drop.
    c.Refresh();
    EXPECT_TRUE(AllAre(Read(c), false));

    internet.flags = inet::ConnectionLan | inet::ConnectionOffline;
    c.Refresh();
    const Flags f = Read(c);
    EXPECT_TRUE(f.lan && f.offline);
    EXPECT_FALSE(f.modem || f.proxy || f.ras || f.configured);
}

TEST(CWinInetConnectionTest, AFailedStateQueryWithoutAReasonRaisesNothingAndStillTakesTheFlags)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    internet.connected = 0;
    // A last error of 0 means that the system gave no reason, and Refresh then returns normally.
    internet.lastError = 0;
    internet.flags = 0;
    internet.name = "";
    c.Refresh();
    EXPECT_FALSE(c.IsConnected());
    EXPECT_TRUE(AllAre(Read(c), false));
}

TEST(CWinInetConnectionTest, AFailedStateQueryWithAReasonRaisesAndKeepsTheEarlierFlags)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    internet.flags = inet::ConnectionLan | inet::ConnectionConfigured;
    internet.name = "First";
    c.Refresh();

    // The second query fails but carries a different flag and name, so any value taken over from
    // it would show below.
    internet.connected = 0;
    internet.flags = inet::ConnectionModem;
    internet.name = "Second";
    internet.lastError = 12029;
    internet.internetMessages[12029] = QStringLiteral("A connection with the server could not be established");
    const ComError e = Caught([&] { c.Refresh(); });
    // The number is 0x80040000 + 1000 + the system's code, here 0x800432E5. It lies above the
    // signed 32-bit range, hence the cast before comparing.
    EXPECT_EQ(static_cast<quint32>(e.Number()), 0x80040000u + 1000 + 12029);
    EXPECT_EQ(e.Source(), "CWinInetConnection.Refresh");
    EXPECT_EQ(e.Description(), "WinInet API Error: 12029 A connection with the server could not be established");
    // The connected state follows the failed query, while flags and name keep the values of the
    // last successful refresh.
    EXPECT_FALSE(c.IsConnected());
    EXPECT_TRUE(c.UseLAN());
    EXPECT_TRUE(c.IsConnectionConfigured());
    EXPECT_FALSE(c.UseModem());
    EXPECT_EQ(c.ConnectionName(), "First");
}

TEST(CWinInetConnectionTest, ErrorCodesAreDescribedByTheirRange)
{
    struct Case {
        qint32 code;
        QString systemText, internetText;
        quint32 number;
        QString description;
    };
    // The boundary lies between 12000, still described by the system's text, and 12001, the first
    // described by WinInet's. The number is built alike on both sides: 12001 + 1000 = 13001 =
    // 0x32C9. Without a message the description ends in the space after the code.
    const Case cases[] = {
        {12000, "System text", "Internet text", 0x80040000u + 1000 + 12000, "Win32API Error: 12000 System text"},
        {12001, "System text", "Internet text", 0x800432C9u, "WinInet API Error: 12001 Internet text"},
        {5, "", "", 0x80040000u + 1000 + 5, "Win32API Error: 5 "},
        {12345, "", "", 0x80040000u + 1000 + 12345, "WinInet API Error: 12345 "},
    };
    for (const Case& k : cases) {
        ScriptedInternet internet;
        internet.setStateResult = 0;
        internet.lastError = k.code;
        // Both sources get a text for the same code, so a look-up in the wrong one shows in the
        // description.
        internet.systemMessages[k.code] = k.systemText;
        internet.internetMessages[k.code] = k.internetText;
        CWinInetConnection c;
        const ComError e = Caught([&] { c.SetGlobalOffline(); });
        EXPECT_EQ(static_cast<quint32>(e.Number()), k.number) << k.code;
        EXPECT_EQ(e.Source(), "CWinInetConnection.SetGlobalOffline");
        EXPECT_EQ(e.Description(), k.description);
    }
}

TEST(CWinInetConnectionTest, TheGlobalStateIsSetAndAFailureWithoutAReasonAnswersFalse)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    EXPECT_TRUE(c.SetGlobalOffline());
    EXPECT_TRUE(c.SetGlobalOnline());
    ASSERT_EQ(internet.statesSet.size(), 2);
    // Going offline must force the disconnection, while going online passes no option.
    EXPECT_EQ(internet.statesSet[0], qMakePair(inet::StateDisconnectedByUser, inet::ForceDisconnected));
    EXPECT_EQ(internet.statesSet[1], qMakePair(inet::StateConnected, 0u));

    internet.setStateResult = 0;
    // The script holds no last error here, so the failure comes back as false instead of being
    // raised.
    EXPECT_FALSE(c.SetGlobalOnline());
    EXPECT_FALSE(c.GoOnline(QStringLiteral("http://example.org/"), 0));
}

TEST(CWinInetConnectionTest, DialAndAutodialAddTheirOptionBitsOnce)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    internet.dialConnection = 77;
    // A true last argument sets bit 0x4000: 0x10 becomes 0x4010. Where the bit is already set it
    // must stay so, as an arithmetic addition would give 0x8010. False passes the options
    // unchanged.
    EXPECT_TRUE(c.Dial(0, QStringLiteral("Modem"), 0x10, true));
    EXPECT_TRUE(c.Dial(0, QStringLiteral("Modem"), 0x4010, true));
    EXPECT_TRUE(c.Dial(0, QStringLiteral("Modem"), 0x10, false));
    EXPECT_EQ(internet.dialOptions, (QList<quint32>{0x4010, 0x4010, 0x10}));
    EXPECT_TRUE(c.Autodial(0, 1, true));
    // The same rule with bit 4: 1 becomes 5, and 5 stays 5, not 9.
    EXPECT_TRUE(c.Autodial(0, 5, true));
    EXPECT_TRUE(c.Autodial(0, 1, false));
    EXPECT_EQ(internet.autodialOptions, (QList<quint32>{5, 5, 1}));
    // The connection number the dial received is the one hung up.
    EXPECT_EQ(c.HangUp(), QVariant(true));
    EXPECT_EQ(internet.hungUp, (QList<quint32>{77}));
}

TEST(CWinInetConnectionTest, HangUpBeforeAnyDialHangsUpConnectionZero)
{
    ScriptedInternet internet;
    CWinInetConnection c;
    // Without a dial the stored connection number is still 0, and the call goes out with it
    // instead of being skipped.
    c.HangUp();
    EXPECT_EQ(internet.hungUp, (QList<quint32>{0}));
}

TEST(CWinInetConnectionTest, AFailingAutodialAnswersFalseAndRaisesNothing)
{
    ScriptedInternet internet;
    internet.autodialResult = 0;
    // The same kind of code makes Refresh raise; Autodial drops it and answers only false.
    internet.lastError = 12001;
    CWinInetConnection c;
    EXPECT_FALSE(c.Autodial(0, 0, false));
    // An error raised by the layer below is swallowed as well, so callers of Autodial cannot learn
    // the reason from an exception.
    internet.raiseFromCall = ComError(7, QStringLiteral("layer"), QStringLiteral("Out of memory"));
    EXPECT_FALSE(c.Autodial(0, 0, false));
}

TEST(CWinInetConnectionTest, FailuresBelowAreRaisedUnderTheMembersName)
{
    ScriptedInternet internet;
    internet.raiseFromCall = ComError(7, QStringLiteral("layer"), QStringLiteral("Out of memory"));
    CWinInetConnection c;
    ComError e = Caught([&] { c.Refresh(); });
    // Refresh adds only 0x80040000 to an error from below, giving 0x80040007, whereas Dial adds
    // 1000 more, giving 0x800403EF. In both, the member's name replaces the source "layer".
    EXPECT_EQ(static_cast<quint32>(e.Number()), 0x80040000u + 7);
    EXPECT_EQ(e.Source(), "CWinInetConnection.Refresh");
    EXPECT_EQ(e.Description(), "Out of memory");
    e = Caught([&] { c.Dial(0, QString(), 0, false); });
    EXPECT_EQ(static_cast<quint32>(e.Number()), 0x80040000u + 1000 + 7);
    EXPECT_EQ(e.Source(), "CWinInetConnection.Dial");

    // A failing message look-up is raised as the error report's own.
    internet.raiseFromCall.reset();
    internet.setStateResult = 0;
    // A non-zero code is needed, since it is what sends the failure on to the message look-up.
    internet.lastError = 2;
    internet.raiseFromMessage = ComError(9, QStringLiteral("layer"), QStringLiteral("Subscript out of range"));
    e = Caught([&] { c.SetGlobalOnline(); });
    // The look-up's error 9 takes the place of the original code 2, which no longer appears, and
    // the source is ProcessError instead of the member called.
    EXPECT_EQ(static_cast<quint32>(e.Number()), 0x80040000u + 1000 + 9);
    EXPECT_EQ(e.Source(), "CWinInetConnection.ProcessError");
    EXPECT_EQ(e.Description(), "Subscript out of range");
}
