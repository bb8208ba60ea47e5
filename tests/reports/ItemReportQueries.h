#pragma once

// The main program's item statements as the report chooser hands them to the
// item reports, money as the reports print it, and a locale switched for the
// length of a scope.

#include "platform/core/Currency.h"
#include "platform/report/Format.h"
#include "reports/CustomInventoryChoices.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <utility>

namespace reportoriumtest {

inline QString ItemsFrom(const QString& presentJoin)
{
    return QStringLiteral(
               "FROM ((((((Items LEFT JOIN Artists ON Items.Artist = Artists.ID) LEFT JOIN Location ON Items.Location "
               "= "
               "Location.ID) LEFT JOIN CATEGORY ON (Items.CollectionID = Category.CollectionID) AND (Items.Category = "
               "Category.ID)) LEFT JOIN SUBCATEGORY ON (Items.CollectionID = SubCategory.CollectionID) AND "
               "(Items.Subcategory "
               "= SubCategory.ID)) LEFT JOIN Medium ON (Items.CollectionID = Medium.CollectionID) And (Items.Medium = "
               "Medium.ID)) %1) LEFT JOIN DefaultPhotos ON Items.ID = DefaultPhotos.PennetID ")
        .arg(presentJoin);
}

inline const char* kItemColumns =
    "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, Artists.Name, "
    "Items.GeneralNotes, Items.Title, Items.Signed, Items.Signage, Items.HistoryNotes, Category.Category,"
    "SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, Items.DimensionsWidth, "
    "Items.DimensionsDepth, Items.DimensionsUnits, Items.DimensionsDetails, Items.DimensionsUnits, Items.SaleDetails, "
    "Items.OriginalDate, DefaultPhotos.Path, DefaultPhotos.Title AS PhotographTitle, ";

// The summary query followed by the clause (" WHERE ... ORDER BY ...").
inline QString SummaryQueryWith(const QString& clause)
{
    return QLatin1String(kItemColumns) +
           QStringLiteral(
               "IIf(IsNull([amount]),'(none)',[amount]) AS TrueAmount, Report_Present_Valuations.AmountUpper, "
               "Medium.Medium ") +
           ItemsFrom(
               QStringLiteral("LEFT JOIN Report_Present_Valuations ON Items.ID = Report_Present_Valuations.PennetID")) +
           clause;
}

// The valuation detail query followed by the clause.
inline QString ValuationDetailQueryWith(const QString& clause)
{
    return QLatin1String(kItemColumns) +
           QStringLiteral("IIf(IsNull([amount]),'',[amount]) AS TrueAmount, Report_ValuationDetail.AmountUpper,"
                          "Report_ValuationDetail.ValuationDate, Report_ValuationDetail.ValuationNotes, "
                          "(Report_ValuationDetail.Name) As ValuationType, Medium.Medium ") +
           ItemsFrom(QStringLiteral("LEFT JOIN Report_ValuationDetail ON Items.ID = Report_ValuationDetail.ID")) +
           clause;
}

// Money in the "Currency" format, as pdftotext gives it back (NFKC: a
// no-break space reads as a blank).
inline QString Money(double amount)
{
    return platform::report::FormatValue(QVariant::fromValue(platform::Currency::FromDouble(amount)),
                                         QStringLiteral("Currency"))
        .normalized(QString::NormalizationForm_KC);
}

// The program's locale for the length of a scope.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

// The locales the totals are checked under: the test's own and German, whose
// decimal comma and currency after the amount a text round trip would trip on.
inline QList<QLocale> TotalsLocales() { return {QLocale(), QLocale(QLocale::German, QLocale::Germany)}; }

// The custom report's designer as the collector leaves it, in force while it
// lives: the fields and their captions chosen, ordered by title, without
// grouping or valuations.
class ChosenFields : public RailkeepReportorium::CustomInventoryChoices {
public:
    ChosenFields(QStringList fields, QStringList captions, QString title)
        : m_previous(RailkeepReportorium::CurrentCustomInventoryChoices()), m_fields(std::move(fields)),
          m_captions(std::move(captions)), m_title(std::move(title))
    {
        RailkeepReportorium::SetCustomInventoryChoices(this);
    }
    ~ChosenFields() override { RailkeepReportorium::SetCustomInventoryChoices(m_previous); }
    ChosenFields(const ChosenFields&) = delete;
    ChosenFields& operator=(const ChosenFields&) = delete;

    QStringList ReturnFieldArray() const override { return m_fields; }
    QStringList ReturnCaptionArray() const override { return m_captions; }
    QStringList ReturnValuationArray() const override { return {}; }
    QStringList ReturnOrderByArray() const override
    {
        QStringList order(6, QString());
        order[0] = QStringLiteral("Items.Title");
        return order;
    }
    QString ReturnValuationWhereClause() const override { return QString(); }
    QString ReturnValuationOrderByClause() const override { return QStringLiteral("ORDER BY Items.Title"); }
    QString ReportTitle() const override { return m_title; }
    bool ReportDisplayGroupBy() const override { return false; }
    bool ReportDisplayValuations() const override { return false; }

private:
    RailkeepReportorium::CustomInventoryChoices* m_previous;
    QStringList m_fields;
    QStringList m_captions;
    QString m_title;
};

}  // namespace reportoriumtest
