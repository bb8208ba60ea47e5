/*
 * Passes entry records, messages and errors on to the platform tracer, and shows trapped errors to
 * the user. ReportError records the error first and then blocks in a modal window until the user
 * closes it.
 */
#include "shell/modErrorHandling.h"

#include "platform/sys/ExceptionTracer.h"
#include "platform/ui/ModalRunner.h"
#include "shell/frmError.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

namespace modErrorHandling {

namespace trace = platform::sys::trace;

void CreateTracer(const QString& logFile) { trace::CreateTracer(logFile); }

platform::sys::ExceptionTracer* Tracer() { return trace::Tracer(); }

bool Tracing() { return trace::Tracing(); }

void SetTracingForTesting(bool on) { trace::SetTracing(on); }

void TraceEnter(const QString& moduleName, const QString& procedureName) { trace::Enter(moduleName, procedureName); }

void ReportError(const QString& moduleName, const QString& procedureName, const QString& description)
{
    // Each step goes on when the one before failed.
    trace::Error(moduleName, procedureName, description);
    // Declared outside the try blocks so that one window lasts through all the steps. If filling a
    // field fails, the window still exists and is shown with what it has; if creating it fails,
    // showing is skipped.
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

void TraceMessage(const QString& moduleName, const QString& procedureName, const QString& message)
{
    trace::Text(moduleName, procedureName, message);
}

}  // namespace modErrorHandling
