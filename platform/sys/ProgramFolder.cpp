#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <optional>

namespace platform::sys {

namespace {
QString& Override()
{
    static QString folder;
    return folder;
}
}  // namespace

QString ProgramFolder()
{
    if (!Override().isEmpty())
        return Override();
    // Lets a test run a program against a program folder of its own.
    const QString fromEnvironment = qEnvironmentVariable("RAILKEEP_PROGRAM_FOLDER");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void SetProgramFolder(const QString& folder) { Override() = QDir::cleanPath(folder); }

QString ProgramFile(const QString& name) { return QDir(ProgramFolder()).filePath(name); }

QVariant ProgramSetting(const QString& key, const QVariant& fallback)
{
    QSettings settings(ProgramFile(QStringLiteral("Railkeep.conf")), QSettings::IniFormat);
    return settings.value(key, fallback);
}

}  // namespace platform::sys

namespace platform::sys {

namespace {
std::optional<QString>& CommandLineOverride()
{
    static std::optional<QString> value;
    return value;
}
}  // namespace

QString CommandLine()
{
    if (CommandLineOverride())
        return *CommandLineOverride();
    if (!QCoreApplication::instance())
        return QString();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

void SetCommandLineForTesting(const QString& commandLine) { CommandLineOverride() = commandLine; }
void ClearCommandLineForTesting() { CommandLineOverride().reset(); }

}  // namespace platform::sys
