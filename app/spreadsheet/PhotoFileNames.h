#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The names an export gives the copies of the photographs it puts beside a
// sheet, and the reading back of those names by an import that looks for an
// item's photographs by its inventory number. One rule for both sides:
//
//  - an item's photographs are named after its inventory number made safe
//    for a file name (platform::SafeFileName), or "Item-<ID>" without one:
//    the first INV-002.jpg, the n-th INV-002-n.jpg (the position in the
//    item's list of photographs, the default first);
//  - names are compared without letter case, as a USB stick's file system
//    compares them: "abc.jpg" is the photograph of "abc" and of "ABC" alike;
//  - a name is read by number only when it can be one item's alone. A name
//    two items of the sheet could claim (two equal inventory numbers, "abc"
//    beside "ABC", INV-002-2.jpg beside an item INV-002-2) belongs to none
//    of them. The export gives an item the plain name unless another item
//    could claim it or it is taken (two equal inventory numbers: the first
//    item's), and else numbers it, INV-002 (2).jpg, a name no item claims.
//
//   PhotoFileNames::Holders holders;               // every item of the sheet
//   holders.Add(inventoryNumber, id);
//   QSet<QString> taken;
//   const QString name = PhotoFileNames::CopyName(holders, inventoryNumber, id, 2, "jpg", taken);
//
//   PhotoFileNames::Folder folder(path, holders);  // on the import's side
//   folder.NamedAfter(inventoryNumber);            // the paths, in order
namespace PhotoFileNames {

// The part of the name an item's photographs share, as the file is named.
QString Base(const QString& inventoryNumber, qint32 id = 0);
// The key a base or a file's name (without its suffix) is compared by.
QString Folded(const QString& name);

// How many items of a sheet (or an export) share each folded base.
class Holders {
public:
    void Add(const QString& inventoryNumber, qint32 id = 0);
    int Count(const QString& foldedBase) const { return m_counts.value(foldedBase); }

private:
    QHash<QString, int> m_counts;
};

// A file's name without its suffix read as the n-th photograph of a base.
struct Reading {
    QString foldedBase;
    int position = 1;
};
// Every way the name can be read: as a first photograph, and when it ends
// in "-n" (n from 2) as the n-th of what comes before.
QList<Reading> Readings(const QString& stem);
// The item a name points to: the base of the only reading whose base one
// item of `holders` holds alone; empty when none or several could claim it.
QString Owner(const QString& stem, const Holders& holders, int* position = nullptr);

// The name of an item's n-th photograph (n from 1) in the export's folder:
// the plain name where no other item could claim it, else the first
// numbered "<name> (k)" no item claims; each name taken once (compared
// without case).
QString CopyName(const Holders& holders, const QString& inventoryNumber, qint32 id, int n, const QString& suffix,
                 QSet<QString>& taken);

// The pictures of a folder, given to the items of `holders` by name.
class Folder {
public:
    Folder() = default;
    Folder(const QString& path, const QStringList& suffixes, const Holders& holders);

    // The item's photographs in their order (INV-002.jpg, INV-002-2.png, ...).
    QStringList NamedAfter(const QString& inventoryNumber) const;
    // The n-th of them (from 1), or empty.
    QString At(const QString& inventoryNumber, int n) const;
    // The files that could be the item's but another item could claim too.
    QStringList Contested(const QString& inventoryNumber) const
    {
        return m_shared.value(Folded(Base(inventoryNumber)));
    }
    bool IsEmpty() const { return m_owned.isEmpty() && m_shared.isEmpty(); }

private:
    // Folded base -> position -> the paths of that name (INV-002.jpg, inv-002.png).
    QHash<QString, QMap<int, QStringList>> m_owned;
    QHash<QString, QStringList> m_shared;
};

}  // namespace PhotoFileNames
