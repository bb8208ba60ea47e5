#pragma once

#include <QString>
#include <vector>

namespace testsupport {

// Passwords that a connection text of "name=value;" pairs, or a settings line
// read carelessly, would break. Every program that opens the catalogue must
// open it keyed with each of them.
struct AwkwardPassword {
    const char* what;  // what the password tries, for the failure message
    QString text;
};

inline std::vector<AwkwardPassword> AwkwardPasswords()
{
    return {
        {"a semicolon", QStringLiteral("rk;semi7")},
        {"an equals sign", QStringLiteral("rk=eq;Data Source=x")},
        {"a double quote", QStringLiteral("rk\"quote")},
        {"blanks at either end", QStringLiteral("  rk blanks  ")},
        {"letters beyond ASCII", QStringLiteral("Zürich-Łódź-東京")},
    };
}

}  // namespace testsupport
