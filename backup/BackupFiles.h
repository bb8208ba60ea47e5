#pragma once

#include "platform/zip/Zip.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace RailkeepBackup {

// The photographs, clips and documents a backup carries beside the catalogue.
//
// In the archive each file is stored once, however many links name it, under
// "files/" and its own name; a name met twice (letter case aside, so that a
// USB stick's file system keeps them apart too) takes " (2)", " (3)" before
// its extension. The list "files.json" ties each stored file to the paths the
// catalogue holds and names the linked files that were missing:
//
//   {"format": 1,
//    "files": [{"stored": "files/Cab.jpg", "size": 81234,
//               "paths": ["/home/ann/Pictures/Cab.jpg"]}],
//    "missing": ["/home/ann/Pictures/Lost.jpg"]}
//
// The restore puts the files into a folder the collector chooses: a file
// already there with the same content is used as it is, and no file there is
// ever replaced: another name is taken instead. Each file is written under a
// hidden name of its own and takes its real name only once it is whole, so a
// restore cut short leaves whole files and at most that one hidden file,
// which the next restore removes (the folder it was in is noted in the data
// folder until the restore ends).
class BackupFiles {
public:
    static inline const QString kList = QStringLiteral("files.json");
    static inline const QString kFolder = QStringLiteral("files/");
    // The file a restore writes into before it takes its name.
    static inline const QString kPartial = QStringLiteral(".railkeep-restore.partial");
    // The note in the data folder of where a restore is writing files.
    static inline const QString kNote = QStringLiteral("rkqfiles.note");

    struct File {
        QString stored;  // the entry's name in the archive
        QString source;  // the file read at the backup
        qint64 size = 0;
        QStringList paths;  // as the catalogue holds them
    };

    // The backup's plan for the linked paths: each file that is there and
    // can be read, once, under a name of its own; the others are missing.
    static BackupFiles Plan(const QStringList& paths);
    // The list as a restore reads it; false, with the reason, for a list
    // this program did not write.
    static bool Read(const QByteArray& json, BackupFiles* files, QString* error);
    QByteArray ToJson() const;

    const QList<File>& Files() const { return m_files; }
    const QStringList& Missing() const { return m_missing; }
    qint64 Bytes() const;
    // The members of the archive beside the catalogue: the files in order.
    QList<platform::zip::Member> Members() const;

    // The text of the notice that lists the missing files, at most `shown` of them.
    QString MissingText(int shown = 20) const;

    // The place in `folder` of each stored file, given the archive's entries:
    // the file already there with the same content, or a free name.
    struct Placement {
        const File* file = nullptr;
        QString target;
        bool reused = false;
    };
    QList<Placement> Place(const QString& folder, const QList<platform::zip::Zip::EntryInfo>& entries) const;
    // The old path to the new one, for each path the placements cover.
    static QHash<QString, QString> Moves(const QList<Placement>& placements);

    // Puts a finished file at `target` without replacing anything there;
    // when the name has been taken meanwhile, the next free one is used.
    // Gives the path used; raises platform::ComError when it cannot.
    static QString Settle(const QString& partial, const QString& target);

    // Removes the hidden file a restore cut short left, in the folder the
    // note names and in `folder`, and the note.
    static void ClearCutShort(const QString& dataFolder, const QString& folder = QString());
    static void WriteNote(const QString& dataFolder, const QString& folder);
    static void RemoveNote(const QString& dataFolder);

    // The folder a restore offers first: the archive's name in the collector's Pictures.
    static QString DefaultFolder(const QString& archive);

private:
    QList<File> m_files;
    QStringList m_missing;
};

}  // namespace RailkeepBackup
