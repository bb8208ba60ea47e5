#pragma once

#include <QtGlobal>

// The item commands of the main window and the arrangement of the item browser.
namespace modGeneral {

// Adds an item through the new-item dialog and shows it selected on its page.
void AddItem();
// Asks, then removes the current item with its media and valuations.
void RemoveCurrentItem();
// Shows a photograph full-window.
void ShowFullScreenImage(qint32 photographId);
// Asks for an expression and searches the open collection's items for it.
void FreeTextSearch();
// Leaves full-window mode.
void ChangeToMainMode();
// Arranges the item browser for the open collection; orders its items the
// first time the collection is shown.
void SetMainMode();
void SwitchToHomepage();

// Width of the scroller pane in twips for a DefaultWidth setting (pixels)
// and a screen class; -1 keeps the width as it is.
int ScrollerPaneWidth(int defaultWidth, int screenClass);

}  // namespace modGeneral
