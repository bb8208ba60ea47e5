#pragma once

// Every window the program can open, in one table: each entry opens its
// window as the program does, from the main window with a collection open.
// A window that comes up modally is handed to the probe as it shows; the
// probe looks at it, runs what the entry asks to be done inside it (which
// may open further windows, looked at in turn) and closes it. A window that
// is not modal is handed to the probe by the entry itself.
//
// The table must reach every window the program registers
// (modWindows::RegisteredWindows): a new window joins with one line in
// ProgramWindows.cpp, and the screen suite fails until it has.
#include "platform/ui/ModalRunner.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class frmMain;

namespace screens {

class WindowProbe : public platform::ui::ModalRunner {
public:
    using Step = std::function<void(QDialog&)>;
    using Looker = std::function<void(const QWidget&)>;

    explicit WindowProbe(Looker look);
    ~WindowProbe() override;

    // What to do inside the next window of that object name before it closes.
    void Inside(const QString& objectName, Step step) { m_inside[objectName] = std::move(step); }
    // Looks at a window that is on show.
    void Look(QWidget& window);
    int Run(QDialog& dialog) override;

    // The object names of the windows looked at, in order.
    const QStringList& Seen() const { return m_seen; }
    // The class and object names of the windows looked at and of every
    // widget on show in them: what the registered windows are found by.
    const QSet<QString>& Shown() const { return m_shown; }

private:
    Looker m_look;
    std::map<QString, Step> m_inside;
    QStringList m_seen;
    QSet<QString> m_shown;
};

struct ProgramWindow {
    const char* name;
    std::function<void(frmMain& main, WindowProbe& probe)> open;
};

const std::vector<ProgramWindow>& ProgramWindows();

}  // namespace screens
