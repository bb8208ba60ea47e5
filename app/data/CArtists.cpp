/*
 * Fetches only the IDs, sorted by name; each artist then reads its own row.
 */
#include "data/CArtists.h"

void CArtists::Load(qint32 collectionID)
{
    LoadIds(QStringLiteral("SELECT ID FROM Artists WHERE CollectionID = ? ORDER BY Name"), {collectionID},
            [](CArtist& artist, qint32 id) { artist.Load(id); });
}
