#include "itemform/FieldWriter.h"

#include "data/CItem.h"
#include "data/CollectionType.h"
#include "data/ScrollerQueries.h"
#include "data/modDatabase.h"
#include "itemform/ItemFormSupport.h"
#include "itemform/ItemLookups.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Values.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"

#include <algorithm>
#include <type_traits>

using platform::ComError;
using namespace platform::html;
using namespace itemform;

namespace {

constexpr int kTitleWidth = 50;  // Items.Title

// What the form can write into an item, to tell whether a write changed it.
QVariantList Snapshot(const CItem& item)
{
    return {item.Title(),           item.GeneralNotes(),       item.HistoryNotes(),
            item.OriginalDate(),    item.OriginalDateAnnual(), item.InventoryNumber(),
            item.AlarmCode(),       item.DimensionsHeight(),   item.DimensionsWidth(),
            item.DimensionsDepth(), item.DimensionsDetails(),  item.Signed(),
            item.Signage(),         item.SaleDetails(),        item.Archived(),
            item.SubCategory(),     item.Category(),           item.Artist(),
            item.Medium(),          item.Location(),           item.DimensionsUnits()};
}

// Writes a value into the item only when it differs from what the item holds
// (texts as the item gives them back, without outer blanks): every write
// marks the item as edited, which the save question goes by.
template <typename T, typename Get, typename Set>
void Store(CItem& item, Get get, Set set, const T& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        if ((item.*get)().trimmed() == value.trimmed())
            return;
    } else {
        if ((item.*get)() == value)
            return;
    }
    (item.*set)(value);
}

// A text a check refused (a date the reader cannot read) stays in the page
// only, and the item keeps its value; the item still counts as edited, so
// that moving away asks the save question and Apply refuses the text by
// name, rather than the edit being dropped in silence.
void KeepRefusedEdit(CItem& item, const QString& field)
{
    if (field == QLatin1String("OriginalDate"))
        item.SetOriginalDate(item.OriginalDate());
    else if (field == QLatin1String("DimensionsHeight"))
        item.SetDimensionsHeight(item.DimensionsHeight());
    else if (field == QLatin1String("DimensionsWidth"))
        item.SetDimensionsWidth(item.DimensionsWidth());
    else if (field == QLatin1String("DimensionsDepth"))
        item.SetDimensionsDepth(item.DimensionsDepth());
}

}  // namespace

QString FieldWriter::UnitsLetter(qint64 value)
{
    return value >= 1 && value <= 4 ? QString(QStringLiteral("CMIE").at(static_cast<int>(value - 1))) : QString();
}

// One field of the detail page and what its value does to the item.
struct FieldWriter::Binding {
    // Whether the scroller's refresh rule is asked about the field.
    enum class Refresh { Never, Always, WhenAccepted };

    QString id;
    // Writes the element's value into the item; false when the value is none
    // the field takes.
    std::function<bool(FieldWriter&, CItem&, const ElementPtr&, const QString&)> set;
    // The longest text (without outer blanks) the column holds; 0 when the
    // item's own limit is the one that counts.
    int width = 0;
    // Reads and stores the text itself; false when it does not accept it.
    std::function<bool(FieldWriter&, CItem&, const QString&)> check;
    // The field's name for the refresh rule and for a too-long error.
    QString field;
    Refresh refresh = Refresh::Always;
    // What the page goes back to when the text is too long for the item.
    QString (CItem::*kept)() const = &CItem::Title;
};

