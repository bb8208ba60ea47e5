// The charts of the items the search dialog found: the collector searches,
// presses Chart..., and the value line and the cost line cover the found
// items and no other. Input goes through the real-input helper.
#include "ChartDates.h"
#include "app/search/SearchFixture.h"

#include "charts/CollectionChartsWindow.h"
#include "data/CCostSchedule.h"
#include "data/CValuation.h"
#include "platform/core/Currency.h"
#include "search/frmSearch.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>
#include <map>

using testsupport::Child;

namespace {

// Each test starts with one open collection of type 4. Value and Cost store the figures behind the
// chart, and ChartedFrom reads back the points that the charts window draws from them.
class SearchChartsTest : public testsupport::SearchFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the collection is added and made current through what the
        // base fixture provides.
        SearchFixture::SetUp();
        coll = AddCollection(QStringLiteral("Engines"), 4);
        MakeCurrent(coll, 4);
    }
    // Stores one valuation through the business object, with every setter between BeginEdit and
    // ApplyEdit. The date is yyyymmdd text, and amounts must be text that Currency can parse,
    // since the result is dereferenced at once. With upper left null the valuation is a single
    // amount; otherwise amount is the lower end of a range.
    void Value(qint64 item, const QString& date, const char* amount, bool present, const char* upper = nullptr)
    {
        CValuation v;
        v.BeginEdit();
        v.SetPennetID(static_cast<qint32>(item));
        v.SetValuationDate(date);
        v.SetValuationPresent(present);
        v.SetAmount(*platform::Currency::FromString(QLatin1String(amount)));
        if (upper) {
            v.SetIsRange(true);
            v.SetAmountUpper(*platform::Currency::FromString(QLatin1String(upper)));
        }
        v.ApplyEdit();
    }
    // Stores one cost row. The budget is set to a default Currency, so the actual amount is the
    // figure the tests look for on the cost line.
    void Cost(qint64 item, const QString& date, const char* actual)
    {
        CCostSchedule c;
        c.BeginEdit();
        c.SetPennetID(static_cast<qint32>(item));
        c.SetCreatedDate(date);
        c.SetDetails(QStringLiteral("Overhaul"));
        c.SetActual(*platform::Currency::FromString(QLatin1String(actual)));
        c.SetBudget(platform::Currency());
        c.ApplyEdit();
    }
    // The value line and the cost line of the charts window that Chart...
    // opens, as it draws them.
    std::map<QString, QList<QPointF>> ChartedFrom(frmSearch& dialog)
    {
        std::map<QString, QList<QPointF>> lines;
        testsupport::ScriptedModalRunner runner;
        // The expectation is registered before the click that opens the window, because the
        // handler has to be waiting when it appears. The cast relies on the expected name being
        // that of the class.
        runner.Expect(QStringLiteral("CollectionChartsWindow"), [&](QDialog& d) {
            auto& window = static_cast<CollectionChartsWindow&>(d);
            // Points are copied out while the window is still open. Without a chart the map stays
            // empty, and a later lookup by name gives an empty list that fails the comparison.
            if (QChart* chart = window.Chart())
                for (QAbstractSeries* s : chart->series())
                    if (auto* line = qobject_cast<QLineSeries*>(s))
                        lines[line->name()] = line->points();
            testsupport::Click(window.cmdClose);
        });
        testsupport::Click(Child<QPushButton>(dialog, "cmdChart"));
        // Shows that the button really opened the window, so an empty result can't pass for an
        // empty chart.
        EXPECT_EQ(runner.Shown(), 1);
        return lines;
    }

    qint64 coll = 0;
};

