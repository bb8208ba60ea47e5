#pragma once

// The items, valuations and cost entries of a collection stored through the
// program's own records, as its windows store them, and the money reports
// run as their callers run them.
#include "ItemReportQueries.h"
#include "ReportoriumFixture.h"

#include "reports/CReports.h"
#include "reports/CustomInventoryChoices.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/MoneySum.h"

#include "data/CCostSchedule.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "platform/core/Currency.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace reportoriumtest {

// The largest amount the valuation and cost boxes take: nine of them add up
// to 899,999,999,999,991, ten pass the money range.
inline const platform::Currency kLargest = platform::Currency::FromRaw(999999999999990000);

// The items, valuations and cost entries of a collection, stored through the
// program's records, and the reports run as their callers run them.
class MoneyReports : public ::testing::Test {
protected:
    void TearDown() override { RailkeepReportorium::ResetLibrary(); }

    qint32 AddItem(const QString& title)
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        item.SetTitle(title);
        item.SetOriginalDate(QStringLiteral("19380303"));
        item.SetInventoryNumber(QStringLiteral("INV-") + title.right(2));
        item.ApplyEdit();
        return item.ID();
    }
    // A fixed amount, or a range from `amount` to `upper`.
    static qint32 AddValuation(qint32 item, const QString& date, bool present, platform::Currency amount = kLargest,
                               std::optional<platform::Currency> upper = std::nullopt)
    {
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(item);
        valuation.SetValuationDate(date);
        valuation.SetValuationPresent(present);
        valuation.SetAmount(amount);
        if (upper) {
            valuation.SetIsRange(true);
            valuation.SetAmountUpper(*upper);
        }
        valuation.ApplyEdit();
        return valuation.ID();
    }
    static qint32 AddCost(qint32 item, int n, platform::Currency budget = kLargest,
                          platform::Currency actual = platform::Currency())
    {
        CCostSchedule entry;
        entry.BeginEdit();
        entry.SetPennetID(item);
        entry.SetCreatedDate(QStringLiteral("202001%1").arg(n, 2, 10, QLatin1Char('0')));
        entry.SetDetails(QStringLiteral("Restoration %1").arg(n));
        entry.SetBudget(budget);
        entry.SetActual(actual);
        entry.ApplyEdit();
        return entry.ID();
    }

    QString Clause() const
    {
        return QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID());
    }

    // A catalogue entry run as the report chooser runs it, with the
    // valuations shown where the chooser may hide them.
    std::shared_ptr<platform::report::Report> Launch(const QString& entry, const QString& sql)
    {
        auto report = reports.Item(entry)->Report();
        if (entry == QLatin1String("Detail") || entry == QLatin1String("List")) {
            for (const char* name : {"lblValuation", "txtValue"})
                report->Get(QLatin1String(name)).SetVisible(true);
            report->GetSection(QStringLiteral("GroupFooter1")).SetVisible(true);
        }
        fx.Launch(reports, entry, QStringLiteral("Insurance"), sql);
        return report;
    }

    // The custom inventory report with the current value shown, run as its
    // designer's Display Report runs it.
    std::shared_ptr<platform::report::Report> RunCustom()
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(4);
        auto entry = reports.Item(QStringLiteral("Custom Inventory"));
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetItemsSelected(false);
        entry->SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        entry->SetAscDesc(QStringLiteral("ASC"));
        entry->SetInventorySQL(QLatin1String(kItemColumns) +
                               QStringLiteral("Items.OriginalDateAnnual, IIf(IsNull([amount]),'(none)',[amount]) AS "
                                              "TrueAmount, Report_Present_Valuations.AmountUpper, Medium.Medium ") +
                               ItemsFrom(QStringLiteral("LEFT JOIN Report_Present_Valuations ON Items.ID = "
                                                        "Report_Present_Valuations.PennetID")));
        RailkeepReportorium::Library().showCaptions = true;
        RailkeepReportorium::Library().showCurrentValue = true;
        const ChosenFields designer({"Title"}, {"Title"}, QStringLiteral("Insurance"));
        auto report = RailkeepReportorium::CreateLayout(QStringLiteral("rptCustomInventory"));
        RailkeepReportorium::RunAndTell(*report);
        return report;
    }

    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
};

}  // namespace reportoriumtest
