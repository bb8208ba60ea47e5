// The valuation totals of Detail, List, Current Valuation and the custom
// inventory report over amounts whose exact sum, midpoint or average ends in
// a half cent. Money is exact: the figures are added, halved and divided as
// fixed-point amounts and printed from them, so a half cent always rounds up
// (1,236,685.515 prints as 1,236,685.52), at any size of amount and in any
// locale. Stored through the program's own records; read back with pdftotext.
#include "MoneyReportsFixture.h"

#include "support/ScriptedPrompter.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace reportoriumtest;
using platform::Currency;

namespace {

Currency Amount(const char* text) { return *Currency::FromString(QLatin1String(text)); }

struct Valuation {
    const char* lower;
    const char* upper;  // nullptr: a fixed amount
};

struct SumsCase {
    const char* name;
    std::vector<Valuation> items;
    // As the footer prints them, in en_US: lowest, average and highest
    // totals, then lowest valued item, item average and highest valued item.
    QStringList printed;
};

void PrintTo(const SumsCase& c, std::ostream* os) { *os << c.name; }

const SumsCase kCases[] = {
    // The midpoint of 1,000,000.00 and 1,473,371.03 is 1,236,685.515.
    {"a range's midpoint",
     {{"1000000", "1473371.03"}},
     {"$1,000,000.00", "$1,236,685.52", "$1,473,371.03", "$1,000,000.00", "$1,236,685.52", "$1,473,371.03"}},
    // The collection: midpoints and amounts adding up to 1,236,685.515.
    {"midpoints and amounts",
     {{"1000000", "1473371"}, {"0.0150", nullptr}},
     {"$1,000,000.02", "$1,236,685.52", "$1,473,371.02", "$0.02", "$618,342.76", "$1,473,371.00"}},
    // 0.1005 + 0.2005 + 0.7040 = 1.0050; the item average 0.3350.
    {"three amounts",
     {{"0.1005", nullptr}, {"0.2005", nullptr}, {"0.7040", nullptr}},
     {"$1.01", "$1.01", "$1.01", "$0.10", "$0.34", "$0.70"}},
    // 10.03 over two items is 5.015.
    {"an average", {{"5", nullptr}, {"5.03", nullptr}}, {"$10.03", "$10.03", "$10.03", "$5.00", "$5.02", "$5.03"}},
    // The largest amount the boxes take and a half cent.
    {"the largest amount",
     {{"99999999999999", nullptr}, {"0.0050", nullptr}},
     {"$99,999,999,999,999.01", "$99,999,999,999,999.01", "$99,999,999,999,999.01", "$0.01", "$49,999,999,999,999.50",
      "$99,999,999,999,999.00"}},
};

class ExactMoneySumsTest : public MoneyReports, public ::testing::WithParamInterface<SumsCase> {
protected:
    void SetUp() override
    {
        int n = 0;
        for (const Valuation& v : GetParam().items) {
            const qint32 item = AddItem(QStringLiteral("Engine %1").arg(++n, 2, 10, QLatin1Char('0')));
            AddValuation(item, QStringLiteral("20240101"), true, Amount(v.lower),
                         v.upper ? std::optional<Currency>(Amount(v.upper)) : std::nullopt);
        }
    }

    // The footer's six figures in order under their captions.
    static QStringList Footer(const QStringList& printed)
    {
        return {QStringLiteral("Valuation Totals:"),
                QStringLiteral("Lowest Valuation"),
                printed.at(0),
                QStringLiteral("Average Valuation"),
                printed.at(1),
                QStringLiteral("Highest Valuation"),
                printed.at(2),
                QStringLiteral("Item Summary:"),
                QStringLiteral("Lowest Valued"),
                printed.at(3),
                QStringLiteral("Item Average Value"),
                printed.at(4),
                QStringLiteral("Highest Valued"),
                printed.at(5)};
    }

