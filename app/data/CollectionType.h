#pragma once

#include <compare>

// The kinds of collection, by the numbers stored in Collections.CollectionType
// and passed between the windows; 0 when none is specified.
enum class CollectionType : int {
    None = 0,
    Layouts = 1,
    SpottingGroup = 2,
    SpottingInventory = 3,
    ModelInventory = 4,
    GeneralInventory = 5,
};

// A collection type travels as its stored number: the database column, the
// record's field and the shell's current type (which also takes a mode
// button's index) hold numbers. These compare such a number with a named
// type; the reversed forms and != follow from them.
constexpr bool operator==(int stored, CollectionType type) { return stored == static_cast<int>(type); }
constexpr std::strong_ordering operator<=>(int stored, CollectionType type)
{
    return stored <=> static_cast<int>(type);
}
