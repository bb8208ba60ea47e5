/*
 * Wraps the platform layer's Internet functions and turns their failures into ComErrors that carry
 * this class's name as source. A call can fail in two ways: an exception from the layer goes
 * through Raise, while a failing result leads to ProcessError, which reads the last error and
 * throws if there is one. Dial leaves the handle that HangUp later uses, and Refresh fills the
 * cached state that the getters return.
 */
#include "web/CWinInetConnection.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/sys/InternetState.h"

using platform::ComError;
using platform::sys::CurrentInternetFunctions;
namespace inet = platform::sys::inet;

namespace {

constexpr qint32 kErrorBase = static_cast<qint32>(0x80040000u);
// Member errors start 1000 above the plain base: a layer exception numbered 5 in GoOnline becomes
// 0x800403ED, while in Refresh, which adds kErrorBase, it becomes 0x80040005.
constexpr qint32 kMemberErrorBase = static_cast<qint32>(0x80040000u + 1000);
constexpr qint32 kLastSystemCode = 12000;

QString Source(const QString& member) { return QStringLiteral("CWinInetConnection.") + member; }

// A failure of the layer below, passed on under the member's own name.
[[noreturn]] void Raise(const ComError& e, const QString& member, qint32 base)
{
    throw ComError(e.Number() + base, Source(member), e.Description());
}

}  // namespace

bool CWinInetConnection::SetGlobalOnline()
{
    bool ok = false;
    try {
        ok = CurrentInternetFunctions().SetConnectedState(inet::StateConnected, 0) != 0;
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("SetGlobalOnline"), kMemberErrorBase);
    }
    // ProcessError is called outside the try block, so the error it throws is not caught here and
    // given the base a second time.
    if (ok)
        return true;
    ProcessError(QStringLiteral("SetGlobalOnline"));
    // Reached only when the last error code is zero or negative, since ProcessError throws
    // otherwise.
    return false;
}

bool CWinInetConnection::SetGlobalOffline()
{
    bool ok = false;
    try {
        ok = CurrentInternetFunctions().SetConnectedState(inet::StateDisconnectedByUser, inet::ForceDisconnected) != 0;
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("SetGlobalOffline"), kMemberErrorBase);
    }
    if (ok)
        return true;
    ProcessError(QStringLiteral("SetGlobalOffline"));
    return false;
}

bool CWinInetConnection::GoOnline(const QString& strURL, quintptr hwndParentWindow)
{
    bool ok = false;
    try {
        ok = CurrentInternetFunctions().GoOnline(strURL.toLocal8Bit(), hwndParentWindow) != 0;
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("GoOnline"), kMemberErrorBase);
    }
    if (ok)
        return true;
    ProcessError(QStringLiteral("GoOnline"));
    return false;
}

QVariant CWinInetConnection::HangUp()
{
    try {
        // Zero is the success result here and becomes true; a nonzero result becomes false without
        // going through ProcessError.
        return QVariant(CurrentInternetFunctions().HangUp(m_dialHandle) == 0);
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("HangUp"), kMemberErrorBase);
    }
}

bool CWinInetConnection::Dial(quintptr hwndParentWindow, const QString& strConnectionName, quint32 lOption,
                              bool bShowOfflineButton)
{
    const quint32 options = bShowOfflineButton ? (lOption | inet::DialShowOffline) : lOption;
    bool ok = false;
    try {
        // Success is zero here, unlike in GoOnline, and the handle is kept in m_dialHandle for a
        // later HangUp.
        ok = CurrentInternetFunctions().Dial(hwndParentWindow, strConnectionName.toLocal8Bit(), options,
                                             &m_dialHandle) == 0;
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("Dial"), kMemberErrorBase);
    }
    if (ok)
        return true;
    ProcessError(QStringLiteral("Dial"));
    return false;
}

void CWinInetConnection::AutodialHangup()
{
    try {
        CurrentInternetFunctions().AutodialHangup();
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("AutodialHangup"), kMemberErrorBase);
    }
}

bool CWinInetConnection::Autodial(quintptr hwndParentWindow, quint32 lOption, bool bFailIfSecurityCheck)
{
    const quint32 options = bFailIfSecurityCheck ? (lOption | inet::AutodialFailIfSecurityCheck) : lOption;
    try {
        if (CurrentInternetFunctions().Autodial(options, hwndParentWindow) != 0)
            return true;
        // Being inside the try, the error thrown here is caught below, so the caller just gets
        // false.
        ProcessError(QStringLiteral("Autodial"));
    } catch (const ComError& e) {
        // Autodial raises nothing: its answer is false, its error included.
        platform::PassedOver("CWinInetConnection::Autodial", e);
    }
    return false;
}

void CWinInetConnection::Refresh()
{
    quint32 flags = 0;
    QByteArray name(platform::sys::inet::ConnectionNameSize, '\0');
    int result = 0;
    try {
        result = CurrentInternetFunctions().GetConnectedState(&flags, &name);
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("Refresh"), kErrorBase);
    }
    if (result != 0) {
        m_connected = true;
    } else {
        // Set before ProcessError, which may throw and so leave the fields below at their earlier
        // values.
        m_connected = false;
        ProcessError(QStringLiteral("Refresh"));
    }
    m_modem = (flags & inet::ConnectionModem) != 0;
    m_lan = (flags & inet::ConnectionLan) != 0;
    m_proxy = (flags & inet::ConnectionProxy) != 0;
    m_ras = (flags & inet::RasInstalled) != 0;
    m_offline = (flags & inet::ConnectionOffline) != 0;
    m_configured = (flags & inet::ConnectionConfigured) != 0;
    m_connectionName = GetStringFromPointer(name);
}

QString CWinInetConnection::GetWinApiDesc(qint32 lErrNumber)
{
    return CurrentInternetFunctions().SystemMessage(lErrNumber).left(256);
}

QString CWinInetConnection::GetWinInetDesc(qint32 code)
{
    return CurrentInternetFunctions().InternetMessage(code).left(256);
}

QString CWinInetConnection::GetStringFromPointer(const QByteArray& text)
{
    // Refresh passes a zero-filled buffer of fixed size, so the text is cut at its first zero
    // byte; with none, the whole array is converted.
    const qsizetype end = text.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? text : text.left(end));
}

// Turns the last error into an exception named after the calling member. Code 12007 gives the
// number 0x800432CF and a text starting with "WinInet API Error: 12007", while a code of zero or
// below returns quietly and lets the caller carry on.
void CWinInetConnection::ProcessError(const QString& member)
{
    qint32 code = 0;
    QString text;
    QString prefix;
    try {
        code = CurrentInternetFunctions().LastError();
        if (code <= 0)
            return;
        // 12000 itself still counts as a system code.
        if (code <= kLastSystemCode) {
            text = GetWinApiDesc(code);
            prefix = QStringLiteral("Win32API Error: ");
        } else {
            text = GetWinInetDesc(code);
            prefix = QStringLiteral("WinInet API Error: ");
        }
    } catch (const ComError& e) {
        Raise(e, QStringLiteral("ProcessError"), kMemberErrorBase);
    }
    // Thrown after the try, so the handler above cannot relabel it as an error of ProcessError.
    throw ComError(kMemberErrorBase + code, Source(member), prefix + QString::number(code) + QLatin1Char(' ') + text);
}
