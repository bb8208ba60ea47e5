#include "movedfiles/MovedFiles.h"

#include "common/CatalogueLinks.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <mutex>
#include <optional>
#include <tuple>

namespace MovedFiles {

namespace {

// How many folders, from the file's own upwards, two paths share by name.
int SharedTail(const QString& a, const QString& b)
{
    const QStringList x = QFileInfo(a).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList y = QFileInfo(b).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int shared = 0;
    while (shared < x.size() && shared < y.size() &&
           x[x.size() - 1 - shared].compare(y[y.size() - 1 - shared], Qt::CaseInsensitive) == 0)
        ++shared;
    return shared;
}

// Closer first: of the size the missing file had, the exact name, the most
// folders in common, then the path.
bool Closer(const MissingFile& m, const QString& name, const FoundFile& a, const FoundFile& b)
{
    const auto key = [&](const FoundFile& f) {
        return std::make_tuple(m.knownSize >= 0 && f.size == m.knownSize, QFileInfo(f.path).fileName() == name,
                               SharedTail(m.path, f.path));
    };
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb)
        return ka > kb;
    return a.path < b.path;
}

// How strongly a missing file claims the files that fit it: by its known
// size, by name alone when its size is not known, or not at all (only files
// of another size than the known one are there).
enum class Claim { None, ByName, BySize };

struct Fit {
    QList<FoundFile> files;
    Claim claim = Claim::None;
};

// The files of the missing file's name not yet taken by another, narrowed
// to those of its known size when there are any.
Fit FitOf(const MissingFile& m, const QList<FoundFile>& named, const QSet<QString>& taken)
{
    Fit fit;
    for (const FoundFile& f : named)
        if (!taken.contains(f.path))
            fit.files.append(f);
    if (m.knownSize < 0) {
        fit.claim = Claim::ByName;
        return fit;
    }
    QList<FoundFile> sized;
    for (const FoundFile& f : fit.files)
        if (f.size == m.knownSize)
            sized.append(f);
    if (!sized.isEmpty()) {
        fit.files = sized;
        fit.claim = Claim::BySize;
    }
    return fit;
}

std::mutex probeLock;
std::function<void(const QString&)> probe;

std::function<void(const QString&)> Probe()
{
    const std::lock_guard lock(probeLock);
    return probe;
}

}  // namespace

void SetBeforeEachFile(std::function<void(const QString&)> before)
{
    const std::lock_guard lock(probeLock);
    probe = std::move(before);
}

Links ReadLinks(platform::db::Connection& db) { return {CatalogueLinks::Paths(db), CatalogueLinks::Users(db)}; }

Scan Look(const Links& links, const QHash<QString, qint64>& recordedSizes, const Cancelled& cancelled)
{
    const auto before = Probe();
    Scan scan;
    for (const QString& path : links.paths) {
        if (cancelled && cancelled())
            break;
        if (before)
            before(path);
        const QFileInfo info(path);
        if (info.isFile()) {
            scan.presentSizes.insert(path, info.size());
            continue;
        }
        MissingFile m;
        m.path = path;
        m.users = links.users.value(path);
        m.knownSize = recordedSizes.value(path, -1);
        scan.missing.append(m);
    }
    return scan;
}

namespace {

using ByName = QHash<QString, QList<FoundFile>>;

// Every file in `folder` and below of a name in `wanted`, by its name
// without letter case; nothing when cancelled.
std::optional<ByName> Gather(const QString& folder, const QSet<QString>& wanted, const Cancelled& cancelled)
{
    const auto before = Probe();
    ByName byName;
    if (before)
        before(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (cancelled && cancelled())
            return std::nullopt;
        const QFileInfo info = it.nextFileInfo();
        if (before)
            before(info.filePath());
        const QString key = info.fileName().toCaseFolded();
        if (wanted.contains(key))
            byName[key].append({info.absoluteFilePath(), info.size()});
    }
    if (cancelled && cancelled())
        return std::nullopt;
    return byName;
}

QList<FoundFile> Named(const ByName& byName, const MissingFile& m)
{
    return byName.value(QFileInfo(m.path).fileName().toCaseFolded());
}

// Makes each missing file sure of a file when it alone fits it and no other
// missing file has as strong a claim on that file. A file one is sure of is
// offered to no other, which may leave another sure of what remains; gives
// the files taken.
QSet<QString> TakeSureFiles(QList<MissingFile>& files, const ByName& byName)
{
    QSet<QString> taken;
    for (bool more = true; more;) {
        more = false;
        QHash<QString, QList<Claim>> claims;
        QList<Fit> fits;
        for (const MissingFile& m : files) {
            fits.append(m.sure ? Fit{} : FitOf(m, Named(byName, m), taken));
            for (const FoundFile& f : fits.last().files)
                claims[f.path].append(fits.last().claim);
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            const Fit& fit = fits[i];
            if (fit.claim == Claim::None || fit.files.size() != 1)
                continue;
            const QList<Claim>& rivals = claims.value(fit.files.first().path);
            if (std::count_if(rivals.begin(), rivals.end(), [&](Claim c) { return c >= fit.claim; }) > 1)
                continue;
            files[i].found = fit.files;
            files[i].sure = true;
            taken.insert(fit.files.first().path);
            more = true;
        }
    }
    return taken;
}

}  // namespace

void Search(QList<MissingFile>& files, const QString& folder, const Cancelled& cancelled)
{
    QSet<QString> wanted;
    for (const MissingFile& m : files)
        wanted.insert(QFileInfo(m.path).fileName().toCaseFolded());
    const std::optional<ByName> byName = Gather(folder, wanted, cancelled);
    if (!byName)
        return;
    for (MissingFile& m : files) {
        m.found.clear();
        m.sure = false;
    }
    const QSet<QString> taken = TakeSureFiles(files, *byName);
    // Each is offered every file of its name that no other is sure of,
    // closest first; the one it is sure of comes first of all.
    for (MissingFile& m : files) {
        const QString name = QFileInfo(m.path).fileName();
        QList<FoundFile> others;
        for (const FoundFile& f : Named(*byName, m))
            if (!taken.contains(f.path))
                others.append(f);
        std::sort(others.begin(), others.end(),
                  [&](const FoundFile& a, const FoundFile& b) { return Closer(m, name, a, b); });
        if (m.sure)
            m.found.append(others);
        else
            m.found = others;
    }
}

bool FitsCatalogue(const QString& path) { return path.toUcs4().size() <= CatalogueLinks::kLongestPath; }

}  // namespace MovedFiles
