/*
 * Pins down the editing life cycle of a stored record, using CCollection as the example, together
 * with its validation rules and its list. A table-driven test puts a record into each of six
 * states, runs an operation and compares flags, name and row count. The tests after it follow
 * longer sequences: cancelling, saving over a missing row, reinserting a deleted record and a
 * delete that fails midway. BrokenRules is tested alone first and then through the Valid signal of
 * a record.
 */
#include "RecordTestSupport.h"

#include "data/BrokenRules.h"
#include "data/CCollection.h"
#include "data/CCollections.h"

#include <QSignalSpy>

using recordtest::ErrorOf;

namespace {

constexpr qint32 k445 = platform::errors::ObjectDoesNotSupportAction;

// The four flags are compared as one value, so a case states the complete outcome and an
// unexpected change in one flag cannot slip by. The stream operator lets a failed comparison print
// them by name.
struct Flags {
    bool isNew, dirty, deleted, editing;
    bool operator==(const Flags&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Flags& f)
{
    return os << "{new " << f.isNew << ", dirty " << f.dirty << ", deleted " << f.deleted << ", editing " << f.editing
              << "}";
}
// The values fill Flags by position, so their order must follow the member declaration.
Flags FlagsOf(const CCollection& c) { return {c.IsNew(), c.IsDirty(), c.IsDeleted(), c.IsEditing()}; }

// The enumerators serve as indexes into the string arrays of Name. A new one needs its text at the
// same position, or the trace would name the wrong case or read past the array.
enum class State { Fresh, Loaded, NewInEdit, Editing, Marked, NewMarked };
enum class Op { Load, BeginEdit, Write, CancelEdit, Delete, ApplyEdit };

const char* Name(State s)
{
    static const char* names[] = {"fresh", "loaded", "new in edit", "editing", "marked", "new and marked"};
    return names[static_cast<int>(s)];
}
const char* Name(Op o)
{
    static const char* names[] = {"Load", "BeginEdit", "Write", "CancelEdit", "Delete", "ApplyEdit"};
    return names[static_cast<int>(o)];
}

// Each test starts with one stored collection, 'Steam' of type 4, whose ID is kept in m_id.
class EntityRecordTest : public recordtest::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the insert below already uses its connection.
        DatabaseTest::SetUp();
        Cn().Execute(QStringLiteral("INSERT INTO Collections (CollectionName, Description, DateAdded, CollectionType) "
                                    "VALUES ('Steam', 'Engines', '20240101', 4)"));
        m_id = MaxId(QStringLiteral("Collections"));
    }

    // Builds a state from up to three steps: Load, BeginEdit, Delete. Marked takes all three;
    // NewMarked skips Load, so it is marked for deletion without ever having had a row; Fresh
    // takes none.
    std::unique_ptr<CCollection> Make(State s)
    {
        auto c = std::make_unique<CCollection>();
        if (s == State::Loaded || s == State::Editing || s == State::Marked)
            c->Load(m_id);
        if (s != State::Fresh && s != State::Loaded)
            c->BeginEdit();
        if (s == State::Marked || s == State::NewMarked)
            c->Delete();
        return c;
    }

    void Run(CCollection& c, Op op)
    {
        switch (op) {
        case Op::Load:
            c.Load(m_id);
            break;
        case Op::BeginEdit:
            c.BeginEdit();
            break;
        case Op::Write:
            // Differs from the stored 'Steam', so the write is a real change and an altered name
            // shows if a refused write got through.
            c.SetCollectionName(QStringLiteral("Written"));
            break;
        case Op::CancelEdit:
            c.CancelEdit();
            break;
        case Op::Delete:
            c.Delete();
            break;
        case Op::ApplyEdit:
            c.ApplyEdit();
            break;
        }
    }

    qint32 m_id = 0;
};

