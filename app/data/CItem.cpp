#include "data/CItem.h"

#include "platform/core/Values.h"

namespace {
QString Text(const platform::db::Recordset& rs, const char* column)
{
    return platform::NullToEmpty(rs.Field(QLatin1String(column))).toString();
}
qint32 Number(const platform::db::Recordset& rs, const char* column)
{
    return platform::NullToZero(rs.Field(QLatin1String(column))).toInt();
}
bool Flag(const platform::db::Recordset& rs, const char* column)
{
    return platform::ToBool(rs.Field(QLatin1String(column)));
}
}  // namespace

void CItem::SetDimensionsUnits(const QString& v)
{
    Write(m_state.DimensionsUnits, v.isEmpty() ? QStringLiteral(" ") : v.left(1).toUpper());
}

bool CItem::IsInventoryNumberUnique() const
{
    QString candidate = m_state.InventoryNumber;
    candidate.remove(QChar(0));
    if (candidate.isEmpty())
        return true;
    return !Db().Scalar(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber = ? AND ID <> ?"),
                        {candidate, m_state.ID})
                .isValid();
}

void CItem::Load(qint32 lngPennetID, bool blnLoadMedia, bool blnLoadValuations)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {lngPennetID});
        if (rs.Eof())
            return;
        ItemState& s = m_state;
        s.ID = lngPennetID;
        s.AlarmCode = Text(rs, "AlarmCode");
        s.Artist = Number(rs, "Artist");
        s.SaleDetails = Text(rs, "SaleDetails");
        s.CollectionID = Number(rs, "CollectionID");
        s.DimensionsDepth = platform::NullToZero(rs.Field(QStringLiteral("DimensionsDepth"))).toDouble();
        s.DimensionsHeight = platform::NullToZero(rs.Field(QStringLiteral("DimensionsHeight"))).toDouble();
        s.DimensionsWidth = platform::NullToZero(rs.Field(QStringLiteral("DimensionsWidth"))).toDouble();
        const QString unit = Text(rs, "DimensionsUnits").left(1);
        s.DimensionsUnits = unit.isEmpty() ? QStringLiteral(" ") : unit;
        s.SubCategory = Number(rs, "SubCategory");
        s.HistoryNotes = Text(rs, "HistoryNotes");
        s.InventoryNumber = Text(rs, "InventoryNumber");
        s.Location = Number(rs, "Location");
        s.GeneralNotes = Text(rs, "GeneralNotes");
        s.OriginalDate = Text(rs, "OriginalDate");
        s.OriginalDateAnnual = Flag(rs, "OriginalDateAnnual");
        s.Category = Number(rs, "Category");
        s.DimensionsDetails = Text(rs, "DimensionsDetails");
        s.Archived = Flag(rs, "Archived");
        s.Title = Text(rs, "Title");
        s.Medium = Number(rs, "Medium");
        rs.Close();
        if (blnLoadMedia) {
            m_photographs.Load(s.ID);
            m_clips.Load(s.ID);
            m_documents.Load(s.ID);
        }
        if (blnLoadValuations)
            m_valuations.LoadForPennet(s.ID);
        QString noDescription;
        mobjValid.RuleBroken(QStringLiteral("NoName"), false, noDescription);
    });
}

void CItem::SaveRecord()
{
    auto& db = Db();
    auto row = IsNew() ? db.NewRow(QStringLiteral("Items")) : db.OpenRow(QStringLiteral("Items"), m_state.ID);
    const ItemState& s = m_state;
    row.Set(QStringLiteral("AlarmCode"), s.AlarmCode);
    row.Set(QStringLiteral("Artist"), s.Artist);
    row.Set(QStringLiteral("SaleDetails"), s.SaleDetails.trimmed());
    row.Set(QStringLiteral("CollectionID"), s.CollectionID);
    row.Set(QStringLiteral("DimensionsDepth"), s.DimensionsDepth);
    row.Set(QStringLiteral("DimensionsHeight"), s.DimensionsHeight);
    row.Set(QStringLiteral("DimensionsWidth"), s.DimensionsWidth);
    row.Set(QStringLiteral("DimensionsUnits"), s.DimensionsUnits);
    row.Set(QStringLiteral("SubCategory"), s.SubCategory);
    row.Set(QStringLiteral("HistoryNotes"), s.HistoryNotes.trimmed());
    row.Set(QStringLiteral("InventoryNumber"), s.InventoryNumber);
    row.Set(QStringLiteral("Location"), s.Location);
    row.Set(QStringLiteral("GeneralNotes"), s.GeneralNotes.trimmed());
    row.Set(QStringLiteral("OriginalDate"), s.OriginalDate);
    row.Set(QStringLiteral("OriginalDateAnnual"), s.OriginalDateAnnual);
    row.Set(QStringLiteral("Category"), s.Category);
    row.Set(QStringLiteral("DimensionsDetails"), s.DimensionsDetails.trimmed());
    row.Set(QStringLiteral("Title"), s.Title.trimmed());
    row.Set(QStringLiteral("Medium"), s.Medium);
    row.Set(QStringLiteral("Archived"), s.Archived);
    const bool inserted = IsNew();
    row.Update();
    if (inserted) {
        const QVariant maxId = db.Scalar(QStringLiteral("SELECT MAX(ID) AS MAXOFID FROM Items"));
        if (maxId.isValid())
            m_state.ID = maxId.toInt();
    }
}

void CItem::DeleteObject()
{
    auto& db = Db();
    const QVariantList id{m_state.ID};
    db.Execute(QStringLiteral("DELETE * FROM Items WHERE ID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM SpottingItems WHERE SpottingID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM SpottingItems WHERE ItemID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM LayoutItems WHERE LayoutID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM LayoutItems WHERE ItemID = ?"), id);
    m_photographs.RemoveAll();
    m_clips.RemoveAll();
    m_documents.RemoveAll();
}
