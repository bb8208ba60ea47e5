#pragma once

#include "data/CMediaFile.h"

// One row of Documents: a document file of an item, with its kind in free text.
class CDocument : public CMediaFile {
    Q_OBJECT
public:
    static inline const QString kTable = QStringLiteral("Documents");
    static constexpr int kTypeWidth = 125;

    CDocument();

    void SetDocumentType(const QString& v);
    QString DocumentType() const { return m_state.Type.trimmed(); }

protected:
    QString TypeFromRow(const platform::db::Recordset& rs) const override;
    QString TypeToSave() override { return m_state.Type; }
};
