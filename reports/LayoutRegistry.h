#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace RailkeepReportorium {

using LayoutFactory = std::function<std::shared_ptr<platform::report::Report>()>;

// Makes a layout known by name; done once per layout by RAILKEEP_REPORT_LAYOUT.
bool RegisterLayout(const QString& name, LayoutFactory factory);
bool IsLayoutRegistered(const QString& name);
QStringList RegisteredLayouts();

// A new report object of the layout (subreports, designer previews). Raises
// 5 for a layout the library does not hold.
std::shared_ptr<platform::report::Report> CreateLayout(const QString& name);

// The one report object of a catalogue layout for this process, made on first
// use and kept while the library is loaded. A catalogue layout whose file
// pair is not in the library yet is a bare frame: title, detail with its data
// control, and the page count.
std::shared_ptr<platform::report::Report> SharedLayout(const QString& name);

}  // namespace RailkeepReportorium

#define RAILKEEP_REPORT_LAYOUT(Layout)                                                                                 \
    namespace {                                                                                                        \
    const bool Layout##Registered = ::RailkeepReportorium::RegisterLayout(                                             \
        QStringLiteral(#Layout), [] { return std::shared_ptr<platform::report::Report>(new Layout()); });              \
    }
