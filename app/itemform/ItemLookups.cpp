/*
 * A fixed table ties each look-up of the item page to its database table, its element ids on the
 * page and the CItem getter and setter behind it. Code that knows an index or a list's id gets its
 * row from here and works through the member pointers. NameOf stands apart from that table: it
 * reads one name from the database, for the collection current in the session.
 */
#include "itemform/ItemLookups.h"

#include "data/CItem.h"
#include "data/ItemFormQueries.h"
#include "data/modDatabase.h"
#include "itemform/ItemFormSupport.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "session/Session.h"

using platform::ComError;

const std::vector<ItemLookup>& ItemLookup::All()
{
    // The rows must stay in the order of the Index enum, because At() uses the enum value as a
    // plain subscript. The vector is built on the first call and lives until the program ends, so
    // references and pointers to its rows may be kept.
    static const std::vector<ItemLookup> lookups = {
        {"Category", QStringLiteral("Category"), QStringLiteral("Category"), QStringLiteral("f_ownership"),
         QStringLiteral("dd_ownership"), QStringLiteral("Category"), &CItem::Category, &CItem::SetCategory},
        {"SubCategory", QStringLiteral("SubCategory"), QStringLiteral("SubCategory"), QStringLiteral("f_genre"),
         QStringLiteral("dd_genre"), QStringLiteral("SubCategory"), &CItem::SubCategory, &CItem::SetSubCategory},
        {"Medium", QStringLiteral("Medium"), QStringLiteral("Medium"), QStringLiteral("f_worktype"),
         QStringLiteral("dd_worktype"), QStringLiteral("Medium"), &CItem::Medium, &CItem::SetMedium},
        {"Location", QStringLiteral("Location"), QStringLiteral("Location"), QStringLiteral("f_location"),
         QStringLiteral("dd_location"), QStringLiteral("Location"), &CItem::Location, &CItem::SetLocation},
        {"Artist", QStringLiteral("Artists"), QStringLiteral("Name"), QStringLiteral("f_artist"),
         QStringLiteral("dd_artist"), QStringLiteral("Artist"), &CItem::Artist, &CItem::SetArtist},
    };
    return lookups;
}

const ItemLookup* ItemLookup::ForSelect(const QString& id)
{
    // The match is on the list's id, not its container's: "f_genre" finds the SubCategory row,
    // "dd_genre" finds none.
    for (const auto& l : All())
        if (l.select == id)
            return &l;
    return nullptr;
}

QString ItemLookup::NameOf(qint32 id, const QString& table, const QString& idColumn, const QString& valueColumn)
{
    // Only negative IDs stop here; 0 is looked up like any other.
    if (id < 0)
        return QString();
    try {
        auto rs = ItemFormQueries::LookupValue(*modDatabase::SharedConnection(), table, idColumn, valueColumn, id,
                                               static_cast<qint32>(Session::Current().CurrentCollectionID));
        if (rs.Eof())
            return kNonSelected;
        const QVariant value = rs.Field(0);
        return platform::IsNull(value) ? QString() : value.toString();
    } catch (const ComError& e) {
        itemform::Report(QStringLiteral("FetchValue"), e.Description());
        return QString();
    }
}
