#pragma once

#include <QString>

// Entry records and error reports of the main program's procedures.
namespace modErrorHandling {

// Records a procedure's entry; the tracer is off, so nothing is written.
void TraceEnter(const QString& moduleName, const QString& procedureName);
// Shows a trapped error in the error window, modally; never raises.
void ReportError(const QString& moduleName, const QString& procedureName, const QString& description);
// Marks a step inside a long initialisation; as TraceEnter.
void TraceMessage(const QString& moduleName, const QString& procedureName, const QString& message);

}  // namespace modErrorHandling
