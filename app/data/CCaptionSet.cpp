/*
 * Reads a collection's Captions rows into two maps, one for each direction of lookup, and writes
 * them back from the field-to-caption map. Save depends on a finished load, which sets the
 * collection ID whose rows it replaces. FieldNameForCaption queries the database instead and does
 * not touch the maps.
 */
#include "data/CCaptionSet.h"

#include "data/EntityRecord.h"
#include "platform/core/Values.h"

namespace {
[[noreturn]] void RaiseInvalidUseOfNull()
{
    throw platform::ComError(94, QStringLiteral("RailkeepApp"), QStringLiteral("Invalid use of Null"));
}
}  // namespace

QString CCaptionSet::Caption(const QString& strFieldName) const { return m_captionByField.Item(strFieldName); }

QString CCaptionSet::FieldName(const QString& strCaption) const { return m_fieldByCaption.Item(strCaption); }

void CCaptionSet::LoadForCollection(qint32 lngCollectionID)
{
    auto rs = Db().Query(QStringLiteral("SELECT * FROM Captions WHERE CollectionID=?"), {lngCollectionID});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant field = rs.Field(QStringLiteral("FieldName"));
        const QVariant caption = rs.Field(QStringLiteral("Caption"));
        if (platform::IsNull(field) || platform::IsNull(caption))
            RaiseInvalidUseOfNull();
        // Add takes the value first, then the key. Each map checks for duplicates on its own:
        // after rows Title/Name and Maker/Name, the caption Name leads to Title, yet both fields
        // keep their caption.
        if (!m_fieldByCaption.Contains(caption.toString()))
            m_fieldByCaption.Add(field.toString(), caption.toString());
        if (!m_captionByField.Contains(field.toString()))
            m_captionByField.Add(caption.toString(), field.toString());
    }
    // Set only once every row is read, so a first load that raises leaves 0 and Save writes
    // nothing.
    m_collectionId = lngCollectionID;
}

QString CCaptionSet::FieldNameForCaption(qint32 lngCollectionID, const QString& Caption) const
{
    auto rs = Db().Query(QStringLiteral("SELECT FieldName FROM Captions WHERE CollectionID = ? AND Caption = ?"),
                         {lngCollectionID, Caption});
    return rs.Eof() ? QString() : rs.Field(0).toString();
}

void CCaptionSet::Save()
{
    if (m_collectionId == 0)
        return;
    auto& db = Db();
    platform::db::Transaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM Captions WHERE CollectionID = ?"), {m_collectionId});
    for (const auto& entry : m_captionByField)
        db.Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                   {entry.key, entry.value, m_collectionId});
    transaction.Commit();
}
