#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace platform::ui {

// What a file chooser is asked for.
struct FileChoice {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;       // e.g. "Pictures (*.jpg *.gif *.bmp);;All files (*)"
    QString initialPath;  // a folder or a file name to start from
    // True: the filter's patterns match names without regard to letter case
    // ("*.jpg" lists "Cab.JPG" too).
    bool ignoreCase = false;
};

// The file and colour choosers, behind one seam so that tests can answer them.
class Chooser {
public:
    virtual ~Chooser() = default;
    // The chosen path, or the empty text when the user cancelled.
    virtual QString ChooseFile(const FileChoice& choice) = 0;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) = 0;
};

// The chooser in force: the real dialogs unless replaced.
Chooser& CurrentChooser();
// Replaces the chooser; nullptr restores the real one. The caller keeps ownership.
void SetChooser(Chooser* chooser);

}  // namespace platform::ui
