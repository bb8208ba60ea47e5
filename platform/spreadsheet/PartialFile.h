#pragma once

#include <QString>

namespace platform::spreadsheet {

// The hidden file a workbook is written into before it takes its name
// (".NAME.xlsx.partial" beside the target), locked for as long as this
// object lives and readable by its owner alone until it takes its name (it
// then has the mode a new file of the user has). An export that is killed
// leaves its partial file behind unlocked; the next one into the same folder
// removes every such file of ours that no running export holds (the lock
// dies with its process), and so does the program's next start, led to the
// folder by a note the export keeps in the system's temporary folder.
//
//   PartialFile partial(target);   // stale partials removed, ours made and locked
//   ... write partial.Path() ...
//   partial.Commit();              // renamed over the target
class PartialFile {
public:
    // Raises platform::ComError (errors::kUnwritable) when the partial file
    // cannot be made, or another export is writing the same target now.
    explicit PartialFile(const QString& target);
    // Removes the partial file unless it was committed.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    QString Path() const { return m_path; }
    // Puts the written file in place at once, over an older one. Raises
    // platform::ComError (errors::kUnwritable) when it cannot.
    void Commit();
    // Gives up the written file.
    void Discard();

    // The partial file's name for a target; whether a file name is one.
    static QString NameFor(const QString& target);
    static bool IsPartialName(const QString& fileName);
    // Removes the partial files in `folder` that no export holds; gives how many.
    static int RemoveStale(const QString& folder);

private:
    void WriteNote();
    void RemoveNote();

    QString m_target;
    QString m_path;
    QString m_note;
    int m_fd = -1;
};

// The folder in the system's temporary folder ("railkeep-export-XXXXXX")
// that a workbook's writer keeps its working files in, locked for as long as
// this object lives and removed with it. An export that is killed leaves its
// folder behind unlocked; the next one removes every such folder of ours
// that no running export holds.
class ScratchFolder {
public:
    // Raises platform::ComError (errors::kUnwritable) when the folder cannot be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString Path() const { return m_path; }

    static bool IsScratchName(const QString& fileName);
    // Removes the scratch folders in `folder` that no export holds; gives how many.
    static int RemoveStale(const QString& folder);

private:
    QString m_path;
    int m_fd = -1;
};

// What killed exports left, that no running export holds: the partial files
// the notes in the system's temporary folder lead to (and the notes), and
// the scratch folders there. For the program's start; gives how many.
int RemoveLeftoversOfKilledExports();

}  // namespace platform::spreadsheet
