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
    void LogFileName(const QString& path);

    int Mode() const { return m_mode; }
    QString LogFile() const { return m_logFile; }

private:
    void Append(const QString& kind, const QString& moduleName, const QString& procedureName, const QString& text);

    int m_mode = 0;
    QString m_logFile;
};

}  // namespace platform::sys
