#include "platform/sys/ExceptionTracer.h"

#include "platform/core/PassedOver.h"
#include "platform/sys/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <memory>

namespace platform::sys {

void ExceptionTracer::TraceMode(int mode) { m_mode = mode; }

void ExceptionTracer::LogFileName(const QString& path) { m_logFile = path; }

void ExceptionTracer::TraceEntry(const QString& moduleName, const QString& procedureName)
{
    Append(QStringLiteral("ENTER"), moduleName, procedureName, QString());
}

void ExceptionTracer::TraceError(const QString& moduleName, const QString& procedureName, const QString& description)
{
    Append(QStringLiteral("ERROR"), moduleName, procedureName, description);
}

void ExceptionTracer::TraceText(const QString& moduleName, const QString& procedureName, const QString& message)
{
    Append(QStringLiteral("TEXT"), moduleName, procedureName, message);
}

void ExceptionTracer::TracePassedOver(const QString& where, const QString& what)
{
    // "module::Procedure" goes in the log's two columns, as an error's does.
    const qsizetype split = where.lastIndexOf(QLatin1String("::"));
    if (split < 0)
        Append(QStringLiteral("PASSED OVER"), where, QString(), what);
    else
        Append(QStringLiteral("PASSED OVER"), where.left(split), where.mid(split + 2), what);
}

void ExceptionTracer::Append(const QString& kind, const QString& moduleName, const QString& procedureName,
                             const QString& text)
{
    if (m_logFile.isEmpty())
        return;
    QFile log(m_logFile);
    const bool made = !log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // What the program did and what failed is the collector's alone, whatever the umask.
    if (made)
        MakePrivateFile(m_logFile);
    // One line per call: line breaks inside a description stay on its line.
    QString flat = text;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" | ")).replace(QLatin1Char('\n'), QLatin1String(" | "));
    QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char('\t') + kind +
                   QLatin1Char('\t') + moduleName + QLatin1Char('\t') + procedureName;
    if (!flat.isEmpty())
        line += QLatin1Char('\t') + flat;
    log.write((line + QLatin1Char('\n')).toUtf8());
}

namespace trace {

namespace {
bool g_tracing = false;
std::unique_ptr<ExceptionTracer> g_tracer;

// A tracer that cannot write its log leaves the line out: it raises
// nothing, so it never stops the procedure that called it.
template <typename Call>
void Hand(Call call)
{
    if (!g_tracing || !g_tracer)
        return;
    call(*g_tracer);
}
}  // namespace

// A failure passed over on purpose is written whether or not tracing is on:
// it is rare, and the log is where a maintainer looks for it.
void WritePassedOver(const QString& where, const QString& what)
{
    if (g_tracer)
        g_tracer->TracePassedOver(where, what);
}

void CreateTracer(const QString& logFile)
{
    g_tracer = std::make_unique<ExceptionTracer>();
    g_tracer->LogFileName(logFile);
    g_tracer->TraceMode(0);
    platform::SetPassedOverSink(&WritePassedOver);
}

ExceptionTracer* Tracer() { return g_tracer.get(); }

bool Tracing() { return g_tracing; }

void SetTracing(bool on) { g_tracing = on; }

void Enter(const QString& moduleName, const QString& procedureName)
{
    Hand([&](ExceptionTracer& tracer) { tracer.TraceEntry(moduleName, procedureName); });
}

void Error(const QString& moduleName, const QString& procedureName, const QString& description)
{
    Hand([&](ExceptionTracer& tracer) { tracer.TraceError(moduleName, procedureName, description); });
}

void Text(const QString& moduleName, const QString& procedureName, const QString& message)
{
    Hand([&](ExceptionTracer& tracer) { tracer.TraceText(moduleName, procedureName, message); });
}

}  // namespace trace

}  // namespace platform::sys
