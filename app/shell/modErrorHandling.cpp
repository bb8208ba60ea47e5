#include "shell/modErrorHandling.h"

#include "platform/ui/ModalRunner.h"
#include "shell/frmError.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

namespace modErrorHandling {

namespace {
// The tracing switch: starts off and nothing turns it on.
bool g_tracing = false;
}  // namespace

void TraceEnter(const QString&, const QString&)
{
    if (!g_tracing)
        return;
}

void ReportError(const QString& moduleName, const QString& procedureName, const QString& description)
{
    // Each step goes on when the one before failed.
    std::unique_ptr<frmError> window;
    try {
        window = std::make_unique<frmError>();
        window->txtModule->setText(moduleName);
        window->txtProcedure->setText(procedureName);
        window->txtDescription->setPlainText(description);
    } catch (...) {
    }
    try {
        if (window)
            platform::ui::RunModal(*window);
    } catch (...) {
    }
    try {
        QCoreApplication::processEvents();
    } catch (...) {
    }
    window.reset();
}

void TraceMessage(const QString&, const QString&, const QString&)
{
    if (!g_tracing)
        return;
}

}  // namespace modErrorHandling
