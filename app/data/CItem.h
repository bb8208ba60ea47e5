#pragma once

#include "data/CClips.h"
#include "data/CDocuments.h"
#include "data/CPhotographs.h"
#include "data/CValuations.h"
#include "data/EntityRecord.h"

#include <QString>

struct ItemState {
    qint32 ID = 0;
    qint32 CollectionID = 0;
    qint32 Category = 0;
    qint32 Artist = 0;
    QString GeneralNotes;
    QString Title;
    qint32 SubCategory = 0;
    bool Signed = false;  // held in the object only
    QString Signage;  // held in the object only
    QString HistoryNotes;
    qint32 Medium = 0;
    QString OriginalDate;
    bool OriginalDateAnnual = false;
    QString InventoryNumber;
    qint32 Location = 0;
    QString AlarmCode;
    double DimensionsHeight = 0;
    double DimensionsWidth = 0;
    double DimensionsDepth = 0;
    QString DimensionsUnits;  // one character once written
    QString DimensionsDetails;
    QString SaleDetails;
    bool Archived = false;
};

// One row of Items with the item's photographs, clips, documents and
// valuations. Every write needs an edit.
class CItem : public EntityRecord<ItemState> {
    Q_OBJECT
public:
    static constexpr int kCodeMax = 50;  // AlarmCode and InventoryNumber

    qint32 CollectionID() const { return m_state.CollectionID; }
    void SetCollectionID(qint32 v) { Write(m_state.CollectionID, v); }
    // True when no other Items row, in any collection, holds the inventory
    // number (letter case ignored); no edit needed.
    bool IsInventoryNumberUnique() const;
    CClips& Clips() { return m_clips; }
    QString DimensionsDetails() const { return m_state.DimensionsDetails; }
    void SetDimensionsDetails(const QString& v) { Write(m_state.DimensionsDetails, v); }
    // The first character in upper case; an empty value stores one space.
    QString DimensionsUnits() const { return m_state.DimensionsUnits.toUpper(); }
    void SetDimensionsUnits(const QString& v);
    CDocuments& Documents() { return m_documents; }
    bool OriginalDateAnnual() const { return m_state.OriginalDateAnnual; }
    void SetOriginalDateAnnual(bool v) { Write(m_state.OriginalDateAnnual, v); }
    CPhotographs& Photographs() { return m_photographs; }
    QString Signage() const { return m_state.Signage; }
    void SetSignage(const QString& v) { Write(m_state.Signage, v); }
    bool Archived() const { return m_state.Archived; }
    void SetArchived(bool v) { Write(m_state.Archived, v); }
    CValuations& Valuations() { return m_valuations; }
    qint32 Medium() const { return m_state.Medium; }
    void SetMedium(qint32 v) { Write(m_state.Medium, v); }

    QString GeneralNotes() const { return m_state.GeneralNotes.trimmed(); }
    QString Title() const { return m_state.Title.trimmed(); }
    QString HistoryNotes() const { return m_state.HistoryNotes.trimmed(); }
    QString OriginalDate() const { return m_state.OriginalDate.trimmed(); }
    QString SaleDetails() const { return m_state.SaleDetails.trimmed(); }
    void SetGeneralNotes(const QString& v) { Write(m_state.GeneralNotes, v); }
    void SetTitle(const QString& v) { Write(m_state.Title, v); }
    void SetHistoryNotes(const QString& v) { Write(m_state.HistoryNotes, v); }
    void SetOriginalDate(const QString& v) { Write(m_state.OriginalDate, v); }
    void SetSaleDetails(const QString& v) { Write(m_state.SaleDetails, v); }

    void SetDimensionsDepth(double v) { Write(m_state.DimensionsDepth, v); }
    void SetDimensionsWidth(double v) { Write(m_state.DimensionsWidth, v); }
    void SetDimensionsHeight(double v) { Write(m_state.DimensionsHeight, v); }
    void SetAlarmCode(const QString& v) { WriteText(m_state.AlarmCode, v, LengthLimit::AsSource(kCodeMax)); }
    void SetLocation(qint32 v) { Write(m_state.Location, v); }
    void SetInventoryNumber(const QString& v)
    {
        WriteText(m_state.InventoryNumber, v, LengthLimit::AsSource(kCodeMax));
    }
    void SetSigned(bool v) { Write(m_state.Signed, v); }
    void SetSubCategory(qint32 v) { Write(m_state.SubCategory, v); }
    void SetArtist(qint32 v) { Write(m_state.Artist, v); }
    void SetCategory(qint32 v) { Write(m_state.Category, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    double DimensionsDepth() const { return m_state.DimensionsDepth; }
    double DimensionsWidth() const { return m_state.DimensionsWidth; }
    double DimensionsHeight() const { return m_state.DimensionsHeight; }
    QString AlarmCode() const { return m_state.AlarmCode.trimmed(); }
    qint32 Location() const { return m_state.Location; }
    QString InventoryNumber() const { return m_state.InventoryNumber.trimmed(); }
    bool Signed() const { return m_state.Signed; }
    qint32 SubCategory() const { return m_state.SubCategory; }
    qint32 Artist() const { return m_state.Artist; }
    qint32 Category() const { return m_state.Category; }
    qint32 ID() const { return m_state.ID; }

    // Reads the row and, as asked, the item's media and valuations. An ID
    // with no row leaves the record's initial values and empty lists.
    void Load(qint32 lngPennetID, bool blnLoadMedia, bool blnLoadValuations);

protected:
    void SaveRecord() override;
    // The row, the layout and spotting links in which the item is the layout,
    // the occasion or the linked item, and the rows of its loaded media.
    void DeleteObject() override;

private:
    CPhotographs m_photographs;
    CClips m_clips;
    CDocuments m_documents;
    CValuations m_valuations;
};