const std::vector<FieldWriter::Binding>& FieldWriter::Bindings()
{
    using Refresh = Binding::Refresh;
    using Setter = decltype(Binding::set);
    const auto text = [](QString (CItem::*get)() const, void (CItem::*set)(const QString&)) -> Setter {
        return [get, set](FieldWriter&, CItem& item, const ElementPtr&, const QString& value) {
            Store(item, get, set, value);
            return true;
        };
    };
    const auto flag = [](bool (CItem::*get)() const, void (CItem::*set)(bool)) -> Setter {
        return [get, set](FieldWriter&, CItem& item, const ElementPtr& element, const QString&) {
            // What the box shows, never a turn of the stored flag.
            Store(item, get, set, element->Checked());
            return true;
        };
    };
    // As the page shows it: the live button is the archived one.
    const auto status = [](bool archivedWhenChecked) -> Setter {
        return [archivedWhenChecked](FieldWriter&, CItem& item, const ElementPtr& element, const QString&) {
            Store(item, &CItem::Archived, &CItem::SetArchived, element->Checked() == archivedWhenChecked);
            return true;
        };
    };
    const auto dimension = [](int selector) {
        return [selector](FieldWriter& writer, CItem& item, const QString& value) {
            return writer.CheckDimensions(item, value, selector);
        };
    };
    static const std::vector<Binding> bindings = [&] {
        std::vector<Binding> all{
            // The Items row holds 50 characters of title; more would only fail at Apply.
            {QStringLiteral("f_title"),
             [](FieldWriter& writer, CItem& item, const ElementPtr&, const QString& value) {
                 Store(item, &CItem::Title, &CItem::SetTitle, value);
                 if (Session::Current().CurrentCollectionType != CollectionType::SpottingGroup)
                     writer.m_refreshList = true;
                 return true;
             },
             kTitleWidth,
             {},
             QStringLiteral("Title"),
             Refresh::Never},
            {QStringLiteral("f_notes"),
             text(&CItem::GeneralNotes, &CItem::SetGeneralNotes),
             0,
             {},
             QStringLiteral("GeneralNotes")},
            {QStringLiteral("f_history"),
             text(&CItem::HistoryNotes, &CItem::SetHistoryNotes),
             0,
             {},
             QStringLiteral("HistoryNotes")},
            {QStringLiteral("f_originaldate"),
             {},
             0,
             [](FieldWriter& writer, CItem& item, const QString& value) {
                 const bool ok = writer.CheckOriginalDate(item, value);
                 if (ok && Session::Current().CurrentCollectionType == CollectionType::SpottingGroup)
                     writer.m_refreshList = true;
                 return ok;
             },
             QStringLiteral("OriginalDate"),
             Refresh::WhenAccepted},
            {QStringLiteral("f_originaldateannual"),
             flag(&CItem::OriginalDateAnnual, &CItem::SetOriginalDateAnnual),
             0,
             {},
             QStringLiteral("OriginalDateApprox")},
            {QStringLiteral("f_inventorynumber"),
             text(&CItem::InventoryNumber, &CItem::SetInventoryNumber),
             0,
             {},
             QStringLiteral("InventoryNumber"),
             Refresh::Always,
             &CItem::InventoryNumber},
            {QStringLiteral("f_alarmcode"),
             text(&CItem::AlarmCode, &CItem::SetAlarmCode),
             0,
             {},
             QStringLiteral("AlarmCode"),
             Refresh::Always,
             &CItem::AlarmCode},
            {QStringLiteral("f_dimensionsheight"), {}, 0, dimension(2), QStringLiteral("DimensionsHeight")},
            {QStringLiteral("f_dimensionswidth"), {}, 0, dimension(1), QStringLiteral("DimensionsWidth")},
            {QStringLiteral("f_dimensionsdepth"), {}, 0, dimension(3), QStringLiteral("DimensionsDepth")},
            {QStringLiteral("f_dimensionsdetails"),
             text(&CItem::DimensionsDetails, &CItem::SetDimensionsDetails),
             0,
             {},
             QStringLiteral("DimensionsDetails")},
            {QStringLiteral("f_signed"),
             flag(&CItem::Signed, &CItem::SetSigned),
             0,
             {},
             QStringLiteral("Signed"),
             Refresh::Never},
            {QStringLiteral("f_signage"),
             text(&CItem::Signage, &CItem::SetSignage),
             0,
             {},
             QStringLiteral("Signage"),
             Refresh::Never},
            {QStringLiteral("f_pennetsaledetails"),
             text(&CItem::SaleDetails, &CItem::SetSaleDetails),
             0,
             {},
             QStringLiteral("SaleDetails")},
            {QStringLiteral("f_statuslive"), status(true), 0, {}, QStringLiteral("Archived")},
            {QStringLiteral("f_statusarchive"), status(false), 0, {}, QStringLiteral("Archived")},
            {QStringLiteral("f_dimensionsunits"),
             [](FieldWriter&, CItem& item, const ElementPtr&, const QString& value) {
                 const QString letter = UnitsLetter(platform::ToLong(value, 0));
                 if (!letter.isEmpty())
                     Store(item, &CItem::DimensionsUnits, &CItem::SetDimensionsUnits, letter);
                 return true;
             },
             0,
             {},
             QStringLiteral("DimensionsUnits")},
        };
        // The look-up drop-downs give the chosen row's ID.
        for (const ItemLookup& lookup : ItemLookup::All())
            all.push_back({lookup.select,
                           [get = lookup.get, set = lookup.set](FieldWriter&, CItem& item, const ElementPtr&,
                                                                const QString& value) {
                               bool ok = false;
                               const qint32 number = value.toInt(&ok);
                               if (!ok)
                                   return false;
                               if ((item.*get)() != number)
                                   (item.*set)(number);
                               return true;
                           },
                           0,
                           {},
                           lookup.field});
        return all;
    }();
    return bindings;
}

