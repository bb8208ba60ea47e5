#pragma once

#include <QtGlobal>

class QWidget;

// Bringing a found item up in the main window, shared by the search windows.
namespace modFindItem {

// The item's position (from 1) in the main window's ordered item list, or 0
// when the list does not hold it (the item filter may hide it).
int ItemPosition(qint32 itemId);

// Looks the item up in the main window's item list; when it is there, hides
// `finder` (the window the item was chosen in), lets pending events run,
// shows the page of the "Pages" band that covers the item and selects it in
// the item scroller, with the main window disabled meanwhile. True when a
// page covered the item. A failure re-enables the main window and reaches
// the caller.
bool JumpToItem(qint32 itemId, QWidget* finder);

}  // namespace modFindItem
