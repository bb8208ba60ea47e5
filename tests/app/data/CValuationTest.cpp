/*
 * Checks valuation records and their lists against the ValuationHistory table. Values pass through
 * the setters and ApplyEdit into a row and are read back by a fresh record, by a list loaded for
 * one PennetID, or by plain SQL where the stored form differs from what the getter returns. The
 * tests rely on ApplyEdit giving a new record its ID, which later loads and updates use.
 */
#include "ChildRecordTestSupport.h"

#include "data/CValuation.h"
#include "data/CValuations.h"

using childrecordtest::ExpectLengthRule;
using platform::Currency;

namespace {

class CValuationTest : public recordtest::DatabaseTest {
protected:
    // The amount is given in whole units and scaled by 10000 for FromRaw, so 5 is passed on as raw
    // 50000.
    qint32 AddValuation(qint32 pennetId, const QString& date, bool present, qint64 amount)
    {
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(pennetId);
        valuation.SetValuationDate(date);
        valuation.SetValuationPresent(present);
        valuation.SetAmount(Currency::FromRaw(amount * 10000));
        valuation.ApplyEdit();
        return valuation.ID();
    }
};

TEST_F(CValuationTest, DateIsStoredWithSevenBlanksAndLimited)
{
    CValuation valuation;
    valuation.BeginEdit();
    // The helper expects a record already in edit. It saves and reopens the edit itself, so it
    // also leaves a stored row behind.
    ExpectLengthRule(
        valuation, {"ValuationDate", 15, childrecordtest::kSourceRule, {}},
        [&](auto v) { valuation.SetValuationDate(v); }, [&] { return valuation.ValuationDate(); });

    const qint32 id = AddValuation(1, QStringLiteral("20031225"), false, 10);
    // The eight digits are padded to the full width of 15 (8 + 7 blanks). Load strips the padding
    // again, so code comparing dates in SQL sees a different text from code using the getter.
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT ValuationDate FROM ValuationHistory WHERE ID = ?"), {id}).toString(),
              QStringLiteral("20031225       "));
    CValuation again;
    again.Load(id);
    EXPECT_EQ(again.ValuationDate(), QStringLiteral("20031225"));
}

TEST_F(CValuationTest, NewValuationTakesItsRowsIdSoLaterSavesUpdateIt)
{
    CValuation valuation;
    valuation.BeginEdit();
    valuation.SetPennetID(2);
    valuation.SetValuationDate(QStringLiteral("20240101"));
    valuation.SetAmount(Currency::FromRaw(1500000));
    valuation.SetValuationNotes(QStringLiteral("  auction estimate  "));
    valuation.ApplyEdit();
    EXPECT_EQ(valuation.ID(), MaxId(QStringLiteral("ValuationHistory")));

    // Switching to a range alone marks the record changed and is saved.
    valuation.BeginEdit();
    valuation.SetIsRange(true);
    // Checked before SetAmountUpper, which could otherwise be what marks the record changed.
    EXPECT_TRUE(valuation.IsDirty());
    valuation.SetAmountUpper(Currency::FromRaw(2000000));
    valuation.ApplyEdit();
    // Still one row: the second save used the ID taken from the first instead of inserting again.
    EXPECT_EQ(Rows(QStringLiteral("ValuationHistory")), 1);

    CValuation again;
    again.Load(valuation.ID());
    EXPECT_TRUE(again.IsRange());
    EXPECT_EQ(again.Amount(), Currency::FromRaw(1500000));
    EXPECT_EQ(again.AmountUpper(), Currency::FromRaw(2000000));
    EXPECT_EQ(again.ValuationNotes(), QStringLiteral("auction estimate"));
    EXPECT_EQ(again.PennetID(), 2);

    CValuations list;
    list.LoadForPennet(2);
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    // Unlike Remove on the reminder list, RemoveAll here deletes the rows themselves.
    EXPECT_EQ(Rows(QStringLiteral("ValuationHistory")), 0);
}

TEST_F(CValuationTest, NullNotesAndUpperAmountLoadAsEmptyAndZero)
{
    const qint32 id = AddValuation(3, QStringLiteral("20010101"), false, 5);
    Cn().Execute(QStringLiteral("UPDATE ValuationHistory SET ValuationNotes = NULL, AmountUpper = NULL WHERE ID = ?"),
                 {id});
    CValuation valuation;
    valuation.Load(id);
    EXPECT_EQ(valuation.ValuationNotes(), QString());
    EXPECT_EQ(valuation.AmountUpper(), Currency());
}

TEST_F(CValuationTest, HistoryIsNewestFirstAndPresentFindsOnlyTheCurrentOne)
{
    // Added as 2001, 2005, 2003, so neither insertion order nor its reverse matches the expected
    // result. The row of 5 is also marked present and would appear if the PennetID were ignored.
    AddValuation(4, QStringLiteral("20010610"), false, 1);
    const qint32 current = AddValuation(4, QStringLiteral("20050610"), true, 5);
    AddValuation(4, QStringLiteral("20030610"), false, 3);
    AddValuation(5, QStringLiteral("20040610"), true, 9);

    CValuations list;
    list.LoadForPennet(4);
    // The items are dereferenced next, so a wrong count has to end the test here.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1)->ValuationDate(), QStringLiteral("20050610"));
    EXPECT_EQ(list.Item(2)->ValuationDate(), QStringLiteral("20030610"));
    EXPECT_EQ(list.Item(3)->ValuationDate(), QStringLiteral("20010610"));

    // Each load replaces the list.
    list.LoadPresent(4);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(1)->ID(), current);

    // No row matches 6, which empties the list and is not an error.
    list.LoadPresent(6);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
