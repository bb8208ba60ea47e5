#pragma once

#include <QString>

// Keeping the shell in step with the open collection.
namespace modGeneral {

// Replaces the collection list with the collections of the current type.
void GetCollections();
// Replaces the caption set with the open collection's and has the item form show it.
void LoadCaptionSet();
// The title suffix of a collection type: " - Layouts", " - Spotting" or " - Inventories".
QString TitleSuffix(int collectionType);

}  // namespace modGeneral

namespace modGeneral {

// Re-applies the open collection: caption set, order list, Configure-menu captions, title.
void ChooseCollection();
// Asks, then removes a collection with the rows that belong to it.
void RemoveCollection(long collectionId);
// The captions dialog; re-applies the collection when a caption changed.
void ConfigureCaptions();
// The item-scroller settings dialog; re-orders the list when a setting changed.
void ConfigureItemScroller();

}  // namespace modGeneral
