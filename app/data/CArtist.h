#pragma once

#include "data/ChildRecordSupport.h"

#include <QString>

struct ArtistState {
    qint32 ID = 0;
    QString Name = QString(75, QLatin1Char(' '));
    qint32 CollectionID = 0;
    QString DOB;
    QString DOD;
    QString Description;
    QString OtherWorks;
    QString RelatedWebSite;
    QString PicturePath;
};

// One row of Artists: an artist or maker in the library of one collection.
// The picture stays where the collector keeps it; the row holds its path.
class CArtist : public FixedWidthRecord<ArtistState> {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 75;
    static constexpr int kRelatedWebSiteMax = 32760;

    qint32 CollectionID() const { return m_state.CollectionID; }
    void SetCollectionID(qint32 v) { Write(m_state.CollectionID, v); }

    void SetOtherWorks(const QString& v) { Write(m_state.OtherWorks, v); }
    void SetDescription(const QString& v) { Write(m_state.Description, v); }
    void SetDOD(const QString& v) { Write(m_state.DOD, v); }
    void SetDOB(const QString& v) { Write(m_state.DOB, v); }
    void SetName(const QString& v) { WriteFixed(m_state.Name, v, LengthLimit::AsSource(kNameWidth)); }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    QString OtherWorks() const { return m_state.OtherWorks.trimmed(); }
    QString Description() const { return m_state.Description.trimmed(); }
    QString DOD() const { return m_state.DOD; }
    QString DOB() const { return m_state.DOB; }
    QString Name() const { return m_state.Name.trimmed(); }
    qint32 ID() const { return m_state.ID; }

    // Reads the row; a Null name or date reads as empty. A missing row or a
    // Null collection raises, and the record stays new.
    void Load(qint32 ArtistID);

    // Writable also outside an edit.
    void SetPicturePath(const QString& strPath);
    // Keeps only the first 32760 characters.
    void SetRelatedWebSite(const QString& v);
    QString RelatedWebSite() const { return m_state.RelatedWebSite.trimmed(); }
    QString PicturePath() const { return m_state.PicturePath.trimmed(); }

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
