// The shipped catalogue database: its tables, saved queries and rows, read
// through the wrapper and cross-checked with the engine's own command-line tools.
#include "data/ItemFields.h"
#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/RowWriter.h"
#include "support/TempProgramFolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using platform::Currency;
using platform::db::Connection;
using platform::db::Recordset;
using testsupport::TempProgramFolder;

namespace {

// Names that must be present in the file; further tables would not fail the test, as each name is
// only looked up in the tool's output.
const QStringList kTables = {
    "Items",          "Collections",  "Captions",    "System",        "HTMLFields", "Category",      "SubCategory",
    "Medium",         "Location",     "Artists",     "Photographs",   "Clips",      "Documents",     "ValuationHistory",
    "ValuationTypes", "CostSchedule", "LayoutItems", "SpottingItems", "Reminders",  "ContactGroups", "ContactDetails"};
// The saved queries, held in the database as views and looked up in the same way.
const QStringList kViews = {"ItemLibrary",
                            "ItemsMain",
                            "HTMLLinks",
                            "DefaultPhotos",
                            "Report_Present_Valuations",
                            "Report_ValuationDetail",
                            "Report_Valuations",
                            "Report_Summary",
                            "ValuationView"};

// Runs a command-line tool to its end and returns its standard output followed by its error
// output, so that a caller can search either for a message. A crash gives -1 as the exit code.
QString RunTool(const QString& tool, const QStringList& args, const QString& input, int* exitCode)
{
    QProcess p;
    p.start(tool, args);
    p.write(input.toUtf8());
    // The tool reads statements until its input ends; without this close it would go on waiting
    // for more.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Each test gets its own fixture object, and with it its own program folder and connection, so
// rows added by one test are not seen by another. Rows go in through the wrapper's row writer or
// plain SQL and are read back through the same connection; only the first test goes round it, with
// the command-line tools.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { cn = platform::db::OpenDatabaseFile(folder.DatabasePath(), TempProgramFolder::Password()); }

    // Writes one row through the row writer and returns what Update gives, which the tests use as
    // the new row's ID. Columns not named are left to the table's defaults.
    qint64 Insert(const QString& table, const QList<QPair<QString, QVariant>>& values)
    {
        auto row = cn->NewRow(table);
        for (const auto& v : values)
            row.Set(v.first, v.second);
        return row.Update();
    }

    // A category of 0 matches no category row, so the item reads as having none. Errors from the
    // table's own rules, such as a title too long, come out as exceptions.
    qint64 AddItem(qint64 collection, const QString& title, qint64 category = 0)
    {
        return Insert(QStringLiteral("Items"),
                      {{"CollectionID", collection}, {"Title", title}, {"Category", category}});
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // connection is closed before the folder that holds its file goes away.
    TempProgramFolder folder;
    std::unique_ptr<Connection> cn;
};

TEST_F(SchemaTest, FileIsEncryptedAndHoldsEveryTableViewAndShippedRow)
{
    const QString db = folder.DatabasePath();
    // Without both tools the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "sqlite3 and sqlcipher command-line tools are needed";
    int rc = 0;
    // The plain engine cannot read it ("select 1" alone never touches the file, so read the schema).
    const QString plain =
        RunTool(QStringLiteral("sqlite3"), {db, QStringLiteral("select count(*) from sqlite_master")}, QString(), &rc);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(plain.contains(QStringLiteral("file is not a database"))) << plain.toStdString();

    // The key must be given before the first read of the file. Each select puts a label before its
    // values, so one run can answer all the questions and every answer can be found as a whole
    // line, such as "captions:2:19" for the nineteen captions of collection 2.
    const QString script =
        QStringLiteral("PRAGMA key='%1';\n"
                       "SELECT type || ':' || name FROM sqlite_master WHERE type IN ('table','view');\n"
                       "SELECT 'system0:' || count(*) FROM [System] WHERE CollectionID = 0;\n"
                       "SELECT 'layouts:' || ID || ':' || CollectionType FROM Collections;\n"
                       "SELECT 'system14:' || count(*) FROM [System] WHERE CollectionID = 14;\n"
                       "SELECT 'captions:' || CollectionID || ':' || count(*) FROM Captions GROUP BY CollectionID;\n"
                       "SELECT 'group:' || ID || ':' || Name || ':' || Fixed FROM ContactGroups WHERE ID = 5;\n"
                       "SELECT 'first:' || CollectionID FROM [System] ORDER BY rowid LIMIT 1;\n")
            .arg(TempProgramFolder::Password());
    const QString out = RunTool(QStringLiteral("sqlcipher"), {db}, script, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A list's contains compares whole lines, so "table:Items" is not satisfied by
    // "table:SpottingItems".
    for (const QString& t : kTables)
        EXPECT_TRUE(lines.contains(QStringLiteral("table:") + t)) << t.toStdString();
    for (const QString& v : kViews)
        EXPECT_TRUE(lines.contains(QStringLiteral("view:") + v)) << v.toStdString();
    // "first:0" asks that the System row with the lowest rowid is the one of collection 0, which
    // matters to a reader that takes the first row without a condition.
    for (const char* expected : {"system0:1", "layouts:14:1", "system14:1", "captions:2:19", "captions:3:19",
                                 "captions:4:19", "captions:5:19", "captions:14:19", "group:5:All:-1", "first:0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected << "\n" << out.toStdString();
}

TEST_F(SchemaTest, NewCollectionsNeverTakeTheReservedIds)
{
    const qint64 id = Insert(
        QStringLiteral("Collections"),
        {{"CollectionName", QStringLiteral("Mine")}, {"DateAdded", QStringLiteral("20261214")}, {"CollectionType", 4}});
    // 14 is the highest id among the default caption sets checked below, so a new collection must
    // start above it.
    EXPECT_GT(id, 14);
    // Every default caption set names the nineteen item fields exactly once.
    for (int set : {2, 3, 4, 5, 14}) {
        Recordset rs = cn->Query(QStringLiteral("SELECT FieldName FROM Captions WHERE CollectionID = ?"), {set});
        QStringList names;
        for (; !rs.Eof(); rs.MoveNext())
            names << ItemFields::Checked(rs.Field(0).toString());
        // Both lists are sorted, so the order of the rows does not matter, while a name missing or
        // held twice still makes them differ.
        names.sort();
        QStringList all = ItemFields::Names();
        all.sort();
        EXPECT_EQ(names, all) << "caption set " << set;
    }
}

// SQLite's built-in NOCASE and LIKE fold only the ASCII letters, so the accented cases here show
// that the database and its connection do more than that.
TEST_F(SchemaTest, TextComparesSortsAndMatchesWithoutRegardToCase)
{
    for (const char* t : {"Zebra", "éclair", "apple", "Banana", "abc"})
        AddItem(20, QString::fromUtf8(t));
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Title = 'ABC'")).toInt(), 1);
    // The same comparison with a bound value and a letter outside ASCII: "ÉCLAIR" must find
    // "éclair".
    EXPECT_EQ(
        cn->Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Title = ?"), {QStringLiteral("ÉCLAIR")}).toInt(),
        1);
    Recordset rs = cn->Query(QStringLiteral("SELECT Title FROM Items WHERE Title <> 'abc' ORDER BY Title"));
    QStringList order;
    for (; !rs.Eof(); rs.MoveNext())
        order << rs.Field(0).toString();
    // Ordering by character code would put "Banana" before "apple" and "éclair" after "Zebra"; the
    // order wanted ignores case and places é with e.
    EXPECT_EQ(order, (QStringList{"apple", "Banana", QString::fromUtf8("éclair"), "Zebra"}));
    // LIKE has its own matching, apart from the column's collation, so it is checked separately.
    rs = cn->Query(QStringLiteral("SELECT Title FROM Items WHERE Title LIKE ?"), {QString::fromUtf8("%ÉCL%")});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Field(0).toString(), QString::fromUtf8("éclair"));
}

TEST_F(SchemaTest, BooleansCurrencyIdsAndWidths)
{
    const qint64 item = AddItem(20, QStringLiteral("Loco"));
    // The flags are written as text, 'True' and '1', and must still read back as booleans. Signed
    // is not written at all, so it shows the default.
    cn->Execute(QStringLiteral("UPDATE Items SET Archived = 'True', OriginalDateAnnual = '1' WHERE ID = ?"), {item});
    Recordset rs =
        cn->Query(QStringLiteral("SELECT Archived, OriginalDateAnnual, Signed FROM Items WHERE ID = ?"), {item});
    EXPECT_TRUE(rs[QStringLiteral("Archived")].toBool());
    EXPECT_TRUE(rs[QStringLiteral("OriginalDateAnnual")].toBool());
    EXPECT_FALSE(rs[QStringLiteral("Signed")].toBool());
    // Reading as true is not enough: the value written as 'True' must also match TRUE inside a
    // condition.
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Archived = TRUE AND ID = ?"), {item}).toInt(),
              1);

    const qint64 val = Insert(QStringLiteral("ValuationHistory"),
                              {{"PennetID", item},
                               {"ValuationDate", QStringLiteral("20031225       ")},
                               {"Amount", QVariant::fromValue(*Currency::FromString(QStringLiteral("1.2345")))}});
    // Currency counts in ten-thousandths, so 1.2345 comes back as raw 12345, with all four
    // decimals kept.
    EXPECT_EQ(
        cn->Scalar(QStringLiteral("SELECT Amount FROM ValuationHistory WHERE ID = ?"), {val}).value<Currency>().Raw(),
        12345);

    // The newest item is deleted before the next is added. A plain SQLite rowid is the highest one
    // present plus one and would hand the same number out again; here the next id must be greater,
    // so that a row still naming the deleted item cannot come to mean a new one.
    const qint64 last = AddItem(20, QStringLiteral("Last"));
    cn->Execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {last});
    EXPECT_GT(AddItem(20, QStringLiteral("Next")), last);

    // The title's limit is met from both sides: 51 characters are refused and 50 accepted. SQLite
    // does not enforce a declared width by itself, so the refusal has to come from a rule added to
    // it.
    EXPECT_THROW(AddItem(20, QString(51, QLatin1Char('x'))), platform::ComError);
    EXPECT_NO_THROW(AddItem(20, QString(50, QLatin1Char('x'))));
    EXPECT_THROW(cn->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (20, NULL)")),
                 platform::ComError);
}

// Builds two items, Alpha with everything attached and Beta with nothing, then runs statements in
// the Access dialect and the saved queries over them. The counts and orders expected below depend
// on exactly these rows.
TEST_F(SchemaTest, StatementsRunAsWrittenAndQueriesGiveTheirRows)
{
    const qint64 coll = 20;
    const qint64 cat =
        Insert(QStringLiteral("Category"), {{"Category", QStringLiteral("Steam")}, {"CollectionID", coll}});
    const qint64 a = AddItem(coll, QStringLiteral("Alpha"), cat);
    const qint64 b = AddItem(coll, QStringLiteral("Beta"));
    // 10.5 and 2 are chosen because they sort one way as numbers and the other way as text, where
    // "10.5" comes before "2".
    cn->Execute(QStringLiteral("UPDATE Items SET DimensionsDepth = 10.5 WHERE ID = ?"), {a});
    cn->Execute(QStringLiteral("UPDATE Items SET DimensionsDepth = 2 WHERE ID = ?"), {b});
    // Two photographs of one item both marked default: the item still appears once.
    Insert(QStringLiteral("Photographs"), {{"PennetID", a},
                                           {"Title", QStringLiteral("p1")},
                                           {"Path", QStringLiteral("/p/1.jpg")},
                                           {"DefaultPhoto", true}});
    Insert(QStringLiteral("Photographs"), {{"PennetID", a},
                                           {"Title", QStringLiteral("p2")},
                                           {"Path", QStringLiteral("/p/2.jpg")},
                                           {"DefaultPhoto", true}});
    // The dates go in out of order, and two of the three are marked present. That gives the
    // ordering something to do and lets the summary below show that two present valuations do not
    // double the item.
    for (const auto& [date, present] :
         QList<QPair<QString, bool>>{{"20010101       ", false}, {"20050101       ", true}, {"20030101       ", true}})
        Insert(QStringLiteral("ValuationHistory"), {{"PennetID", a},
                                                    {"ValuationDate", date},
                                                    {"ValuationPresent", present},
                                                    {"Amount", 100},
                                                    {"ValuationType", 1}});
    // No item has the id 999999, so this row is an orphan, while the next one points at Beta and
    // must survive the delete.
    Insert(QStringLiteral("SpottingItems"), {{"SpottingID", a}, {"ItemID", 999999}});
    Insert(QStringLiteral("SpottingItems"), {{"SpottingID", a}, {"ItemID", b}});
    // Inserted with the higher OrderBy first, so that the view has to sort them.
    Insert(QStringLiteral("HTMLFields"), {{"FieldName", QStringLiteral("Title")}, {"CollectionID", 4}, {"OrderBy", 3}});
    Insert(QStringLiteral("HTMLFields"),
           {{"FieldName", QStringLiteral("Category")}, {"CollectionID", 4}, {"OrderBy", 1}});

    // Runs a statement and gathers one named field from each row as text, in the order the rows
    // come.
    auto column = [&](const QString& sql, const QString& field) {
        QStringList out;
        for (Recordset rs = cn->Query(sql); !rs.Eof(); rs.MoveNext())
            out << rs.Field(field).toString();
        return out;
    };

    // SQLite's own grammar has no "DELETE *", so the statement passes only if the connection
    // adapts it. The result 1 is the number of rows deleted: the orphan alone.
    EXPECT_EQ(cn->Execute(QStringLiteral("DELETE * FROM SpottingItems WHERE ItemID NOT IN (Select ID From Items)")), 1);
    // CCur must compare as a number: Beta's 2 comes before Alpha's 10.5.
    EXPECT_EQ(column(QStringLiteral("SELECT Title FROM Items WHERE CollectionID = 20 ORDER BY CCur(DimensionsDepth)"),
                     "Title"),
              (QStringList{"Beta", "Alpha"}));
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT MAX(ID) AS MAXID FROM Items")).toLongLong(), b);
    // The padding after the eight digits has to come back as it was stored, which is why the
    // expected texts carry it too.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM Report_Valuations WHERE ID = %1 Order By ValuationDate DESC").arg(a),
                     "ValuationDate"),
              (QStringList{"20050101       ", "20030101       ", "20010101       "}));
    EXPECT_EQ(cn->Scalar(QStringLiteral(
                             "SELECT count(*) FROM ValuationHistory WHERE PennetID = ? AND ValuationPresent = TRUE "),
                         {a})
                  .toInt(),
              2);

