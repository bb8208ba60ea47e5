#include "platform/ui/ModalRunner.h"

#include <QDialog>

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

int RunModal(QDialog& dialog) { return CurrentModalRunner().Run(dialog); }

}  // namespace platform::ui
