#include "session/modErrorHandling.h"

#include "platform/core/ComError.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/ui/ModalRunner.h"
#include "session/frmError.h"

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
    std::unique_ptr<frmError> window;
    try {
        window = std::make_unique<frmError>();
        window->SetError(moduleName, procedureName, description);
    } catch (...) { }
    try {
        if (window)
            platform::ui::RunModal(*window);
    } catch (...) { }
    try {
        QCoreApplication::processEvents();
    } catch (...) { }
    window.reset();
}

void TraceMessage(const QString& moduleName, const QString& procedureName, const QString& message)
{
    trace::Text(moduleName, procedureName, message);
}

QString Describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const platform::ComError& e) {
        return e.Description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
}

bool Reported(const QString& moduleName, const QString& procedureName, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        ReportError(moduleName, procedureName, Describe(std::current_exception()));
        return false;
    }
}

}  // namespace modErrorHandling
