#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class CCaptionSet;
class QComboBox;
class QObject;

// What the search windows share: captions, look-up rows, the form colour and
// the late-bound calls into the report studio.
namespace modSearchSupport {

// The open collection's caption set: the shell's, or one read afresh when
// the shell holds none for the current collection.
std::shared_ptr<CCaptionSet> CurrentCaptions();

// The rows of a look-up table ("Category", "SubCategory", "Medium",
// "Location" or "Artists") of one collection, as (ID, trimmed name) ordered
// by the name. Rows may share a name; each keeps its own ID.
QList<QPair<qint32, QString>> LookupRows(const QString& table, const QString& nameField, long collectionId);
// Fills a drop-down with the entries given first (text and code), then the
// look-up rows of the collection, each entry carrying its row's ID (two
// rows may share a name); the first entry is chosen.
void FillLookupCombo(QComboBox& combo, const QString& table, const QString& nameField, long collectionId,
                     const QList<QPair<QString, qint32>>& leading);

// The scheme's form colour in BBGGRR order.
QString FormColour();

// Late-bound members of an object made by its programmatic identifier: a
// property of that name, else a method of that name taking the value. Error
// 438 when the object has neither.
void SetMember(QObject& object, const char* name, const QVariant& value);
// Calls a method with no argument or one argument; error 438 when missing.
QVariant CallMember(QObject& object, const char* name, const QVariant& argument = QVariant());
// The catalogue's entry `Item(name)`; error 438 or 5 when there is none.
QObject* CatalogueEntry(QObject& catalogue, const QString& name);

}  // namespace modSearchSupport
