#include "session/modErrorHandling.h"

#include "platform/core/ComError.h"
#include "platform/core/FileSizeLimit.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompt.h"
#include "session/frmError.h"

#include <QDir>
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

namespace {

// The engine's words when a write to the catalogue finds no room.
const QString kDiskFull = QStringLiteral("database or disk is full");

}  // namespace

void ReportError(const QString& moduleName, const QString& procedureName, const QString& description)
{
    trace::Error(moduleName, procedureName, description);
    if (description.contains(kDiskFull)) {
        platform::ui::ShowSystemBox(
            platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
            QStringLiteral("The disk that holds your catalogue's data folder '%1' is full, so Railkeep could not "
                           "save to the catalogue. Free some space on that disk, then save again: what you typed "
                           "is kept until then.")
                .arg(QDir::toNativeSeparators(platform::sys::DataFolder())));
        return;
    }
    // A write past the file-size limit is the machine's setting, not a fault
    // of the program: told as such, as the backup tells it.
    if (platform::PastTheFileSizeLimit(description)) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                                    description + QStringLiteral("\r\n\r\n") +
                                        platform::FileSizeLimitAdvice(QStringLiteral("this write")));
        return;
    }
    try {
        frmError window;
        window.SetError(moduleName, procedureName, description);
        platform::ui::RunModal(window);
    } catch (const std::exception&) {
        // Should the error window itself fail, the collector is still told,
        // in the desktop's own box.
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Railkeep"),
                                    moduleName + QStringLiteral(" : ") + procedureName + QStringLiteral("\r\n\r\n") +
                                        description + QStringLiteral("\r\n\r\nThe error window could not be shown: ") +
                                        Describe(std::current_exception()));
    }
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
        // Kept: the description of whatever reached an edge of the program, so
        // that it still reaches the collector.
        return QStringLiteral("Unexpected error");
    }
}

bool Reported(const QString& moduleName, const QString& procedureName, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        // Kept: the edge of an event's handler, where a failure reaches the collector.
        ReportError(moduleName, procedureName, Describe(std::current_exception()));
        return false;
    }
}

}  // namespace modErrorHandling