FieldWriter::Result FieldWriter::Write(CItem& item, const Document& page, const QString& id)
{
    const QVariantList before = Snapshot(item);
    const ElementPtr element = page.GetElementById(id);
    if (!element)
        return Result::Failed;
    const auto& bindings = Bindings();
    const auto binding = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.id == id; });
    if (binding == bindings.end())
        return Result::Unchanged;
    const QString value = element->Value();
    bool accepted = true;
    try {
        if (binding->width > 0 && value.trimmed().size() > binding->width)
            throw ComError(platform::errors::StringTooLong, binding->field, QStringLiteral("String Value too long"));
        if (binding->set && !binding->set(*this, item, element, value))
            return Result::Failed;
        if (binding->check)
            accepted = binding->check(*this, item, value);
    } catch (const ComError& e) {
        if (e.Number() == platform::errors::StringTooLong) {
            // Refused where it was typed: the page goes back to what the item holds.
            element->SetValue((item.*binding->kept)());
            return Result::TooLong;
        }
        // The item keeps its value.
        platform::PassedOver("FieldWriter::Write", e);
        return Result::Failed;
    }
    using Refresh = Binding::Refresh;
    if (binding->refresh == Refresh::Always || (binding->refresh == Refresh::WhenAccepted && accepted))
        ApplyRefreshRule(binding->field);
    if (!accepted) {
        KeepRefusedEdit(item, binding->field);
        return Result::Refused;
    }
    return Snapshot(item) == before ? Result::Unchanged : Result::Stored;
}

void FieldWriter::ApplyRefreshRule(const QString& fieldName)
{
    try {
        QStringList fields;
        auto rs = ScrollerQueries::FieldNames(*modDatabase::SharedConnection(),
                                              static_cast<qint32>(Session::Current().CurrentCollectionID));
        for (; !rs.Eof(); rs.MoveNext())
            fields << rs.Field(0).toString();
        const QString subTitle = modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).toString();
        if (m_refreshList)
            return;
        if (subTitle == fieldName || fields.contains(fieldName))
            m_refreshList = true;
    } catch (const ComError& e) {
        // The edit stays written; the scroller is not refreshed for it.
        platform::PassedOver("FieldWriter::ApplyRefreshRule", e);
    }
}

bool FieldWriter::CheckOriginalDate(CItem& item, const QString& text)
{
    Trace(QStringLiteral("CheckOriginalDate"));
    try {
        const QDate date = ReadDate(text);
        if (date.isValid()) {
            Store(item, &CItem::OriginalDate, &CItem::SetOriginalDate, platform::ToStoredDate(date));
            return true;
        }
        if (text.trimmed().isEmpty()) {
            Store(item, &CItem::OriginalDate, &CItem::SetOriginalDate, QStringLiteral(" "));
            return true;
        }
        return false;
    } catch (const ComError& e) {
        if (e.Number() != 445)
            Report(QStringLiteral("CheckOriginalDate"), e.Description());
        else
            platform::PassedOver("FieldWriter::CheckOriginalDate", e);
        return false;
    }
}

bool FieldWriter::CheckDimensions(CItem& item, const QString& text, int selector)
{
    Trace(QStringLiteral("CheckDimensions"));
    double (CItem::*get)() const = selector == 1   ? &CItem::DimensionsWidth
                                   : selector == 2 ? &CItem::DimensionsHeight
                                                   : &CItem::DimensionsDepth;
    void (CItem::*set)(double) = selector == 1   ? &CItem::SetDimensionsWidth
                                 : selector == 2 ? &CItem::SetDimensionsHeight
                                 : selector == 3 ? &CItem::SetDimensionsDepth
                                                 : nullptr;
    if (!set)
        return false;
    try {
        double value = 0;
        if (ReadNumber(text, value)) {
            Store(item, get, set, value);
            return true;
        }
        if (text.trimmed().isEmpty()) {
            Store(item, get, set, 0.0);
            return true;
        }
        return false;
    } catch (const ComError& e) {
        if (e.Number() != 445)
            Report(QStringLiteral("CheckDimensions"), e.Description());
        else
            platform::PassedOver("FieldWriter::CheckDimensions", e);
        return false;
    }
}

bool FieldWriter::TakeBackNonNumber(const CItem& item, const ElementPtr& element)
{
    static const std::pair<const char*, double (CItem::*)() const> dimensions[] = {
        {"f_dimensionsdepth", &CItem::DimensionsDepth},
        {"f_dimensionsheight", &CItem::DimensionsHeight},
        {"f_dimensionswidth", &CItem::DimensionsWidth}};
    if (!element)
        return false;
    for (const auto& [name, get] : dimensions) {
        if (element->Id() != QLatin1String(name))
            continue;
        double value = 0;
        const QString text = element->Value();
        if (text.trimmed().isEmpty() || ReadNumber(text, value))
            return false;
        // The character that made the box non-numeric is taken back.
        element->SetValue(NumberText((item.*get)()));
        return true;
    }
    return false;
}