TEST_F(SearchChartsTest, ChartsCoverExactlyTheItemsTheSearchFound)
{
    const qint64 c37 = AddItem(coll, QStringLiteral("Class 37"));
    const qint64 c47 = AddItem(coll, QStringLiteral("Class 47"));
    const qint64 mallard = AddItem(coll, QStringLiteral("Mallard"));
    Value(c37, QStringLiteral("20200101"), "100", false);
    Value(c37, QStringLiteral("20220101"), "150", true);
    Value(c47, QStringLiteral("20210101"), "200", true, "300.01");
    Value(mallard, QStringLiteral("20200601"), "1000", true);
    Cost(c37, QStringLiteral("20200301"), "12.5");
    Cost(mallard, QStringLiteral("20200701"), "99");
    // This title also matches "class", but it belongs to a collection that isn't current. Were it
    // charted, the first figure would be 105 instead of 100.
    const qint64 elsewhere = AddItem(AddCollection(QStringLiteral("Wagons"), 4), QStringLiteral("Class 20"));
    Value(elsewhere, QStringLiteral("20200101"), "5", true);

    auto dialog = std::make_unique<frmSearch>();
    dialog->show();
    ASSERT_TRUE(testsupport::ActivateWindow(dialog.get()));
    auto* cmdChart = Child<QPushButton>(*dialog, "cmdChart");
    EXPECT_FALSE(cmdChart->isEnabled()) << "nothing is found before a search";
    // The geometry is in the parent's coordinates, so this fails if the button is laid out even
    // partly beyond the dialog's edge.
    EXPECT_TRUE(dialog->rect().contains(cmdChart->geometry()));

    // By title: the two classes, each item's latest valuation on or before
    // each date added up (a range at its midpoint), Mallard left out; each
    // figure holds until the next, the last a little past the last date.
    ASSERT_TRUE(testsupport::Focus(Child<QLineEdit>(*dialog, "txtTitle")));
    testsupport::Type(QStringLiteral("class"));
    testsupport::Click(Child<QPushButton>(*dialog, "cmdSearch"));
    ASSERT_TRUE(cmdChart->isEnabled());
    auto lines = ChartedFrom(*dialog);
    // Two points on one date draw a vertical step. The range 200 to 300.01 counts as 250.005, so
    // the line goes from 100 to 100 + 250.005 = 350.005, then to 150 + 250.005 = 400.005 when
    // Class 37 is valued again. After a span of 731 days the end lies 18 days past the last date.
    EXPECT_EQ(lines[QStringLiteral("Value")], (QList<QPointF>{{NoonAt(2020, 1, 1), 100},
                                                              {NoonAt(2021, 1, 1), 100},
                                                              {NoonAt(2021, 1, 1), 350.005},
                                                              {NoonAt(2022, 1, 1), 350.005},
                                                              {NoonAt(2022, 1, 1), 400.005},
                                                              {NoonAt(2022, 1, 19), 400.005}}));
    // The cost line starts at its own first cost but ends on the same date as the value line.
    // Mallard's 99 would show here as a second step.
    EXPECT_EQ(lines[QStringLiteral("Actual cost to date")],
              (QList<QPointF>{{NoonAt(2020, 3, 1), 12.5}, {NoonAt(2022, 1, 19), 12.5}}));

    // By the present valuation's amount: Mallard alone, though the criteria
    // are changed and not searched again until Search is pressed.
    testsupport::Click(Child<QCheckBox>(*dialog, "chkIncludeVal"));
    ASSERT_TRUE(testsupport::Focus(Child<QLineEdit>(*dialog, "txtTitle")));
    // The title has to be emptied, or "class" would still rule Mallard out of the next search.
    Child<QLineEdit>(*dialog, "txtTitle")->selectAll();
    testsupport::Key(Qt::Key_Delete);
    ASSERT_TRUE(testsupport::Focus(Child<QLineEdit>(*dialog, "txtValFrom")));
    testsupport::Type(QStringLiteral("900"));
    ASSERT_TRUE(testsupport::Focus(Child<QLineEdit>(*dialog, "txtValTo")));
    testsupport::Type(QStringLiteral("2000"));
    // Six points are those of the two classes from the first search; Mallard alone would give two.
    EXPECT_EQ(ChartedFrom(*dialog)[QStringLiteral("Value")].size(), 6) << "the list shown is the one charted";
    testsupport::Click(Child<QPushButton>(*dialog, "cmdSearch"));
    lines = ChartedFrom(*dialog);
    // One valuation gives a flat line of two points. The span runs from the valuation on 1 June to
    // the cost on 1 July, and the end lies one day past it.
    EXPECT_EQ(lines[QStringLiteral("Value")], (QList<QPointF>{{NoonAt(2020, 6, 1), 1000}, {NoonAt(2020, 7, 2), 1000}}));
    EXPECT_EQ(lines[QStringLiteral("Actual cost to date")],
              (QList<QPointF>{{NoonAt(2020, 7, 1), 99}, {NoonAt(2020, 7, 2), 99}}));

    // Nothing found: nothing to chart.
    ASSERT_TRUE(testsupport::Focus(Child<QLineEdit>(*dialog, "txtValFrom")));
    // Selecting the old limit first makes the typed one replace it instead of being added to 900.
    Child<QLineEdit>(*dialog, "txtValFrom")->selectAll();
    testsupport::Type(QStringLiteral("5000"));
    ASSERT_TRUE(testsupport::Focus(Child<QLineEdit>(*dialog, "txtValTo")));
    Child<QLineEdit>(*dialog, "txtValTo")->selectAll();
    testsupport::Type(QStringLiteral("6000"));
    // No present valuation reaches 5000, the highest being Mallard's 1000, so this search empties
    // the earlier result and the button goes back to disabled.
    testsupport::Click(Child<QPushButton>(*dialog, "cmdSearch"));
    EXPECT_FALSE(cmdChart->isEnabled());
}

}  // namespace
