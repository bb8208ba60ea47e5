#include "data/CPhotograph.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/sys/ProgramFolder.h"

#include <QFileInfo>
#include <QImageReader>

using ChildRecords::FixedWidth;

namespace {
const QString kTable = QStringLiteral("Photographs");
}

QString CPhotograph::StandByPicturePath() { return QStringLiteral("openweb800/form/noimage.gif"); }

QImage CPhotograph::LoadCustomPicture() const
{
    const QFileInfo file(Path());
    if (Path().isEmpty() || !file.exists()) {
        // The file or its folder has gone: show the stand-by picture.
        const QString standBy = platform::sys::ProgramFile(StandByPicturePath());
        if (!QFileInfo::exists(standBy))
            throw platform::ComError(53, QStringLiteral("RailkeepApp"), QStringLiteral("File not found"));
        QImageReader reader(standBy);
        QImage picture = reader.read();
        if (picture.isNull())
            throw platform::ComError(481, QStringLiteral("RailkeepApp"), QStringLiteral("Invalid picture"));
        return picture;
    }
    if (!file.isFile() || file.size() == 0)
        return QImage();
    // A file that holds no readable picture gives no picture.
    QImageReader reader(file.filePath());
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

void CPhotograph::Load(qint32 PhotoID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Photographs WHERE [ID] = ?"), {PhotoID});
        // From here on a value that cannot be read leaves its field as it was.
        m_state.ID = PhotoID;
        if (rs.Eof())
            return;
        const auto number = [&](const char* column, auto& field) {
            const QVariant v = rs.Field(QLatin1String(column));
            if (!platform::IsNull(v))
                field = static_cast<std::remove_reference_t<decltype(field)>>(v.toLongLong());
        };
        const auto text = [&](const char* column) {
            return platform::NullToEmpty(rs.Field(QLatin1String(column))).toString();
        };
        number("PennetID", m_state.PennetID);
        const QVariant isDefault = rs.Field(QStringLiteral("DefaultPhoto"));
        if (!platform::IsNull(isDefault))
            m_state.DefaultPhoto = platform::ToBool(isDefault);
        m_state.PhotoDescription = FixedWidth(text("PhotoDescription"), kTextWidth);
        m_state.Notes = FixedWidth(text("Notes"), kTextWidth);
        m_state.Path = FixedWidth(text("Path").trimmed(), kTextWidth);
        m_state.Title = FixedWidth(text("Title"), kTitleWidth);
    });
}

void CPhotograph::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("PennetID"), m_state.PennetID);
    row.Set(QStringLiteral("DefaultPhoto"), m_state.DefaultPhoto);
    row.Set(QStringLiteral("PhotoDescription"), m_state.PhotoDescription);
    row.Set(QStringLiteral("Notes"), m_state.Notes);
    row.Set(QStringLiteral("Path"), m_state.Path);
    row.Set(QStringLiteral("Title"), m_state.Title);
    m_state.ID = static_cast<qint32>(row.Update());
}

void CPhotograph::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM Photographs WHERE ID = ?"), {m_state.ID});
}
