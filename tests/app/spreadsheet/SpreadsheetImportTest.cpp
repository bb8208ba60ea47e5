#include "SpreadsheetFixture.h"

#include "data/CDocument.h"
#include "data/CItem.h"
#include "data/CLayoutItem.h"
#include "data/CPhotograph.h"
#include "data/CSpottingItem.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "spreadsheet/LastImport.h"
#include "spreadsheet/SpreadsheetImport.h"

#include "../../platform/spreadsheet/OutsidePython.h"

#include <QRegularExpression>

using platform::spreadsheet::Sheet;
using Problem = SpreadsheetImport::ProblemKind;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

class SpreadsheetImportTest : public spreadsheettest::SpreadsheetFixture {
protected:
    SpreadsheetImport::Result Import(const Sheet& sheet, const std::function<void(SpreadsheetImport&)>& set = {})
    {
        SpreadsheetImport import(m_collection, sheet);
        import.GuessMapping();
        import.Settings().locale = kUs;
        if (set)
            set(import);
        import.Prepare();
        const auto result = import.Run(nullptr);
        m_undo = import.Undo();
        return result;
    }
    QString Title(const QString& inventoryNumber)
    {
        return Value(QStringLiteral("SELECT Title FROM Items WHERE InventoryNumber = ? AND CollectionID = ?"),
                     {inventoryNumber, m_collection})
            .toString();
    }
    ImportUndo m_undo;
};

// Every kind of problem the preview lists, by row and column, before anything is written.
TEST_F(SpreadsheetImportTest, ThePreviewListsEveryProblemByRowAndColumn)
{
    AddListValue(QStringLiteral("Category"), QStringLiteral("LNER"));
    struct Case {
        const char* header;
        QString value;
        Problem kind;
        bool leavesRowOut;
        bool cut;
    };
    const Case cases[] = {
        {"Date made", QStringLiteral("2/31/2020"), Problem::NotADate, true, false},
        {"Valuation Date", QStringLiteral("yesterday"), Problem::NotADate, true, false},
        {"Current Valuation", QStringLiteral("12,3,4"), Problem::NotAnAmount, true, false},
        {"Cost Budget", QStringLiteral("lots"), Problem::NotAnAmount, true, false},
        {"Height", QStringLiteral("tall"), Problem::NotANumber, true, false},
        {"Archived", QStringLiteral("maybe"), Problem::NotYesOrNo, true, false},
        {"Units", QStringLiteral("furlongs"), Problem::NotAUnit, true, false},
        {"Model", QString(51, QLatin1Char('x')), Problem::TooLong, true, false},
        {"Model", QString(51, QLatin1Char('x')), Problem::TooLong, false, true},
        {"Inventory number", QString(60, QLatin1Char('9')), Problem::TooLong, true, false},
        {"Gauge", QString(51, QLatin1Char('g')), Problem::TooLong, true, false},
        {"Railway company", QStringLiteral("GWR"), Problem::NotInList, false, false},
        {"Valuation Type", QStringLiteral("Guesswork"), Problem::NotInList, false, false},
        {"Photographs", QStringLiteral("missing.jpg"), Problem::MissingPhotograph, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + ": " + c.value.toStdString());
        const QString header = QString::fromLatin1(c.header);
        SpreadsheetImport import(m_collection, TextSheet({{QStringLiteral("Inventory number"), header},
                                                          {QStringLiteral("INV-1"), QStringLiteral("fine")},
                                                          {QStringLiteral("INV-2"), c.value}}));
        if (header == QLatin1String("Inventory number"))
            import.SetMapping({-1, 9});
        else
            import.GuessMapping();
        import.Settings().locale = kUs;
        import.Settings().tooLong = c.cut ? SpreadsheetImport::TooLong::Cut : SpreadsheetImport::TooLong::LeaveRowOut;
        import.Prepare();
        const auto& problems = import.Problems();
        const auto found = std::find_if(problems.cbegin(), problems.cend(),
                                        [](const SpreadsheetImport::Problem& p) { return p.row == 3; });
        ASSERT_NE(found, problems.cend());
        EXPECT_EQ(found->kind, c.kind);
        EXPECT_EQ(found->column, header);
        EXPECT_EQ(found->leavesRowOut, c.leavesRowOut);
        EXPECT_FALSE(found->text.isEmpty());
        EXPECT_EQ(import.IsLeftOut(1), c.leavesRowOut);
        EXPECT_EQ(Count(QStringLiteral("Items")), 0) << "nothing is written before the import runs";
    }
}

