/*
 * Checks cost entries through the CostSchedule table, both as single records and as lists.
 * AddEntry saves one entry with BeginEdit, the setters and ApplyEdit; Column then reads the raw
 * cell, so a test can compare what is stored with what a newly loaded record reports. The two ways
 * of filling a list are held side by side: Load gives the entries as saved, while Load2 gives
 * copies that count as new and show their dates in display form.
 */
#include "ChildRecordTestSupport.h"

#include "data/CCostSchedule.h"
#include "data/CCostSchedules.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"

using platform::Currency;

namespace {

class CCostScheduleTest : public recordtest::DatabaseTest {
protected:
    // The two amounts are fixed, so the tests can expect them without passing them in. The ID is
    // read after ApplyEdit, because the insert provides it.
    qint32 AddEntry(qint32 pennetId, const QString& details, const QString& created, const QString& followUp)
    {
        CCostSchedule entry;
        entry.BeginEdit();
        entry.SetPennetID(pennetId);
        entry.SetDetails(details);
        entry.SetCreatedDate(created);
        entry.SetFollowUpDate(followUp);
        entry.SetBudget(Currency::FromRaw(1234500));
        entry.SetActual(Currency::FromRaw(1000000));
        entry.ApplyEdit();
        return entry.ID();
    }
    // The column name is put in as text, since SQL can bind values but not names; only the ID is a
    // parameter.
    QVariant Column(const QString& column, qint32 id)
    {
        return Cn().Scalar(QStringLiteral("SELECT %1 FROM CostSchedule WHERE ID = ?").arg(column), {id});
    }
};

TEST_F(CCostScheduleTest, RoundTripAndEmptyTextsAsNull)
{
    const qint32 id = AddEntry(3, QString(), QStringLiteral("20240105"), QString());
    EXPECT_EQ(id, MaxId(QStringLiteral("CostSchedule")));
    EXPECT_TRUE(platform::IsNull(Column(QStringLiteral("Details"), id)));
    // AddEntry never sets this text, and it ends up as NULL just like the details that were set to
    // an empty string.
    EXPECT_TRUE(platform::IsNull(Column(QStringLiteral("AdditionalNotes"), id)));

    CCostSchedule entry;
    entry.Load(id);
    EXPECT_EQ(entry.Details(), QString());
    EXPECT_EQ(entry.PennetID(), 3);
    EXPECT_EQ(entry.CreatedDate(), QStringLiteral("20240105"));
    EXPECT_EQ(entry.FollowUpDate(), QString());
    EXPECT_EQ(entry.Budget(), Currency::FromRaw(1234500));
    EXPECT_EQ(entry.Actual(), Currency::FromRaw(1000000));
}

TEST_F(CCostScheduleTest, ClearingTheLongTextsIsSaved)
{
    CCostSchedule entry;
    entry.BeginEdit();
    entry.SetPennetID(3);
    entry.SetDetails(QStringLiteral("Repaint"));
    entry.SetFollowUpDetails(QStringLiteral("Ask the painter"));
    entry.SetAdditionalNotes(QStringLiteral("  Green  "));
    entry.ApplyEdit();

    CCostSchedule loaded;
    loaded.Load(entry.ID());
    EXPECT_EQ(loaded.AdditionalNotes(), QStringLiteral("Green"));
    loaded.BeginEdit();
    loaded.SetDetails(QString());
    loaded.SetFollowUpDetails(QString());
    loaded.SetAdditionalNotes(QString());
    loaded.ApplyEdit();

    // A third record reads the row, so the empty texts come from the table and not from what
    // `loaded` still holds.
    CCostSchedule again;
    again.Load(entry.ID());
    EXPECT_EQ(again.Details(), QString());
    EXPECT_EQ(again.FollowUpDetails(), QString());
    EXPECT_EQ(again.AdditionalNotes(), QString());
}

TEST_F(CCostScheduleTest, Load2GivesDisplayCopiesWithShortDates)
{
    const qint32 first = AddEntry(6, QStringLiteral("Wheels"), QStringLiteral("20241225"), QStringLiteral("20250102"));
    const qint32 second = AddEntry(6, QStringLiteral("Coupling"), QStringLiteral("20240301"), QString());
    AddEntry(7, QStringLiteral("Other item"), QStringLiteral("20240301"), QString());

    CCostSchedules list;
    EXPECT_EQ(list.Count2(6), 2);
    list.Load2(6);
    ASSERT_EQ(list.Count(), 2);
    const auto entry = list.Item(QStringLiteral("K%1").arg(first));
    ASSERT_NE(entry, nullptr);
    // The expected text goes through the same formatter, so the test does not depend on one
    // particular date pattern.
    EXPECT_EQ(entry->CreatedDate(), platform::FormatShortDate(QDate(2024, 12, 25)));
    EXPECT_TRUE(entry->CreatedDate().contains(QStringLiteral("2024")));
    EXPECT_EQ(entry->FollowUpDate(), platform::FormatShortDate(QDate(2025, 1, 2)));
    EXPECT_EQ(entry->Details(), QStringLiteral("Wheels"));
    EXPECT_EQ(entry->Budget(), Currency::FromRaw(1234500));
    // Unlike an entry from Load, a copy reports itself new, changed and already in an edit,
    // although its values come from a saved row.
    EXPECT_TRUE(entry->IsNew());
    EXPECT_TRUE(entry->IsDirty());
    EXPECT_TRUE(entry->IsEditing());
    EXPECT_EQ(list.Item(QStringLiteral("K%1").arg(second))->FollowUpDate(), QString());

    CCostSchedules loaded;
    loaded.Load(6);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Item(QStringLiteral("K%1").arg(first))->CreatedDate(), QStringLiteral("20241225"));
    EXPECT_FALSE(loaded.Item(1)->IsNew());

    CCostSchedules none;
    EXPECT_EQ(none.Count2(99), 0);
    none.Load2(99);
    EXPECT_EQ(none.Count(), 0);
}

}  // namespace
