/*
 * Logs a failure as a warning, then hands its place and text to the process-wide sink if one is
 * set; exceptions are turned into text first and take the same path.
 */
#include "platform/core/PassedOver.h"

#include "platform/core/ComError.h"

#include <atomic>

namespace platform {

Q_LOGGING_CATEGORY(lcPassedOver, "railkeep.passedover")

namespace {
std::atomic<PassedOverSink> g_sink{nullptr};
}  // namespace

void PassedOver(const char* where, const QString& what)
{
    const QString place = QString::fromUtf8(where);
    qCWarning(lcPassedOver).noquote() << place << "passed over:" << what;
    // One load, so the test and the call see the same pointer even if another thread swaps the
    // sink.
    if (PassedOverSink sink = g_sink.load())
        sink(place, what);
}

void PassedOver(const char* where, const std::exception& error)
{
    if (const auto* com = dynamic_cast<const ComError*>(&error)) {
        PassedOver(
            where,
            QStringLiteral("Error %1 (%2): %3").arg(QString::number(com->Number()), com->Source(), com->Description()));
        return;
    }
    PassedOver(where, QString::fromLocal8Bit(error.what()));
}

void SetPassedOverSink(PassedOverSink sink) { g_sink.store(sink); }

}  // namespace platform