// A row with several problems is one row left out, however many it has.
TEST_F(SpreadsheetImportTest, ARowWithSeveralProblemsIsLeftOutOnce)
{
    SpreadsheetImport import(m_collection,
                             TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Date made"),
                                         QStringLiteral("Current Valuation")},
                                        {QStringLiteral("INV-1"), QStringLiteral("2/31/2020"), QStringLiteral("lots")},
                                        {QStringLiteral("INV-2"), QStringLiteral("2/3/2020"), QStringLiteral("12.5")},
                                        {QStringLiteral("INV-3"), QStringLiteral("someday"), QStringLiteral("3")}}));
    import.GuessMapping();
    import.Settings().locale = kUs;
    import.Prepare();
    EXPECT_EQ(import.Problems().size(), 3);
    EXPECT_EQ(import.LeftOutCount(), 2);
}

TEST_F(SpreadsheetImportTest, ATooLongTextIsCutOnlyWhenTheCollectorSaysSo)
{
    const QString longTitle = QString(49, QLatin1Char('a')) + QStringLiteral("bc");
    Import(TextSheet({{QStringLiteral("Model")}, {longTitle}}),
           [](SpreadsheetImport& i) { i.Settings().tooLong = SpreadsheetImport::TooLong::Cut; });
    EXPECT_EQ(Value(QStringLiteral("SELECT Title FROM Items")).toString(), longTitle.left(50));
    const auto result = Import(TextSheet({{QStringLiteral("Model")}, {longTitle}}));
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(result.skipped, 1);
}

