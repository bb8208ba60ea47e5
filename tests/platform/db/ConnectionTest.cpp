#include "platform/db/Connection.h"
#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/RowWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using platform::ComError;
using platform::Currency;
using namespace platform::db;

namespace {

const char* kScript = R"(
CREATE TABLE [Things] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Title] TEXT(10) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Title_width CHECK (length([Title]) <= 10),
  [Flag] BOOLEAN NOT NULL DEFAULT 0,
  [Price] CURRENCY,
  [Note] MEMO TEXT COLLATE JETTEXT
);
)";

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.tda"));
        CreateDatabaseFile(path, QStringLiteral("s3cret99"), QString::fromUtf8(kScript));
        cn = OpenDatabaseFile(path, QStringLiteral("s3cret99"));
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Connection> cn;
};

TEST_F(ConnectionTest, OpeningNeverCreatesAndProvesThePassword)
{
    const QString missing = dir.filePath(QStringLiteral("missing.tda"));
    try {
        OpenDatabaseFile(missing, QStringLiteral("s3cret99"));
        FAIL() << "opened a missing file";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Could not find file '%1'.").arg(missing));
    }
    EXPECT_FALSE(QFile::exists(missing));

    try {
        OpenDatabaseFile(path, QStringLiteral("wrongpwd"));
        FAIL() << "opened with a wrong password";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("file is encrypted or is not a database"));
    }

    Connection c;
    c.SetProvider(QStringLiteral("SQLOLEDB"));
    EXPECT_THROW(c.Open(path), ComError);
    EXPECT_EQ(c.State(), ObjectState::Closed);
    EXPECT_FALSE(cn->CipherVersion().isEmpty());
}

// The engine's failures name the engine that is really there.
TEST_F(ConnectionTest, TheEnginesErrorsNameSQLCipher)
{
    try {
        cn->Execute(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL() << "a missing table was read";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), errors::kEngine);
        EXPECT_EQ(e.Source(), QStringLiteral("SQLCipher"));
    }
    try {
        OpenDatabaseFile(path, QStringLiteral("wrongpwd"));
        FAIL() << "opened with a wrong password";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Source(), QStringLiteral("SQLCipher"));
    }
}

// A file and a key are values: any character of either, the text's own
// separators included, reaches the engine as it is.
TEST_F(ConnectionTest, TheFileAndTheKeyAreTakenWhole)
{
    const struct {
        const char* what;
        QString folder;
        QString key;
    } cases[] = {
        {"a semicolon and an equals sign in both", QStringLiteral("a;b=c"), QStringLiteral("rk;Data Source=x")},
        {"quotes and blanks at the ends", QStringLiteral("\"quoted\" 'too'"), QStringLiteral("  \"k'ey\"  ")},
        {"letters beyond ASCII", QStringLiteral("Zürich"), QStringLiteral("Łódź-東京")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(dir.path()).mkpath(c.folder));
        const QString file = QDir(dir.filePath(c.folder)).filePath(QStringLiteral("keyed.tda"));
        CreateDatabaseFile(file, c.key, QString::fromUtf8(kScript));
        auto opened = OpenDatabaseFile(KeyedFile{file, c.key});
        EXPECT_EQ(opened->Keyed(), (KeyedFile{QFileInfo(file).absoluteFilePath(), c.key}));
        EXPECT_EQ(opened->Scalar(QStringLiteral("SELECT COUNT(*) FROM Things")).toInt(), 0);
        // The description names the file and never the key.
        EXPECT_FALSE(opened->Keyed().Description().contains(c.key));
    }
}

