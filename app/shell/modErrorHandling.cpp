#include "shell/modErrorHandling.h"

#include "platform/sys/ExceptionTracer.h"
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
std::unique_ptr<platform::sys::ExceptionTracer> g_tracer;
}  // namespace

void CreateTracer(const QString& logFile)
{
    g_tracer = std::make_unique<platform::sys::ExceptionTracer>();
    g_tracer->LogFileName(logFile);
    g_tracer->TraceMode(0);
}

platform::sys::ExceptionTracer* Tracer() { return g_tracer.get(); }

bool Tracing() { return g_tracing; }

void SetTracingForTesting(bool on) { g_tracing = on; }

void TraceEnter(const QString& moduleName, const QString& procedureName)
{
    if (!g_tracing || !g_tracer)
        return;
    try {
        g_tracer->TraceEntry(moduleName, procedureName);
    } catch (...) {
    }
}

void ReportError(const QString& moduleName, const QString& procedureName, const QString& description)
{
    // Each step goes on when the one before failed.
    try {
        if (g_tracing && g_tracer)
            g_tracer->TraceError(moduleName, procedureName, description);
    } catch (...) {
    }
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
    if (!g_tracing || !g_tracer)
        return;
    try {
        g_tracer->TraceText(moduleName, procedureName, message);
    } catch (...) {
    }
}

}  // namespace modErrorHandling