// CSV as a spreadsheet saves it, in the two locales, through the file reader.
TEST_F(SpreadsheetImportTest, CsvSavedInEnglishAndGermanComesInWithItsAmountsAndDates)
{
    struct Case {
        QLocale locale;
        QByteArray bytes;
    };
    const Case cases[] = {
        {kUs, "\xEF\xBB\xBFModel,Inventory number,Current Valuation,Date made,Height\r\n"
              "\"Mallard, A4\",INV-1,\"1,234.56\",2/24/1923,\"1,005.5\"\r\n"},
        {kGermany, "Model;Inventory number;Current Valuation;Date made;Height\r\n"
                   "\"Mallard, A4\";INV-1;1.234,56;24.02.1923;1.005,5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        Cn().Execute(QStringLiteral("DELETE FROM Items"));
        const QString path = m_files.filePath(QStringLiteral("in.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        platform::spreadsheet::SpreadsheetFile file(path);
        SpreadsheetImport import(m_collection, file.ReadSheet(0));
        import.GuessMapping();
        import.Settings().locale = c.locale;
        import.Prepare();
        EXPECT_TRUE(import.Problems().isEmpty()) << import.Problems().value(0).text.toStdString();
        import.Run(nullptr);
        EXPECT_EQ(Title(QStringLiteral("INV-1")), QStringLiteral("Mallard, A4"));
        EXPECT_EQ(Value(QStringLiteral("SELECT OriginalDate FROM Items")).toString(), QStringLiteral("19230224"));
        EXPECT_EQ(Value(QStringLiteral("SELECT DimensionsHeight FROM Items")).toDouble(), 1005.5);
        EXPECT_EQ(Value(QStringLiteral("SELECT Amount FROM ValuationHistory")).value<platform::Currency>(),
                  platform::Currency::FromRaw(12345600));
    }
}

// Workbooks written by openpyxl and odfpy; look-up names matched without regard to case.
TEST_F(SpreadsheetImportTest, WorkbooksOfOtherProgramsComeInWithTypedCells)
{
    const qint32 lner = AddListValue(QStringLiteral("Category"), QStringLiteral("LNER"));
    const QString xlsx = m_files.filePath(QStringLiteral("in.xlsx"));
    const QString ods = m_files.filePath(QStringLiteral("in.ods"));
    const auto [xlsxCode, xlsxOut] = testsupport::RunPython(QStringLiteral(R"(
import openpyxl, datetime, sys
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Model", "Railway company", "Date made", "Current Valuation", "Archived", "Inventory number"])
ws.append(["Flying Scotsman", "lner", datetime.date(1923, 2, 24), 1234.56, True, "X-1"])
ws.append(["City of Truro", "GWR", datetime.date(1903, 5, 9), 99, False, "X-2"])
wb.save(sys.argv[1])
)"),
                                                            {xlsx});
    ASSERT_EQ(xlsxCode, 0) << xlsxOut.toStdString();
    const auto [odsCode, odsOut] = testsupport::RunPython(QStringLiteral(R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
doc = OpenDocumentSpreadsheet()
t = Table(name="Sheet1")
def row(*cells):
    tr = TableRow()
    for c in cells:
        tr.addElement(c)
    t.addElement(tr)
def text(s):
    c = TableCell(valuetype="string")
    c.addElement(P(text=s))
    return c
def num(v):
    c = TableCell(valuetype="currency", value=v, currency="GBP")
    c.addElement(P(text=v))
    return c
def date(v):
    c = TableCell(valuetype="date", datevalue=v)
    c.addElement(P(text=v))
    return c
def flag(v):
    c = TableCell(valuetype="boolean", booleanvalue=v)
    c.addElement(P(text=v))
    return c
row(text("Model"), text("Railway company"), text("Date made"), text("Current Valuation"), text("Archived"), text("Inventory number"))
row(text("Flying Scotsman"), text("LNER "), date("1923-02-24"), num("1234.56"), flag("true"), text("X-1"))
row(text("City of Truro"), text("gwr"), date("1903-05-09"), num("99"), flag("false"), text("X-2"))
doc.spreadsheet.addElement(t)
doc.save(sys.argv[1])
)"),
                                                          {ods});
    ASSERT_EQ(odsCode, 0) << odsOut.toStdString();
    for (const QString& path : {xlsx, ods}) {
        SCOPED_TRACE(path.toStdString());
        Cn().Execute(QStringLiteral("DELETE FROM Items"));
        Cn().Execute(QStringLiteral("DELETE FROM ValuationHistory"));
        platform::spreadsheet::SpreadsheetFile file(path);
        const auto result =
            Import(file.ReadSheet(0), [](SpreadsheetImport& i) { i.Settings().addNewListValues = true; });
        EXPECT_EQ(result.added, 2);
        EXPECT_EQ(Value(QStringLiteral("SELECT Category FROM Items WHERE InventoryNumber = 'X-1'")).toInt(), lner);
        EXPECT_EQ(Value(QStringLiteral("SELECT OriginalDate FROM Items WHERE InventoryNumber = 'X-1'")).toString(),
                  QStringLiteral("19230224"));
        EXPECT_TRUE(
            platform::ToBool(Value(QStringLiteral("SELECT Archived FROM Items WHERE InventoryNumber = 'X-1'"))));
        EXPECT_FALSE(
            platform::ToBool(Value(QStringLiteral("SELECT Archived FROM Items WHERE InventoryNumber = 'X-2'"))));
        EXPECT_EQ(Value(QStringLiteral("SELECT Amount FROM ValuationHistory ORDER BY ID")).value<platform::Currency>(),
                  platform::Currency::FromRaw(12345600));
        // "GWR" was new the first time and is in the list the second: one row of it.
        EXPECT_EQ(Count(QStringLiteral("Category"), QStringLiteral("Category = 'GWR'")), 1);
    }
}

TEST_F(SpreadsheetImportTest, ANewListValueIsAddedOnlyWhenTheCollectorAgrees)
{
    Import(TextSheet(
        {{QStringLiteral("Model"), QStringLiteral("Manufacturer")}, {QStringLiteral("A"), QStringLiteral("Hornby")}}));
    EXPECT_EQ(Count(QStringLiteral("Artists")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT Artist FROM Items")).toInt(), 0);
    Cn().Execute(QStringLiteral("DELETE FROM Items"));
    Import(TextSheet({{QStringLiteral("Model"), QStringLiteral("Manufacturer")},
                      {QStringLiteral("A"), QStringLiteral("Hornby")}}),
           [](SpreadsheetImport& i) { i.Settings().addNewListValues = true; });
    EXPECT_EQ(Value(QStringLiteral("SELECT Trim(Name) FROM Artists")).toString(), QStringLiteral("Hornby"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Artist FROM Items")).toInt(),
              Value(QStringLiteral("SELECT ID FROM Artists")).toInt());
}

TEST_F(SpreadsheetImportTest, ADuplicateIsAddedUpdatedOrSkippedAsChosen)
{
    struct Case {
        SpreadsheetImport::Duplicates choice;
        int added, updated, skipped;
        const char* firstTitle;
        qint64 items;
    };
    const Case cases[] = {
        {SpreadsheetImport::Duplicates::AddAsNew, 2, 0, 0, "Old", 3},
        {SpreadsheetImport::Duplicates::Update, 1, 1, 0, "New", 2},
        {SpreadsheetImport::Duplicates::Skip, 1, 0, 1, "Old", 2},
    };
    for (const Case& c : cases) {
        Cn().Execute(QStringLiteral("DELETE FROM Items"));
        Cn().Execute(
            QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber, AlarmCode) VALUES (?, 'Old', "
                           "'inv-1', 'kept')"),
            {m_collection});
        const auto result = Import(TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Model")},
                                              {QStringLiteral("INV-1"), QStringLiteral("New")},
                                              {QStringLiteral("INV-2"), QStringLiteral("Other")}}),
                                   [&c](SpreadsheetImport& i) { i.Settings().duplicates = c.choice; });
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(Value(QStringLiteral("SELECT Title FROM Items ORDER BY ID")).toString(),
                  QString::fromLatin1(c.firstTitle));
        EXPECT_EQ(Count(QStringLiteral("Items")), c.items);
        // An update writes the columns mapped and leaves the others.
        EXPECT_EQ(Value(QStringLiteral("SELECT AlarmCode FROM Items ORDER BY ID")).toString(), QStringLiteral("kept"));
    }
    // Another key column: the title.
    Cn().Execute(QStringLiteral("DELETE FROM Items"));
    Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (?, 'Mallard', '')"),
                 {m_collection});
    const auto byTitle = Import(TextSheet({{QStringLiteral("Model"), QStringLiteral("Catalogue number")},
                                           {QStringLiteral("mallard"), QStringLiteral("R3000")}}),
                                [](SpreadsheetImport& i) {
                                    i.Settings().duplicates = SpreadsheetImport::Duplicates::Update;
                                    i.Settings().duplicateKey = QStringLiteral("Title");
                                });
    EXPECT_EQ(byTitle.updated, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT AlarmCode FROM Items")).toString(), QStringLiteral("R3000"));
}

TEST_F(SpreadsheetImportTest, PhotographsAreFoundByNameAndByInventoryNumber)
{
    const QString folder = m_files.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"front.jpg", "INV-002.jpg", "INV-002-2.png", "INV-002-3.JPG", "INV-0022.jpg"})
        Picture(QDir(folder).filePath(QString::fromLatin1(name)));
    QFile notes(QDir(folder).filePath(QStringLiteral("INV-002-4.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    const QString elsewhere = m_files.filePath(QStringLiteral("side.png"));
    Picture(elsewhere);
    SpreadsheetImport import(
        m_collection, TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Photographs")},
                                 {QStringLiteral("INV-001"), QStringLiteral("front.jpg; missing.jpg;") + elsewhere},
                                 {QStringLiteral("INV-002"), QString()}}));
    import.GuessMapping();
    import.Settings().photographFolder = folder;
    import.Prepare();
    ASSERT_EQ(import.Problems().size(), 1);
    EXPECT_EQ(import.Problems()[0].kind, Problem::MissingPhotograph);
    EXPECT_EQ(import.Problems()[0].row, 2);
    EXPECT_TRUE(import.Problems()[0].text.contains(QLatin1String("missing.jpg")));
    EXPECT_EQ(import.Run(nullptr).photographsLinked, 5);
    const auto photos = [&](const QString& number) {
        QStringList out;
        auto rs =
            Cn().Query(QStringLiteral("SELECT p.Path, p.DefaultPhoto, p.Title, p.Notes FROM Photographs p INNER JOIN "
                                      "Items i ON i.ID = p.PennetID WHERE i.InventoryNumber = ? ORDER BY p.ID"),
                       {number});
        for (; !rs.Eof(); rs.MoveNext())
            out << QFileInfo(rs.Field(0).toString().trimmed()).fileName() + QLatin1Char(':') +
                       (platform::ToBool(rs.Field(1)) ? QStringLiteral("default") : QStringLiteral("other")) +
                       QLatin1Char(':') + rs.Field(3).toString().trimmed();
        return out;
    };
    EXPECT_EQ(photos(QStringLiteral("INV-001")),
              (QStringList{QStringLiteral("front.jpg:default:(none)"), QStringLiteral("side.png:other:(none)")}));
    EXPECT_EQ(photos(QStringLiteral("INV-002")),
              (QStringList{QStringLiteral("INV-002.jpg:default:(none)"), QStringLiteral("INV-002-2.png:other:(none)"),
                           QStringLiteral("INV-002-3.JPG:other:(none)")}));
}

// A cancelled and a failed import leave the file as it was, byte for byte.
TEST_F(SpreadsheetImportTest, ACancelledOrFailedImportLeavesTheCatalogueAsItWas)
{
    Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (?, 'Old', 'INV-1')"),
                 {m_collection});
    const QString picture = m_files.filePath(QStringLiteral("p.jpg"));
    Picture(picture);
    QList<QStringList> rows{{QStringLiteral("Inventory number"), QStringLiteral("Model"),
                             QStringLiteral("Railway company"), QStringLiteral("Current Valuation"),
                             QStringLiteral("Photographs")}};
    for (int i = 1; i <= 50; ++i)
        rows.append({QStringLiteral("INV-%1").arg(i), QStringLiteral("Item %1").arg(i), QStringLiteral("LMS"),
                     QStringLiteral("12.5"), picture});
    const auto prepared = [&] {
        auto import = std::make_unique<SpreadsheetImport>(m_collection, TextSheet(rows));
        import->GuessMapping();
        import->Settings().addNewListValues = true;
        import->Settings().duplicates = SpreadsheetImport::Duplicates::Update;
        import->Settings().locale = kUs;
        import->Prepare();
        return import;
    };
    const QByteArray before = FileBytes();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_THROW(prepared()->Run([](int done, int) { return done < 30; }), SpreadsheetImport::Cancelled);
    EXPECT_EQ(FileBytes(), before);

    // A failure part-way: the engine refuses the 20th photograph.
    Cn().Execute(
        QStringLiteral("CREATE TRIGGER fail_photo BEFORE INSERT ON Photographs WHEN "
                       "(SELECT Count(*) FROM Photographs) >= 19 BEGIN SELECT RAISE(ABORT, 'disk gone'); END"));
    const QByteArray withTrigger = FileBytes();
    EXPECT_THROW(prepared()->Run(nullptr), platform::ComError);
    EXPECT_EQ(FileBytes(), withTrigger);
    modDatabase::ReleaseSharedConnection();
    EXPECT_EQ(FileBytes(), withTrigger);
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || count(*) || ',' || max(Title) FROM Items")),
              QStringList{QStringLiteral("1,Old")});
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || count(*) FROM Category")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(ToolRows(QStringLiteral("PRAGMA integrity_check; SELECT 'v:ok'")), QStringList{QStringLiteral("ok")});
}

