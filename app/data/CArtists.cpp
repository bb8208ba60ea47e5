#include "data/CArtists.h"

#include "shell/modGlobals.h"

void CArtists::Load()
{
    LoadIds(QStringLiteral("SELECT ID FROM Artists WHERE CollectionID = ? ORDER BY Name"),
            {static_cast<qint32>(modGlobals::CurrentCollectionID)}, [](CArtist& artist, qint32 id) { artist.Load(id); });
}
