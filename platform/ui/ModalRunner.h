#pragma once

class QDialog;

namespace platform::ui {

// Every modal window is shown through one runner, so that tests can act on a
// dialog while it is up instead of waiting for a user.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and returns when it has been hidden (or
    // closed); gives the dialog's result code.
    virtual int Run(QDialog& dialog) = 0;
};

// The runner in force: the real one (QDialog::exec) unless replaced.
ModalRunner& CurrentModalRunner();
// Replaces the runner; nullptr restores the real one. The caller keeps ownership.
void SetModalRunner(ModalRunner* runner);

// Shows `dialog` modally through the runner in force. When it closes, the
// window that had the keyboard before it opened has it again.
int RunModal(QDialog& dialog);

}  // namespace platform::ui
