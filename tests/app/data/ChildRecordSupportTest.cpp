/*
 * Checks the two sides of one rule about Null. The first test shows that the database refuses Null
 * in the listed columns, the second that Required raises an error when a Null reaches it all the
 * same.
 */
#include "RecordTestSupport.h"

#include "data/ChildRecordSupport.h"

using recordtest::ErrorOf;

namespace {

class ChildRecordSupportTest : public recordtest::DatabaseTest { };

// The records read these columns without a Null rule, and an item's lists
// load one record per row: the database refuses Null there, so that one bad
// row cannot stop a whole list loading.
TEST_F(ChildRecordSupportTest, ColumnsReadWithoutANullRuleRefuseNull)
{
    const struct {
        const char* table;
        const char* column;
    } columns[] = {
        {"Clips", "PennetID"},
        {"Clips", "Title"},
        {"Clips", "Description"},
        {"Clips", "Path"},
        {"Clips", "Type"},
        {"Documents", "PennetID"},
        {"Documents", "Title"},
        {"Documents", "Description"},
        {"Documents", "Path"},
        {"Artists", "Name"},
        {"Artists", "DOB"},
        {"Artists", "DOD"},
        {"Artists", "CollectionID"},
        {"ValuationHistory", "PennetID"},
        {"ValuationHistory", "VarianceReference"},
        {"ValuationHistory", "ValuationDate"},
        {"ValuationHistory", "ValuationType"},
        {"ValuationHistory", "ValuationPresent"},
        {"ValuationHistory", "Amount"},
        {"ValuationHistory", "IsRange"},
        {"ValuationHistory", "Percentage"},
        {"ValuationHistory", "Variance"},
        {"CostSchedule", "PennetID"},
        {"LayoutItems", "LayoutID"},
        {"LayoutItems", "ItemID"},
        {"SpottingItems", "SpottingID"},
        {"SpottingItems", "ItemID"},
    };
    // For {"Clips", "Title"} this adds a Clips row made of defaults, then tries to set its [Title]
    // to NULL.
    for (const auto& c : columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const QString table = QLatin1String(c.table);
        // The update needs a row to hit, since one that matches nothing would raise no error. This
        // insert also requires that the table's defaults satisfy its own constraints.
        Cn().Execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
        const qint32 id = MaxId(table);
        EXPECT_NE(ErrorOf([&] {
                      // Table and column names cannot be bound as parameters, so they are spliced
                      // in and only the ID is bound.
                      Cn().Execute(
                          QStringLiteral("UPDATE %1 SET [%2] = NULL WHERE ID = ?").arg(table, QLatin1String(c.column)),
                          {id});
                  }),
                  0);
    }
}

TEST_F(ChildRecordSupportTest, RequiredRaisesInvalidUseOfNull)
{
    // One row holds both cases, so the same recordset shows a value passed through and a Null
    // raising 94.
    auto rs = Cn().Query(QStringLiteral("SELECT NULL AS Nothing, 5 AS Five"));
    EXPECT_EQ(ChildRecords::Required(rs, QStringLiteral("Five")).toInt(), 5);
    EXPECT_EQ(ErrorOf([&] { ChildRecords::Required(rs, QStringLiteral("Nothing")); }), 94);
}

}  // namespace
