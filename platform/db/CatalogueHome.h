#pragma once

#include <QString>
#include <QStringList>

// Where the collector's catalogue lives, and its first start there: the
// catalogue is objects.tda in the data folder (platform::sys::DataFolder()).
// A data folder without one gets the catalogue that an earlier build left in
// the program folder, moved once, or else a new one made from the empty
// catalogue installed with the programs. An existing catalogue is never
// replaced, and no catalogue is ever deleted but the program folder's once
// it has moved whole.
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
    // A copy into the data folder could not be written whole (Missing,
    // NotMoved), and was taken away again: `problem` says why.
    bool writeFailed = false;
    // It found no room on the disk of the data folder: `problem` says so,
    // names the folder and what to do.
    bool diskFull = false;
    // Journals found in the data folder without a catalogue beside them (left
    // by a move the machine stopped part-way), each kept under a dated name
    // of its own before anything else was made there: where they went.
    QStringList journalsSetAside;
    // For Present: a catalogue an earlier build left in the program folder
    // beside the one in use, which a rebuild may delete, and of which no copy
    // has been kept in the data folder yet; empty otherwise.
    QString second;
};

// Makes sure the data folder holds the catalogue, as above. `password` is the
// catalogue's key: a moved catalogue must open with it and hold the
// catalogue's tables before the program folder's file is removed.
// `makeNew` false leaves a data folder without any catalogue as it is.
// Never raises.
CatalogueHome SetUpCatalogue(const QString& password, bool makeNew = true);

// What the collector is told after a move: where the catalogue now lives.
QString MovedCatalogueText(const CatalogueHome& home);
// What the collector is told when the move failed (NotMoved): why, and that
// the catalogue stays where it is.
QString NotMovedText(const CatalogueHome& home);
// What the collector is told of a journal set aside (one of
// `journalsSetAside`): what it was and where it is kept.
QString JournalSetAsideText(const QString& kept);

// The question put to the collector about `home.second`: both catalogues
// with their paths, item counts and dates, and the offer to keep the second
// one safe in the data folder under the name SecondCatalogueCopy gives.
QString SecondCatalogueQuestion(const CatalogueHome& home, const QString& password);
// The dated name in the data folder under which the second catalogue is kept.
QString SecondCatalogueCopy(const CatalogueHome& home);
// Copies the second catalogue to that name, whole or not at all, leaving
// both catalogues as they are; false, with the reason in `problem`, when the
// copy cannot be made.
bool KeepSecondCatalogue(const CatalogueHome& home, QString* problem);

}  // namespace platform::db
