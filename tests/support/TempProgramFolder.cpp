/*
 * Builds a throwaway program folder from the built one and makes it the current program folder.
 * The constructor copies the data files, adds a fresh catalogue if asked, writes the portable
 * marker and only then switches over. Rekey() changes the password in two places, first the
 * catalogue and then Railkeep.conf. Setup and re-keying steps that are checked throw
 * std::runtime_error on failure.
 */
#include "support/TempProgramFolder.h"

#include "platform/db/CatalogueHome.h"
#include "platform/sys/ProgramFolder.h"
#include "support/RunTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

namespace testsupport {

QString BuiltProgramFolder() { return QStringLiteral(RAILKEEP_PROGRAM_DIR); }

QString FreshCatalogue() { return QStringLiteral(RAILKEEP_FRESH_CATALOGUE); }

namespace {

// Copies every file of the built program folder but the programs, the
// libraries, the database and the registry.
void CopyDataFiles(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(from).relativeFilePath(path);
        const QFileInfo info(path);
        // The names are compared with the path relative to the root, so objects.tda is skipped
        // only at the top level. The ".so" test looks anywhere in the file name and so also
        // catches versioned names such as libx.so.6.
        if (info.isExecutable() || info.fileName().contains(QStringLiteral(".so")) ||
            relative == QLatin1String("objects.tda") || relative == QLatin1String(platform::db::kEmptyCatalogueName) ||
            relative == QLatin1String(platform::sys::kPortableMarker) ||
            relative.startsWith(QStringLiteral("Registry/")))
            continue;
        const QString target = QDir(to).filePath(relative);
        // QFile::copy does not create missing folders, so the target's folder is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

}  // namespace

TempProgramFolder::TempProgramFolder(bool withDatabase)
{
    // When the constructor throws, the destructor does not run, but m_dir is already built and
    // still removes its folder.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString built = BuiltProgramFolder();
    CopyDataFiles(built, m_dir.path());
    if (withDatabase) {
        // QFile::copy refuses to overwrite, so this relies on CopyDataFiles having left
        // objects.tda out.
        if (!QFile::copy(FreshCatalogue(), DatabasePath()))
            throw std::runtime_error("the build made no fresh objects.tda");
        // A copy takes over the permissions of its source, so write access is granted explicitly.
        QFile(DatabasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // A portable folder, which keeps the catalogue, the machine's settings and
    // the log in itself, so that the test leaves the collector's folders alone.
    QFile marker(File(QString::fromLatin1(platform::sys::kPortableMarker)));
    // Opening for writing creates the marker, which stays empty.
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot mark the temporary program folder portable");
    marker.close();
    m_previous = platform::sys::ProgramFolder();
    // Comes last, so a failure above leaves the program folder setting as it was.
    platform::sys::SetProgramFolder(m_dir.path());
}

// This body runs before m_dir is destroyed, so the setting no longer names the folder when it is
// deleted.
TempProgramFolder::~TempProgramFolder() { platform::sys::SetProgramFolder(QString()); }

QString TempProgramFolder::Password()
{
    return platform::sys::ReadSettingWhole(BuiltProgramFolder() + QStringLiteral("/Railkeep.conf"),
                                           QStringLiteral("Database/Password"));
}

void TempProgramFolder::Rekey(const QString& password)
{
    // SQL text: a single quote is written twice.
    auto quoted = [](QString text) {
        // The text is taken by value because replace() changes it in place. For example, it's
        // becomes 'it''s'.
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    const ToolRun tool =
        SpawnTool(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), DatabasePath()}, QString(),
                  (QStringLiteral("PRAGMA key = ") + quoted(Password()) + QStringLiteral(";\nPRAGMA rekey = ") +
                   quoted(password) + QStringLiteral(";\nSELECT count(*) FROM sqlite_master;\n"))
                      .toUtf8(),
                  true);
    if (tool.code != 0 || !tool.error.isEmpty())
        throw std::runtime_error("sqlcipher could not re-key the catalogue: " + tool.error.toStdString());

    // The settings line: the whole value in double quotes, a quote or a
    // backslash inside escaped with a backslash.
    QString value = password;
    // Backslashes are doubled first, otherwise those added before the quotes would be doubled too.
    // For example, a"b becomes a\"b and a\b becomes a\\b.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    QFile conf(File(QStringLiteral("Railkeep.conf")));
    if (!conf.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("the folder has no Railkeep.conf");
    QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
    conf.close();
    bool replaced = false;
    for (QString& line : lines) {
        // Only the first matching line is replaced, and indentation before it is tolerated.
        if (!replaced && line.trimmed().startsWith(QStringLiteral("Password="))) {
            line = QStringLiteral("Password=\"") + value + QLatin1Char('"');
            replaced = true;
        }
    }
    // Without a matching line the file is not opened again, so it is not truncated. The catalogue
    // already has its new key by then.
    if (!replaced || !conf.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("cannot write the password into Railkeep.conf");
    conf.write(lines.join(QLatin1Char('\n')).toUtf8());
}

}  // namespace testsupport
