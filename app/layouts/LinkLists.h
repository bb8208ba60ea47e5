#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>

class QComboBox;
class QEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TextList;
namespace platform::db {
class Recordset;
}

// What the layout and spotting dialogs share: a box of collections of one
// type that takes no typing, and two lists of item rows (thirteen columns,
// the left one headed by the chosen collection's captions, row keys "C" and
// an ID) filled from the items with their look-up texts.
namespace LinkLists {

// The item columns every list query reads, in this order, after the row's ID
// (and, for the spot lists, the spot's ID and time).
QString ItemColumns();
// `base` (a table, or a join in parentheses) with the five look-up tables
// left-joined on the item's collection and look-up ID.
QString WithLookups(const QString& base);

// The text of a field of the column table from a row read with ItemColumns()
// starting at `first`: look-ups by their text, the date as a short date,
// every value trimmed but the title when `titleAsStored` is set.
QString FieldText(const platform::db::Recordset& rs, int first, const QString& fieldName, bool titleAsStored);

// A report list of thirteen columns; headings shown or not. Its columns take
// the width of their headings and values whenever its rows or headings
// change: the first column (the title) wraps within the list's width, a value
// of one line up to a title's length shows whole, a longer text is cut at the
// list's width with the whole of it in the cell's tip, and a column with no
// heading and no value takes no room.
QTreeWidget* MakeList(QWidget* parent, const QString& objectName, bool headings, int columns);
// Sets the headings to the captions the collection gives the fields.
void SetHeadings(QTreeWidget* list, const QStringList& fields, qint32 collectionId);
// Adds a row with the key "C" and the ID; a text the list may cut is its cell's tip.
void AddRow(QTreeWidget* list, qint32 id, const QStringList& texts);
// The row keys in list order.
QStringList Keys(const QTreeWidget* list);
// The ID of the selected row's key; false when no row is selected.
bool SelectedID(const QTreeWidget* list, qint32& id);

// Refills the box and a new list with the collections of a type ordered by
// name, then chooses the entry of the current collection (or the first).
// Raises what the reading or the list raises; the box keeps what went in.
// Returns the number of collections listed.
int FillCollectionBox(QComboBox* box, TextList& names, int collectionType);

// The ID of the main window's current item, 0 when there is none.
qint32 CurrentItemID();

}  // namespace LinkLists