TEST_F(SpreadsheetImportTest, UndoTakesOutWhatWasAddedAndPutsBackWhatChanged)
{
    Cn().Execute(
        QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (?, 'Old', ' INV-1 ')"),
        {m_collection});
    const qint32 oldId = Value(QStringLiteral("SELECT MAX(ID) FROM Items")).toInt();
    Cn().Execute(
        QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationType, ValuationPresent, "
                       "Amount, Variance, VarianceReference) VALUES (?, '20200101       ', 0, -1, 5, 0, 0)"),
        {oldId});
    const QStringList before = Dump(m_collection);
    const qint64 lists = Count(QStringLiteral("Category"));
    const auto result =
        Import(TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Model"),
                           QStringLiteral("Railway company"), QStringLiteral("Current Valuation")},
                          {QStringLiteral("INV-1"), QStringLiteral("New"), QStringLiteral("LNER"), QStringLiteral("7")},
                          {QStringLiteral("INV-2"), QStringLiteral("Added"), QStringLiteral("GWR"), QString()}}),
               [](SpreadsheetImport& i) {
                   i.Settings().duplicates = SpreadsheetImport::Duplicates::Update;
                   i.Settings().addNewListValues = true;
               });
    ASSERT_EQ(result.updated, 1);
    ASSERT_EQ(result.added, 1);
    ASSERT_NE(Dump(m_collection), before);
    ASSERT_TRUE(m_undo.StillApplies(Cn()));
    m_undo.Apply(Cn());
    EXPECT_EQ(Dump(m_collection), before);
    EXPECT_EQ(Count(QStringLiteral("Category")), lists);
    EXPECT_EQ(Value(QStringLiteral("SELECT InventoryNumber FROM Items")).toString(), QStringLiteral(" INV-1 "));

    // Once the collector edits what the import wrote, it can no longer be taken back.
    Import(TextSheet({{QStringLiteral("Model")}, {QStringLiteral("Again")}}));
    ASSERT_TRUE(m_undo.StillApplies(Cn()));
    Cn().Execute(QStringLiteral("UPDATE Items SET Title = 'Edited' WHERE Title = 'Again'"));
    EXPECT_FALSE(m_undo.StillApplies(Cn()));
}

