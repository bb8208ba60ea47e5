#pragma once

// Stands in for the machine's Internet functions while it lives: the state
// query answers what the test sets, and every call is recorded.
#include "platform/core/ComError.h"
#include "platform/sys/InternetState.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <optional>

namespace testsupport {

class ScriptedInternet : public platform::sys::InternetFunctions {
public:
    ScriptedInternet() { platform::sys::SetInternetFunctions(this); }
    ~ScriptedInternet() override { platform::sys::SetInternetFunctions(nullptr); }

    // What the state query answers.
    int connected = 1;
    quint32 flags = platform::sys::inet::ConnectionLan | platform::sys::inet::ConnectionConfigured;
    QByteArray name = QByteArrayLiteral("Loopback");
    // The last-error code after any call, and a call that fails by raising.
    qint32 lastError = 0;
    std::optional<platform::ComError> raiseFromCall;
    std::optional<platform::ComError> raiseFromMessage;
    // Results of the other calls.
    int setStateResult = 1;
    quint32 dialResult = 0;
    quint32 dialConnection = 0;
    int autodialResult = 1;
    // Message texts by code.
    QMap<qint32, QString> systemMessages;
    QMap<qint32, QString> internetMessages;

    // What was called.
    int stateQueries = 0;
    QList<QPair<quint32, quint32>> statesSet;
    QList<quint32> dialOptions;
    QList<quint32> autodialOptions;
    QList<quint32> hungUp;

    int GetConnectedState(quint32* f, QByteArray* n) override
    {
        ++stateQueries;
        Call();
        *f = flags;
        *n = name + QByteArray(1, '\0');
        return connected;
    }
    int SetConnectedState(quint32 state, quint32 f) override
    {
        Call();
        statesSet.append({state, f});
        return setStateResult;
    }
    int GoOnline(const QByteArray&, quintptr) override
    {
        Call();
        return setStateResult;
    }
    quint32 Dial(quintptr, const QByteArray&, quint32 options, quint32* connection) override
    {
        Call();
        dialOptions << options;
        *connection = dialConnection;
        return dialResult;
    }
    quint32 HangUp(quint32 connection) override
    {
        Call();
        hungUp << connection;
        return 0;
    }
    int Autodial(quint32 options, quintptr) override
    {
        Call();
        autodialOptions << options;
        return autodialResult;
    }
    int AutodialHangup() override
    {
        Call();
        return 1;
    }
    qint32 LastError() const override { return lastError; }
    QString SystemMessage(qint32 code) override
    {
        if (raiseFromMessage)
            throw *raiseFromMessage;
        return systemMessages.value(code);
    }
    QString InternetMessage(qint32 code) override
    {
        if (raiseFromMessage)
            throw *raiseFromMessage;
        return internetMessages.value(code);
    }

private:
    void Call()
    {
        if (raiseFromCall)
            throw *raiseFromCall;
    }
};

}  // namespace testsupport
