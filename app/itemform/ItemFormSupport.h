#pragma once

// What the item form's parts share: the name its errors are told under, the
// pages of the screen class, the collection's captions, and how its boxes
// read numbers and dates and show measurements.
#include "session/Session.h"
#include "session/modErrorHandling.h"

#include <QDate>
#include <QString>

namespace itemform {

inline const QString kObject = QStringLiteral("usCItemForm");

inline void Trace(const QString& procedure) { modErrorHandling::TraceEnter(kObject, procedure); }
inline void Report(const QString& procedure, const QString& description)
{
    modErrorHandling::ReportError(kObject, procedure, description);
}

// Page names follow the screen class; a screen below the smallest class
// still gets the smallest pages rather than names that do not exist.
int PageClass();
// The folder of the item form's pages for the screen class.
QString FormFolder();
// The current collection's caption of the field; empty without one.
QString Caption(const QString& field);

// A measurement as every box that takes a number reads it; one too large
// for a double is no measurement.
bool ReadNumber(const QString& text, double& value);
// A date as every date box of the program reads it.
QDate ReadDate(const QString& text);
// A double as general text: up to 15 significant digits, no grouping.
QString NumberText(double value);

}  // namespace itemform
