#pragma once

#include <QList>
#include <QString>

// The user's favourites: Internet shortcut files ("*.url", INI text with the
// address under [InternetShortcut] URL=) in the Favorites folder of the
// user's data folder and its subfolders.
namespace modFavourites {

struct Shortcut {
    QString title;  // the file name before its first ".url"
    QString address;
};

// $XDG_DATA_HOME/Railkeep/Favorites (by default ~/.local/share/...); empty
// when the user's data folder cannot be determined.
QString FavouritesFolder();

// The shortcuts of a folder and, depth first, of its subfolders: a folder's
// own shortcuts (in name order, regardless of letter case) before those of its subfolders. Links are
// followed; a folder reached twice (a loop of links) is searched once. A
// folder that cannot be read is skipped with its subfolders. Only names whose
// extension is ".url" in small letters are listed.
QList<Shortcut> SearchFolder(const QString& folder);

// One value of an INI-format file: the value of `keyName` in the section
// `sectionName` (both matched without regard to letter case), trimmed and
// without enclosing quotes, cut to 2047 characters; `defaultValue` when the
// file, the section or the key is missing.
QString ProfileGetItem(const QString& sectionName, const QString& keyName, const QString& defaultValue,
                       const QString& iniFile);

// A title made fit to be a file name: no "/" and no NUL, not starting with
// ".", not empty.
QString SafeFileTitle(const QString& title);

// Writes a shortcut "<title>.url" for the address into the folder (made when
// missing); a name already taken gets " (2)", " (3)"... Returns the file's
// path, or empty when it could not be written.
QString WriteShortcut(const QString& folder, const QString& title, const QString& address);

}  // namespace modFavourites
