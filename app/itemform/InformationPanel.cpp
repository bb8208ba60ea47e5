/*
 * Fills the panel's elements one after another with escaped names, counts, notes and amounts.
 * ShowInformation loads the item's valuations, writes what the collection types have in common,
 * then branches on the session's current collection type. Layouts and spotting types get a count
 * of items or spots, while the others get the first present valuation, formatted by AmountHtml or
 * RangeHtml. A ComError ends the filling and is reported.
 */
#include "itemform/InformationPanel.h"

#include "data/CClips.h"
#include "data/CDocuments.h"
#include "data/CItem.h"
#include "data/CLayoutItem.h"
#include "data/CPhotographs.h"
#include "data/CSpottingItem.h"
#include "data/CValuations.h"
#include "data/CollectionType.h"
#include "data/HeldMoney.h"
#include "itemform/ItemFormSupport.h"
#include "itemform/ItemLookups.h"
#include "platform/core/ComError.h"
#include "platform/html/Dom.h"
#include "session/Session.h"

using platform::ComError;
using platform::html::HtmlEscape;

namespace itemform {

namespace {

QString Money(const platform::Currency& amount) { return amount.ToCurrencyText(); }

// An amount of the Information panel, kept on one line: it never breaks
// among its digits or before its currency sign. A range may break only
// after its "-", between its two amounts. An amount stored past the money
// range is shown as such, with what that means as its tip.
QString AmountHtml(const HeldMoney& amount, const QString& after = QString())
{
    // Here the words stand in for the figure, and `after` follows them too, so a range keeps its
    // dash whichever form its lower amount takes.
    if (!amount.IsAmount())
        return QStringLiteral("<span class=\"amount\" title=\"") + HtmlEscape(amount.Explained(), true) +
               QStringLiteral("\">") + HtmlEscape(amount.Words() + after) + QStringLiteral("</span>");
    return QStringLiteral("<span class=\"amount\">") + HtmlEscape(Money(amount.Amount()) + after) +
           QStringLiteral("</span>");
}
QString RangeHtml(const HeldMoney& lower, const HeldMoney& upper)
{
    // The dash sits inside the lower amount's span and the break point outside both spans: a range
    // of 100 to 200 can wrap as "100-" and "200", but never with the dash at the start of the
    // second line.
    return AmountHtml(lower, QStringLiteral("-")) + QStringLiteral("<wbr>") + AmountHtml(upper);
}

}  // namespace

void ShowInformation(const CItem& item, const std::function<void(const QString&, const QString&)>& setInnerHtml)
{
    Trace(QStringLiteral("PopulateInformation"));
    try {
        // Both valuation lists are loaded before the first element is written, so a ComError while
        // loading leaves the panel as it was. One thrown later leaves the elements written so far
        // with this item's values and the rest with their earlier content.
        CValuations present;
        present.LoadPresent(item.ID());
        CValuations history;
        history.LoadForPennet(item.ID());
        // The element ids do not match the item's fields: i_genre takes the sub-category,
        // i_worktype the medium and i_owner the category.
        setInnerHtml(QStringLiteral("i_genre"),
                     HtmlEscape(ItemLookup::NameOf(item.SubCategory(), QStringLiteral("SubCategory"),
                                                   QStringLiteral("ID"), QStringLiteral("SubCategory"))));
        setInnerHtml(QStringLiteral("i_worktype"),
                     HtmlEscape(ItemLookup::NameOf(item.Medium(), QStringLiteral("Medium"), QStringLiteral("ID"),
                                                   QStringLiteral("Medium"))));
        setInnerHtml(QStringLiteral("i_owner"),
                     HtmlEscape(ItemLookup::NameOf(item.Category(), QStringLiteral("Category"), QStringLiteral("ID"),
                                                   QStringLiteral("Category"))));
        setInnerHtml(QStringLiteral("i_images"), QString::number(CPhotographs().Count2(item.ID())));
        setInnerHtml(QStringLiteral("i_clips"), QString::number(CClips().Count2(item.ID())));
        setInnerHtml(QStringLiteral("i_documents"), QString::number(CDocuments().Count2(item.ID())));
        setInnerHtml(QStringLiteral("i_notes"), HtmlEscape(item.GeneralNotes()));
        setInnerHtml(QStringLiteral("i_history"), HtmlEscape(item.HistoryNotes()));
        const int type = Session::Current().CurrentCollectionType;
        // The test relies on the order of the CollectionType values. A type numbered between these
        // two would take this branch as well, and would be counted by ItemSpottedCount below, the
        // fallback for whatever is neither Layouts nor SpottingGroup.
        if (type >= CollectionType::Layouts && type <= CollectionType::SpottingInventory) {
            const bool layouts = type == CollectionType::Layouts;
            setInnerHtml(QStringLiteral("i_valuationcaption"),
                         layouts ? QStringLiteral("Items:") : QStringLiteral("Spots:"));
            setInnerHtml(QStringLiteral("i_valuationtitle"),
                         layouts ? QStringLiteral("Items") : QStringLiteral("Spots"));
            // Blanked so that no amount from an item shown before stays beside the count.
            setInnerHtml(QStringLiteral("i_currentworth"), QStringLiteral(" "));
            setInnerHtml(QStringLiteral("i_valuation"), QStringLiteral(" "));
            const qint32 count = type == CollectionType::Layouts         ? CLayoutItem().LayoutItemsCount(item.ID())
                                 : type == CollectionType::SpottingGroup ? CSpottingItem().SpottedItemsCount(item.ID())
                                                                         : CSpottingItem().ItemSpottedCount(item.ID());
            setInnerHtml(QStringLiteral("i_valuations"), QString::number(count));
        } else {
            QString valuation = QStringLiteral("(no present valuation)");
            // Items are numbered from 1. Without a first valuation the pointer is null and the
            // text above stands.
            if (auto first = present.Item(1))
                valuation = first->IsRange() ? RangeHtml(first->AmountHeld(), first->AmountUpperHeld())
                                             : AmountHtml(first->AmountHeld());
            // Not escaped here, because AmountHtml has already escaped the texts inside its spans
            // and a second pass would show the tags as text.
            setInnerHtml(QStringLiteral("i_valuation"), valuation);
            setInnerHtml(QStringLiteral("i_valuations"), QString::number(history.Count()));
        }
    } catch (const ComError& e) {
        Report(QStringLiteral("PopulateInformation"), e.Description());
    }
}

}  // namespace itemform
