#pragma once

// What a navigation's failure shows of the machine's connection, by the web
// engine's network error number: the one place that decides it.
//
// A failure that a server sent (an HTTP status, a broken answer, a
// certificate it showed) shows a connection. A failure to reach anything at
// all (the machine offline, a name that cannot be looked up, a connection
// refused, reset or timed out, no route, a proxy or name server that does not
// answer) shows none: the engine then shows a page that says the site cannot
// be reached, and the online state says the same. A navigation that was
// stopped, or an address the engine refuses before going out, shows neither.
//
// Example: ConnectionShownByError(-105) is false (the name was not resolved:
// offline, or no name server answers), ConnectionShownByError(-324) is true
// (the server closed the connection without an answer), and
// ConnectionShownByError(-3) is empty (the load was stopped).

#include <optional>

namespace platform::html {

struct ConnectionError {
    int code;
    const char* name;
    bool connected;  // what the failure shows of the connection
};

// The engine's errors of a missing connection, and of a server that was reached.
inline constexpr ConnectionError kConnectionErrors[] = {
    {-7, "TIMED_OUT", false},
    {-15, "SOCKET_NOT_CONNECTED", false},
    {-21, "NETWORK_CHANGED", false},
    {-101, "CONNECTION_RESET", false},
    {-102, "CONNECTION_REFUSED", false},
    {-104, "CONNECTION_FAILED", false},
    {-105, "NAME_NOT_RESOLVED", false},
    {-106, "INTERNET_DISCONNECTED", false},
    {-109, "ADDRESS_UNREACHABLE", false},
    {-111, "TUNNEL_CONNECTION_FAILED", false},
    {-118, "CONNECTION_TIMED_OUT", false},
    {-130, "PROXY_CONNECTION_FAILED", false},
    {-137, "NAME_RESOLUTION_FAILED", false},
    {-138, "NETWORK_ACCESS_DENIED", false},
    {-803, "DNS_TIMED_OUT", false},
    {-100, "CONNECTION_CLOSED", true},
    {-320, "INVALID_RESPONSE", true},
    {-324, "EMPTY_RESPONSE", true},
};

// The engine numbers certificate errors from -200 to -299 and the errors of
// an HTTP answer from -303 to -399: a server was reached for each. -300 to
// -302 are addresses refused before anything went out.
inline constexpr std::optional<bool> ConnectionShownByError(int code)
{
    for (const ConnectionError& error : kConnectionErrors)
        if (error.code == code)
            return error.connected;
    if ((code <= -200 && code > -300) || (code <= -303 && code > -400))
        return true;
    return std::nullopt;
}

}  // namespace platform::html
