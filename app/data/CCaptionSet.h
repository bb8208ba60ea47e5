#pragma once

#include "platform/core/KeyedList.h"

#include <QString>

// The captions of one collection: a two-way map between the item field names
// and the captions the collector gave them, both keyed without regard to case.
class CCaptionSet {
public:
    // The caption of a field, or the empty text.
    QString Caption(const QString& strFieldName) const;
    qint32 CollectionID() const { return m_collectionId; }
    qint32 Count() const { return m_fieldByCaption.Count(); }
    // The field name of a caption, or the empty text.
    QString FieldName(const QString& strCaption) const;
    // Adds the collection's Captions rows in the order read. A caption or
    // field name already held (also in other letter case) keeps its first row.
    void LoadForCollection(qint32 lngCollectionID);
    // The field name of a caption of a collection, looked up in the database.
    QString FieldNameForCaption(qint32 lngCollectionID, const QString& Caption) const;
    // Replaces the collection's Captions rows by the loaded ones, all or none.
    void Save();

private:
    platform::KeyedList<QString> m_fieldByCaption;  // caption -> field name
    platform::KeyedList<QString> m_captionByField;  // field name -> caption, in load order
    qint32 m_collectionId = 0;
};