    // Each report that prints the valuation totals, run as its caller runs it.
    std::vector<std::pair<const char*, std::function<std::shared_ptr<platform::report::Report>()>>> Reports()
    {
        const QString summary = SummaryQueryWith(Clause());
        return {
            {"Detail", [this, summary] { return Launch(QStringLiteral("Detail"), summary); }},
            {"List", [this, summary] { return Launch(QStringLiteral("List"), summary); }},
            {"Current Valuation",
             [this] { return Launch(QStringLiteral("Current Valuation"), ValuationDetailQueryWith(Clause())); }},
            {"Custom Inventory", [this] { return RunCustom(); }},
        };
    }
};

TEST_P(ExactMoneySumsTest, EveryValuationReportPrintsTheExactTotals)
{
    const LocaleScope american(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& [name, run] : Reports()) {
        SCOPED_TRACE(name);
        testsupport::ScriptedPrompter prompter;  // no box: no total passes the range
        const QString text = PdfTextOf(*run(), fx.TempFile(QStringLiteral("sums.pdf")));
        EXPECT_TRUE(InOrder(text, Footer(GetParam().printed))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(HalfCents, ExactMoneySumsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SumsCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('\''));
                             return name.toStdString();
                         });

// The same half cent in a German locale: comma as decimal point, points
// between the thousands, the euro after the figure.
class ExactMoneySumsGermanTest : public MoneyReports { };

TEST_F(ExactMoneySumsGermanTest, TheHalfCentRoundsUpInTheCollectorsOwnFormat)
{
    const qint32 item = AddItem(QStringLiteral("Engine 01"));
    AddValuation(item, QStringLiteral("20240101"), true, Amount("1000000"), Amount("1473371.03"));
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    for (const QString& entry : {QStringLiteral("Detail"), QStringLiteral("Current Valuation")}) {
        SCOPED_TRACE(entry.toStdString());
        const QString sql =
            entry == QLatin1String("Detail") ? SummaryQueryWith(Clause()) : ValuationDetailQueryWith(Clause());
        const QString text = PdfTextOf(*Launch(entry, sql), fx.TempFile(QStringLiteral("sums.pdf")));
        EXPECT_TRUE(InOrder(text, {QStringLiteral("Average Valuation"), QStringLiteral("1.236.685,52 €"),
                                   QStringLiteral("Item Average Value"), QStringLiteral("1.236.685,52 €")}))
            << text.toStdString();
        EXPECT_EQ(Occurrences(text, QStringLiteral("685,51")), 0) << text.toStdString();
    }
}

}  // namespace

namespace {

// A valuation that was a range (500 to 600) and is now a fixed 700: the
// reports print the fixed figure alone and count it as 700 in every total,
// also where the row kept its upper amount from an earlier version.
class FixedFigureAfterARangeTest : public MoneyReports { };

TEST_F(FixedFigureAfterARangeTest, ReportsPrintTheFixedFigureAndItsTotals)
{
    const qint32 engine = AddItem(QStringLiteral("Engine 01"));
    AddValuation(engine, QStringLiteral("20220101"), false, Amount("50"));
    AddValuation(engine, QStringLiteral("20230101"), false, Amount("100"));
    const qint32 changed = AddValuation(engine, QStringLiteral("20240101"), true, Amount("500"), Amount("600"));
    AddValuation(AddItem(QStringLiteral("Engine 02")), QStringLiteral("20240101"), true, Amount("100"));
    CValuation valuation;
    valuation.Load(changed);
    valuation.BeginEdit();
    valuation.SetIsRange(false);
    valuation.SetAmount(Amount("700"));
    valuation.ApplyEdit();

    const LocaleScope american(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool keptByAnEarlierVersion : {false, true}) {
        SCOPED_TRACE(keptByAnEarlierVersion ? "upper amount kept in the row" : "as saved now");
        if (keptByAnEarlierVersion)
            fx.Db().Execute(QStringLiteral("UPDATE ValuationHistory SET AmountUpper = 600 WHERE ID = ?"), {changed});
        for (const QString& entry : {QStringLiteral("List"), QStringLiteral("Detail")}) {
            SCOPED_TRACE(entry.toStdString());
            const QString text =
                PdfTextOf(*Launch(entry, SummaryQueryWith(Clause())), fx.TempFile(QStringLiteral("fixed.pdf")));
            EXPECT_EQ(Occurrences(text, QStringLiteral("$600.00")), 0) << text.toStdString();
            EXPECT_TRUE(InOrder(text, {QStringLiteral("Lowest Valuation"), QStringLiteral("$800.00"),
                                       QStringLiteral("Average Valuation"), QStringLiteral("$800.00"),
                                       QStringLiteral("Highest Valuation"), QStringLiteral("$800.00"),
                                       QStringLiteral("Lowest Valued"), QStringLiteral("$100.00"),
                                       QStringLiteral("Item Average Value"), QStringLiteral("$400.00"),
                                       QStringLiteral("Highest Valued"), QStringLiteral("$700.00")}))
                << text.toStdString();
        }
        const QString summary = PdfTextOf(*Launch(QStringLiteral("Summary"), SummaryQueryWith(Clause())),
                                          fx.TempFile(QStringLiteral("summary.pdf")));
        EXPECT_EQ(Occurrences(summary, QStringLiteral("$600.00")), 0) << summary.toStdString();
        EXPECT_TRUE(
            InOrder(summary, {QStringLiteral("Engine 01"), QStringLiteral("$700.00"), QStringLiteral("Lowest Value:"),
                              QStringLiteral("$50.00"), QStringLiteral("Average Value:"), QStringLiteral("$283.33"),
                              QStringLiteral("Highest Value:"), QStringLiteral("$700.00")}))
            << summary.toStdString();
    }
}

}  // namespace
