#pragma once

#include <QString>
#include <QStringList>

// The nineteen item fields, by the names the Captions, HTMLFields and System
// tables store.
namespace ItemFields {

const QStringList& Names();

// The field's name in its own spelling when `name` is one of the nineteen
// (compared without regard to letter case), otherwise the empty text. Column
// names taken from stored values pass through here before they reach SQL.
QString Checked(const QString& name);
bool IsItemField(const QString& name);

}  // namespace ItemFields
