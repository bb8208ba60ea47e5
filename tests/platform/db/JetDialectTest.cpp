/*
 * Checks the rewriting of Jet SQL into the engine's SQL through one table of pairs, each a
 * statement and the exact text expected for it. A single loop hands every pair to the translator
 * together with a small callback that tells it which names are views. The pairs cover what must
 * change as well as look-alikes that must come back untouched.
 */
#include "platform/db/JetDialect.h"

#include <gtest/gtest.h>

using platform::db::TranslateJet;

TEST(JetDialectTest, RewritesOnlyOutsideQuotesAndBrackets)
{
    // The translator asks this callback whether a name is a view, whatever its case. For a view
    // the foreign qualifier becomes its alias: Items.ID read from ItemLibrary gives AS [Items],
    // while a bare ID, or Items and Photos together, gives none.
    auto isView = [](const QString& n) { return n.compare(QLatin1String("ItemLibrary"), Qt::CaseInsensitive) == 0; };
    struct Case {
        const char* jet;
        const char* engine;
    } cases[] = {
        {"DELETE * FROM Items WHERE ID = 3", "DELETE  FROM Items WHERE ID = 3"},
        {"SELECT * FROM V WHERE ValuationPresent = TRUE AND Archived=false",
         "SELECT * FROM V WHERE ValuationPresent = -1 AND Archived=0"},
        {"SELECT 'True & False' AS [a & b]", "SELECT 'True & False' AS [a & b]"},
        {"SELECT \"it's\" AS x", "SELECT 'it''s' AS x"},
        {"SELECT IIf(IsNull([amount]),'(none)',[amount]) AS T",
         "SELECT IIf(jet_isnull([amount]),'(none)',[amount]) AS T"},
        {"SELECT Title & ' - ' & AlarmCode FROM Items", "SELECT Title || ' - ' || AlarmCode FROM Items"},
        {"SELECT TOP 5 Title FROM Items ORDER BY Title;", "SELECT   Title FROM Items ORDER BY Title LIMIT 5;"},
        {"SELECT * FROM ItemLibrary WHERE Items.ID = 7;", "SELECT * FROM ItemLibrary AS [Items] WHERE Items.ID = 7;"},
        {"SELECT * FROM ItemLibrary WHERE ID = 7", "SELECT * FROM ItemLibrary WHERE ID = 7"},
        {"SELECT Items.True FROM Items", "SELECT Items.True FROM Items"},
        {"SELECT * FROM T WHERE a = ? AND b LIKE ?", "SELECT * FROM T WHERE a = ? AND b LIKE ?"},
        // TOP after DISTINCT; a subquery's TOP is left to the subquery.
        {"SELECT DISTINCT TOP 2 Title FROM Items", "SELECT DISTINCT   Title FROM Items LIMIT 2"},
        {"SELECT a FROM T WHERE b IN (SELECT TOP 2 c FROM U)", "SELECT a FROM T WHERE b IN (SELECT TOP 2 c FROM U)"},
        // A word that only looks like a rewrite stays.
        {"SELECT IsNull, [IsNull](x) FROM T", "SELECT IsNull, [IsNull](x) FROM T"},
        {"DELETE * Items", "DELETE * Items"},
        // An unclosed text runs to the end, closed; doubled quotes stand for one.
        {"SELECT \"say \"\"hi\"\"\", 'open", "SELECT 'say \"hi\"', 'open'"},
        // The alias needs one qualifier; brackets are names too.
        {"SELECT * FROM [ItemLibrary] WHERE items.ID = 7 ORDER BY [Items].Title",
         "SELECT * FROM [ItemLibrary] AS [Items] WHERE items.ID = 7 ORDER BY [Items].Title"},
        {"SELECT * FROM ItemLibrary WHERE Items.ID = 7 AND Photos.ID = 2",
         "SELECT * FROM ItemLibrary WHERE Items.ID = 7 AND Photos.ID = 2"},
        {"SELECT * FROM ItemLibrary, Items WHERE Items.ID = 7", "SELECT * FROM ItemLibrary, Items WHERE Items.ID = 7"},
    };
    // The comparison is exact, spaces included: a removed star leaves two spaces after DELETE, and
    // a removed TOP 5 leaves three after SELECT. A failed pair prints its Jet text and the loop
    // goes on.
    for (const auto& c : cases)
        EXPECT_EQ(TranslateJet(QString::fromUtf8(c.jet), isView).toStdString(), c.engine) << c.jet;
}
