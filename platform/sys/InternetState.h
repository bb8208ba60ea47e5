#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform::sys {

// The machine's connection to the Internet, in the conventions of the
// desktop's Internet functions: the option, go-online, autodial and state
// calls answer nonzero for success, the dial and hang-up calls 0; after a
// failure LastError() tells why (0 when there is nothing to tell).
//
// Linux has no system-wide offline switch: the offline state set through
// SetConnectedState belongs to this program alone and lasts while it runs.
// It does not stop pages from loading; the state query reports it in its
// flags (ConnectionOffline). Going online on request, dialling, autodial and
// hang-up are not offered by this system: they fail with LastError 0.
//
// The connection state is the desktop's network information's (the network
// manager's). Where that cannot tell (no network manager answers, or it
// does not know), the program's own navigations decide: the state query
// answers connected after a navigation that a server answered, and not
// connected after one that failed for want of a connection, and before any.
namespace inet {
// Bits of the state query's flags word.
constexpr quint32 ConnectionModem = 0x01;
constexpr quint32 ConnectionLan = 0x02;
constexpr quint32 ConnectionProxy = 0x04;
constexpr quint32 ConnectionModemBusy = 0x08;
constexpr quint32 RasInstalled = 0x10;
constexpr quint32 ConnectionOffline = 0x20;
constexpr quint32 ConnectionConfigured = 0x40;

// Connected states of SetConnectedState, and its flag.
constexpr quint32 StateConnected = 0x01;
constexpr quint32 StateDisconnectedByUser = 0x10;
constexpr quint32 ForceDisconnected = 0x01;

// Dial and autodial options.
constexpr quint32 DialShowOffline = 0x4000;
constexpr quint32 AutodialFailIfSecurityCheck = 0x04;

// The size of the state query's name buffer, its terminating zero included.
constexpr int ConnectionNameSize = 256;
}  // namespace inet

class InternetFunctions {
public:
    virtual ~InternetFunctions();

    // Fills the flags word and the connection name (ANSI text, zero-terminated,
    // at most inet::ConnectionNameSize bytes); nonzero when connected.
    virtual int GetConnectedState(quint32* flags, QByteArray* name) = 0;
    // Sets the global connected state (inet::StateConnected, or
    // inet::StateDisconnectedByUser with inet::ForceDisconnected); nonzero on success.
    virtual int SetConnectedState(quint32 state, quint32 flags) = 0;
    // Asks for permission to connect to an address; nonzero on success.
    virtual int GoOnline(const QByteArray& url, quintptr parentWindow) = 0;
    // Dials a connection and stores its number; 0 on success.
    virtual quint32 Dial(quintptr parentWindow, const QByteArray& connectionName, quint32 options,
                         quint32* connection) = 0;
    // Hangs a dialled connection up; 0 on success.
    virtual quint32 HangUp(quint32 connection) = 0;
    // Dials the default connection; nonzero on success.
    virtual int Autodial(quint32 options, quintptr parentWindow) = 0;
    // Hangs the automatic connection up; nonzero on success.
    virtual int AutodialHangup() = 0;

    // The reason of the last failure, 0 when none is known.
    virtual qint32 LastError() const = 0;
    // The message text of a system error code (1 to 12000) and of an Internet
    // error code (12001 and above), without a line end; empty when there is none.
    virtual QString SystemMessage(qint32 code) = 0;
    virtual QString InternetMessage(qint32 code) = 0;
};

// The functions in force: the real ones unless replaced.
InternetFunctions& CurrentInternetFunctions();
// Replaces them; nullptr restores the real ones. The caller keeps ownership.
void SetInternetFunctions(InternetFunctions* functions);

// What the end of a navigation showed of the connection.
enum class NavigationReach {
    ServerAnswered,  // a server answered, whatever its answer
    NoConnection,  // it failed for want of a connection
};
// Tells the state query how the program's last navigation ended; it counts
// where the desktop cannot tell the state itself. Any thread.
void NoteNavigationReach(NavigationReach reach);

namespace detail {
// Tests: the desktop's own answer set aside, as on a desktop without a
// network manager (or taken again); the navigations told so far are
// forgotten either way.
void SetDesktopCannotTellForTesting(bool cannotTell);
}  // namespace detail

}  // namespace platform::sys