// Two rows that name one item are told by row before anything is written,
// the later left out; names a list will gain are one line a list, apart
// from the problems; rows without a key are counted as the new items they become.
TEST_F(SpreadsheetImportTest, ThePreviewNamesRowsOfOneItemAndEachListsNewNamesOnce)
{
    AddListValue(QStringLiteral("Category"), QStringLiteral("LNER"));
    const Sheet sheet =
        TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Model"), QStringLiteral("Railway company"),
                    QStringLiteral("Manufacturer")},
                   {QStringLiteral("INV-1"), QStringLiteral("A"), QStringLiteral("GWR"), QStringLiteral("Hornby")},
                   {QStringLiteral("INV-2"), QStringLiteral("B"), QStringLiteral("lner"), QStringLiteral("Bachmann")},
                   {QStringLiteral(" inv-1"), QStringLiteral("C"), QStringLiteral("Midland"), QStringLiteral("hornby")},
                   {QString(), QStringLiteral("D"), QStringLiteral("LMS"), QString()},
                   {QString(), QStringLiteral("E"), QStringLiteral("gwr"), QString()}});
    struct Case {
        SpreadsheetImport::Duplicates choice;
        qsizetype problems;
        int added, skipped;
    };
    for (const Case& c :
         {Case{SpreadsheetImport::Duplicates::Skip, 1, 4, 1}, Case{SpreadsheetImport::Duplicates::Update, 1, 4, 1},
          Case{SpreadsheetImport::Duplicates::AddAsNew, 0, 5, 0}}) {
        SCOPED_TRACE(int(c.choice));
        Cn().Execute(QStringLiteral("DELETE FROM Items"));
        Cn().Execute(QStringLiteral("DELETE FROM Category WHERE Category <> 'LNER'"));
        Cn().Execute(QStringLiteral("DELETE FROM Artists"));
        SpreadsheetImport import(m_collection, sheet);
        import.GuessMapping();
        import.Settings().locale = kUs;
        import.Settings().addNewListValues = true;
        import.Settings().duplicates = c.choice;
        import.Prepare();
        ASSERT_EQ(import.Problems().size(), c.problems);
        QStringList notes = {QStringLiteral("Railway company: 2 new names: GWR, LMS"),
                             QStringLiteral("Manufacturer: 2 new names: Bachmann, Hornby")};
        if (c.problems > 0) {
            const auto& twice = import.Problems()[0];
            EXPECT_EQ(twice.row, 4);
            EXPECT_EQ(twice.column, QStringLiteral("Inventory number"));
            EXPECT_EQ(twice.kind, Problem::DuplicateKey);
            EXPECT_TRUE(twice.leavesRowOut);
            EXPECT_TRUE(twice.text.contains(QLatin1String("row 2"))) << twice.text.toStdString();
            EXPECT_EQ(import.LeftOutCount(), 1);
            notes << QStringLiteral("Inventory number is empty in 2 rows: they will be added as new items.");
        } else {
            notes[0] = QStringLiteral("Railway company: 3 new names: GWR, LMS, Midland");
        }
        EXPECT_EQ(import.PreviewNotes(), notes);
        const auto result = import.Run(nullptr);
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(Title(QStringLiteral("INV-1")), QStringLiteral("A")) << "the first row is what the item becomes";
    }
}

