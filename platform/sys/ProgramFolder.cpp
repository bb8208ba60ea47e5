/*
 * Settles where the programs, their catalogue, settings and log live, and reads values from an
 * INI-style configuration file and the command line. The folder functions start from ProgramFolder
 * and work out their answer anew at each call, so a new override, environment value or portable
 * marker counts from the next call on. The portable test decides between the program folder itself
 * and the user's XDG folders. The two overrides, for the folder and for the command line, are
 * static values of the whole process and are changed without a lock.
 */
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace platform::sys {

namespace {
// Held inside a function so that it is built on first use, whatever the order of static
// initialisation. An empty text means that no override is set.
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
    // applicationDirPath needs an application object; before there is one, the working directory
    // stands in.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// cleanPath leaves an empty text empty, so setting an empty folder takes the override away.
void SetProgramFolder(const QString& folder) { Override() = QDir::cleanPath(folder); }

QString ProgramFile(const QString& name) { return QDir(ProgramFolder()).filePath(name); }

bool IsPortableFolder(const QString& programFolder)
{
    return QFileInfo(QDir(programFolder).filePath(QString::fromLatin1(kPortableMarker))).exists();
}

namespace {

// $<variable>/Railkeep, or <home>/<fallback>/Railkeep when the variable is
// unset or not an absolute path (as the base directory rules have it).
QString UserFolder(const char* variable, const QString& fallback)
{
    QString base = qEnvironmentVariable(variable);
    // With XDG_DATA_HOME set to "data", which is relative, the answer is still
    // ~/.local/share/Railkeep.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir(QDir::homePath()).filePath(fallback);
    return QDir(QDir::cleanPath(base)).filePath(QStringLiteral("Railkeep"));
}

}  // namespace

QString DataFolderOf(const QString& programFolder)
{
    if (IsPortableFolder(programFolder))
        return QDir::cleanPath(programFolder);
    return UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString DataFolder() { return DataFolderOf(ProgramFolder()); }

QString DataFile(const QString& name) { return QDir(DataFolder()).filePath(name); }

QString CatalogueFile() { return DataFile(QStringLiteral("objects.tda")); }

bool MakePrivateFolder(const QString& folder, const QString& top)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString highest = QDir::cleanPath(top);
    bool done = true;
    // Climbs from the folder to `top`, both included: for /h/.config/Railkeep/Registry with top
    // /h/.config/Railkeep it treats Registry, then Railkeep, and stops. A folder that is not below
    // `top` is treated alone. The added slash keeps /a/bc from passing as a folder below /a/b.
    for (QString at = QDir::cleanPath(folder);; at = QFileInfo(at).path()) {
        // The call stands before `&& done` so that it still runs for the folders above after one
        // has failed.
        done = QFile::setPermissions(at, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && done;
        if (at == highest || !at.startsWith(highest + QLatin1Char('/')))
            break;
    }
    return done;
}

bool MakePrivateFile(const QString& file) { return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); }

bool EnsureDataFolder()
{
    const QString folder = DataFolder();
    // A portable folder is the program folder itself: it is neither made here nor given other
    // permissions.
    if (IsPortableFolder(ProgramFolder()))
        return QFileInfo(folder).isDir();
    return MakePrivateFolder(folder, folder);
}

QString MachineSettingsFolder()
{
    if (IsPortableFolder(ProgramFolder()))
        return ProgramFile(QStringLiteral("Registry"));
    return QDir(UserFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(QStringLiteral("Registry"));
}

QString LogFolder()
{
    if (IsPortableFolder(ProgramFolder()))
        return ProgramFolder();
    const QString folder = UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
    MakePrivateFolder(folder, folder);
    return folder;
}

QString ProgramSettingsFile() { return ProgramFile(QStringLiteral("Railkeep.conf")); }

QVariant ProgramSetting(const QString& key, const QVariant& fallback)
{
    bool found = false;
    const QString value = ReadSettingWhole(ProgramSettingsFile(), key, &found);
    // A key that is there with nothing after "=" gives an empty text, not the fallback.
    return found ? QVariant(value) : fallback;
}

namespace {

bool IsComment(const QString& line) { return line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')); }

// The name of the section a "[Section]" line opens; nothing for another line.
std::optional<QString> SectionHeader(const QString& line)
{
    if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
        return std::nullopt;
    return line.mid(1, line.size() - 2).trimmed();
}

// The raw value of a "name = value" line for `name`, in any letter case;
// nothing for a line of another name or without "=".
std::optional<QString> ValueFor(const QString& line, const QString& name)
{
    // Only the first "=" divides the line, so "Password = a=b;c" gives "a=b;c".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return line.mid(equals + 1).trimmed();
}

// A value in double quotes loses them, and \x inside stands for x.
QString Unquoted(const QString& value)
{
    // The length test keeps a single quote mark, which both starts and ends the text, from
    // counting as a quoted pair.
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    const QString inner = value.mid(1, value.size() - 2);
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // The backslash is skipped and the next character taken as it stands, so \n gives the
        // letter n. A backslash at the very end has nothing to escape and is kept.
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        out.append(inner.at(i));
    }
    return out;
}

}  // namespace

QString ReadSettingWhole(const QString& file, const QString& key, bool* found)
{
    if (found)
        *found = false;
    // The last slash divides the key: "A/B/C" is the name C in section [A/B].
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    const QString section = slash < 0 ? QStringLiteral("General") : key.left(slash);
    const QString name = slash < 0 ? key : key.mid(slash + 1);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Lines above the first header belong to General, the section also used for a key without a
    // slash.
    QString current = QStringLiteral("General");
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || IsComment(line))
            continue;
        if (const auto header = SectionHeader(line)) {
            current = *header;
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (const auto value = ValueFor(line, name)) {
            if (found)
                *found = true;
            // The first match wins. A section that is opened twice is searched in both places.
            return Unquoted(*value);
        }
    }
    return QString();
}

}  // namespace platform::sys

namespace platform::sys {

namespace {
// Optional rather than plain text, so that a test can set an empty command line and have it count
// as an override.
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
    // Drops the program's own name. Joining loses the bounds between arguments: one argument "a b"
    // reads the same as the two arguments "a" and "b".
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

void SetCommandLineForTesting(const QString& commandLine) { CommandLineOverride() = commandLine; }
void ClearCommandLineForTesting() { CommandLineOverride().reset(); }

}  // namespace platform::sys
