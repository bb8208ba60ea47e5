#pragma once

#include <QString>
#include <QStringList>

namespace platform::sys {

// Opens documents with the program the desktop associates with them and
// starts programs, without waiting for either. Tests replace it to see what
// would have been opened.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a file or an address with its program; false when nothing could
    // be started or the desktop has no program for it.
    virtual bool OpenDocument(const QString& pathOrUrl) = 0;
    // Starts a program as a process of its own; false when it could not be started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
    // The desktop entry of the program associated with a file's type (such as
    // "vlc.desktop"); empty when the desktop associates none. The file's type
    // is told by its name and content.
    virtual QString AssociatedProgram(const QString& filePath);
};

// The desktop's association of a file type given by its MIME name
// ("audio/x-wav"): what `xdg-mime query default` answers, or empty.
QString DesktopDefaultFor(const QString& mimeType);

Launcher& CurrentLauncher();
// Replaces the launcher; nullptr restores the real one. The caller keeps ownership.
void SetLauncher(Launcher* launcher);

// Opens a help file of the program folder's Help folder (an HTML page); false
// when the file is missing or no browser could be started.
bool OpenHelp(const QString& fileName);

}  // namespace platform::sys
