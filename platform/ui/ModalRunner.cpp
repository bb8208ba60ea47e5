#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace platform::ui {

namespace {

class ExecRunner : public ModalRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

ModalRunner*& Override()
{
    static ModalRunner* runner = nullptr;
    return runner;
}

}  // namespace

ModalRunner& CurrentModalRunner()
{
    static ExecRunner real;
    return Override() ? *Override() : real;
}

void SetModalRunner(ModalRunner* runner) { Override() = runner; }

int RunModal(QDialog& dialog)
{
    // The window the collector was in when the dialog opened has the keyboard
    // again when it closes (a window manager may otherwise leave the focus
    // nowhere, and Escape or a mnemonic of that window would do nothing).
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner && dialog.parentWidget())
        owner = dialog.parentWidget()->window();
    const int result = CurrentModalRunner().Run(dialog);
    if (owner && owner != &dialog && owner->isVisible() && !owner->isActiveWindow())
        owner->activateWindow();
    return result;
}

}  // namespace platform::ui
