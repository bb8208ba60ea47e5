/*
 * Keeps a clip's one-letter type: a new clip starts as "A", loading takes the row's letter, and
 * saving works it out afresh from the path.
 */
#include "data/CClip.h"

CClip::CClip() : CMediaFile(kTable) { m_state.Type = QStringLiteral("A"); }

void CClip::SetClipType(const QString& strType)
{
    Write(m_state.Type, ChildRecords::FixedWidth(strType.left(1).toUpper(), 1));
}

QString CClip::TypeForPath(const QString& path)
{
    return path.trimmed().endsWith(QLatin1String("wav"), Qt::CaseInsensitive) ? QStringLiteral("A")
                                                                              : QStringLiteral("V");
}

QString CClip::TypeFromRow(const platform::db::Recordset& rs) const
{
    return ChildRecords::FixedWidth(ChildRecords::Required(rs, QStringLiteral("Type")).toString(), 1);
}

QString CClip::TypeToSave()
{
    // Overrides whatever SetClipType stored: "tune.WAV" gives "A", "film.avi" gives "V".
    m_state.Type = TypeForPath(m_state.Path);
    return m_state.Type;
}