// A connection text names a provider and a file; one that carries a password
// is refused and never taken apart.
TEST_F(ConnectionTest, AConnectionTextNamesAFileAndNeverCarriesTheKey)
{
    const struct {
        QString text;
        QString provider;
        QString file;
    } read[] = {
        {QStringLiteral("/data/objects.tda"), QString(), QStringLiteral("/data/objects.tda")},
        {QStringLiteral("/home/me/rail=keep/objects.tda"), QString(), QStringLiteral("/home/me/rail=keep/objects.tda")},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/objects.tda"),
         QStringLiteral("Microsoft.Jet.OLEDB.4.0"), QStringLiteral("/data/objects.tda")},
        {QStringLiteral(" data source = /data/x.tda ; Mode=12;"), QString(), QStringLiteral("/data/x.tda")},
        {QStringLiteral("Data Source=\"/data/a;b=c.tda\";Provider='Microsoft.Jet.OLEDB.3.5'"),
         QStringLiteral("Microsoft.Jet.OLEDB.3.5"), QStringLiteral("/data/a;b=c.tda")},
        {QStringLiteral("Data Source='/data/it''s.tda'"), QString(), QStringLiteral("/data/it's.tda")},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.text.toStdString());
        const ConnectionText text = ReadConnectionText(r.text);
        EXPECT_EQ(text.provider, r.provider);
        EXPECT_EQ(text.file, r.file);
    }
    for (const QString& refused :
         {QStringLiteral("Data Source=/data/objects.tda;Jet OLEDB:Database Password=rk;semi7"),
          QStringLiteral("Data Source=/data/objects.tda;password=\"s3cret99\""),
          QStringLiteral("Data Source=\"/data/objects.tda"), QStringLiteral("Data Source=/x.tda;no value here")}) {
        SCOPED_TRACE(refused.toStdString());
        try {
            ReadConnectionText(refused);
            ADD_FAILURE() << "read";
        } catch (const ComError& e) {
            EXPECT_FALSE(e.Description().contains(QStringLiteral("semi7")));
            EXPECT_FALSE(e.Description().contains(QStringLiteral("s3cret99")));
        }
    }
}

TEST_F(ConnectionTest, NullIsKeptApartFromEmptyAndTypesFollowTheColumns)
{
    cn->Execute(QStringLiteral("INSERT INTO Things (Title, Flag, Price, Note) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("a"), true, QVariant::fromValue(Currency::FromRaw(12345)), QVariant()});
    cn->Execute(QStringLiteral("INSERT INTO Things (Title, Flag, Price, Note) VALUES ('b', 'True', 2, '')"));
    Recordset rs = cn->Query(QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Field(QStringLiteral("FLAG")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs.Field(QStringLiteral("flag")).toBool());
    EXPECT_EQ(rs[QStringLiteral("Price")].value<Currency>().Raw(), 12345);
    EXPECT_FALSE(rs[QStringLiteral("Note")].isValid());
    rs.MoveNext();
    EXPECT_TRUE(rs[QStringLiteral("Flag")].toBool());
    EXPECT_EQ(rs[QStringLiteral("Price")].value<Currency>().Raw(), 20000);
    EXPECT_TRUE(rs[QStringLiteral("Note")].isValid());
    EXPECT_EQ(rs[QStringLiteral("Note")].toString(), QString());
    EXPECT_THROW(rs.Field(QStringLiteral("NoSuchField")), ComError);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_THROW(rs.Field(0), ComError);
    // Booleans written in any form are stored as -1 and 0.
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM Things WHERE Flag = -1")).toInt(), 2);
}

TEST_F(ConnectionTest, RowWriterUpdatesOnlyWhatWasSetAndRaisesWhenTheRowIsGone)
{
    RowWriter added = cn->NewRow(QStringLiteral("things"));
    added.Set(QStringLiteral("Title"), QStringLiteral("first"));
    added.Set(QStringLiteral("Note"), QStringLiteral("kept"));
    const qint64 id = added.Update();
    EXPECT_EQ(id, cn->Scalar(QStringLiteral("SELECT MAX(ID) AS MAXID FROM Things")).toLongLong());

    RowWriter edit = cn->OpenRow(QStringLiteral("Things"), id);
    ASSERT_TRUE(edit.Exists());
    EXPECT_EQ(edit.Value(QStringLiteral("note")).toString(), QStringLiteral("kept"));
    edit.Set(QStringLiteral("Title"), QStringLiteral("second"));
    // Another writer changes a column this writer did not set.
    cn->Execute(QStringLiteral("UPDATE Things SET Note = 'changed' WHERE ID = ?"), {id});
    edit.Update();
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT Note FROM Things WHERE ID = ?"), {id}).toString(),
              QStringLiteral("changed"));
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT Title FROM Things WHERE ID = ?"), {id}).toString(),
              QStringLiteral("second"));

    EXPECT_THROW(edit.Set(QStringLiteral("Title]; DROP TABLE Things; --"), 1), ComError);

    cn->Execute(QStringLiteral("DELETE * FROM Things WHERE ID = ?"), {id});
    edit.Set(QStringLiteral("Title"), QStringLiteral("third"));
    try {
        edit.Update();
        FAIL() << "an update of a deleted row reported success";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), errors::kRowNotFound);
    }
    EXPECT_FALSE(cn->OpenRow(QStringLiteral("Things"), id).Exists());

    // IDs are never reused, even for the highest one deleted.
    RowWriter again = cn->NewRow(QStringLiteral("Things"));
    again.Set(QStringLiteral("Title"), QStringLiteral("new"));
    EXPECT_GT(again.Update(), id);
}

