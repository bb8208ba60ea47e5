#include "data/CMediaFile.h"

#include "data/RecordColumns.h"

namespace {

// The columns a clip and a document share, in the order the row is written;
// the type follows them, as each kind keeps it.
const ColumnTable<MediaFileState>& Columns()
{
    using namespace ColumnRead;
    using ColumnWrite::Trimmed;
    using S = MediaFileState;
    static const ColumnTable<MediaFileState> table{
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),
        Column("PennetID", &S::PennetID, RequiredNumber),
        Column("Title", &S::Title, RequiredFixedText(CMediaFile::kTitleWidth), Trimmed),
        Column("Description", &S::Description, RequiredFixedText(CMediaFile::kTextWidth)),
        Column("Path", &S::Path, RequiredFixedText(CMediaFile::kTextWidth), Trimmed),
    };
    return table;
}

}  // namespace

void CMediaFile::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(m_table), {id});
        // Read into a copy first, so that a failure leaves the record as it was.
        MediaFileState read = m_state;
        LoadColumns(Columns(), rs, read);
        read.Type = TypeFromRow(rs);
        m_state = read;
    });
}

void CMediaFile::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(m_table) : Db().OpenRow(m_table, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    const QString previousType = m_state.Type;
    row.Set(QStringLiteral("Type"), TypeToSave());
    try {
        m_state.ID = static_cast<qint32>(row.Update());
    } catch (const std::exception&) {
        // A failed save leaves the record as it was.
        m_state.Type = previousType;
        throw;
    }
}

void CMediaFile::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(m_table), {m_state.ID});
}
