#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::ui {

// The kinds of file the choosers keep apart: each opens where the collector
// last chose a file of its kind.
enum class FileKind { Other, Pictures, Clips, Documents, Reports, Backups };

// What a file chooser is asked for.
struct FileChoice {
    // Folder: an existing folder is chosen; `initialPath` is the folder the
    // chooser opens on, and `filter` is not used.
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    QString title;
    QString filter;  // e.g. "Pictures (*.jpg *.gif *.bmp);;All files (*)"
    // The name the dialog offers: a pattern to list ("*.bmp;*.gif;*.jpg") or a
    // file name, found in the kind's start folder; an absolute path as it is.
    QString initialPath;
    FileKind kind = FileKind::Other;
    // True: the filter's patterns match names without regard to letter case
    // ("*.jpg" lists "Cab.JPG" too).
    bool ignoreCase = false;
    // The entry of `filter` (1 for the first) the dialog opens on.
    int filterIndex = 1;
    // False: a save dialog takes an existing name without asking; the caller
    // asks its own question.
    bool confirmOverwrite = true;
};

// A chosen file with the filter in force when it was chosen.
struct ChosenFile {
    QString path;  // empty: the user cancelled
    int filterIndex = 0;  // 1 for the first entry of the filter; 0 when cancelled
};

// The entries of a filter ("Name (*.a *.b);;Other (*.c)"), each with its
// patterns.
QStringList FilterEntries(const QString& filter);
QStringList FilterPatterns(const QString& entry);
// The entry (1 for the first) whose patterns match the file's name, or 0.
int FilterIndexMatching(const QString& filter, const QString& path);

// The patterns a picture chooser lists: the given ones ("*.bmp;*.gif;*.jpg")
// first, followed by those it lacks of every picture format the program reads
// ("*.png", "*.jpeg", "*.webp", ... as the image plugins installed offer).
QString WithPicturePatterns(const QString& patterns);
// The patterns a clip chooser lists: the given ones ("*.avi;*.mov;*.wav")
// first, followed by those it lacks of the sound and video files the
// desktop's players open ("*.mp4", "*.mkv", "*.webm", "*.ogg", "*.mp3",
// "*.flac", "*.m4a", ...).
QString WithClipPatterns(const QString& patterns);

// The folder a chooser of the kind opens in: the one a file of that kind was
// last chosen in, while it is there; else the collector's own folder for the
// kind (Pictures for pictures, Documents for documents and reports); else home.
QString StartFolder(FileKind kind);
// Remembers the folder of a chosen file for the kind's next chooser, in the
// current user's settings.
void RememberFolder(FileKind kind, const QString& chosenFile);
// What the dialog opens with: the choice's name in the kind's start folder;
// a name that is a pattern ("*.rkb") leaves the name box empty.
QString StartPath(const FileChoice& choice);

// The file and colour choosers, behind one seam so that tests can answer them.
class Chooser {
public:
    virtual ~Chooser() = default;
    // The chosen path, or the empty text when the user cancelled.
    virtual QString ChooseFile(const FileChoice& choice) = 0;
    // The chosen path and its filter: the entry whose patterns match the
    // chosen name, else the one in force when the user accepted. Unless
    // overridden, that is the one the dialog opened on.
    virtual ChosenFile ChooseFileAndFilter(const FileChoice& choice);
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) = 0;
};

// The chooser in force: the real dialogs unless replaced.
Chooser& CurrentChooser();
// Replaces the chooser; nullptr restores the real one. The caller keeps ownership.
void SetChooser(Chooser* chooser);

}  // namespace platform::ui
