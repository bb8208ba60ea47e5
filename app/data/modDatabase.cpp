#include "data/modDatabase.h"

#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Prompt.h"
#include "shell/modErrorHandling.h"

#include <memory>

namespace modDatabase {

namespace {
QString g_provider;
std::unique_ptr<platform::db::Connection> g_connection;
}  // namespace

QString ProviderForCommandLine(const QString& commandLine)
{
    if (!platform::IsNumeric(commandLine))
        return kProvider40;
    const double value = commandLine.trimmed().toDouble();
    if (value == 35.0)
        return kProvider35;
    if (value == 351.0)
        return kProvider351;
    return kProvider40;
}

void SetADOProvider()
{
    modErrorHandling::TraceEnter(QStringLiteral("modDatabase"), QStringLiteral("SetADOProvider"));
    g_provider = kProvider40;
    g_provider = ProviderForCommandLine(platform::sys::CommandLine());
}

QString ProviderName() { return g_provider; }

bool OpenPennetsConnection()
{
    modErrorHandling::TraceEnter(QStringLiteral("modDatabase"), QStringLiteral("OpenPennetsConnection"));
    try {
        g_connection = std::make_unique<platform::db::Connection>();
        g_connection->SetProvider(g_provider);
        g_connection->SetProperty(platform::db::kPasswordProperty,
                                  platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString());
        g_connection->Open(platform::sys::ProgramFile(QStringLiteral("objects.tda")), QString(), QString(), -1);
        return true;
    } catch (const platform::ComError& e) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"), e.Description());
        return false;
    }
}

platform::db::Connection* SharedConnection() { return g_connection.get(); }

void ReleaseSharedConnection()
{
    if (g_connection && g_connection->IsOpen())
        g_connection->Close();
    g_connection.reset();
}

}  // namespace modDatabase
