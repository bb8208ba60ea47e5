/*
 * Turns a page's JSON report into a ViewEvent and tells whether the control's values in it still
 * count. ReportedEvent comes first, since WrittenSince finds the control by the event's target and
 * targetId; TakeReportedValues adds the values afterwards.
 */
#include "platform/html/PageReports.h"

namespace platform::html {

ViewEvent ReportedEvent(const QJsonObject& json, const QString& path, int generation)
{
    ViewEvent event;
    event.frame = path;
    event.generation = generation;
    event.type = json.value(QStringLiteral("type")).toString();
    // -1 stands for no element, also where the field is absent or not a number.
    event.target = json.value(QStringLiteral("target")).toInt(-1);
    event.targetId = json.value(QStringLiteral("targetId")).toString();
    event.active = json.value(QStringLiteral("active")).toInt(-1);
    event.activeId = json.value(QStringLiteral("activeId")).toString();
    return event;
}

void TakeReportedValues(ViewEvent& event, const QJsonObject& json)
{
    // Fields the report lacks leave the event's members untouched.
    if (json.contains(QStringLiteral("value")))
        event.value = json.value(QStringLiteral("value")).toString();
    if (json.contains(QStringLiteral("checked")))
        event.checked = json.value(QStringLiteral("checked")).toBool();
    if (json.contains(QStringLiteral("selectedIndex")))
        event.selectedIndex = json.value(QStringLiteral("selectedIndex")).toInt();
}

bool WrittenSince(const Frame* frame, const std::unordered_map<const Element*, int>& writtenAt, const ViewEvent& event,
                  int written)
{
    // The control as the model finds it: the view's places can run ahead of
    // the model's while patches are on their way, its id not.
    const DocumentPtr doc = frame ? frame->Doc() : nullptr;
    if (!doc)
        return false;
    ElementPtr target = doc->ElementAt(event.target);
    if (!event.targetId.isEmpty() && (!target || target->Id() != event.targetId))
        target = doc->GetElementById(event.targetId);
    const auto at = writtenAt.find(target.get());
    // Strictly later: a control last written at 7 counts for a report made at 5, but not for one
    // made at 7, which already had that write.
    return target && at != writtenAt.end() && at->second > written;
}

}  // namespace platform::html
