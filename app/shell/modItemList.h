#pragma once

// Ordering and showing the open collection's items.
namespace modGeneral {

// Fills the order combo with the open collection's captions.
void FillOrderByList();
// Arranges the item browser for the open collection: orders its items and
// shows the first page in the item scroller.
void SetMainMode();

}  // namespace modGeneral
