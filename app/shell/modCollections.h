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
