#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform::sys {

// The desktop's answer to a document handed to it: true when a program took
// the document, false when none could (no opener, no program for its type,
// or the program failed).
using OpenAnswer = std::function<void(bool opened)>;

// The desktop's answer to which program it associates with a file: the
// program's desktop entry (such as "vlc.desktop"), empty when none.
using ProgramAnswer = std::function<void(const QString& program)>;

// The desktop's answer to which program it associates with a MIME type:
// `asked` is false when the desktop could not be asked (xdg-mime missing,
// failing or not answering in time); `program` is empty when it names none.
struct DesktopDefault {
    bool asked = false;
    QString program;
};
using DefaultAnswer = std::function<void(const DesktopDefault& answer)>;

// Opens documents with the program the desktop associates with them and
// starts programs, without waiting for either. Tests replace it to see what
// would have been opened.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Hands a file or an address to the program the desktop associates with
    // it and returns at once; a file goes by its absolute path, so that no
    // name reads as an option of the opener. The opener may answer after
    // seconds, or only when the program it started ends; `answer`, when
    // given, is called once with that answer on the user-interface thread
    // (at once when there is no opener to start).
    virtual void OpenDocument(const QString& pathOrUrl, OpenAnswer answer = {}) = 0;
    // Starts a program as a process of its own; false when it could not be started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
    // Asks the desktop for the program associated with a file's type (told
    // by its name and content) and returns at once; `answer` is called once
    // on the user-interface thread with the program's desktop entry, empty
    // when the desktop associates none (at once when nothing need be asked).
    virtual void AssociatedProgram(const QString& filePath, ProgramAnswer answer);
    // Opens an HTML page of the program's own (help) in the desktop's web
    // browser, as OpenDocument does, when the program the desktop names for
    // HTML is a web browser; answers false, opening nothing, when it names
    // none or one that is not (a text editor, a terminal program), so that
    // the caller shows the page itself.
    virtual void OpenHtmlPage(const QString& url, OpenAnswer answer = {}) { OpenDocument(url, std::move(answer)); }
};

// Whether the desktop entry (a file name such as "firefox-esr.desktop", found
// in the desktop's application folders) is a web browser: it names itself
// one (category WebBrowser) or takes web addresses, and does not run in a
// terminal.
bool IsWebBrowserEntry(const QString& desktopEntry);

// Asks the desktop for its association of a file type given by its MIME name
// ("audio/x-wav"), as `xdg-mime query default` answers it, and returns at
// once; `answer` is called once on the user-interface thread, when the query
// ends (at once when there is no xdg-mime or no type).
void AskDesktopDefault(const QString& mimeType, DefaultAnswer answer);

// Runs a desktop helper found on the path (xdg-open, xdg-email) with the
// given arguments, without a shell and without waiting for it. `ended` is
// called once on the user-interface thread when the helper ends, with its
// exit status (-1 when it could not be started or was killed). False, and no
// call, when the helper is not on the path. A helper still running when the
// program ends is left to run, with whatever it started.
bool RunDesktopHelper(const QString& name, const QStringList& arguments, std::function<void(int status)> ended);

// What the opener is handed for a document: an address as it is, anything
// else as a file by its absolute path.
QString OpenerArgument(const QString& pathOrUrl);

Launcher& CurrentLauncher();
// Replaces the launcher; nullptr restores the real one. The caller keeps ownership.
void SetLauncher(Launcher* launcher);

// Hands a page of the program folder's Help folder (an HTML page) to the
// desktop's browser; `answer` as for OpenDocument. False, and no answer,
// when the page is not there.
bool OpenHelp(const QString& fileName, OpenAnswer answer);

}  // namespace platform::sys
