/*
 * Checks the reading and writing of XLSX, ODS and CSV files against programs from outside the
 * project and against files put together by hand. In the reading tests a file is put into the
 * test's temporary folder by a Python script, as raw bytes or through the helpers of
 * HostileSheets.h; SpreadsheetFile opens it and the cells ReadSheet gives are compared. In the
 * writing tests rows go into XlsxWriter, OdsWriter or CsvWriter, Finish puts the file in place,
 * and it is read back by SpreadsheetFile and in some tests by openpyxl, odfpy or ssconvert as
 * well. Cells are addressed from 0 here, while references and messages of the format count from 1.
 * The Python packages, ssconvert and the German and French locales have to be installed, or the
 * tests that use them fail.
 */
#include "OutsidePython.h"
#include "support/HostileSheets.h"

#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "platform/zip/ZipPackage.h"
#include "support/RunTool.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

using namespace platform::spreadsheet;
using testsupport::RunPython;

namespace {

// GoogleTest builds a new fixture for each test, so each has a folder of its own, removed with the
// fixture, and two tests may use one file name. Inside a test, a loop that reuses a name
// overwrites the file of the round before.
class SpreadsheetFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The path reaches the script as sys.argv[1]. ASSERT_EQ inside a helper returns from the
    // helper alone: when Python fails, the failure is recorded with the script's output, yet the
    // calling test goes on to open a file that may not be there.
    void Make(const QString& script, const QString& path)
    {
        const auto [code, out] = RunPython(script, {path});
        ASSERT_EQ(code, 0) << out.toStdString();
    }
    void Write(const QString& path, const QByteArray& bytes)
    {
        // Opening with WriteOnly empties a file that exists, and the QFile going out of scope
        // closes and flushes it, so the bytes are on disk when Write returns and a reader can be
        // opened at once.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

// Rows may differ in length, as a gap row holds no cells, so a place past the end gives an empty
// cell in place of an index failure. A test that expects text there then fails on the comparison.
// The upper ends are checked, not negative indexes. The reference points into the sheet, so one
// taken from a temporary sheet is good until the end of that expression.
const SheetCell& At(const Sheet& sheet, int row, int column)
{
    // Static because a reference to it is returned; a local cell would be gone by the time the
    // caller looks at it.
    static const SheetCell empty;
    if (row >= sheet.rows.size() || column >= sheet.rows[row].size())
        return empty;
    return sheet.rows[row][column];
}

TEST_F(SpreadsheetFilesTest, ReadsAWorkbookOpenpyxlWrote)
{
    const QString path = Path(QStringLiteral("made.xlsx"));
    Make(QStringLiteral(R"(
import openpyxl, datetime, sys
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Trains"
ws.append(["Title", "Inventory number", "Date made", "Price", "Archived"])
ws.append(["Flying Scotsman", "INV-001", datetime.date(1923, 2, 24), 1234.5, True])
ws.append(["Mallard \u00e9", 1002, datetime.datetime(1938, 7, 3), None, False])
ws["B5"] = "after a gap"
ws["C5"] = "=1+1"
other = wb.create_sheet("Second")
other["C2"] = "far"
wb.save(sys.argv[1])
)"),
         path);
    SpreadsheetFile file(path);
    EXPECT_EQ(file.Format(), SpreadsheetFormat::Xlsx);
    EXPECT_EQ(file.SheetNames(), (QStringList{QStringLiteral("Trains"), QStringLiteral("Second")}));
    const Sheet sheet = file.ReadSheet(0);
    // A header, two trains, the untouched row 4 and row 5 make five, so a row the file leaves out
    // still takes its place and the index of a row remains its number less one.
    ASSERT_EQ(sheet.rows.size(), 5);
    EXPECT_EQ(At(sheet, 0, 1).text, QStringLiteral("Inventory number"));
    // The workbook stores a day as a number, here 8456 for 24 February 1923, and the date style of
    // the cell is what makes it a Date. The price beside it has no such style and stays a Number.
    EXPECT_EQ(At(sheet, 1, 2).kind, SheetCell::Kind::Date);
    EXPECT_EQ(At(sheet, 1, 2).date, QDate(1923, 2, 24));
    EXPECT_EQ(At(sheet, 1, 3).kind, SheetCell::Kind::Number);
    EXPECT_EQ(At(sheet, 1, 3).text, QStringLiteral("1234.5"));
    EXPECT_EQ(At(sheet, 1, 4).kind, SheetCell::Kind::Boolean);
    EXPECT_EQ(At(sheet, 1, 4).text, QStringLiteral("TRUE"));
    EXPECT_EQ(At(sheet, 2, 0).text, QStringLiteral("Mallard \u00e9"));
    EXPECT_EQ(At(sheet, 2, 1).text, QStringLiteral("1002"));
    EXPECT_EQ(At(sheet, 2, 2).date, QDate(1938, 7, 3));
    // Python's None leaves the price without a value; it comes back as Empty, not as a zero or as
    // text.
    EXPECT_EQ(At(sheet, 2, 3).kind, SheetCell::Kind::Empty);
    EXPECT_TRUE(sheet.rows[3].isEmpty());
    EXPECT_EQ(At(sheet, 4, 1).text, QStringLiteral("after a gap"));
    const Sheet second = file.ReadSheet(1);
    // C2 is the one cell filled in this sheet, so the reader has to supply an empty row 1 and two
    // empty cells before it: the text lands at row index 1, column index 2.
    ASSERT_EQ(second.rows.size(), 2);
    EXPECT_EQ(At(second, 1, 2).text, QStringLiteral("far"));
}

TEST_F(SpreadsheetFilesTest, ReadsASpreadsheetOdfpyWrote)
{
    const QString path = Path(QStringLiteral("made.ods"));
    // The repeat counts are the point of this file: a run of three blank cells between two filled
    // ones, a run of four blank rows between filled rows, and a long run of blank rows at the end,
    // as spreadsheets pad their tables.
    Make(QStringLiteral(R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
from odf import teletype
doc = OpenDocumentSpreadsheet()
first = Table(name="Trains")
def row(table, *cells):
    tr = TableRow()
    for c in cells:
        tr.addElement(c)
    table.addElement(tr)
def text(s):
    c = TableCell(valuetype="string")
    for line in s.split("\n"):
        p = P()
        teletype.addTextToElement(p, line)
        c.addElement(p)
    return c
def num(v):
    c = TableCell(valuetype="float", value=v)
    c.addElement(P(text=str(v)))
    return c
def date(v):
    c = TableCell(valuetype="date", datevalue=v)
    c.addElement(P(text=v))
    return c
row(first, text("Title"), text("Price"), text("When"))
row(first, text("Two  spaces\tand a tab\nsecond line"), num("12.3456"), date("2001-02-03"))
row(first, text("x"), TableCell(numbercolumnsrepeated=3), text("y"))
first.addElement(TableRow(numberrowsrepeated=4))
row(first, text("last"))
first.addElement(TableRow(numberrowsrepeated=1048000))
doc.spreadsheet.addElement(first)
second = Table(name="Second")
row(second, text("other"))
doc.spreadsheet.addElement(second)
doc.save(sys.argv[1])
)"),
         path);
    SpreadsheetFile file(path);
    EXPECT_EQ(file.Format(), SpreadsheetFormat::Ods);
    EXPECT_EQ(file.SheetNames(), (QStringList{QStringLiteral("Trains"), QStringLiteral("Second")}));
    const Sheet sheet = file.ReadSheet(0);
    // Three filled rows, four blank ones and the row "last" make eight. The blank run in the
    // middle counts because something follows it; the 1048000 rows at the end are followed by
    // nothing and are dropped.
    ASSERT_EQ(sheet.rows.size(), 8);
    // OpenDocument folds plain runs of white space, so odfpy stores the second space and the tab
    // as elements of their own, and the second line as a second paragraph. The reader has to turn
    // them back into characters and join the paragraphs with a line feed.
    EXPECT_EQ(At(sheet, 1, 0).text, QStringLiteral("Two  spaces\tand a tab\nsecond line"));
    EXPECT_EQ(At(sheet, 1, 1).kind, SheetCell::Kind::Number);
    EXPECT_EQ(At(sheet, 1, 1).text, QStringLiteral("12.3456"));
    EXPECT_EQ(At(sheet, 1, 2).date, QDate(2001, 2, 3));
    // One cell "x" and a blank cell repeated three times put "y" at index 4; a reader that took
    // the repeated cell once would put it at index 2.
    EXPECT_EQ(At(sheet, 2, 4).text, QStringLiteral("y"));
    EXPECT_EQ(At(sheet, 2, 2).kind, SheetCell::Kind::Empty);
    EXPECT_EQ(At(sheet, 7, 0).text, QStringLiteral("last"));
    EXPECT_EQ(At(file.ReadSheet(1), 0, 0).text, QStringLiteral("other"));
}

// CSV as spreadsheets save it in two locales.
TEST_F(SpreadsheetFilesTest, ReadsCsvAsSpreadsheetsSaveIt)
{
    // The bytes are the whole file. The encoding and the delimiter are what the reader is expected
    // to find out by itself, and price and title are the second row's cells as text.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* encoding;
        char delimiter;
        QString price;
        QString title;
    };
    // The German literal is split before the "e" because a hexadecimal escape takes in as many hex
    // digits as follow, and "e" is one. That text is not valid UTF-8, and its byte 80 is the euro
    // sign in Windows-1252. In the case with tabs the price has an unquoted comma, so a reader
    // that took commas for delimiters would cut it in two.
    const Case cases[] = {
        {"en_US with a byte-order mark and a quoted line break",
         "\xEF\xBB\xBFTitle,Price,Date\r\n\"Mallard, A4\",\"1,234.50\",7/3/1938\r\n\"Two\r\nlines\",12,1/2/2001\r\n",
         "UTF-8 with BOM", ',', QStringLiteral("1,234.50"), QStringLiteral("Mallard, A4")},
        {"de_DE in Windows-1252 with semicolons",
         "Titel;Preis;Datum\r\nLok Gr\xF6\xDF"
         "e \x80;1.234,50;24.02.1923\r\n\"Zwei\nZeilen\";12;01.02.2001\r\n",
         "Windows-1252", ';', QStringLiteral("1.234,50"), QStringLiteral("Lok Gr\u00f6\u00dfe \u20ac")},
        {"tabs in UTF-8 without a mark", "Title\tPrice\tDate\nA \xC3\xA9\t1,234.50\t2001-02-03\n\"B\nline\"\t12\t\n",
         "UTF-8", '\t', QStringLiteral("1,234.50"), QStringLiteral("A \u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("made.csv"));
        Write(path, c.bytes);
        SpreadsheetFile file(path);
        EXPECT_EQ(file.Format(), SpreadsheetFormat::Csv);
        const Sheet sheet = file.ReadSheet(0);
        EXPECT_EQ(file.Encoding(), QString::fromLatin1(c.encoding));
        EXPECT_EQ(file.Delimiter(), QLatin1Char(c.delimiter));
        // The files have four line ends each but three rows: the break inside the quotes belongs
        // to its cell, and the line end that closes the file starts no further row.
        ASSERT_EQ(sheet.rows.size(), 3);
        EXPECT_TRUE(At(sheet, 0, 0).text == QStringLiteral("Title") || At(sheet, 0, 0).text == QStringLiteral("Titel"))
            << "the header holds what the file begins with, a byte-order mark aside";
        EXPECT_EQ(At(sheet, 1, 0).text, c.title);
        // The price is compared as the text of the file, grouping and decimal marks included:
        // "1.234,50" is not turned into 1234.5 at this stage.
        EXPECT_EQ(At(sheet, 1, 1).text, c.price);
        // Asks just for a line feed, because the first file has CR LF inside the quotes and the
        // other two a bare LF.
        EXPECT_TRUE(At(sheet, 2, 0).text.contains(QLatin1Char('\n')));
    }
}

TEST_F(SpreadsheetFilesTest, RefusesWhatIsNoSpreadsheet)
{
    // A sound ZIP archive with no workbook inside, so being a ZIP is not enough to be taken for a
    // spreadsheet.
    const QString zip = Path(QStringLiteral("other.zip"));
    Make(QStringLiteral("import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('a.txt', 'x')\n"
                        "z.close()\n"),
         zip);
    // The braces matter: with parentheses, SpreadsheetFile(zip); would be read as the declaration
    // of a new variable called zip and the path would not be used. The refusal has to come from
    // the constructor, before a sheet is asked for.
    EXPECT_THROW(SpreadsheetFile{zip}, platform::ComError);
    const QString cut = Path(QStringLiteral("cut.xlsx"));
    Make(QStringLiteral("import openpyxl, sys\nopenpyxl.Workbook().save(sys.argv[1])\n"), cut);
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A ZIP archive keeps its directory at the end, so the first half of the workbook still begins
    // like one but has lost the list of its parts.
    f.resize(f.size() / 2);
    f.close();
    EXPECT_THROW(SpreadsheetFile{cut}, platform::ComError);
    EXPECT_THROW(SpreadsheetFile{Path(QStringLiteral("missing.ods"))}, platform::ComError);
}

// Rows and cells go where their references put them, in whatever order the
// file lists them; two at one place are a damaged sheet, refused.
TEST_F(SpreadsheetFilesTest, XlsxRowsAndCellsOutOfOrderArePlacedByTheirReference)
{
    using testsupport::hostile::Content;
    // A null refusal marks a case that has to be read; otherwise the text is a piece of the
    // message that the error has to contain.
    struct Case {
        const char* name;
        QByteArray rows;
        QList<QStringList> read;  // empty when refused
        const char* refusal;
    };
    // Cells of type "str" carry their text in place, so these sheets need no table of shared
    // texts. The refusals name places as the file does, counted from 1: the cell given twice is
    // B7, reported as column 2 of row 7.
    const QList<Case> cases = {
        {"rows out of order",
         R"(<row r="3"><c r="A3" t="str"><v>third</v></c></row><row r="1"><c r="A1" t="str"><v>first</v></c></row>)"
         R"(<row r="2"><c r="A2" t="str"><v>second</v></c></row>)",
         {{QStringLiteral("first")}, {QStringLiteral("second")}, {QStringLiteral("third")}},
         nullptr},
        {"cells out of order",
         R"(<row r="1"><c r="C1" t="str"><v>Remarks</v></c><c r="A1" t="str"><v>Title</v></c>)"
         R"(<c r="B1" t="str"><v>Stock No</v></c></row>)",
         {{QStringLiteral("Title"), QStringLiteral("Stock No"), QStringLiteral("Remarks")}},
         nullptr},
        {"a cell that names another row",
         R"(<row r="2"><c r="A2" t="str"><v>Loco</v></c><c r="B5" t="str"><v>GWR</v></c></row>)",
         {},
         "its cell B5 stands in row 2"},
        {"a row given twice",
         R"(<row r="7"><c r="A7" t="str"><v>GWR</v></c></row><row r="7"><c r="B7" t="str"><v>Southern</v></c></row>)",
         {},
         "it holds row 7 twice"},
        {"a cell given twice",
         R"(<row r="7"><c r="B7" t="str"><v>GWR</v></c><c r="A7" t="str"><v>Loco</v></c>)"
         R"(<c r="B7" t="str"><v>Southern</v></c></row>)",
         {},
         "row 7 holds two cells at column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("order.xlsx"));
        testsupport::hostile::Workbook(path, Content(c.rows));
        // Opening stays outside the try block: the damage is in the rows, so the file has to open
        // and ReadSheet has to be the one that refuses.
        SpreadsheetFile file(path);
        if (c.refusal) {
            try {
                file.ReadSheet(0);
                // Reached when ReadSheet returns without raising; without it, a damaged sheet that
                // was read would pass unnoticed.
                ADD_FAILURE() << "read without a word";
            } catch (const platform::ComError& e) {
                EXPECT_EQ(e.Number(), errors::kUnreadable);
                EXPECT_TRUE(e.Description().contains(QString::fromLatin1(c.refusal))) << e.Description().toStdString();
            }
            continue;
        }
        const Sheet sheet = file.ReadSheet(0);
        // The sheet is copied whole into lists of texts, so the comparison also catches a surplus
        // row or cell, which single checks through At would miss.
        QList<QStringList> read;
        for (const SheetRow& row : sheet.rows) {
            read.append(QStringList());
            for (const SheetCell& cell : row)
                read.last().append(cell.text);
        }
        EXPECT_EQ(read, c.read);
    }
}

// Comments, CDATA sections, processing instructions and a document type
// declaration of the usual size, with '<' and quotes inside, are read past:
// the measure of a run ends with each of them, and the rows after them
// (more than a run may hold) are read.
TEST_F(SpreadsheetFilesTest, CommentsCDataAndDeclarationsOfTheUsualSizeAreReadPast)
{
    using testsupport::hostile::Content;
    const QString path = Path(QStringLiteral("markup.xlsx"));
    // The row after the opening part is repeated 60000 times. It has no reference, nor has its
    // cell, so the reader must place each such row after the one before, following the row 1 that
    // holds the CDATA text.
    testsupport::hostile::Workbook(
        path, Content(R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!-- it's a "note" --><?check a<b?>]><worksheet )"
                      R"(xmlns=")" +
                          testsupport::hostile::kMain +
                          R"("><sheetData><!-- a <comment> --><?note a<b?><row r="1"><c r="A1" t="str"><v>)"
                          R"(<![CDATA[Hornby <R.2> & "Jouef"]]></v></c></row>)",
                      R"(<row><c t="str"><v>Loco</v></c></row>)", 60000, "</sheetData></worksheet>"));
    const Sheet sheet = SpreadsheetFile(path).ReadSheet(0);
    // One row from the opening part and 60000 repeated ones; the last of them therefore stands at
    // index 60000.
    ASSERT_EQ(sheet.rows.size(), 60001);
    EXPECT_EQ(At(sheet, 0, 0).text, QStringLiteral("Hornby <R.2> & \"Jouef\""));
    EXPECT_EQ(At(sheet, 60000, 0).text, QStringLiteral("Loco"));
}

// A number whose cell has a date style and that names no day (past the
// year 9999, or no number at all) is read as what the cell holds, not as a
// day made up from it.
TEST_F(SpreadsheetFilesTest, ADateStyledNumberThatNamesNoDayReadsAsItStands)
{
    // A cell's s attribute is an index into cellXfs counted from 0. Entry 0 has the general format
    // and entry 1 has format 14, a built-in date format, so s="1" below gives a cell the date
    // style.
    const QByteArray styles = R"(<?xml version="1.0"?><styleSheet xmlns=")" + testsupport::hostile::kMain +
                              R"("><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    QByteArray cells;
    // Days are counted so that 45292 is 1 January 2024 and 2958465 is 31 December 9999. Its
    // neighbour 2958466 is the first number past the last day, which tests the edge from both
    // sides.
    const QList<QByteArray> values = {"45292", "1e300", "-1e300", "nan", "inf", "2958466", "2958465"};
    // The reference is built from one letter, A1 to G1 for these seven values; this way of naming
    // columns holds up to 26 of them.
    for (qsizetype i = 0; i < values.size(); ++i)
        cells += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\" s=\"1\"><v>" + values[i] + "</v></c>";
    const QString path = Path(QStringLiteral("dates.xlsx"));
    testsupport::hostile::Workbook(path, testsupport::hostile::Content("<row r=\"1\">" + cells + "</row>"), {}, styles);
    const Sheet sheet = SpreadsheetFile(path).ReadSheet(0);
    ASSERT_EQ(sheet.rows.size(), 1);
    struct Expected {
        SheetCell::Kind kind;
        QString shown;
    };
    // Stands in the order of the values above and has to be kept in step with them. What parses as
    // a number but names no day stays a Number with its text unchanged, "1e300" for one; "nan" and
    // "inf" become Text.
    const QList<Expected> expected = {
        {SheetCell::Kind::Date, QStringLiteral("2024-01-01")}, {SheetCell::Kind::Number, QStringLiteral("1e300")},
        {SheetCell::Kind::Number, QStringLiteral("-1e300")},   {SheetCell::Kind::Text, QStringLiteral("nan")},
        {SheetCell::Kind::Text, QStringLiteral("inf")},        {SheetCell::Kind::Number, QStringLiteral("2958466")},
        {SheetCell::Kind::Date, QStringLiteral("9999-12-31")},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(At(sheet, 0, int(i)).kind, expected[i].kind);
        EXPECT_EQ(At(sheet, 0, int(i)).Shown(), expected[i].shown);
    }
}

// One row with the kinds of cell a writer has to tell apart, at fixed places the tests rely on: 0
// text with quotes, a semicolon and a line break, 1 money, 2 date, 3 boolean, 4 plain number, 5
// empty, 6 text with spaces at both ends. A change of order has to be followed in the checks by
// index.
SheetRow SampleRow()
{
    return {SheetCell::OfText(QStringLiteral("Flying \"Scotsman\"; A3\nsecond line")),
            SheetCell::Number(QStringLiteral("1234.5"), SheetCell::Money),
            SheetCell::OfDate(QDate(1923, 2, 24)),
            SheetCell::OfBoolean(true),
            SheetCell::Number(QStringLiteral("2.25")),
            SheetCell(),
            SheetCell::OfText(QStringLiteral("  padded  "))};
}

// Prints one JSON array: the sheet's name first, then an array per row. A cell is [type, value, is
// it a date, number format] from a workbook and [type, value or text, style name] from an
// OpenDocument file, so the meaning of a part depends on the format. For XLSX two rows are listed.
// For ODS the cell elements are listed as stored, with repeats not unfolded.
const QString kReadBack = QStringLiteral(R"(
import sys, json, datetime
path = sys.argv[1]
out = []
if path.endswith(".xlsx"):
    import openpyxl
    ws = openpyxl.load_workbook(path).worksheets[0]
    out.append(ws.title)
    for row in ws.iter_rows(min_row=1, max_row=2):
        out.append([[c.data_type, str(c.value), c.is_date, c.number_format] for c in row])
else:
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf import teletype
    table = load(path).spreadsheet.getElementsByType(Table)[0]
    out.append(table.getAttribute("name"))
    for tr in table.getElementsByType(TableRow):
        cells = []
        for c in tr.getElementsByType(TableCell):
            kind = c.getAttribute("valuetype")
            value = c.getAttribute("value") or c.getAttribute("datevalue") or c.getAttribute("booleanvalue")
            text = "\n".join(teletype.extractText(p) for p in c.childNodes)
            cells.append([kind, value or text, c.getAttribute("stylename") or ""])
        out.append(cells)
print(json.dumps(out))
)");

TEST_F(SpreadsheetFilesTest, WrittenWorkbooksReadBackTypedInOpenpyxlAndOdfpy)
{
    for (const QString& name : {QStringLiteral("out.xlsx"), QStringLiteral("out.ods")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Path(name);
        const SheetRow header = {SheetCell::OfText(QStringLiteral("Model")),
                                 SheetCell::OfText(QStringLiteral("Price"))};
        if (name.endsWith(QLatin1String("xlsx"))) {
            XlsxWriter writer(path, QStringLiteral("Locomotives"));
            writer.AddRow(header, true);
            writer.AddRow(SampleRow());
            writer.Finish();
        } else {
            OdsWriter writer(path, QStringLiteral("Locomotives"));
            writer.AddRow(header, true);
            writer.AddRow(SampleRow());
            writer.Finish();
        }
        const auto [code, out] = RunPython(kReadBack, {path});
        ASSERT_EQ(code, 0) << out.toStdString();
        const QJsonArray sheet = QJsonDocument::fromJson(out.toUtf8()).array();
        EXPECT_EQ(sheet[0].toString(), QStringLiteral("Locomotives"));
        // Index 0 is the sheet's name and 1 the header, so the sample row is at 2.
        const QJsonArray row = sheet[2].toArray();
        const auto cell = [&row](int i, int part) { return row[i].toArray()[part].toString(); };
        if (name.endsWith(QLatin1String("xlsx"))) {
            EXPECT_EQ(cell(0, 1), QStringLiteral("Flying \"Scotsman\"; A3\nsecond line"));
            EXPECT_EQ(cell(1, 0), QStringLiteral("n"));
            EXPECT_EQ(cell(1, 1), QStringLiteral("1234.5"));
            // Money is a matter of format: the stored value remains 1234.5 and the two decimals
            // and the grouping come from the number format.
            EXPECT_EQ(cell(1, 3), QStringLiteral("#,##0.00"));
            // This part is a JSON boolean, for which the cell helper's toString would give an
            // empty string, so it is read with toBool.
            EXPECT_TRUE(row[2].toArray()[2].toBool());
            // openpyxl hands back a date cell as a date with a time, hence the midnight after the
            // day.
            EXPECT_EQ(cell(2, 1), QStringLiteral("1923-02-24 00:00:00"));
            EXPECT_EQ(cell(3, 0), QStringLiteral("b"));
            EXPECT_EQ(cell(4, 1), QStringLiteral("2.25"));
            EXPECT_EQ(cell(6, 1), QStringLiteral("  padded  "));
        } else {
            EXPECT_EQ(cell(0, 1), QStringLiteral("Flying \"Scotsman\"; A3\nsecond line"));
            EXPECT_EQ(cell(1, 0), QStringLiteral("float"));
            EXPECT_EQ(cell(1, 1), QStringLiteral("1234.5"));
            EXPECT_EQ(cell(1, 2), QStringLiteral("ceMoney"));
            EXPECT_EQ(cell(2, 0), QStringLiteral("date"));
            EXPECT_EQ(cell(2, 1), QStringLiteral("1923-02-24"));
            EXPECT_EQ(cell(3, 0), QStringLiteral("boolean"));
            // Index 6 is right for the ODS too because the empty cell before it is written as an
            // element of its own; were it left out, the padded text would move to 5.
            EXPECT_EQ(cell(6, 1), QStringLiteral("  padded  "));
        }
        // And our own readers take back what was written.
        SpreadsheetFile file(path);
        const Sheet back = file.ReadSheet(0);
        EXPECT_EQ(At(back, 1, 0).text, QStringLiteral("Flying \"Scotsman\"; A3\nsecond line"));
        EXPECT_EQ(At(back, 1, 1).text, QStringLiteral("1234.5"));
        EXPECT_EQ(At(back, 1, 2).date, QDate(1923, 2, 24));
        EXPECT_EQ(At(back, 1, 6).text, QStringLiteral("  padded  "));
    }
}

TEST_F(SpreadsheetFilesTest, CsvIsWrittenInTheLocaleOrPlainAndReadsBack)
{
    // The line is what the first row has to look like on disk, without the byte-order mark and the
    // line end.
    struct Case {
        QLocale locale;
        bool plain;
        QByteArray line;
    };
    // Money is written with grouping and two decimals, so the American amount contains the
    // delimiter and needs quotes. In German the comma is the decimal mark and the semicolon
    // separates the cells. With plain set, the same German locale has no effect: 1234.5 and 2.25,
    // parted by a comma.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), false, "\"1,234.50\",2.25"},
        {QLocale(QLocale::German, QLocale::Germany), false, "1.234,50;2,25"},
        {QLocale(QLocale::German, QLocale::Germany), true, "1234.5,2.25"},
    };
    for (const Case& c : cases) {
        const QString path = Path(QStringLiteral("out.csv"));
        CsvWriter writer(path, c.locale, c.plain);
        writer.AddRow(
            {SheetCell::Number(QStringLiteral("1234.5"), SheetCell::Money), SheetCell::Number(QStringLiteral("2.25"))});
        // Holds both delimiters, a quote and a line break, so the cell needs quoting whichever
        // delimiter the case uses, with its inner quotes written so that the reader gets them
        // back.
        writer.AddRow({SheetCell::OfText(QStringLiteral("a;b,\"c\"\nd"))});
        writer.Finish();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The byte-order mark is expected in the plain form as well, and the row has to end in CR
        // LF.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" + c.line + "\r\n")) << bytes.toStdString();
        SpreadsheetFile file(path);
        const Sheet back = file.ReadSheet(0);
        EXPECT_EQ(At(back, 1, 0).text, QStringLiteral("a;b,\"c\"\nd"));
    }
}

TEST_F(SpreadsheetFilesTest, AFailedWriteLeavesTheOldFile)
{
    const QString path = Path(QStringLiteral("kept.xlsx"));
    Write(path, "old");
    {
        // The writer goes out of scope with a row added but no Finish. The block ends before the
        // file is looked at, so the check also covers what the writer's destructor does: the old
        // content has to survive it.
        XlsxWriter abandoned(path, QStringLiteral("S"));
        abandoned.AddRow(SampleRow());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // The folder does not exist, yet the constructor and AddRow are called outside EXPECT_THROW: a
    // path that cannot be written is reported by Finish.
    const QString nowhere = Path(QStringLiteral("no/such/folder/x.ods"));
    OdsWriter ods(nowhere, QStringLiteral("S"));
    ods.AddRow(SampleRow());
    EXPECT_THROW(ods.Finish(), platform::ComError);
}

// The toolkit sets the process's LC_NUMERIC from the desktop; a German or
// French one prints "425,45" through the C library. Whatever it is, the
// workbook holds its numbers as the format asks, and two programs nobody
// here wrote read every amount back as written.
TEST_F(SpreadsheetFilesTest, WorkbooksWrittenUnderEveryDesktopLanguageReadBackEqual)
{
    // The largest amount a Currency holds. As a double it is printed with the digits
    // 922337203685477.6, which needs nearly the full precision of the type and so shows a writer
    // that rounds too early.
    const double largest = platform::Currency::FromRaw(std::numeric_limits<qint64>::max()).ToDouble();
    const QList<double> amounts = {425.45, 1234567.89, -0.05, largest};
    // The process's numbers as they were, however the test ends.
    const QByteArray previous(std::setlocale(LC_NUMERIC, nullptr));
    // A unique_ptr used as a guard: its deleter sets the old locale again, also when an ASSERT
    // leaves the test early. The name was copied into previous because a later setlocale may
    // overwrite the string it returned, and previous is declared first so that it outlives the
    // guard.
    const std::unique_ptr<const char, void (*)(const char*)> restore(
        previous.constData(), [](const char* name) { std::setlocale(LC_NUMERIC, name); });
    QStringList openpyxlReads;
    QStringList gnumericReads;
    for (const char* language : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        SCOPED_TRACE(language);
        // setlocale returns null and changes nothing when the locale is missing; going on would
        // test the old locale under the new one's name.
        ASSERT_NE(std::setlocale(LC_NUMERIC, language), nullptr) << "the locale is not installed";
        // As the C library now prints a number for this thread.
        std::array<char, 16> printed{};
        // Proves that the locale has taken effect before the writer is tried: 0.75 has to come out
        // as "0,75" in German and French and as "0.75" in C. Otherwise the checks further down
        // could pass without having tested a comma.
        std::snprintf(printed.data(), printed.size(), "%.2f", 0.75);
        ASSERT_STREQ(printed.data(), language[0] == 'C' ? "0.75" : "0,75");
        const QString path = Path(QStringLiteral("amounts-%1.xlsx").arg(QLatin1String(language).left(2)));
        // The header on this thread, the rows and the closing on a thread of
        // their own, as the export writes them.
        XlsxWriter writer(path, QStringLiteral("Amounts"));
        writer.AddRow({SheetCell::OfText(QStringLiteral("Amount")), SheetCell::OfText(QStringLiteral("Plain"))}, true);
        QString failed;
        // The locale set above holds for the whole process, so this thread writes under it too.
        // The error is caught here because an exception that leaves a thread's function ends the
        // program; its text is passed out through failed, which the test reads after join.
        std::thread rows([&] {
            try {
                for (const double amount : amounts) {
                    // Fills the row cell by cell, column 0 and then column 1, and EndRow closes
                    // it. The header went in through AddRow, so both ways of writing meet in one
                    // sheet.
                    writer.WriteNumber(0, amount, SheetCell::Money);
                    writer.WriteNumber(1, amount / 4, SheetCell::Plain);
                    writer.EndRow();
                }
                writer.Finish();
            } catch (const platform::ComError& e) {
                failed = e.Description();
            }
        });
        rows.join();
        // Put back as soon as the writing is done and ahead of the ASSERT below, so the reading
        // and the comparisons run under the process's own locale.
        std::setlocale(LC_NUMERIC, previous.constData());
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        // The sheet's own XML: points, not commas, in the cells and the margins.
        const QByteArray xml = platform::zip::ZipPackageReader(path).Part(QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_TRUE(xml.contains("<v>425.45</v>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("top=\"0.75\"")) << xml.toStdString();

        // Row 1 is the header and is skipped. repr prints the shortest digits that give the same
        // double again, so a value changed in its last place would show.
        const auto [code, out] = RunPython(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows(min_row=2, values_only=True):
    print(repr(row[0]), repr(row[1]))
)"),
                                           {path});
        ASSERT_EQ(code, 0) << out.toStdString();
        openpyxlReads.append(out);
        const testsupport::ToolRun gnumeric = testsupport::SpawnTool(
            QStringLiteral("/usr/bin/env"),
            {QStringLiteral("LC_ALL=C"), QStringLiteral("ssconvert"),
             QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, QStringLiteral("fd://1")},
            QString(), QByteArray(), true);
        ASSERT_EQ(gnumeric.code, 0) << gnumeric.error.toStdString();
        gnumericReads.append(QString::fromUtf8(gnumeric.output));
    }
    // Every amount as written, the same from every language's file.
    const QStringList expectedPython = {QStringLiteral("425.45 106.3625"), QStringLiteral("1234567.89 308641.9725"),
                                        QStringLiteral("-0.05 -0.0125"),
                                        QStringLiteral("922337203685477.6 230584300921369.4")};
    // The first language's reading is compared with the expected numbers, and the loop at the end
    // holds the other two to the first. The second column is a quarter of the first, as 425.45 / 4
    // = 106.3625.
    EXPECT_EQ(openpyxlReads[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedPython);
    const QStringList expectedGnumeric = {QStringLiteral("Amount,Plain"), QStringLiteral("425.45,106.3625"),
                                          QStringLiteral("1234567.89,308641.9725"), QStringLiteral("-0.05,-0.0125"),
                                          QStringLiteral("922337203685477.6,230584300921369.4")};
    EXPECT_EQ(gnumericReads[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedGnumeric)
        << gnumericReads[0].toStdString();
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(openpyxlReads[i], openpyxlReads[0]);
        EXPECT_EQ(gnumericReads[i], gnumericReads[0]);
    }
}

// A workbook's texts read back as written: the escapes "_xHHHH_" of other
// programs are the characters they stand for, "_x005F_" keeps a literal
// one, and a note's CR LF goes out and comes back as it was.
TEST_F(SpreadsheetFilesTest, TextEscapesReadBackToTheCharactersWritten)
{
    struct Case {
        QByteArray stored;  // as another program writes it
        QString text;  // as the collector typed it
    };
    // An escape is decoded once, from left to right: in "_x005F_x0041_" the first seven characters
    // give "_", and the "x0041_" that is left is plain text, so the result is "_x0041_" and not
    // "A". Hex digits may be small letters. Two digits, letters that are not hex, or a missing
    // last underscore make no escape, and the text stays as it is.
    const Case cases[] = {
        {"Line one_x000D_\nLine two", QStringLiteral("Line one\r\nLine two")},
        {"_x0041__x00e9_", QStringLiteral("A\u00e9")},
        {"a _x005F_x0041_ literally", QStringLiteral("a _x0041_ literally")},
        {"_x005F_x005F_", QStringLiteral("_x005F_")},
        {"not one: _x41_ _xZZZZ_ _x0041", QStringLiteral("not one: _x41_ _xZZZZ_ _x0041")},
    };
    // As shared texts and as inline texts, in a workbook made by hand.
    QByteArray shared = "<?xml version=\"1.0\"?><sst xmlns=\"" + testsupport::hostile::kMain + "\">";
    QByteArray rows;
    // Each case gives one row with the same stored text twice: column A points into the shared
    // texts, whose index counts from 0, and column B holds it inline. Rows count from 1, hence i +
    // 1 beside i.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        shared += "<si><t xml:space=\"preserve\">" + cases[i].stored + "</t></si>";
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>%2</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>")
                    .arg(i + 1)
                    .arg(i)
                    .toUtf8() +
                cases[i].stored + "</t></is></c></row>";
    }
    const QString made = Path(QStringLiteral("escapes.xlsx"));
    testsupport::hostile::Workbook(made, testsupport::hostile::Content(rows),
                                   testsupport::hostile::Content(shared + "</sst>"));
    const Sheet read = SpreadsheetFile(made).ReadSheet(0);
    // And through our own writer, both of its roads.
    const QString written = Path(QStringLiteral("written.xlsx"));
    {
        XlsxWriter writer(written, QStringLiteral("Notes"));
        // AddRow writes the cases to rows 0 to 4 and the WriteText loop writes them again to rows
        // 5 to 9, so both ways of writing texts are compared with the same expectations.
        for (const Case& c : cases)
            writer.AddRow({SheetCell::OfText(c.text)});
        for (const Case& c : cases) {
            // Kept in a variable because WriteText is given a bare pointer; the bytes have to live
            // at least through that call.
            const QByteArray utf8 = c.text.toUtf8();
            writer.WriteText(0, utf8.constData());
            writer.EndRow();
        }
        writer.Finish();
    }
    const Sheet back = SpreadsheetFile(written).ReadSheet(0);
    // An OpenDocument paragraph's spaces, tab, line break and a carriage
    // return kept as a character reference, and a second paragraph.
    const QString ods = Path(QStringLiteral("escapes.ods"));
    // The carriage return is written as &#13; because an XML parser turns a literal one into a
    // line feed, and the difference would be lost before the reader sees it.
    testsupport::hostile::OpenDocument(
        ods, testsupport::hostile::Content(
                 "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"3\"/>b"
                 "<text:s/>c<text:tab/>d<text:line-break/>e&#13;</text:p><text:p>f</text:p></table:table-cell>"
                 "</table:table-row>"));
    // Traced: "a", three spaces, "b", one space, "c", a tab, "d", a line feed, "e" and the
    // carriage return; then the line feed that joins the second paragraph, and "f". The "\r\n"
    // thus comes from two different places.
    EXPECT_EQ(At(SpreadsheetFile(ods).ReadSheet(0), 0, 0).text, QStringLiteral("a   b c\td\ne\r\nf"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        EXPECT_EQ(At(read, i, 0).text, cases[i].text);
        EXPECT_EQ(At(read, i, 1).text, cases[i].text);
        EXPECT_EQ(At(back, i, 0).text, cases[i].text);
        // The second writing starts after as many rows as there are cases, so case 1 is at row 1
        // and again at row 6.
        EXPECT_EQ(At(back, i + int(std::size(cases)), 0).text, cases[i].text);
    }
}

// A note's carriage returns written to an OpenDocument file come back as
// they were, through our reader and through odfpy: CR LF, a CR alone, and a
// space before a CR, which a reader of the format would otherwise drop.
TEST_F(SpreadsheetFilesTest, CarriageReturnsWrittenToOpenDocumentReadBack)
{
    // Covers line ends in the middle and at the end, a lone CR, a space just before CR LF together
    // with a double space, and a note that is nothing but a line end.
    const QString notes[] = {
        QStringLiteral("Line one\r\nLine two\r\n"),
        QStringLiteral("a CR\ralone"),
        QStringLiteral("ends in a space \r\nthen  two"),
        QStringLiteral("\r\n"),
    };
    const QString path = Path(QStringLiteral("notes.ods"));
    {
        OdsWriter writer(path, QStringLiteral("Notes"));
        writer.AddRow({SheetCell::OfText(QStringLiteral("Note"))}, true);
        for (const QString& note : notes)
            writer.AddRow({SheetCell::OfText(note)});
        writer.Finish();
    }
    const Sheet back = SpreadsheetFile(path).ReadSheet(0);
    const auto [code, out] = RunPython(kReadBack, {path});
    ASSERT_EQ(code, 0) << out.toStdString();
    const QJsonArray odfpy = QJsonDocument::fromJson(out.toUtf8()).array();
    for (int i = 0; i < int(std::size(notes)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(back, i + 1, 0).text, notes[i]);
        // The script's output begins with the sheet's name and the header row, so note i is at i +
        // 2, one further than in our own sheet. After it, [0] is the first cell and [1] its text.
        EXPECT_EQ(odfpy[i + 2].toArray()[0].toArray()[1].toString(), notes[i]);
    }
}

// A filled cell repeated across columns, and a filled row repeated down the
// sheet, are read as often as they are repeated.
TEST_F(SpreadsheetFilesTest, AFilledRepeatedOdsCellIsReadAsOftenAsRepeated)
{
    const QString path = Path(QStringLiteral("repeated.ods"));
    Make(QStringLiteral(R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
doc = OpenDocumentSpreadsheet()
t = Table(name="Trains")
def text(s, **kw):
    c = TableCell(valuetype="string", **kw)
    c.addElement(P(text=s))
    return c
r = TableRow()
r.addElement(text("twice", numbercolumnsrepeated=2))
r.addElement(text("after"))
t.addElement(r)
r = TableRow(numberrowsrepeated=3)
r.addElement(TableCell(numbercolumnsrepeated=2))
r.addElement(text("thrice down"))
t.addElement(r)
r = TableRow()
r.addElement(text("last"))
t.addElement(r)
doc.spreadsheet.addElement(t)
doc.save(sys.argv[1])
)"),
         path);
    const Sheet sheet = SpreadsheetFile(path).ReadSheet(0);
    // The first row, the row repeated three times and the last row make five.
    ASSERT_EQ(sheet.rows.size(), 5);
    ASSERT_EQ(sheet.rows[0].size(), 3);
    EXPECT_EQ(At(sheet, 0, 0).text, QStringLiteral("twice"));
    EXPECT_EQ(At(sheet, 0, 1).text, QStringLiteral("twice"));
    EXPECT_EQ(At(sheet, 0, 2).text, QStringLiteral("after"));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(At(sheet, row, 2).text, QStringLiteral("thrice down"));
        // The two blank cells before the filled one are repeated as well; they have to keep their
        // places, or the text would move to column 0.
        EXPECT_TRUE(At(sheet, row, 0).IsEmpty());
    }
    EXPECT_EQ(At(sheet, 4, 0).text, QStringLiteral("last"));
}

// A workbook is read from disk once, when it is opened: its sheets are read
// from what was read then, also after the file is gone.
TEST_F(SpreadsheetFilesTest, AWorkbookIsReadFromDiskOnce)
{
    for (const QString& name : {QStringLiteral("once.xlsx"), QStringLiteral("once.ods")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Path(name);
        if (name.endsWith(QLatin1String("xlsx"))) {
            Make(QStringLiteral("import openpyxl, sys\nwb = openpyxl.Workbook()\nwb.active.title = 'One'\n"
                                "wb.active['A1'] = 'first'\nwb.create_sheet('Two')['B2'] = 'second'\n"
                                "wb.save(sys.argv[1])\n"),
                 path);
        } else {
            Make(QStringLiteral("import sys\nfrom odf.opendocument import OpenDocumentSpreadsheet\n"
                                "from odf.table import Table, TableRow, TableCell\nfrom odf.text import P\n"
                                "doc = OpenDocumentSpreadsheet()\nfor name, text in (('One', 'first'), ('Two', "
                                "'second')):\n    t = Table(name=name)\n    r = TableRow()\n"
                                "    c = TableCell(valuetype='string')\n    c.addElement(P(text=text))\n"
                                "    r.addElement(c)\n    t.addElement(r)\n    doc.spreadsheet.addElement(t)\n"
                                "doc.save(sys.argv[1])\n"),
                 path);
        }
        SpreadsheetFile file(path);
        // Removed before the names or a sheet are asked for, and asserted, because with the file
        // still there the rest would prove nothing.
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_EQ(file.SheetNames(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        EXPECT_EQ(At(file.ReadSheet(0), 0, 0).text, QStringLiteral("first"));
        const Sheet second = file.ReadSheet(1);
        // The scripts put "second" at different places, B2 in the XLSX and the first cell in the
        // ODS; the last cell of the last row is right for both.
        EXPECT_TRUE(second.rows.last().last().text == QStringLiteral("second"));
        // Sheet 0 is asked for again after sheet 1: reading must not use up what is held, and
        // sheets may be read in a different order and more than once.
        EXPECT_EQ(At(file.ReadSheet(0), 0, 0).text, QStringLiteral("first"));
    }
}

}  // namespace
