#pragma once

#include <QString>

// Enabling the main window's tools by the state of the item list, and the
// settings that the mode buttons and an opened collection give the bar.
namespace modGeneral {

void DisableMenus();
void EnableMenus();
void DisableNoItemsMenus();
void EnableNoItemsMenus();

// Tools that work on the open collection: its items, pages, media, reports,
// searches, order, look-up tables, captions and settings. While no collection
// is open they are disabled and their commands refuse.
bool NeedsCollection(const QString& toolName);
// Disables every tool that needs a collection (start-up, and whenever the
// open collection is closed).
void DisableNoCollectionMenus();

// The shell's current collection is closed: no collection counts as open
// (the no-collection mark), nothing is bound to the item form or listed in
// the scroller, and the tools that need a collection are disabled. Used when
// the open collection was removed and when a mode button lists collections
// that do not include the open one.
void CloseCurrentCollection();

// The settings of the Inventory (0), Layouts (1) and Spotting (2) modes.
void ApplyModeSettings(int mode);
// The look-up entries of the Configure menu, captioned from the caption set.
void SetLookupCaptions();

// The item count of the current list (set by the item ordering).
int ItemCount();
void SetItemCount(int count);

}  // namespace modGeneral