// A photograph's path must lead to a picture, by what the file holds: a key
// file or a text named .jpg is a problem of its row and is not linked.
TEST_F(SpreadsheetImportTest, OnlyPicturesAreLinkedAsPhotographs)
{
    const QString folder = m_files.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto text = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n");
    };
    const QString key = m_files.filePath(QStringLiteral("id_rsa"));
    text(key);
    text(QDir(folder).filePath(QStringLiteral("fake.jpg")));
    text(QDir(folder).filePath(QStringLiteral("INV-3.jpg")));
    Picture(QDir(folder).filePath(QStringLiteral("real.jpg")));
    SpreadsheetImport import(m_collection,
                             TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Photographs")},
                                        {QStringLiteral("INV-1"), key + QStringLiteral("; real.jpg")},
                                        {QStringLiteral("INV-2"), QStringLiteral("fake.jpg")},
                                        {QStringLiteral("INV-3"), QString()}}));
    import.GuessMapping();
    import.Settings().photographFolder = folder;
    import.Prepare();
    QList<int> rows;
    for (const auto& p : import.Problems()) {
        EXPECT_EQ(p.kind, Problem::NotAPicture) << p.text.toStdString();
        EXPECT_FALSE(p.leavesRowOut);
        rows << p.row;
    }
    EXPECT_EQ(rows, (QList<int>{2, 3, 4}));
    EXPECT_EQ(import.Run(nullptr).photographsLinked, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT Trim(Path) FROM Photographs")).toString(),
              QDir(folder).filePath(QStringLiteral("real.jpg")));
    EXPECT_EQ(Count(QStringLiteral("Photographs")), 1);
}

// Every column of the catalogue that holds an item's ID is one the undo watches.
TEST_F(SpreadsheetImportTest, UndoWatchesEveryColumnThatHoldsAnItem)
{
    // The tables as the stock tool reads them from the file, each on one line.
    QStringList columns;
    const QRegularExpression holdsAnItem(QStringLiteral("\\[(PennetID|ItemID|LayoutID|SpottingID)\\]"));
    for (const QString& table : ToolRows(QStringLiteral("SELECT 'v:' || name || char(9) || replace(sql, char(10), ' ') "
                                                        "FROM sqlite_master WHERE type = 'table'"))) {
        const QString name = table.section(QLatin1Char('\t'), 0, 0);
        for (auto match = holdsAnItem.globalMatch(table.section(QLatin1Char('\t'), 1)); match.hasNext();)
            columns << name + QLatin1Char('.') + match.next().captured(1);
    }
    ASSERT_FALSE(columns.isEmpty());
    QStringList watched;
    for (const auto& reference : ImportUndo::ItemReferences())
        watched << reference.table + QLatin1Char('.') + reference.column;
    for (const QString& column : columns)
        EXPECT_TRUE(watched.contains(column)) << column.toStdString();
}