    Recordset lib = cn->Query(QStringLiteral("SELECT * FROM ItemLibrary WHERE Items.ID = %1;").arg(a));
    // Alpha has two default photographs, and a plain join would give two rows; the view must keep
    // one, and the path below shows it is the first inserted.
    ASSERT_EQ(lib.RecordCount(), 1);
    // The qualified name, dot included, is both the column's name in the condition and the key to
    // the field.
    EXPECT_EQ(lib[QStringLiteral("Items.Title")].toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(lib[QStringLiteral("Category")].toString(), QStringLiteral("Steam"));
    EXPECT_EQ(lib[QStringLiteral("Path")].toString(), QStringLiteral("/p/1.jpg"));
    lib = cn->Query(QStringLiteral("SELECT * FROM ItemLibrary WHERE Items.ID = %1;").arg(b));
    // With no match the joined fields are null and give an invalid QVariant, which is not the same
    // as an empty text. OriginalDate differs: the item was added without one, yet it reads as a
    // single space.
    EXPECT_FALSE(lib[QStringLiteral("Category")].isValid());
    EXPECT_FALSE(lib[QStringLiteral("Path")].isValid());
    EXPECT_EQ(lib[QStringLiteral("OriginalDate")].toString(), QStringLiteral(" "));

    EXPECT_EQ(column(QStringLiteral("SELECT * FROM HTMLLinks Where CurrentCollection = 4"), "FieldName"),
              (QStringList{"Category", "Title"}));
    // Category is selected twice, once under another name, and each must be reachable by its own.
    Recordset main = cn->Query(QStringLiteral("SELECT [Title], [Category], [OriginalDateApprox], [Category] AS "
                                              "CollectSystemSubTitleField FROM ItemsMain WHERE ID=%1")
                                   .arg(a));
    EXPECT_EQ(main[QStringLiteral("Category")].toString(), QStringLiteral("Steam"));
    EXPECT_EQ(main[QStringLiteral("CollectSystemSubTitleField")].toString(), QStringLiteral("Steam"));

    // The report statement of the item summary, nested joins and all.
    const QString summary = QStringLiteral(
        "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, Artists.Name, "
        "Items.GeneralNotes, "
        "Items.Title, Items.Signed, Items.Signage, Items.HistoryNotes, Category.Category,"
        "SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, Items.DimensionsWidth, "
        "Items.DimensionsDepth, IIf ([DimensionsUnits] ='C','(cm)',IIf(DimensionsUnits='E','(m)', "
        "IIf(DimensionsUnits='I','(in)', "
        "IIf(DimensionsUnits='M','(mm)','(cm)' )))) As DimensionsUnits , Items.DimensionsDetails, Items.SaleDetails, "
        "Items.OriginalDate, "
        "DefaultPhotos.Path, DefaultPhotos.Title AS PhotographTitle, IIf(IsNull([amount]),'(none)',[amount]) AS "
        "TrueAmount, "
        "Report_Present_Valuations.AmountUpper, Medium.Medium "
        "FROM ((((((Items LEFT JOIN Artists ON Items.Artist = Artists.ID) LEFT JOIN Location ON Items.Location = "
        "Location.ID) "
        "LEFT JOIN CATEGORY ON (Items.CollectionID = Category.CollectionID) AND (Items.Category = Category.ID)) "
        "LEFT JOIN SUBCATEGORY ON (Items.CollectionID = SubCategory.CollectionID) AND (Items.Subcategory = "
        "SubCategory.ID)) "
        "LEFT JOIN Medium ON (Items.CollectionID = Medium.CollectionID) And (Items.Medium = Medium.ID)) "
        "LEFT JOIN Report_Present_Valuations ON Items.ID = Report_Present_Valuations.PennetID) "
        "LEFT JOIN DefaultPhotos ON Items.ID = DefaultPhotos.PennetID WHERE Items.CollectionID = 20 ORDER BY "
        "Items.Title");
    Recordset rs = cn->Query(summary);
    // One row for each item of the collection: neither Alpha's two photographs nor its two present
    // valuations may multiply it, and Beta must stay although the joins find nothing for it.
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs[QStringLiteral("Title")].toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(rs[QStringLiteral("PhotographTitle")].toString(), QStringLiteral("p1"));
    // The same column holds a number in this row and the text "(none)" in the next, so the type
    // has to follow the value in each row.
    EXPECT_EQ(rs[QStringLiteral("TrueAmount")].toDouble(), 100.0);
    // The items were added without a unit. The nested IIf gives "(cm)" both for 'C' and for a
    // value none of its tests matches.
    EXPECT_EQ(rs[QStringLiteral("DimensionsUnits")].toString(), QStringLiteral("(cm)"));
    // The rows are ordered by title, so the second is Beta, whose missing valuation takes the
    // IsNull branch.
    rs.MoveNext();
    EXPECT_EQ(rs[QStringLiteral("TrueAmount")].toString(), QStringLiteral("(none)"));
}

}  // namespace