TEST_F(EntityRecordTest, EveryOperationInEveryState)
{
    // When raises is true the loop compares with the flags taken before the call, and the value
    // given here is not read.
    const Flags unchanged{};  // marker: the call raises 445 and nothing changes
    // The order of the cases matters, because they share one database. Marked with ApplyEdit
    // deletes the row m_id, so the cases after it may use only states that do not load it. As an
    // example, that case ends with new set, the other three flags cleared and a row count changed
    // by -1.
    const struct {
        State state;
        Op op;
        bool raises;
        Flags after;
        int rowsAdded;
    } cases[] = {
        {State::Fresh, Op::Load, false, {false, false, false, false}, 0},
        {State::Fresh, Op::BeginEdit, false, {true, false, false, true}, 0},
        {State::Fresh, Op::Write, true, unchanged, 0},
        {State::Fresh, Op::CancelEdit, true, unchanged, 0},
        {State::Fresh, Op::Delete, true, unchanged, 0},
        {State::Fresh, Op::ApplyEdit, true, unchanged, 0},

        {State::Loaded, Op::Load, true, unchanged, 0},
        {State::Loaded, Op::BeginEdit, false, {false, false, false, true}, 0},
        {State::Loaded, Op::Write, true, unchanged, 0},
        {State::Loaded, Op::CancelEdit, true, unchanged, 0},
        {State::Loaded, Op::Delete, true, unchanged, 0},
        {State::Loaded, Op::ApplyEdit, true, unchanged, 0},

        {State::NewInEdit, Op::Load, true, unchanged, 0},
        {State::NewInEdit, Op::BeginEdit, true, unchanged, 0},
        {State::NewInEdit, Op::Write, false, {true, true, false, true}, 0},
        {State::NewInEdit, Op::CancelEdit, false, {true, false, false, false}, 0},
        {State::NewInEdit, Op::Delete, false, {true, true, true, true}, 0},
        {State::NewInEdit, Op::ApplyEdit, false, {false, false, false, false}, 1},

        {State::Editing, Op::Load, true, unchanged, 0},
        {State::Editing, Op::BeginEdit, true, unchanged, 0},
        {State::Editing, Op::Write, false, {false, true, false, true}, 0},
        {State::Editing, Op::CancelEdit, false, {false, false, false, false}, 0},
        {State::Editing, Op::Delete, false, {false, true, true, true}, 0},
        {State::Editing, Op::ApplyEdit, false, {false, false, false, false}, 0},

        {State::Marked, Op::Load, true, unchanged, 0},
        {State::Marked, Op::BeginEdit, true, unchanged, 0},
        {State::Marked, Op::Write, false, {false, true, true, true}, 0},
        {State::Marked, Op::CancelEdit, false, {false, false, false, false}, 0},
        {State::Marked, Op::Delete, false, {false, true, true, true}, 0},
        {State::Marked, Op::ApplyEdit, false, {true, false, false, false}, -1},

        // A record that was never stored and is deleted writes nothing.
        {State::NewMarked, Op::ApplyEdit, false, {true, false, false, false}, 0},
        {State::NewMarked, Op::CancelEdit, false, {true, false, false, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.state)) + " / " + Name(c.op));
        auto record = Make(c.state);
        // The snapshots are taken after Make, so the comparison covers the tested operation alone
        // and not the steps that led to the state.
        const Flags before = FlagsOf(*record);
        const QString nameBefore = record->CollectionName();
        const qint64 rowsBefore = Rows(QStringLiteral("Collections"));
        const qint32 error = ErrorOf([&] { Run(*record, c.op); });
        if (c.raises) {
            EXPECT_EQ(error, k445);
            // A refused call must have no partial effect: flags and name are as before, and the
            // row count below is checked for refused and accepted calls alike.
            EXPECT_EQ(FlagsOf(*record), before);
            EXPECT_EQ(record->CollectionName(), nameBefore);
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(FlagsOf(*record), c.after);
        }
        EXPECT_EQ(Rows(QStringLiteral("Collections")) - rowsBefore, c.rowsAdded);
    }
}

TEST_F(EntityRecordTest, CancelEditRestoresTheValuesOfBeginEdit)
{
    CCollection c;
    c.Load(m_id);
    c.BeginEdit();
    c.SetCollectionName(QStringLiteral("Diesel"));
    c.SetDescription(QStringLiteral("Other"));
    // A second BeginEdit is refused and keeps the first saved copy.
    EXPECT_EQ(ErrorOf([&] { c.BeginEdit(); }), k445);
    c.CancelEdit();
    // 'Steam' and not 'Diesel' shows that the refused second BeginEdit did not overwrite the saved
    // copy with the edited values.
    EXPECT_EQ(c.CollectionName(), QStringLiteral("Steam"));
    EXPECT_EQ(c.Description(), QStringLiteral("Engines"));
    EXPECT_FALSE(c.IsDirty());
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = ?"), {m_id}).toString(),
              QStringLiteral("Steam"));

    // After a save, CancelEdit goes back to the saved values.
    c.BeginEdit();
    c.SetCollectionName(QStringLiteral("Diesel"));
    c.ApplyEdit();
    c.BeginEdit();
    c.SetCollectionName(QStringLiteral("Electric"));
    c.CancelEdit();
    EXPECT_EQ(c.CollectionName(), QStringLiteral("Diesel"));
}

