/*
 * Holds a document's type as text of fixed width, 125 blanks at first, and reads a Null type as
 * empty text before fitting it to that width.
 */
#include "data/CDocument.h"

#include "platform/core/Values.h"

CDocument::CDocument() : CMediaFile(kTable) { m_state.Type = QString(kTypeWidth, QLatin1Char(' ')); }

void CDocument::SetDocumentType(const QString& v)
{
    WriteFixed(m_state.Type, v, LengthLimit::AsDescription(kTypeWidth, QStringLiteral("DocumentType")));
}

QString CDocument::TypeFromRow(const platform::db::Recordset& rs) const
{
    return ChildRecords::FixedWidth(platform::NullToEmpty(rs.Field(QStringLiteral("Type"))).toString(), kTypeWidth);
}
