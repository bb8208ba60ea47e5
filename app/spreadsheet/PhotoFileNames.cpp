/*
 * Builds the file names of exported photographs and reads such names back to the item they belong
 * to. Base turns an inventory number into the shared part of the name, and Holders counts how many
 * items have each folded base. Readings splits a file name into its possible bases and positions;
 * Owner and CopyName weigh these against the counts, one for reading and one for writing. Folder
 * applies Owner once to each picture in its constructor, so the holders must be complete before it
 * is built.
 */
#include "spreadsheet/PhotoFileNames.h"

#include "platform/core/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace PhotoFileNames {

QString Base(const QString& inventoryNumber, qint32 id)
{
    const QString trimmed = inventoryNumber.trimmed();
    const QString base = trimmed.isEmpty() ? QString() : platform::SafeFileName(trimmed);
    // A base starting with a dot is treated like a missing one: with ID 12 it becomes "Item-12",
    // with ID 0 it is empty.
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        return id > 0 ? QStringLiteral("Item-%1").arg(id) : QString();
    return base;
}

QString Folded(const QString& name) { return name.toCaseFolded(); }

void Holders::Add(const QString& inventoryNumber, qint32 id)
{
    const QString base = Base(inventoryNumber, id);
    // Empty bases are not counted, so an item with neither a usable number nor an ID claims no
    // file.
    if (!base.isEmpty())
        ++m_counts[Folded(base)];
}

QList<Reading> Readings(const QString& stem)
{
    const QString folded = Folded(stem);
    // The whole name is a reading in every case. "INV-002-2" gives inv-002-2 at 1 and inv-002 at
    // 2, while "INV-002" gives only itself because its digits start with 0.
    QList<Reading> readings{{folded, 1}};
    const qsizetype dash = folded.lastIndexOf(QLatin1Char('-'));
    // Covers no dash (-1), a leading dash and a trailing one, so digits has at least one character
    // when front() is called.
    if (dash <= 0 || dash + 1 >= folded.size())
        return readings;
    const QStringView digits = QStringView(folded).mid(dash + 1);
    // "-2", not "-02" or "-+2": the one way a position is written.
    if (digits.front() == QLatin1Char('0') ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return readings;
    bool ok = false;
    const int position = digits.toInt(&ok);
    // Digits too large for an int leave ok false. "abc-1" keeps its single reading, since a first
    // photograph carries no number.
    if (ok && position >= 2)
        readings.append({folded.left(dash), position});
    return readings;
}

QString Owner(const QString& stem, const Holders& holders, int* position)
{
    QString owner;
    int at = 0;
    int claims = 0;
    for (const Reading& reading : Readings(stem)) {
        const int count = holders.Count(reading.foldedBase);
        // Counts items, not readings: two items sharing one base, or one item on each of two
        // readings, both make 2, and the name then belongs to nobody.
        claims += count;
        if (count > 0) {
            owner = reading.foldedBase;
            at = reading.position;
        }
    }
    if (claims != 1)
        return QString();
    if (position)
        *position = at;
    return owner;
}

namespace {

// Whether no item of `holders` claims the name, alone or with another.
bool Unclaimed(const QString& stem, const Holders& holders)
{
    const QList<Reading> readings = Readings(stem);
    return std::all_of(readings.cbegin(), readings.cend(),
                       [&holders](const Reading& r) { return holders.Count(r.foldedBase) == 0; });
}

}  // namespace

QString CopyName(const Holders& holders, const QString& inventoryNumber, qint32 id, int n, const QString& suffix,
                 QSet<QString>& taken)
{
    const QString base = Base(inventoryNumber, id);
    const QString stem = n <= 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
    const QString dot = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // The plain name, unless it is taken or another item could claim it.
    const QList<Reading> readings = Readings(stem);
    // The item's own claim at this position is no obstacle. With items INV-002 and INV-002-2, the
    // second photograph of INV-002 would be "INV-002-2", which the other item claims, so it
    // becomes "INV-002-2 (2)".
    const bool othersClaim = std::any_of(readings.cbegin(), readings.cend(), [&](const Reading& r) {
        return holders.Count(r.foldedBase) > 0 && (r.foldedBase != Folded(base) || r.position != n);
    });
    if (!taken.contains(Folded(stem + dot)) && !othersClaim) {
        taken.insert(Folded(stem + dot));
        return stem + dot;
    }
    // Ends because taken and holders are finite and each k gives a new name. The closing bracket
    // also keeps the name from being read as a "-n" position.
    for (int k = 2;; ++k) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(stem).arg(k);
        if (!taken.contains(Folded(numbered + dot)) && Unclaimed(numbered, holders)) {
            taken.insert(Folded(numbered + dot));
            return numbered + dot;
        }
    }
}

Folder::Folder(const QString& path, const QStringList& suffixes, const Holders& holders)
{
    if (path.isEmpty())
        return;
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!suffixes.contains(file.suffix().toLower()))
            continue;
        const QString stem = file.completeBaseName();
        int position = 0;
        const QString owner = Owner(stem, holders, &position);
        if (!owner.isEmpty()) {
            m_owned[owner][position].append(file.absoluteFilePath());
            continue;
        }
        // A contested file is listed under each base that could claim it, so Contested can return
        // it for several items.
        for (const Reading& reading : Readings(stem))
            if (holders.Count(reading.foldedBase) > 0)
                m_shared[reading.foldedBase].append(file.absoluteFilePath());
    }
}

QStringList Folder::NamedAfter(const QString& inventoryNumber) const
{
    QStringList paths;
    const auto owned = m_owned.constFind(Folded(Base(inventoryNumber)));
    // The map runs by position as a number, so photograph 10 follows 2, which sorting by file name
    // would not give.
    if (owned != m_owned.cend())
        for (const QStringList& named : *owned)
            paths += named;
    return paths;
}

QString Folder::At(const QString& inventoryNumber, int n) const
{
    const auto owned = m_owned.constFind(Folded(Base(inventoryNumber)));
    // A missing position gives an empty list and so an empty path. Where several files share the
    // position, the first in the folder's name order is taken.
    return owned == m_owned.cend() ? QString() : owned->value(n).value(0);
}

}  // namespace PhotoFileNames
