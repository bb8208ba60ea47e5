#pragma once

// Enabling the main window's tools by the state of the item list, and the
// settings that the mode buttons and an opened collection give the bar.
namespace modGeneral {

void DisableMenus();
void EnableMenus();
void DisableNoItemsMenus();
void EnableNoItemsMenus();

// The settings of the Inventory (0), Layouts (1) and Spotting (2) modes.
void ApplyModeSettings(int mode);
// The look-up entries of the Configure menu, captioned from the caption set.
void SetLookupCaptions();

// The item count of the current list (set by the item ordering).
int ItemCount();
void SetItemCount(int count);

}  // namespace modGeneral
