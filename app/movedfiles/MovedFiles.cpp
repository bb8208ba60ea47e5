#include "movedfiles/MovedFiles.h"

#include "common/CatalogueLinks.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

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

struct Candidate {
    QString path;
    qint64 size = 0;
};

// Better first: the known size, the exact name, the most folders in common, then the path.
bool Better(const MissingFile& m, const QString& name, const Candidate& a, const Candidate& b)
{
    const auto key = [&](const Candidate& c) {
        return std::make_tuple(m.knownSize >= 0 && c.size == m.knownSize, QFileInfo(c.path).fileName() == name,
                               SharedTail(m.path, c.path));
    };
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb)
        return ka > kb;
    return a.path < b.path;
}

}  // namespace

Links ReadLinks(platform::db::Connection& db) { return {CatalogueLinks::Paths(db), CatalogueLinks::Users(db)}; }

Scan Look(const Links& links, const QHash<QString, qint64>& recordedSizes)
{
    Scan scan;
    for (const QString& path : links.paths) {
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

void Search(QList<MissingFile>& files, const QString& folder, const std::function<bool()>& cancelled)
{
    QSet<QString> wanted;
    for (const MissingFile& m : files)
        wanted.insert(QFileInfo(m.path).fileName().toCaseFolded());
    // Every file of a wanted name, by its name without letter case.
    QHash<QString, QList<Candidate>> byName;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (cancelled && cancelled())
            return;
        const QFileInfo info = it.nextFileInfo();
        const QString key = info.fileName().toCaseFolded();
        if (wanted.contains(key))
            byName[key].append({info.absoluteFilePath(), info.size()});
    }
    // Files whose size is known choose first, so that a file of that size
    // goes to the one it belongs to.
    QList<MissingFile*> order;
    for (MissingFile& m : files)
        order.append(&m);
    std::stable_sort(order.begin(), order.end(),
                     [](const MissingFile* a, const MissingFile* b) { return a->knownSize >= 0 && b->knownSize < 0; });
    QSet<QString> offered;
    for (MissingFile* m : order) {
        const QString name = QFileInfo(m->path).fileName();
        const QList<Candidate> candidates = byName.value(name.toCaseFolded());
        const Candidate* best = nullptr;
        for (const Candidate& c : candidates)
            if (!offered.contains(c.path) && (!best || Better(*m, name, c, *best)))
                best = &c;
        m->found = best ? best->path : QString();
        m->foundSize = best ? best->size : -1;
        if (best)
            offered.insert(best->path);
    }
}

}  // namespace MovedFiles
