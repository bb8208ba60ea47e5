#pragma once

#include <QString>

// Where the collector's catalogue lives, and its first start there: the
// catalogue is objects.tda in the data folder (platform::sys::DataFolder()).
// A data folder without one gets the catalogue that an earlier build left in
// the program folder, moved once, or else a new one made from the empty
// catalogue installed with the programs. An existing catalogue is never
// replaced.
namespace platform::db {

// The empty catalogue installed beside the programs.
inline constexpr const char* kEmptyCatalogueName = "emptycatalogue.tda";

struct CatalogueHome {
    enum class Outcome {
        Present,  // the data folder had its catalogue already
        Made,  // a new catalogue was made from the installed empty one
        Moved,  // the program folder's catalogue now lives in the data folder
        Missing,  // no catalogue anywhere, and none could be made
        NotMoved,  // the program folder's catalogue could not be moved whole: it stays there
    };
    Outcome outcome = Outcome::Missing;
    QString catalogue;  // the catalogue in the data folder
    QString earlier;  // the program folder's catalogue, for Moved and NotMoved
    QString problem;  // why, for Missing and NotMoved
};

// Makes sure the data folder holds the catalogue, as above. `password` is the
// catalogue's key: a moved catalogue must open with it and hold the
// catalogue's tables before the program folder's file is removed.
// `makeNew` false leaves a data folder without any catalogue as it is.
// Never raises.
CatalogueHome SetUpCatalogue(const QString& password, bool makeNew = true);

// What the collector is told after a move: where the catalogue now lives.
QString MovedCatalogueText(const CatalogueHome& home);

}  // namespace platform::db
