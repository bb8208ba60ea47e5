/*
 * Checks the choice of fields kept for each collection: what comes back as chosen, what is left
 * over, and in which order. The fixture inserts caption rows for two collections directly, the
 * tests store choices through ScrollerQueries, and Fields turns each returned recordset into a
 * list of names, so that one comparison covers both content and order.
 */
#include "RecordTestSupport.h"

#include "data/ScrollerQueries.h"

#include <QStringList>

namespace {

constexpr qint32 kShown = 9001;
constexpr qint32 kOther = 9002;

class ScrollerQueriesTest : public recordtest::DatabaseTest {
protected:
    void AddCaption(qint32 collection, const QString& field, const QString& caption)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                     {field, caption, collection});
    }
    // Reads column 0 of every row, so a query checked this way must give the field name first. An
    // empty recordset gives an empty list.
    static QStringList Fields(platform::db::Recordset rs)
    {
        QStringList fields;
        for (; !rs.Eof(); rs.MoveNext())
            fields << rs.Field(0).toString();
        return fields;
    }
    void SetUp() override
    {
        // Has to come before the inserts, which go through the base fixture's connection.
        recordtest::DatabaseTest::SetUp();
        AddCaption(kShown, QStringLiteral("Title"), QStringLiteral("Name"));
        AddCaption(kShown, QStringLiteral("Category"), QStringLiteral("Class"));
        AddCaption(kShown, QStringLiteral("Medium"), QStringLiteral("Gauge"));
        AddCaption(kShown, QStringLiteral("Location"), QStringLiteral("Shelf"));
        AddCaption(kOther, QStringLiteral("Title"), QStringLiteral("Name"));
    }
};

// The chosen fields come in their stored places, not by caption; the rest
// leave them out and come by caption; another collection's choice counts for nothing.
TEST_F(ScrollerQueriesTest, ChosenFieldsKeepTheirPlacesAndTheRestFollowByCaption)
{
    ScrollerQueries::AddField(Cn(), QStringLiteral("Medium"), kShown, 1);
    ScrollerQueries::AddField(Cn(), QStringLiteral("Title"), kShown, 2);
    // Chosen for kOther only, so Location must still turn up among the fields kShown has left
    // over.
    ScrollerQueries::AddField(Cn(), QStringLiteral("Location"), kOther, 1);

    EXPECT_EQ(Fields(ScrollerQueries::ChosenFields(Cn(), kShown)),
              (QStringList{QStringLiteral("Medium"), QStringLiteral("Title")}));
    EXPECT_EQ(Fields(ScrollerQueries::OtherFields(Cn(), kShown)),
              (QStringList{QStringLiteral("Category"), QStringLiteral("Location")}));
    EXPECT_EQ(Fields(ScrollerQueries::FieldNames(Cn(), kOther)), QStringList{QStringLiteral("Location")});
}

TEST_F(ScrollerQueriesTest, ClearingOneCollectionLeavesTheOthersChoice)
{
    ScrollerQueries::AddField(Cn(), QStringLiteral("Title"), kShown, 1);
    ScrollerQueries::AddField(Cn(), QStringLiteral("Title"), kOther, 1);

    ScrollerQueries::ClearFields(Cn(), kShown);

    EXPECT_TRUE(Fields(ScrollerQueries::FieldNames(Cn(), kShown)).isEmpty());
    EXPECT_EQ(Fields(ScrollerQueries::FieldNames(Cn(), kOther)), QStringList{QStringLiteral("Title")});
    // All four captions of kShown are free again; kOther's Title row is not counted with them.
    EXPECT_EQ(Fields(ScrollerQueries::OtherFields(Cn(), kShown)).size(), 4);
}

}  // namespace
