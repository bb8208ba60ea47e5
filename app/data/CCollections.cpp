#include "data/CCollections.h"
#include "data/CollectionType.h"

QString CCollections::KeyFor(const CCollection& child) const { return QStringLiteral("C%1").arg(child.ID()); }

void CCollections::LoadAll(qint16 collectionType)
{
    QString sql = QStringLiteral("SELECT ID FROM Collections WHERE CollectionType = %1").arg(collectionType);
    if (collectionType != CollectionType::None && collectionType <= CollectionType::SpottingGroup)
        sql += QStringLiteral(" ORDER BY CollectionName");
    else
        sql += QStringLiteral(" Or CollectionType > 2 ORDER BY CollectionName");
    LoadIds(sql, {}, [](CCollection& c, qint32 id) { c.Load(id); });
}

void CCollections::Load(qint32 collectionId)
{
    LoadIds(
        QStringLiteral("SELECT ID FROM Collections WHERE ID = ?"), {collectionId},
        [](CCollection& c, qint32 id) { c.Load(id); },
        [this](const CCollection& c) {
            // Names that differ only in letter case share a key; the later
            // one goes under its ID so that it can still be opened.
            const QString byName = QStringLiteral("P") + c.CollectionName();
            return Item(byName) ? KeyFor(c) : byName;
        });
}
