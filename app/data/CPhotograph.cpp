#include "data/CPhotograph.h"

#include "data/ChildRecordSupport.h"
#include "data/RecordColumns.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/photo/PhotoReader.h"
#include "platform/sys/ProgramFolder.h"

#include <QFileInfo>

namespace {

const QString kTable = QStringLiteral("Photographs");

// The Photographs columns in the order the row is written; the ID comes from
// the call. A value that cannot be read leaves its field as it was.
const ColumnTable<PhotographState>& Columns()
{
    using namespace ColumnRead;
    using S = PhotographState;
    const auto pennet = [](const QVariant& v) { return static_cast<qint32>(v.toLongLong()); };
    const auto path = [](const QVariant& v) {
        return ChildRecords::FixedWidth(platform::StoredText(v), CPhotograph::kTextWidth);
    };
    static const ColumnTable<PhotographState> table{
        KeptWhenNull(Column("PennetID", &S::PennetID, pennet)),
        KeptWhenNull(Column("DefaultPhoto", &S::DefaultPhoto, Flag)),
        Column("PhotoDescription", &S::PhotoDescription, FixedText(CPhotograph::kTextWidth)),
        Column("Notes", &S::Notes, FixedText(CPhotograph::kTextWidth)),
        Column("Path", &S::Path, path),
        Column("Title", &S::Title, FixedText(CPhotograph::kTitleWidth)),
    };
    return table;
}

}  // namespace

QString CPhotograph::StandByPicturePath() { return QStringLiteral("openweb800/form/noimage.gif"); }

QImage CPhotograph::LoadCustomPicture(QSize size, platform::photo::Problem* problem) const
{
    if (problem)
        *problem = platform::photo::Problem::None;
    const QFileInfo file(Path());
    if (Path().isEmpty() || !file.exists()) {
        // The file or its folder has gone: show the stand-by picture.
        const QString standBy = platform::sys::ProgramFile(StandByPicturePath());
        if (!QFileInfo::exists(standBy))
            throw platform::ComError(53, QStringLiteral("RailkeepApp"), QStringLiteral("File not found"));
        QImage picture = platform::photo::Read(standBy);
        if (picture.isNull())
            throw platform::ComError(481, QStringLiteral("RailkeepApp"), QStringLiteral("Invalid picture"));
        return picture;
    }
    // A file that holds no readable picture gives no picture.
    return platform::photo::Read(file.filePath(), size, problem);
}

void CPhotograph::Load(qint32 PhotoID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Photographs WHERE [ID] = ?"), {PhotoID});
        // From here on a value that cannot be read leaves its field as it was.
        m_state.ID = PhotoID;
        if (rs.Eof())
            return;
        LoadColumns(Columns(), rs, m_state);
    });
}

void CPhotograph::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    m_state.ID = static_cast<qint32>(row.Update());
}

void CPhotograph::DeleteObject() { Db().Execute(QStringLiteral("DELETE FROM Photographs WHERE ID = ?"), {m_state.ID}); }
