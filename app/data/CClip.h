#pragma once

#include "data/CMediaFile.h"

// One row of Clips: an audio ("A") or video ("V") file of an item. The type
// follows the file's ending when the clip is saved.
class CClip : public CMediaFile {
    Q_OBJECT
public:
    static inline const QString kTable = QStringLiteral("Clips");

    CClip();

    // Keeps the first character, in upper case; an empty text holds a blank.
    void SetClipType(const QString& strType);
    // The one held character, untrimmed.
    QString ClipType() const { return m_state.Type; }

    // "A" for a path ending in "wav" in any letter case, "V" otherwise.
    static QString TypeForPath(const QString& path);

protected:
    QString TypeFromRow(const platform::db::Recordset& rs) const override;
    QString TypeToSave() override;
};
