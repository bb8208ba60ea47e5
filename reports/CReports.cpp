/*
 * Builds the list of reports a caller can choose from and finds entries in it by name or by
 * position. The constructor turns each row of the fixed table into an entry and gives it the
 * process-wide report object of its layout. Two catalogues therefore have separate entries but
 * share the report objects and the library settings. The order of the rows is the order of the
 * positions.
 */
#include "reports/CReports.h"

#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"

#include "platform/core/PassedOver.h"

namespace RailkeepReportorium {

const std::array<CatalogueRow, 18>& CatalogueTable()
{
    // The array size and the rows must change together: a missing row would leave null pointers at
    // the end, and one too many does not compile. Moving a row changes the positions callers may
    // pass to Item().
    static const std::array<CatalogueRow, 18> table{{
        {"Summary", "Summary details", "rptPennetSummary"},
        {"Layout Summary", "Layout Summary details", "rptLayoutSummary"},
        {"Layout Summary without pictures", "Layout Summary report without pictures", "rptLayoutSummaryNoPics"},
        {"Spotting Summary", "Spotting Summary details", "rptSpottingSummary"},
        {"Spotting Summary without pictures", "Spotting Summary report without pictures", "rptSpottingSummaryNoPics"},
        {"Spotted Summary", "Spotted Summary details", "rptSpottedSummary"},
        {"Spotted Summary without pictures", "Spotted Summary report without pictures", "rptSpottedSummaryNoPics"},
        {"Custom Inventory", "User definable report", "rptCustomInventory"},
        {"Summary without pictures", "Summary report without pictures", "rptSummaryNoPics"},
        {"Detail", "Item details", "rptInventory"},
        {"List", "Item list", "rptQuickInventory"},
        {"Current Valuation", "Item current valuation details", "rptValuation"},
        {"Valuation History", "Item valuation history details", "rptValuationHistory"},
        {"Costs", "Item cost schedule details", "rptCosts"},
        {"Library", "All library details for the current collection", "rptLibrary"},
        {"Library without pictures", "All library details for the current collection without pictures",
         "rptLibraryNoPics"},
        {"Contacts", "Contact List", "rptContacts"},
        {"Diary", "Diary List", "rptDiary"},
    }};
    return table;
}

CReports::CReports()
{
    for (const CatalogueRow& row : CatalogueTable()) {
        auto entry = std::make_shared<CReport>();
        entry->SetName(QLatin1String(row.name));
        entry->SetDescription(QLatin1String(row.description));
        entry->SetReport(SharedLayout(QLatin1String(row.layout)));
        // The name is copied as the key at this point, so it has to be set before the entry is
        // added.
        m_entries.emplace_back(entry->Name(), entry);
    }
}

CReports::~CReports() = default;

void CReports::SetFunctionType(qint32 functionNo) { Library().functionType = functionNo; }
void CReports::SetMainAppPath(const QString& folder) { Library().mainAppPath = folder; }

std::shared_ptr<Reportorium::ICReport> CReports::Item(const QVariant& index) const
{
    const int type = index.typeId();
    // Text is taken as a name even when it holds digits: "3" looks for an entry called 3, not for
    // the third one. Case is ignored, and an unknown name gives null instead of an error.
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const QString key = index.toString();
        for (const auto& [name, entry] : m_entries)
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return entry;
        return nullptr;
    }
    bool ok = false;
    const qlonglong position = index.toLongLong(&ok);
    // Positions count from 1: 1 is "Summary" at index 0 and 18 is "Diary" at index 17, while 0, 19
    // and values that do not convert give null.
    if (!ok || position < 1 || position > static_cast<qlonglong>(m_entries.size()))
        return nullptr;
    return m_entries[static_cast<size_t>(position - 1)].second;
}

std::vector<std::shared_ptr<Reportorium::ICReport>> CReports::Entries() const
{
    std::vector<std::shared_ptr<Reportorium::ICReport>> out;
    for (const auto& e : m_entries)
        out.push_back(e.second);
    return out;
}

void CReports::UnloadCustomInventoryForm()
{
    // The failures of the library's own calls are ignored, as its callers
    // expect; anything else is no failure of the designer and goes on.
    try {
        if (InventoryDesigner().unload)
            InventoryDesigner().unload();
    } catch (const platform::ComError& e) {
        platform::PassedOver("CReports::UnloadCustomInventoryForm", e);
    }
}

}  // namespace RailkeepReportorium