// Work done after the import on what it wrote, through the records as the
// windows do it: Undo Last Import says what changed and leaves the catalogue
// exactly as it is (dumped by the stock sqlcipher tool).
TEST_F(SpreadsheetImportTest, UndoIsRefusedOnceLaterWorkHoldsWhatTheImportWrote)
{
    struct Imported {
        qint32 updated = 0;
        qint32 added = 0;
        qint32 other = 0;  // an item the import did not touch
    };
    struct Case {
        const char* what;
        std::function<void(const Imported&)> act;
        const char* said;  // empty: nothing changed, the undo goes through
    };
    const Case cases[] = {
        {"nothing", [](const Imported&) {}, ""},
        {"a document linked to an added item",
         [](const Imported& i) {
             CDocument document;
             document.BeginEdit();
             document.SetPennetID(i.added);
             document.SetTitle(QStringLiteral("Receipt"));
             document.SetPath(QStringLiteral("/home/me/receipt.pdf"));
             document.ApplyEdit();
         },
         "A document of an item of the import"},
        {"an added item put in a layout",
         [](const Imported& i) {
             CLayoutItem placement;
             placement.BeginEdit();
             placement.SetLayoutID(i.other);
             placement.SetItemID(i.added);
             placement.ApplyEdit();
         },
         "A layout entry of an item of the import"},
        {"an added item spotted",
         [](const Imported& i) {
             CSpottingItem spot;
             spot.BeginEdit();
             spot.SetSpottingID(i.other);
             spot.SetItemID(i.added);
             spot.SetSpotTime(QStringLiteral("10:15"));
             spot.ApplyEdit();
         },
         "A spotting of an item of the import"},
        {"the updated item edited",
         [](const Imported& i) {
             CItem item;
             item.Load(i.updated, false, false);
             item.BeginEdit();
             item.SetAlarmCode(QStringLiteral("R2000"));
             item.ApplyEdit();
         },
         "An item the import updated has been edited"},
        {"a photograph given to the updated item",
         [this](const Imported& i) {
             const QString path = m_files.filePath(QStringLiteral("later.jpg"));
             Picture(path);
             CPhotograph photo;
             photo.BeginEdit();
             photo.SetPennetID(i.updated);
             photo.SetTitle(QStringLiteral("later"));
             photo.SetPath(path);
             photo.ApplyEdit();
         },
         "A photograph"},
        {"a name the import added given to another item",
         [this](const Imported& i) {
             CItem item;
             item.Load(i.other, false, false);
             item.BeginEdit();
             item.SetCategory(Value(QStringLiteral("SELECT MAX(ID) FROM Category")).toInt());
             item.ApplyEdit();
         },
         "the import added has been given to an item"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const QString number = QStringLiteral("INV-%1").arg(round);
        Imported imported;
        for (qint32* id : {&imported.updated, &imported.other}) {
            CItem item;
            item.BeginEdit();
            item.SetCollectionID(m_collection);
            item.SetTitle(QStringLiteral("Old"));
            item.SetInventoryNumber(id == &imported.updated ? number : number + QStringLiteral("-other"));
            item.ApplyEdit();
            *id = item.ID();
        }
        Import(
            TextSheet({{QStringLiteral("Inventory number"), QStringLiteral("Model"), QStringLiteral("Railway company")},
                       {number, QStringLiteral("New"), QStringLiteral("Company %1").arg(round)},
                       {number + QStringLiteral("-added"), QStringLiteral("Added"), QString()}}),
            [](SpreadsheetImport& i) {
                i.Settings().duplicates = SpreadsheetImport::Duplicates::Update;
                i.Settings().addNewListValues = true;
            });
        imported.added =
            Value(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber = ?"), {number + QStringLiteral("-added")})
                .toInt();
        ASSERT_NE(imported.added, 0);
        c.act(imported);
        LastImport::Keep(m_undo, QStringLiteral("the import"));
        const QString before = ToolDump();
        ASSERT_TRUE(before.contains(QLatin1String("CREATE TABLE")));
        QString why;
        const bool undone = LastImport::Undo(&why);
        EXPECT_FALSE(LastImport::Has());
        if (*c.said == '\0') {
            EXPECT_TRUE(undone) << why.toStdString();
            EXPECT_EQ(Count(QStringLiteral("Items"), QStringLiteral("ID = ?"), {imported.added}), 0);
            EXPECT_EQ(Title(number), QStringLiteral("Old"));
            continue;
        }
        EXPECT_FALSE(undone);
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.said))) << why.toStdString();
        EXPECT_EQ(ToolDump(), before) << "nothing was undone";
        EXPECT_THROW(m_undo.Apply(Cn()), platform::ComError) << "nor can it be by the undo itself";
        EXPECT_EQ(ToolDump(), before);
    }
}

}  // namespace

