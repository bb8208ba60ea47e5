#pragma once

// What the user did in a page, as a page view (PageView.h) has it reported
// by its page script in JSON: the model's view event, and the control's
// value, check and choice the report carries. A value the view had before it
// showed the program's own later write of that control (the user typed,
// then the program put another item's value there, and the report of the
// typing came after) is no longer the control's value: the event goes
// without it.
//
//     ViewEvent event = ReportedEvent(json, path, generation);
//     if (!WrittenSince(frame, writtenAt, event, json.value("written").toInt()))
//         TakeReportedValues(event, json);

#include "platform/html/Browser.h"
#include "platform/html/Dom.h"

#include <QJsonObject>
#include <QString>

#include <unordered_map>

namespace platform::html {

// What the user did, as the view reports it, without the control's value.
ViewEvent ReportedEvent(const QJsonObject& json, const QString& path, int generation);
// The control's value, check and choice that the report carries.
void TakeReportedValues(ViewEvent& event, const QJsonObject& json);
// Whether the program wrote the control the event names in `frame` after
// the view made its report (`writtenAt`: the number of the frame's last
// write of each control; `written`: the last write the view had shown then).
bool WrittenSince(const Frame* frame, const std::unordered_map<const Element*, int>& writtenAt, const ViewEvent& event,
                  int written);

}  // namespace platform::html
