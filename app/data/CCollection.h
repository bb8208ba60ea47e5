#pragma once

#include "data/EntityRecord.h"

#include <QString>

struct CollectionState {
    qint32 ID = 0;
    QString CollectionName;
    QString Description;
    bool Default = false;
    QString DateAdded;
    QString ThumbPath;
    qint16 CollectionType = 0;
};

// One row of Collections.
class CCollection : public EntityRecord<CollectionState> {
    Q_OBJECT
public:
    static constexpr int kCollectionNameMax = 255;

    // Items rows of the collection; no edit needed.
    qint32 CountItems() const;

    QString DateAdded() const { return m_state.DateAdded; }
    void SetDateAdded(const QString& v) { Write(m_state.DateAdded, v); }
    // Writable also outside an edit.
    bool Default() const { return m_state.Default; }
    void SetDefault(bool v) { WriteAnyTime(m_state.Default, v); }
    qint16 CollectionType() const { return m_state.CollectionType; }
    QString Description() const { return m_state.Description.trimmed(); }
    QString CollectionName() const { return m_state.CollectionName.trimmed(); }
    void SetDescription(const QString& v) { Write(m_state.Description, v); }
    void SetCollectionType(qint16 v) { Write(m_state.CollectionType, v); }
    void SetCollectionName(const QString& v)
    {
        WriteText(m_state.CollectionName, v, LengthLimit::AsDescription(kCollectionNameMax));
    }
    qint32 ID() const { return m_state.ID; }
    void SetID(qint32 v) { Write(m_state.ID, v); }
    QString ThumbPath() const { return m_state.ThumbPath; }
    void SetThumbPath(const QString& v) { Write(m_state.ThumbPath, v); }

    // Reads the row; an ID with no row leaves that ID, empty texts, False and 0.
    void Load(qint32 id);

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