TEST_F(EntityRecordTest, ApplyWithoutChangesWritesNothingAndDeletedRecordsAreInsertedAgain)
{
    CCollection c;
    c.Load(m_id);
    // With nothing written, ApplyEdit does not touch the row (gone or not).
    Cn().Execute(QStringLiteral("DELETE FROM Collections WHERE ID = ?"), {m_id});
    c.BeginEdit();
    EXPECT_EQ(ErrorOf([&] { c.ApplyEdit(); }), 0);
    // A write to a row that is gone fails and leaves the record in edit, dirty.
    c.BeginEdit();
    c.SetDescription(QStringLiteral("changed"));
    // The update meets no row, and that has to be an error, or the change would be lost unnoticed.
    // The edit stays open, so the caller can still cancel, as happens below.
    EXPECT_NE(ErrorOf([&] { c.ApplyEdit(); }), 0);
    EXPECT_TRUE(c.IsEditing());
    EXPECT_TRUE(c.IsDirty());
    EXPECT_FALSE(c.IsNew());
    c.CancelEdit();

    Cn().Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Trams', 5)"));
    const qint32 id = MaxId(QStringLiteral("Collections"));
    CCollection t;
    t.Load(id);
    t.BeginEdit();
    t.Delete();
    t.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("Collections"), QStringLiteral("ID = %1").arg(id)), 0);
    EXPECT_TRUE(t.IsNew());
    // A deleted record keeps its old ID and values while IsNew turns true. A non-zero ID is
    // therefore no proof that a row exists.
    EXPECT_EQ(t.ID(), id);
    EXPECT_EQ(t.CollectionName(), QStringLiteral("Trams"));
    // Applied again, the kept values go into a new row under a new ID.
    t.BeginEdit();
    // No setter ran in this edit. The save inserts because the record is new, not because it is
    // dirty.
    t.ApplyEdit();
    // The deleted ID was the largest in the table, so a strictly greater one shows that it was not
    // handed out again.
    EXPECT_GT(t.ID(), id);
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = ?"), {t.ID()}).toString(),
              QStringLiteral("Trams"));
}

TEST_F(EntityRecordTest, FailedDeleteLeavesEveryRowAndTheRecordMarked)
{
    // This caption belongs to the collection, so deleting the collection has to remove it too.
    // Making deletes on Captions fail breaks the operation partway.
    Cn().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES ('Title', 'Name', ?)"),
                 {m_id});
    FailDeletesOn(QStringLiteral("Captions"));
    CCollection c;
    c.Load(m_id);
    c.BeginEdit();
    c.Delete();
    EXPECT_NE(ErrorOf([&] { c.ApplyEdit(); }), 0);
    // Both rows must survive: either everything belonging to the collection goes, or nothing does.
    EXPECT_EQ(Rows(QStringLiteral("Collections"), QStringLiteral("ID = %1").arg(m_id)), 1);
    EXPECT_EQ(Rows(QStringLiteral("Captions"), QStringLiteral("CollectionID = %1").arg(m_id)), 1);
    // Mark and edit outlive the failure, so ApplyEdit can be tried again or CancelEdit can drop
    // the mark.
    EXPECT_TRUE(c.IsDeleted());
    EXPECT_TRUE(c.IsEditing());
    EXPECT_FALSE(c.IsNew());
}