TEST_F(ConnectionTest, WidthsAndTransactions)
{
    try {
        cn->Execute(QStringLiteral("INSERT INTO Things (Title) VALUES (?)"), {QStringLiteral("12345678901")});
        FAIL() << "an 11-character title was stored in a 10-character column";
    } catch (const ComError& e) {
        EXPECT_TRUE(e.Description().startsWith(QStringLiteral("The field is too small")))
            << e.Description().toStdString();
    }
    {
        Transaction outer(*cn);
        cn->Execute(QStringLiteral("INSERT INTO Things (Title) VALUES ('kept')"));
        {
            Transaction inner(*cn);
            cn->Execute(QStringLiteral("INSERT INTO Things (Title) VALUES ('dropped')"));
        }  // rolled back alone
        outer.Commit();
    }
    {
        Transaction failed(*cn);
        cn->Execute(QStringLiteral("INSERT INTO Things (Title) VALUES ('lost')"));
    }
    Recordset rs = cn->Query(QStringLiteral("SELECT Title FROM Things"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Field(0).toString(), QStringLiteral("kept"));
    EXPECT_EQ(cn->TransactionLevel(), 0);
}

TEST_F(ConnectionTest, OneStatementPerCallAndParametersCounted)
{
    EXPECT_THROW(cn->Execute(QStringLiteral("DELETE FROM Things; DROP TABLE Things")), ComError);
    EXPECT_TRUE(cn->HasTable(QStringLiteral("Things")));
    EXPECT_THROW(cn->Query(QStringLiteral("SELECT * FROM Things WHERE ID = ?")), ComError);
}

// Statements are prepared once and kept: the same text run again, with other
// parameters, from within another run of itself, after the table changed, or
// after many other texts, gives what a fresh statement gives, and a kept
// statement holds no lock on the file.
TEST_F(ConnectionTest, KeptStatementsAnswerAsFreshOnesAndHoldNoLock)
{
    const QString insert = QStringLiteral("INSERT INTO Things (Title, Flag) VALUES (?, ?)");
    for (const char* title : {"one", "two", "three"})
        cn->Execute(insert, {QString::fromLatin1(title), QString::fromLatin1(title) == QLatin1String("two")});
    const QString byId = QStringLiteral("SELECT * FROM Things WHERE ID = ?");
    EXPECT_EQ(cn->Query(byId, {2}).Field(QStringLiteral("Title")).toString(), QStringLiteral("two"));
    EXPECT_EQ(cn->Query(byId, {3}).Field(QStringLiteral("Title")).toString(), QStringLiteral("three"));
    EXPECT_TRUE(cn->Query(byId, {9}).Eof());

    // Rows read one at a time read as Query's, while the same texts run inside.
    QStringList seen;
    cn->ForEachRow(QStringLiteral("SELECT ID, Title, Flag FROM Things ORDER BY ID"), {},
                   [&](const Connection::RowView& row) {
                       EXPECT_EQ(row.FieldCount(), 3);
                       EXPECT_EQ(row.FieldName(1), QStringLiteral("Title"));
                       EXPECT_EQ(row.Field(2).typeId(), QMetaType::Bool);
                       const Recordset same = cn->Query(byId, {row.Field(0)});
                       EXPECT_EQ(same.Field(QStringLiteral("Flag")).toBool(), row.Field(2).toBool());
                       cn->ForEachRow(QStringLiteral("SELECT ID, Title, Flag FROM Things ORDER BY ID"), {},
                                      [](const Connection::RowView&) {});
                       seen << row.Field(1).toString();
                   });
    EXPECT_EQ(seen, (QStringList{"one", "two", "three"}));
    EXPECT_THROW(
        cn->ForEachRow(QStringLiteral("SELECT ID FROM Things WHERE ID = ?"), {}, [](const Connection::RowView&) {}),
        ComError);

    // Far more texts than are kept, then the first ones again.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) + %1 FROM Things").arg(i)).toInt(), 3 + i);
    EXPECT_EQ(cn->Query(byId, {1}).Field(QStringLiteral("Title")).toString(), QStringLiteral("one"));

    // Another connection writes while this one keeps its statements.
    auto other = OpenDatabaseFile(path, QStringLiteral("s3cret99"));
    other->Execute(insert, {QStringLiteral("four"), false});
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM Things")).toInt(), 4);

    // The table changes under a kept SELECT *.
    cn->Execute(QStringLiteral("ALTER TABLE Things ADD COLUMN Extra TEXT"));
    const Recordset wider = cn->Query(byId, {4});
    EXPECT_TRUE(wider.HasField(QStringLiteral("Extra")));
    EXPECT_EQ(wider.Field(QStringLiteral("Title")).toString(), QStringLiteral("four"));
    cn->Execute(QStringLiteral("DROP TABLE Things"));
    EXPECT_THROW(cn->Query(byId, {1}), ComError);

    // Closing lets the kept statements go; the connection opens again.
    cn->Close();
    cn->Open(path);
    EXPECT_THROW(cn->Query(byId, {1}), ComError);
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Things'")).toInt(), 0);
}

TEST(JetTextTest, CollationAndLikeIgnoreCaseForEveryLetter)
{
    EXPECT_EQ(CompareText(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_EQ(CompareText(QStringLiteral("éclair"), QStringLiteral("ÉCLAIR")), 0);
    EXPECT_LT(CompareText(QStringLiteral("Banana"), QStringLiteral("éclair")), 0);
    EXPECT_LT(CompareText(QStringLiteral("éclair"), QStringLiteral("Zebra")), 0);
    EXPECT_NE(CompareText(QStringLiteral("eclair"), QStringLiteral("éclair")), 0);
    EXPECT_TRUE(LikeMatch(QStringLiteral("%ÉCL%"), QStringLiteral("éclair")));
    EXPECT_TRUE(LikeMatch(QStringLiteral("a_c%"), QStringLiteral("ABCdef")));
    EXPECT_FALSE(LikeMatch(QStringLiteral("%x%"), QStringLiteral("abc")));
    EXPECT_TRUE(LikeMatch(QStringLiteral("%50!%%"), QStringLiteral("a 50% share"), QLatin1Char('!')));
    EXPECT_FALSE(LikeMatch(QStringLiteral("%50!%%"), QStringLiteral("a 500 share"), QLatin1Char('!')));
}

}  // namespace

namespace {

// LIKE as the textual search runs it: both sides fold alike, with ß as "ss",
// whether the text is plain ASCII (compared as it lies in the row) or not,
// and the pattern's folded form is never reused for another pattern.
TEST_F(ConnectionTest, LikeFoldsBothSidesAlikeOnEveryPath)
{
    struct Case {
        const char* pattern;
        const char* text;
        const char* escape;
        bool match;
    };
    const Case cases[] = {
        {"%STRASSE%", "Hauptstraße 5", nullptr, true},
        {"%straße%", "STRASSE", nullptr, true},
        {"%Straße%", "an old strasse", nullptr, true},
        {"%SS", "Fuß", nullptr, true},
        {"%ZÜRICH%", "the Zürich depot", nullptr, true},
        {"%ZÜRICH%", "the Zurich depot", nullptr, false},
        {"%zurich%", "the ZÜRICH depot", nullptr, false},
        {"%ÉCL%", "éclair", nullptr, true},
        {"a_c%", "ABCdef", nullptr, true},
        {"_", "é", nullptr, true},
        {"%x%", "abc", nullptr, false},
        {"%ab%ab", "abxab", nullptr, true},
        {"%aab", "aaab", nullptr, true},
        {"%", "", nullptr, true},
        {"", "a", nullptr, false},
        {"%50!%%", "a 50% share", "!", true},
        {"%50!%%", "a 500 share", "!", false},
        {"%50!%%", "a 50% share", nullptr, false},
        {"%50!%%", "a 50!% share", nullptr, true},
        // Plain ASCII on both sides, compared as the bytes lie in the row.
        {"%DOG%", "a big dog", nullptr, true},
        {"%dog", "DOGS", nullptr, false},
        {"_", "a", nullptr, true},
        {"__", "a", nullptr, false},
        {"", "", nullptr, true},
        {"a!_c", "a_c", "!", true},
        {"a!_c", "abc", "!", false},
        {"%!%", "100%", "!", true},
        {"%!%", "100!", "!", false},
        // The other dialect's wildcards are plain characters here.
        {"%[a]%", "x[A]y", nullptr, true},
        {"%[a]%", "xay", nullptr, false},
        {"#1", "#1", nullptr, true},
        {"#1", "51", nullptr, false},
        {"*", "anything", nullptr, false},
        // Patterns beyond ASCII that fold into ASCII letters match ASCII text.
        {"%ſ%", "bus", nullptr, true},
        {"%K%", "kettle", nullptr, true},
        {"Fu__", "Fuß", nullptr, true},
        {"Fu_", "Fuß", nullptr, false},
        {"%fuss%", "FUß", nullptr, true},
        // A letter beyond ASCII among the last bytes of a longer text.
        {"%CAFE%", "a small café", nullptr, false},
        {"%CAF_", "a small café", nullptr, true},
        {"%caf__", "a small café", nullptr, false},
        // An escape beyond ASCII keeps its meaning on ASCII text.
        {"%50§%%", "a 50% share", "§", true},
        {"%50§%%", "a 500 share", "§", false},
        // Dotted capital I, final sigma.
        {"%İ%", "İzmir", nullptr, true},
        {"%İ%", "izmir", nullptr, false},
        {"%ΓΟΣ", "λόγος", nullptr, true},
        {"%γοσ", "ΛΟΓΟΣ", nullptr, true},
        {"%γος%", "λόγοσ", nullptr, true},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString text = QString::fromUtf8(c.text);
        const QChar escape = c.escape ? QString::fromUtf8(c.escape).at(0) : QChar();
        EXPECT_EQ(LikeMatch(pattern, text, escape), c.match) << c.pattern << " on " << c.text;
        const QVariant sql =
            c.escape ? cn->Scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE ?"), {text, pattern, QString(escape)})
                     : cn->Scalar(QStringLiteral("SELECT ? LIKE ?"), {text, pattern});
        EXPECT_EQ(sql.toInt(), c.match ? 1 : 0) << c.pattern << " on " << c.text << " in a statement";
    }
    EXPECT_TRUE(cn->Scalar(QStringLiteral("SELECT NULL LIKE '%a%'")).isNull());
    EXPECT_TRUE(cn->Scalar(QStringLiteral("SELECT 'a' LIKE NULL")).isNull());

    // One statement, many rows, patterns taking turns: each row is matched
    // against its own pattern.
    cn->Execute(QStringLiteral("INSERT INTO Things (Title, Note) VALUES ('one', '%STRASSE%'), ('two', '%zug%'), "
                               "('three', '%STRASSE%')"));
    cn->Execute(QStringLiteral("UPDATE Things SET Title = 'Straße' WHERE ID = 1"));
    cn->Execute(QStringLiteral("UPDATE Things SET Title = 'Zugspitze' WHERE ID = 2"));
    cn->Execute(QStringLiteral("UPDATE Things SET Title = 'Zugspitze' WHERE ID = 3"));
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT group_concat(ID) FROM Things WHERE Title LIKE Note")).toString(),
              QStringLiteral("1,2"));
}

// The text columns' order, whether both texts are plain ASCII (compared as
// their bytes lie) or not, is the collation's own comparison.
TEST_F(ConnectionTest, TextColumnsSortByTheCollationOnEveryPath)
{
    const QStringList notes = {"apple",  "Apple", "APPLE!", "apples", "Éclair",  "eclair",   "ECLAIR",
                               "éclair", "Zebra", "zèbre",  "straße", "STRASSE", "strasse",  "",
                               "a",      "A",     "_x",     "[b]",    "#1",      "Ångström", "angstrom",
                               "Ω",      "ω",     "zz",     "Z"};
    for (const QString& note : notes)
        cn->Execute(QStringLiteral("INSERT INTO Things (Title, Note) VALUES ('t', ?)"), {note});
    QStringList sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    QStringList read;
    for (Recordset rs = cn->Query(QStringLiteral("SELECT Note FROM Things ORDER BY Note, ID")); !rs.Eof();
         rs.MoveNext())
        read << rs.Field(0).toString();
    EXPECT_EQ(read, sorted);
}

}  // namespace

// Reads within a scope are one read of the file, and the scope changes
// nothing else: a write within it is made and committed at once (another
// connection sees it while the scope lasts), also from within a row being
// read; a transaction within it commits and rolls back as anywhere; nested
// scopes end with the outermost; and once the scope ends the file is free
// for another connection's writes.
TEST_F(ConnectionTest, ReadsWithinAScopeLeaveWritesAsTheyWere)
{
    const QString insert = QStringLiteral("INSERT INTO Things (Title) VALUES (?)");
    const QString count = QStringLiteral("SELECT count(*) FROM Things");
    auto other = OpenDatabaseFile(path, QStringLiteral("s3cret99"));
    cn->Execute(insert, {QStringLiteral("one")});
    {
        ReadScope reads(cn.get());
        EXPECT_EQ(cn->Scalar(count).toInt(), 1);
        cn->Execute(insert, {QStringLiteral("two")});
        EXPECT_EQ(other->Scalar(count).toInt(), 2);
        EXPECT_EQ(cn->Scalar(count).toInt(), 2);
        cn->ForEachRow(QStringLiteral("SELECT Title FROM Things ORDER BY ID"), {}, [&](const Connection::RowView& row) {
            if (row.Field(0).toString() == QLatin1String("one"))
                cn->Execute(QStringLiteral("UPDATE Things SET Note = 'seen' WHERE Title = 'one'"));
        });
        EXPECT_EQ(other->Scalar(QStringLiteral("SELECT Note FROM Things WHERE Title = 'one'")).toString(),
                  QStringLiteral("seen"));
        {
            ReadScope inner(cn.get());
            EXPECT_EQ(cn->Scalar(count).toInt(), 2);
            Transaction kept(*cn);
            cn->Execute(insert, {QStringLiteral("three")});
            kept.Commit();
        }
        EXPECT_EQ(cn->Scalar(count).toInt(), 3);
        {
            Transaction dropped(*cn);
            cn->Execute(insert, {QStringLiteral("lost")});
        }
        EXPECT_EQ(cn->Scalar(count).toInt(), 3);
        EXPECT_EQ(other->Scalar(count).toInt(), 3);
        EXPECT_EQ(cn->TransactionLevel(), 0);
    }
    other->Execute(insert, {QStringLiteral("four")});
    EXPECT_EQ(cn->Scalar(count).toInt(), 4);
    {
        // Closed within a scope: the connection opens again and reads.
        ReadScope reads(cn.get());
        EXPECT_EQ(cn->Scalar(count).toInt(), 4);
        cn->Close();
        cn->Open(path);
        EXPECT_EQ(cn->Scalar(count).toInt(), 4);
    }
    other->Execute(insert, {QStringLiteral("five")});
    EXPECT_EQ(cn->Scalar(count).toInt(), 5);
    ReadScope none(nullptr);
}

// A connection closed and deleted while a scope of it lasts leaves the scope
// nothing to end.
TEST_F(ConnectionTest, AScopeOutlivesItsConnection)
{
    ReadScope outer(cn.get());
    {
        ReadScope reads(cn.get());
        EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM Things")).toInt(), 0);
        cn.reset();
    }
    auto other = OpenDatabaseFile(path, QStringLiteral("s3cret99"));
    other->Execute(QStringLiteral("INSERT INTO Things (Title) VALUES ('free')"));
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT count(*) FROM Things")).toInt(), 1);
}

// A database file that cannot be made whole is refused with the reason, and
// no half-made file is left; a file already there is never touched.
TEST_F(ConnectionTest, MakingAFileFailsWholeAndLeavesNoHalfMadeFile)
{
    const QString script = QString::fromUtf8(kScript);
    const struct {
        const char* name;
        const char* password;
        QString script;
        QString description;
    } cases[] = {
        {"test.tda", "other", script, QStringLiteral("The file '%1' already exists.").arg(path)},
        {"unkeyed.tda", "", script, QStringLiteral("The database file needs a password.")},
        {"no folder/x.tda", "s3cret99", script, QStringLiteral("The database file cannot be created.")},
        {"broken.tda", "s3cret99", QStringLiteral("CREATE TABLE [Broken] ("),
         QStringLiteral("near \"(\": syntax error")},
        // A table whose columns cannot be read back would have no Boolean
        // triggers: the file is refused rather than made without them.
        {"unreadable.tda", "s3cret99", QStringLiteral("CREATE TABLE \"Odd]Name\" ([Flag] BOOLEAN);"),
         QStringLiteral("near \"Name\": syntax error")},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        try {
            CreateDatabaseFile(file, QLatin1String(c.password), c.script);
            ADD_FAILURE() << c.name << " was made";
        } catch (const ComError& e) {
            EXPECT_EQ(e.Description().toStdString(), c.description.toStdString()) << c.name;
        }
        if (file != path) {
            EXPECT_FALSE(QFile::exists(file)) << c.name;
        }
    }
    cn.reset();
    EXPECT_EQ(OpenDatabaseFile(path, QStringLiteral("s3cret99"))->Scalar(QStringLiteral("SELECT count(*) FROM Things")),
              0);
}
