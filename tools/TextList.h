#pragma once

#include "tools/RailkeepToolsExport.h"

#include "platform/core/KeyedList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {
class Connection;
}

// A two-way list of text pairs: the value of a key and the key of a value.
// Keys, and values, are unique without regard to letter case (error 457).
class RAILKEEPTOOLS_EXPORT TextList : public QObject {
    Q_OBJECT
public:
    explicit TextList(QObject* parent = nullptr);

    // Adds one pair; a value already present raises 457 before anything is
    // added, a key already present raises 457 after the value's entry went in.
    void AddItem(const QString& strKey, const QString& strValue);
    // The values in the order added.
    QStringList NewEnum() const;
    void Clear();
    int Count() const { return m_byValue.Count(); }
    // Whether some value equals strValue; blnMatchCase is read as a truth
    // value ("True"/"False" in any case, or a number); other text raises 13
    // unless the list is empty.
    bool DoesValueExist(const QString& strValue, const QString& blnMatchCase) const;
    // The key of a value (a text), or of the entry at a position from 1 (a
    // number); the empty text when there is none.
    QString GetKey(const QVariant& strValue) const;
    // The value of a key (or position); the empty text when there is none.
    QString GetValue(const QVariant& strKey) const;
    // Refills the list from a look-up table of one collection, ordered by the
    // named column: keys "K" + ID, values the trimmed texts. The table and the
    // column must be in the schema.
    void RetrieveLookupTable(qint32 lngCollectionID, const QString& strTableName, const QString& strFieldName,
                             platform::db::Connection& objConn);

private:
    static QString Lookup(const platform::KeyedList<QString>& list, const QVariant& request);

    platform::KeyedList<QString> m_byValue;  // keyed by value, holds the key
    platform::KeyedList<QString> m_byKey;  // keyed by key, holds the value
};
