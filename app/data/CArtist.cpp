#include "data/CArtist.h"

#include "data/RecordColumns.h"
#include "platform/sys/ExceptionTracer.h"

namespace {

const QString kTable = QStringLiteral("Artists");

// The Artists columns in the order the row is written. A row without a name
// or dates still lists: an empty date reads as "Not Applicable".
const ColumnTable<ArtistState>& Columns()
{
    using namespace ColumnRead;
    using ColumnWrite::Trimmed;
    using S = ArtistState;
    static const ColumnTable<ArtistState> table{
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),
        Column("Name", &S::Name, FixedText(CArtist::kNameWidth)),
        Column("DOB", &S::DOB, Text),
        Column("DOD", &S::DOD, Text),
        Column("Description", &S::Description, Text, Trimmed),
        Column("CollectionID", &S::CollectionID, RequiredNumber),
        Column("OtherWorks", &S::OtherWorks, Text, Trimmed),
        Column("RelatedWebSite", &S::RelatedWebSite, Text, Trimmed),
        Column("Image", &S::PicturePath, Text, Trimmed),
    };
    return table;
}

}  // namespace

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
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CArtist::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    m_state.ID = static_cast<qint32>(row.Update());
}

void CArtist::DeleteObject() { Db().Execute(QStringLiteral("DELETE FROM Artists WHERE ID = ?"), {m_state.ID}); }
