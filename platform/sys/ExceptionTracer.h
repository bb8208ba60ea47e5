#pragma once

#include <QString>

namespace platform::sys {

// The tracing component the main program hands its procedure entries, errors
// and progress messages to. It appends one line per call to its log file,
// stamped with the time; a line it cannot write is dropped without a word.
// Trace mode 0 (the program's setting) writes every call that reaches it:
// whether calls reach it is the program's own tracing switch.
class ExceptionTracer {
public:
    void TraceMode(int mode);
    void TraceEntry(const QString& moduleName, const QString& procedureName);
    void TraceError(const QString& moduleName, const QString& procedureName, const QString& description);
    void TraceText(const QString& moduleName, const QString& procedureName, const QString& message);
    // A failure the program passed over on purpose (platform/core/PassedOver.h);
    // `where` is "module::Procedure".
    void TracePassedOver(const QString& where, const QString& what);
    void LogFileName(const QString& path);

    int Mode() const { return m_mode; }
    QString LogFile() const { return m_logFile; }

private:
    void Append(const QString& kind, const QString& moduleName, const QString& procedureName, const QString& text);

    int m_mode = 0;
    QString m_logFile;
};

// The process's one tracer and the switch that lets calls reach it, so that
// the records below the windows trace through the same log as the windows.
namespace trace {

// Creates the tracer with its log file and trace mode 0; replaces an earlier one.
// From then on every failure passed over (platform::PassedOver) is written to
// its log too, whether or not tracing is on.
void CreateTracer(const QString& logFile);
// The tracer; nullptr before CreateTracer.
ExceptionTracer* Tracer();
// Off from start-up on; nothing in the program turns it on, tests do.
bool Tracing();
void SetTracing(bool on);

// Each hands its call to the tracer while tracing is on; never raises.
void Enter(const QString& moduleName, const QString& procedureName);
void Error(const QString& moduleName, const QString& procedureName, const QString& description);
void Text(const QString& moduleName, const QString& procedureName, const QString& message);

}  // namespace trace

}  // namespace platform::sys
