#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// The machine's connection to the Internet: reads and caches the connection
// state, switches the global online state, goes online, dials and hangs up,
// through the Internet functions of the platform layer. A failed call whose
// reason is known raises an error carrying that reason's code and text.
class CWinInetConnection {
public:
    bool SetGlobalOnline();
    bool SetGlobalOffline();
    // Prompts the user for permission to initiate connection to a URL.
    bool GoOnline(const QString& strURL, quintptr hwndParentWindow);
    // Instructs the modem to disconnect from the Internet (a Boolean).
    QVariant HangUp();
    // Initiates a connection to the Internet using a modem.
    bool Dial(quintptr hwndParentWindow, const QString& strConnectionName, quint32 lOption, bool bShowOfflineButton);
    // Disconnects an automatic dial-up connection.
    void AutodialHangup();
    // Causes the modem to automatically dial the default Internet connection.
    bool Autodial(quintptr hwndParentWindow, quint32 lOption, bool bFailIfSecurityCheck);
    // Refresh the class data.
    void Refresh();

    bool IsConnected() const { return m_connected; }
    QString ConnectionName() const { return m_connectionName; }
    bool IsConnectionConfigured() const { return m_configured; }
    bool IsOffline() const { return m_offline; }
    bool IsRasInstalled() const { return m_ras; }
    bool UseProxy() const { return m_proxy; }
    bool UseLAN() const { return m_lan; }
    bool UseModem() const { return m_modem; }

    // The system's message text for an error code, or empty.
    QString GetWinApiDesc(qint32 lErrNumber);

private:
    QString GetWinInetDesc(qint32 code);
    static QString GetStringFromPointer(const QByteArray& text);
    void ProcessError(const QString& member);

    bool m_modem = false;
    bool m_lan = false;
    bool m_proxy = false;
    bool m_ras = false;
    bool m_offline = false;
    bool m_configured = false;
    QString m_connectionName;
    bool m_connected = false;
    quint32 m_dialHandle = 0;
};
