/*
 * Finds, reads and writes Internet shortcut files. SearchFolder hands one visited set and one
 * result list to the recursive Search, which takes a title from each matching file name and the
 * address through ProfileGetItem. WriteShortcut goes the other way: it turns a title into a free
 * file name and writes text in the form ProfileGetItem reads, both in the system's local 8-bit
 * encoding. No state is kept between calls.
 */
#include "web/modFavourites.h"

#include "platform/core/WholeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace modFavourites {

namespace {

// Counted in UTF-16 units, and applied to the default value as well as to one read from the file.
constexpr qsizetype kProfileValueLimit = 2047;

void Search(const QString& folder, QSet<QString>& visited, QList<Shortcut>& found)
{
    // The canonical path has its links resolved, so a link back to a parent folder gives a path
    // already visited. It is empty for a folder that does not exist.
    const QFileInfo info(folder);
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty() || visited.contains(resolved))
        return;
    visited.insert(resolved);
    QDir dir(folder);
    if (!dir.isReadable())
        return;
    // Without NoDotAndDotDot the entry ".." would lead the search up and out of the folder.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile())
            continue;
        const QString name = entry.fileName();
        if (!name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))
            continue;
        // The first test ignores case, this one does not: "News.URL" is skipped here, and
        // "News.url.url" gets the title "News".
        const qsizetype p = name.indexOf(QLatin1String(".url"), 0, Qt::CaseSensitive);
        if (p < 0)
            continue;
        found.append({name.left(p), ProfileGetItem(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString(),
                                                   entry.filePath())});
    }
    // A second pass, so that this folder's own shortcuts are listed before those of its
    // subfolders.
    for (const QFileInfo& entry : entries)
        if (entry.isDir())
            Search(entry.filePath(), visited, found);
}

// Takes off one matching pair only: a lone quote, or a value that opens with one kind and closes
// with the other, stays as it is.
QString Unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

}  // namespace

QString FavouritesFolder()
{
    // Only names the folder; WriteShortcut makes the one it is given when needed.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return QDir(data).filePath(QStringLiteral("Railkeep/Favorites"));
}

QList<Shortcut> SearchFolder(const QString& folder)
{
    QList<Shortcut> found;
    QSet<QString> visited;
    if (!folder.isEmpty())
        Search(folder, visited, found);
    return found;
}

QString ProfileGetItem(const QString& sectionName, const QString& keyName, const QString& defaultValue,
                       const QString& iniFile)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue.left(kProfileValueLimit);
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Splitting at the line feed is enough for both kinds of line end, since trimming each line
    // drops a carriage return.
    const QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'));
    bool inSection = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(sectionName, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(keyName, Qt::CaseInsensitive) != 0)
            continue;
        return Unquoted(line.mid(equals + 1).trimmed()).left(kProfileValueLimit);
    }
    return defaultValue.left(kProfileValueLimit);
}

QString SafeFileTitle(const QString& title)
{
    QString safe = title;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.remove(QChar(0));
    safe = safe.trimmed();
    // Trimming comes before this test, so " .x" is seen as ".x" and becomes "_x".
    while (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    if (safe.isEmpty())
        safe = QStringLiteral("Favourite");
    return safe;
}

QString WriteShortcut(const QString& folder, const QString& title, const QString& address)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return QString();
    const QString base = SafeFileTitle(title);
    QString path = dir.filePath(base + QStringLiteral(".url"));
    // exists() follows links and is false for one whose target is gone; the second test counts
    // that name as taken too.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).url").arg(base).arg(n));
    // Written whole or not at all: a full disk leaves no half shortcut.
    platform::WholeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // One line: an address never spans lines in the file.
    QString oneLine = address;
    oneLine.remove(QLatin1Char('\r'));
    oneLine.remove(QLatin1Char('\n'));
    file.write(QByteArrayLiteral("[InternetShortcut]\r\nURL="));
    file.write(oneLine.toLocal8Bit());
    file.write(QByteArrayLiteral("\r\n"));
    return file.commit() ? path : QString();
}

}  // namespace modFavourites
