#include "shell/modRegistry.h"

#include "common/CRegistry.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/sys/ProgramFolder.h"
#include "session/modErrorHandling.h"

#include <QDir>

namespace modRegistry {

namespace {

bool HasSubKey(const QString& keyPath, const QString& name)
{
    try {
        CRegistry reg;
        reg.SetRoot(CRegistry::HkeyLocalMachine);
        reg.SetKey(keyPath);
        for (qint16 i = 0; i < reg.SubKeyCount(); ++i)
            if (reg.GetSubKey(i).trimmed().toUpper() == name)
                return true;
    } catch (const platform::ComError& e) {
        // A key that cannot be opened counts as missing.
        platform::PassedOver("modRegistry::HasSubKey", e);
    }
    return false;
}

}  // namespace

bool CheckRegistryKeys()
{
    if (!HasSubKey(QStringLiteral("SOFTWARE"), QStringLiteral("QBRN")))
        CreateRegistryKeys();
    if (!HasSubKey(QStringLiteral("SOFTWARE\\QBRN"), QStringLiteral("R_K_Q")))
        CreateRegistryKeys();
    return true;
}

bool CreateRegistryKeys()
{
    // Keys that cannot be opened or made are passed over, as start-up's
    // design has it; a value that cannot be written is told by the registry
    // class itself.
    try {
        CRegistry reg;
        reg.SetKey(QStringLiteral("SOFTWARE"));
        reg.Create(QStringLiteral("QBRN"));
    } catch (const platform::ComError& e) {
        platform::PassedOver("modRegistry::CreateRegistryKeys", e);
    }
    try {
        CRegistry reg;
        reg.SetKey(QStringLiteral("SOFTWARE\\QBRN"));
        reg.Create(QStringLiteral("R_K_Q"));
        reg.SetValue(QStringLiteral("AppPath"), QDir::toNativeSeparators(platform::sys::ProgramFolder()));
    } catch (const platform::ComError& e) {
        platform::PassedOver("modRegistry::CreateRegistryKeys", e);
    }
    return true;
}

}  // namespace modRegistry