namespace {

// A row the file repeats is held once by the reader, shared by its repeats.
// Checked and written, such a sheet comes out as the same rows typed out one
// by one: the same problems by row, the same rows left out, the same items.
TEST_F(SpreadsheetImportTest, RowsTheFileRepeatsComeOutAsTheRowsTypedOut)
{
    AddListValue(QStringLiteral("Category"), QStringLiteral("LNER"));
    const QStringList headers = {QStringLiteral("Inventory number"), QStringLiteral("Model"),
                                 QStringLiteral("Railway company"), QStringLiteral("Date made")};
    const QList<QPair<QStringList, int>> runs = {
        {{QStringLiteral("INV-1"), QStringLiteral("Mallard"), QStringLiteral("LNER"), QStringLiteral("7/3/1938")}, 3},
        {{QStringLiteral("INV-2"), QStringLiteral("Deltic"), QStringLiteral("Zzz"), QStringLiteral("notadate")}, 2},
        {{QString(), QStringLiteral("Unnumbered"), QStringLiteral("Zzz"), QStringLiteral("1/2/1950")}, 2},
        {{QStringLiteral("INV-1"), QStringLiteral("Flying Scotsman"), QString(), QString()}, 1},
    };
    const Sheet typed = [&] {
        QList<QStringList> rows = {headers};
        for (const auto& [row, times] : runs)
            for (int i = 0; i < times; ++i)
                rows.append(row);
        return TextSheet(rows);
    }();
    Sheet repeated = TextSheet({headers});
    for (const auto& [row, times] : runs) {
        const platform::spreadsheet::SheetRow once = TextSheet({row}).rows.first();
        for (int i = 0; i < times; ++i)
            repeated.rows.append(once);
    }
    ASSERT_TRUE(repeated.rows[2].isSharedWith(repeated.rows[3])) << "the fixture holds no repeats";
    const auto prepare = [&](const Sheet& sheet) {
        auto import = std::make_unique<SpreadsheetImport>(m_collection, sheet);
        import->GuessMapping();
        import->Settings().locale = kUs;
        import->Prepare();
        return import;
    };
    const auto problems = [](const SpreadsheetImport& import) {
        QStringList out;
        for (const auto& p : import.Problems())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(p.row)
                       .arg(p.column)
                       .arg(int(p.kind))
                       .arg(p.text)
                       .arg(p.leavesRowOut);
        return out;
    };
    const auto byTyping = prepare(typed);
    const auto byRepeat = prepare(repeated);
    EXPECT_EQ(problems(*byRepeat), problems(*byTyping));
    EXPECT_EQ(problems(*byRepeat).size(), 2 + 2 + 2 + 2 + 1)
        << problems(*byRepeat).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(byRepeat->LeftOutCount(), byTyping->LeftOutCount());
    EXPECT_EQ(byRepeat->LeftOutCount(), 2 + 2 + 1);
    EXPECT_EQ(byRepeat->PreviewRows(20), byTyping->PreviewRows(20));
    EXPECT_EQ(byRepeat->PreviewNotes(), byTyping->PreviewNotes());

    const auto result = byRepeat->Run(nullptr);
    EXPECT_EQ(result.added, 3) << "Mallard once, and each unnumbered row as an item of its own";
    EXPECT_EQ(result.skipped, 5);
    const QStringList written = Dump(m_collection);
    Cn().Execute(QStringLiteral("DELETE FROM Items"));
    EXPECT_EQ(byTyping->Run(nullptr).added, 3);
    EXPECT_EQ(Dump(m_collection), written);
}

// Past a thousand problems of one kind, the rest are counted, not listed;
// the rows they leave out are all counted.
TEST_F(SpreadsheetImportTest, ProblemsPastTheListedOnesOfAKindAreCounted)
{
    QList<QStringList> rows = {{QStringLiteral("Inventory number"), QStringLiteral("Date made")}};
    for (int i = 0; i < 2500; ++i)
        rows.append({QStringLiteral("INV-%1").arg(i), i == 2400 ? QStringLiteral("1/2/1950") : QStringLiteral("soon")});
    rows.append({QStringLiteral("INV-2400"), QStringLiteral("1/2/1950")});
    SpreadsheetImport import(m_collection, TextSheet(rows));
    import.GuessMapping();
    import.Settings().locale = kUs;
    import.Prepare();
    ASSERT_EQ(import.Problems().size(), SpreadsheetImport::kListedProblems + 1);
    EXPECT_EQ(import.Problems()[0].row, 2);
    EXPECT_EQ(import.Problems()[SpreadsheetImport::kListedProblems - 1].row, SpreadsheetImport::kListedProblems + 1);
    EXPECT_EQ(import.Problems().last().kind, Problem::DuplicateKey) << "a later kind is listed too";
    EXPECT_EQ(import.UnlistedProblems(Problem::NotADate), 2499 - SpreadsheetImport::kListedProblems);
    EXPECT_EQ(import.UnlistedProblems(Problem::DuplicateKey), 0);
    EXPECT_EQ(import.ProblemCount(), 2500);
    EXPECT_EQ(import.LeftOutCount(), 2500);
    EXPECT_EQ(import.Run(nullptr).added, 1);
}

}  // namespace
