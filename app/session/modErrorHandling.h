#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace platform::sys {
class ExceptionTracer;
}

// Entry records and error reports of the main program's procedures.
namespace modErrorHandling {

// Records a procedure's entry; written to the tracer only while tracing is on.
void TraceEnter(const QString& moduleName, const QString& procedureName);
// Shows a trapped error in the error window, modally; never raises. A
// catalogue whose disk is full is no fault of the program: the collector is
// told so in a plain box that names the data folder and what to do, and the
// window that failed to save keeps what was typed.
void ReportError(const QString& moduleName, const QString& procedureName, const QString& description);
// The description of a caught failure: the error's own text, or
// "Unexpected error" for a failure that carries none.
QString Describe(const std::exception_ptr& failure);
// Runs a step; a failure goes to the error window under the module and
// procedure, and the answer is false.
bool Reported(const QString& moduleName, const QString& procedureName, const std::function<void()>& step);
// Marks a step inside a long initialisation; as TraceEnter.
void TraceMessage(const QString& moduleName, const QString& procedureName, const QString& message);

// Creates the process's tracer with its log file and trace mode 0 (start-up).
void CreateTracer(const QString& logFile);
// The tracer; nullptr before CreateTracer.
platform::sys::ExceptionTracer* Tracer();
// The program-wide tracing switch: off from start-up on, and nothing in the
// program turns it on; tests do.
bool Tracing();
void SetTracingForTesting(bool on);

}  // namespace modErrorHandling