TEST(BrokenRulesTest, RulesAreKeyedWithoutCaseAndRaiseTheirEvents)
{
    BrokenRules rules;
    QSignalSpy broken(&rules, &BrokenRules::BrokenRule);
    QSignalSpy mended(&rules, &BrokenRules::NoBrokenRules);
    QString description;
    // The last argument works both ways: an empty description comes back filled with a generated
    // text. Its number matches the count of listed rules before the call, #0 here and #1 in the
    // repeat below.
    rules.RuleBroken(QStringLiteral("X"), true, description);
    EXPECT_EQ(description, QStringLiteral("< No Description Given #0  (X) >"));
    EXPECT_EQ(rules.Count(), 1);
    QString again;
    rules.RuleBroken(QStringLiteral("X"), true, again);
    // Breaking a listed rule again adds no second entry, yet the BrokenRule signal is raised each
    // time, giving two signals for one rule.
    EXPECT_EQ(rules.Count(), 1);
    EXPECT_EQ(again, QStringLiteral("< No Description Given #1  (X) >"));
    EXPECT_EQ(broken.count(), 2);
    QString none;
    // The lower-case key mends the rule listed as "X". That empties the list, which is when
    // NoBrokenRules is raised.
    rules.RuleBroken(QStringLiteral("x"), false, none);
    EXPECT_EQ(rules.Count(), 0);
    EXPECT_EQ(mended.count(), 1);
    // Mending a rule that is not listed still reports an empty list.
    rules.RuleBroken(QStringLiteral("absent"), false);
    EXPECT_EQ(mended.count(), 2);

    QString a = QStringLiteral("A"), b = QStringLiteral("B");
    rules.RuleBroken(QStringLiteral("one"), true, a);
    rules.RuleBroken(QStringLiteral("two"), true, b);
    // Each description is followed by two line breaks, the last one included. With true, a bullet
    // (U+2022) and two blanks come before each.
    EXPECT_EQ(rules.BrokenRulesString(false), QStringLiteral("A\r\n\r\nB\r\n\r\n"));
    EXPECT_EQ(rules.BrokenRulesString(true),
              QString(QChar(0x2022)) + QStringLiteral("  A\r\n\r\n") + QChar(0x2022) + QStringLiteral("  B\r\n\r\n"));
    EXPECT_EQ(BrokenRules().BrokenRulesString(true), QString());
}

TEST_F(EntityRecordTest, RecordRaisesValidFromItsRules)
{
    CCollection c;
    // The spy has to be attached before the first rule is broken, or the first signal would be
    // missed.
    QSignalSpy valid(&c, &CEntityRecord::Valid);
    c.ValidRules().RuleBroken(QStringLiteral("Name"), true);
    EXPECT_FALSE(c.IsValid());
    // An invalid record is not saved.
    c.BeginEdit();
    c.SetCollectionName(QStringLiteral("Invalid"));
    // The record is in edit and changed, so the broken rule alone causes the 445. The edit stays
    // open and the typed name is not lost.
    EXPECT_EQ(ErrorOf([&] { c.ApplyEdit(); }), k445);
    EXPECT_TRUE(c.IsEditing());
    c.ValidRules().RuleBroken(QStringLiteral("name"), false);
    EXPECT_TRUE(c.IsValid());
    // Exactly two signals, false and then true: the refused save raises none. The check must stop
    // the test because both entries are indexed next.
    ASSERT_EQ(valid.count(), 2);
    EXPECT_FALSE(valid[0][0].toBool());
    EXPECT_TRUE(valid[1][0].toBool());
}

TEST_F(EntityRecordTest, ListItemRemoveAddAndRemoveAll)
{
    // Given the type of the row from SetUp, so that LoadAll(4) finds two members.
    Cn().Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Trams', 4)"));
    CCollections list;
    list.LoadAll(4);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(QStringLiteral("missing")), nullptr);
    // Positions run from 1 to Count, so with two members 0 and 3 are the nearest ones outside.
    EXPECT_EQ(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(3), nullptr);
    // Removing an unknown key or position does nothing and raises nothing.
    list.Remove(QStringLiteral("missing"));
    list.Remove(7);
    EXPECT_EQ(list.Count(), 2);

    // Members are keyed by "c" followed by the ID, so a collection with ID 7 is found under "c7".
    auto steam = list.Item(QStringLiteral("c%1").arg(m_id));
    ASSERT_NE(steam, nullptr);
    // The member's key is already in the list, so adding it again is refused and the count stays
    // at 2.
    EXPECT_EQ(ErrorOf([&] { list.Add(steam); }), platform::errors::KeyAlreadyAssociated);
    EXPECT_EQ(list.Count(), 2);

    // RemoveAll stops at a member that cannot start an edit; earlier members are gone.
    auto second = list.Item(2);
    // Item hands out the list's own member, not a copy, so the edit opened here is the one
    // RemoveAll runs into.
    second->BeginEdit();
    EXPECT_EQ(ErrorOf([&] { list.RemoveAll(); }), k445);
    // One of the two rows is left. The first member's deletion is not undone when the second one
    // raises, so a caller cannot treat RemoveAll as all or nothing.
    EXPECT_EQ(Rows(QStringLiteral("Collections"), QStringLiteral("CollectionType = 4")), 1);
    second->CancelEdit();
}

}  // namespace
