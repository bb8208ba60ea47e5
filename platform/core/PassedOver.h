#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace platform {

// Where the program passes over a failure on purpose (a value it may do
// without, a control that may be missing, a step the user did not need), the
// failure still leaves a trace, so that a maintainer can find it later:
//
//     try {
//         ...
//     } catch (const ComError& e) {
//         PassedOver("uscOpening::LoadFavourites", e);   // the favourites stay empty
//     }
//
// Each call writes one warning to the logging category "railkeep.passedover"
// (QT_LOGGING_RULES can silence or show it) and hands the same line to the
// sink the program's start installs, which appends it to the exceptions log.
Q_DECLARE_LOGGING_CATEGORY(lcPassedOver)

// `where` names the procedure, as "module::Procedure"; `what` says what failed.
void PassedOver(const char* where, const QString& what);
// A raised error is written with its number, source and description.
void PassedOver(const char* where, const std::exception& error);

// Receives every line as well; nullptr (the default) hands it to nobody else.
// Installed once by the program's start; never raises.
using PassedOverSink = void (*)(const QString& where, const QString& what);
void SetPassedOverSink(PassedOverSink sink);

}  // namespace platform
