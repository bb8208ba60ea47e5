#pragma once

// Three items of a collection as the valuation reports meet them: Alpha with
// a current valuation of 250 (and an older one that is not current), Beta
// with a current range of 100 to 150, Gamma without a current valuation.

#include "ItemReportQueries.h"
#include "ReportoriumFixture.h"

#include <gtest/gtest.h>

namespace reportoriumtest {

class ValuedItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        alpha = fx.AddItem(QStringLiteral("Alpha"), QStringLiteral("20010315"), QStringLiteral("m"),
                           QStringLiteral("INV-1"));
        fx.AddValuation(alpha, QStringLiteral("20200101"), 999, 0, QStringLiteral("Market value"));
        fx.AddValuation(alpha, QStringLiteral("20240601"), 250, 0, QStringLiteral("Insurance"), true);
        beta = fx.AddItem(QStringLiteral("Beta"), QStringLiteral(" "), QStringLiteral(""), QStringLiteral("INV-2"));
        fx.AddValuation(beta, QStringLiteral("20230301"), 100, 150, QStringLiteral("Market value"), true);
        gamma = fx.AddItem(QStringLiteral("Gamma"), QStringLiteral("19991231"), QStringLiteral("I"),
                           QStringLiteral("INV-3"));
    }

    // The launch protocol with the collection type `mode` as FunctionType.
    std::shared_ptr<Reportorium::ICReport> LaunchAs(Reportorium::ICReports& reports, const QString& entryName,
                                                    qint32 mode, const QString& title, const QString& sql)
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(mode);
        auto entry = reports.Item(entryName);
        EXPECT_NE(entry, nullptr) << entryName.toStdString();
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->Report()->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(title);
        entry->SetSQL(sql);
        return entry;
    }

    // What the chooser sets on Detail and List before each run (the layouts
    // keep it from run to run): the valuation parts shown or hidden.
    static void ShowValuations(Reportorium::ICReports& reports, const QString& entryName, bool show)
    {
        auto report = reports.Item(entryName)->Report();
        for (const char* name : {"lblValuation", "txtValue"})
            report->Get(QLatin1String(name)).SetVisible(show);
        report->GetSection(QStringLiteral("GroupFooter1")).SetVisible(show);
    }

    // The collection's items in title order.
    QString Clause() const
    {
        return QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID());
    }

    // The footer of Detail, List and Current Valuation in reading order.
    static QStringList Totals(double lowest, double average, double highest, double lowestItem, double itemAverage,
                              double highestItem)
    {
        return {QStringLiteral("Valuation Totals:"),
                QStringLiteral("Lowest Valuation"),
                Money(lowest),
                QStringLiteral("Average Valuation"),
                Money(average),
                QStringLiteral("Highest Valuation"),
                Money(highest),
                QStringLiteral("Item Summary:"),
                QStringLiteral("Lowest Valued"),
                Money(lowestItem),
                QStringLiteral("Item Average Value"),
                Money(itemAverage),
                QStringLiteral("Highest Valued"),
                Money(highestItem)};
    }

    CollectionFixture fx;
    qint64 alpha = 0, beta = 0, gamma = 0;
};

}  // namespace reportoriumtest
