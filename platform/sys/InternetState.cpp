/*
 * Answers whether the machine is connected by merging three sources into one result: Qt's network
 * information, the program's last navigation where Qt cannot tell, and proxy variables from the
 * environment. Callers reach it through CurrentInternetFunctions, which hands out a replacement if
 * one is set and otherwise a single system object built on first use. The navigation result and
 * the test switch are file-wide atomics, while the offline choice and last error belong to the
 * system object.
 */
#include "platform/sys/InternetState.h"

#include <QCoreApplication>
#include <QNetworkInformation>

#include <atomic>

namespace platform::sys {

InternetFunctions::~InternetFunctions() = default;

namespace {

constexpr qint32 kErrorNotSupported = 50;

// The last navigation's end, as NoteNavigationReach told it: 0 none yet,
// then 1 + the NavigationReach.
std::atomic<int> g_lastReach{0};
std::atomic<bool> g_desktopSetAside{false};

// Where the desktop cannot tell: the last navigation's end decides, and
// before any the machine does not count as connected. A connection read
// into a state it cannot know would show " Working Online" beside a page
// that says there is no connection.
int ConnectedByNavigation() { return g_lastReach.load() == 1 + int(NavigationReach::ServerAnswered) ? 1 : 0; }

// The desktop's network information (NetworkManager) where it answers, and
// the program's own navigations where it cannot tell.
class SystemInternetFunctions : public InternetFunctions {
public:
    int GetConnectedState(quint32* flags, QByteArray* name) override
    {
        m_lastError = 0;
        quint32 word = 0;
        int connected = 0;
        QByteArray medium;
        // A null here, from the test switch or from a missing application or backend, leads to the
        // same navigation fallback as an Unknown answer.
        QNetworkInformation* info = g_desktopSetAside ? nullptr : Information();
        if (info) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
                // Online over Ethernet gives 0x02 | 0x40 = 0x42 and a result of 1.
                word |= MediumFlag(info->transportMedium()) | inet::ConnectionConfigured;
                connected = 1;
                break;
            case QNetworkInformation::Reachability::Local:
            case QNetworkInformation::Reachability::Site:
                // A network that stops short of the Internet still reports its medium and the
                // configured bit, but the result stays 0.
                word |= MediumFlag(info->transportMedium()) | inet::ConnectionConfigured;
                break;
            case QNetworkInformation::Reachability::Disconnected:
                break;
            case QNetworkInformation::Reachability::Unknown:
                word |= inet::ConnectionConfigured;
                connected = ConnectedByNavigation();
                break;
            }
            medium = MediumName(info->transportMedium());
        } else {
            word |= inet::ConnectionConfigured;
            connected = ConnectedByNavigation();
        }
        // One non-empty variable of the four is enough; the proxy bit leaves the connected result
        // untouched.
        if (!qEnvironmentVariableIsEmpty("http_proxy") || !qEnvironmentVariableIsEmpty("https_proxy") ||
            !qEnvironmentVariableIsEmpty("HTTP_PROXY") || !qEnvironmentVariableIsEmpty("HTTPS_PROXY"))
            word |= inet::ConnectionProxy;
        // Only the flag changes: an Ethernet machine set offline reports 0x62 and still returns 1.
        if (m_offline)
            word |= inet::ConnectionOffline;
        if (flags)
            *flags = word;
        // Cutting to 255 bytes leaves room for the zero within the 256 allowed; an unknown medium
        // yields just the zero byte.
        if (name) {
            *name = medium.left(inet::ConnectionNameSize - 1);
            name->append('\0');
        }
        return connected;
    }

    int SetConnectedState(quint32 state, quint32) override
    {
        m_lastError = 0;
        // The state is compared as a whole, not bit by bit, so 0x11 matches neither value and
        // returns 0 with the offline choice unchanged.
        if (state == inet::StateConnected)
            m_offline = false;
        else if (state == inet::StateDisconnectedByUser)
            m_offline = true;
        else
            return 0;
        return 1;
    }

    // Going online on request, dialling and hanging up have no counterpart here.
    int GoOnline(const QByteArray&, quintptr) override { return NotOffered(); }
    // Here 0 would mean success, so the 0 from NotOffered is turned into 1.
    quint32 Dial(quintptr, const QByteArray&, quint32, quint32*) override { return NotOffered() == 0 ? 1u : 0u; }
    quint32 HangUp(quint32) override { return NotOffered() == 0 ? 1u : 0u; }
    int Autodial(quint32, quintptr) override { return NotOffered(); }
    int AutodialHangup() override { return NotOffered(); }

    qint32 LastError() const override { return m_lastError; }

    QString SystemMessage(qint32 code) override
    {
        if (code == kErrorNotSupported)
            return QStringLiteral("not supported on this system");
        return QString();
    }
    QString InternetMessage(qint32) override { return QString(); }

private:
    static QNetworkInformation* Information()
    {
        // This check must precede the static below: a call made before the application exists then
        // returns null without using up the one load attempt.
        if (!QCoreApplication::instance())
            return nullptr;
        // Runs once per process, so a failed load is remembered and later calls keep returning
        // null.
        static const bool loaded = QNetworkInformation::loadDefaultBackend();
        return loaded ? QNetworkInformation::instance() : nullptr;
    }
    static quint32 MediumFlag(QNetworkInformation::TransportMedium medium)
    {
        // Every medium other than cellular counts as LAN, Unknown included.
        return medium == QNetworkInformation::TransportMedium::Cellular ? inet::ConnectionModem : inet::ConnectionLan;
    }
    static QByteArray MediumName(QNetworkInformation::TransportMedium medium)
    {
        switch (medium) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return QByteArrayLiteral("Ethernet");
        case QNetworkInformation::TransportMedium::Cellular:
            return QByteArrayLiteral("Cellular");
        case QNetworkInformation::TransportMedium::WiFi:
            return QByteArrayLiteral("WiFi");
        case QNetworkInformation::TransportMedium::Bluetooth:
            return QByteArrayLiteral("Bluetooth");
        case QNetworkInformation::TransportMedium::Unknown:
            break;
        }
        return QByteArray();
    }
    // A failure without a reason to report: callers answer False and raise nothing.
    int NotOffered()
    {
        m_lastError = 0;
        return 0;
    }

    bool m_offline = false;
    qint32 m_lastError = 0;
};

InternetFunctions*& Override()
{
    static InternetFunctions* functions = nullptr;
    return functions;
}

}  // namespace

InternetFunctions& CurrentInternetFunctions()
{
    static SystemInternetFunctions system;
    return Override() ? *Override() : system;
}

void SetInternetFunctions(InternetFunctions* functions) { Override() = functions; }

// The offset keeps 0 free for "none yet": ServerAnswered is stored as 1 and NoConnection as 2.
void NoteNavigationReach(NavigationReach reach) { g_lastReach = 1 + int(reach); }

namespace detail {

void SetDesktopCannotTellForTesting(bool cannotTell)
{
    g_desktopSetAside = cannotTell;
    g_lastReach = 0;
}

}  // namespace detail

}  // namespace platform::sys
