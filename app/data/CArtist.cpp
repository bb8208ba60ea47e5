#include "data/CArtist.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"
#include "platform/sys/ExceptionTracer.h"

using ChildRecords::FixedWidth;
using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("Artists");
}

void CArtist::SetPicturePath(const QString& strPath)
{
    platform::sys::trace::Enter(QStringLiteral("CArtist"), QStringLiteral("Picture"));
    WriteAnyTime(m_state.PicturePath, strPath);
}

void CArtist::SetRelatedWebSite(const QString& v) { Write(m_state.RelatedWebSite, v.left(kRelatedWebSiteMax)); }

void CArtist::Load(qint32 ArtistID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Artists WHERE ID = ?"), {ArtistID});
        // Read into a copy first, so that a failure leaves the record as it was.
        ArtistState read = m_state;
        const auto text = [&](const char* column) {
            return platform::NullToEmpty(rs.Field(QLatin1String(column))).toString();
        };
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        // A row without a name or dates still lists: an empty date reads as
        // "Not Applicable".
        read.Name = FixedWidth(text("Name"), kNameWidth);
        read.DOB = text("DOB");
        read.DOD = text("DOD");
        read.Description = text("Description");
        read.OtherWorks = text("OtherWorks");
        read.RelatedWebSite = text("RelatedWebSite");
        read.CollectionID = Required(rs, QStringLiteral("CollectionID")).toInt();
        read.PicturePath = text("Image");
        m_state = read;
    });
}

void CArtist::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("Name"), m_state.Name);
    row.Set(QStringLiteral("DOB"), m_state.DOB);
    row.Set(QStringLiteral("DOD"), m_state.DOD);
    row.Set(QStringLiteral("Description"), m_state.Description.trimmed());
    row.Set(QStringLiteral("CollectionID"), m_state.CollectionID);
    row.Set(QStringLiteral("OtherWorks"), m_state.OtherWorks.trimmed());
    row.Set(QStringLiteral("RelatedWebSite"), m_state.RelatedWebSite.trimmed());
    row.Set(QStringLiteral("Image"), m_state.PicturePath.trimmed());
    m_state.ID = static_cast<qint32>(row.Update());
}

void CArtist::DeleteObject() { Db().Execute(QStringLiteral("DELETE FROM Artists WHERE ID = ?"), {m_state.ID}); }
