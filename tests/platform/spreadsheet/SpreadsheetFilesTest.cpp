#include "OutsidePython.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "platform/spreadsheet/XlsxFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::spreadsheet;
using testsupport::RunPython;

namespace {

class SpreadsheetFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void Make(const QString& script, const QString& path)
    {
        const auto [code, out] = RunPython(script, {path});
        ASSERT_EQ(code, 0) << out.toStdString();
    }
    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

const SheetCell& At(const Sheet& sheet, int row, int column)
{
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
    ASSERT_EQ(sheet.rows.size(), 5);
    EXPECT_EQ(At(sheet, 0, 1).text, QStringLiteral("Inventory number"));
    EXPECT_EQ(At(sheet, 1, 2).kind, SheetCell::Kind::Date);
    EXPECT_EQ(At(sheet, 1, 2).date, QDate(1923, 2, 24));
    EXPECT_EQ(At(sheet, 1, 3).kind, SheetCell::Kind::Number);
    EXPECT_EQ(At(sheet, 1, 3).text, QStringLiteral("1234.5"));
    EXPECT_EQ(At(sheet, 1, 4).kind, SheetCell::Kind::Boolean);
    EXPECT_EQ(At(sheet, 1, 4).text, QStringLiteral("TRUE"));
    EXPECT_EQ(At(sheet, 2, 0).text, QStringLiteral("Mallard \u00e9"));
    EXPECT_EQ(At(sheet, 2, 1).text, QStringLiteral("1002"));
    EXPECT_EQ(At(sheet, 2, 2).date, QDate(1938, 7, 3));
    EXPECT_EQ(At(sheet, 2, 3).kind, SheetCell::Kind::Empty);
    EXPECT_TRUE(sheet.rows[3].isEmpty());
    EXPECT_EQ(At(sheet, 4, 1).text, QStringLiteral("after a gap"));
    const Sheet second = file.ReadSheet(1);
    ASSERT_EQ(second.rows.size(), 2);
    EXPECT_EQ(At(second, 1, 2).text, QStringLiteral("far"));
}

TEST_F(SpreadsheetFilesTest, ReadsASpreadsheetOdfpyWrote)
{
    const QString path = Path(QStringLiteral("made.ods"));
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
    ASSERT_EQ(sheet.rows.size(), 8);
    EXPECT_EQ(At(sheet, 1, 0).text, QStringLiteral("Two  spaces\tand a tab\nsecond line"));
    EXPECT_EQ(At(sheet, 1, 1).kind, SheetCell::Kind::Number);
    EXPECT_EQ(At(sheet, 1, 1).text, QStringLiteral("12.3456"));
    EXPECT_EQ(At(sheet, 1, 2).date, QDate(2001, 2, 3));
    EXPECT_EQ(At(sheet, 2, 4).text, QStringLiteral("y"));
    EXPECT_EQ(At(sheet, 2, 2).kind, SheetCell::Kind::Empty);
    EXPECT_EQ(At(sheet, 7, 0).text, QStringLiteral("last"));
    EXPECT_EQ(At(file.ReadSheet(1), 0, 0).text, QStringLiteral("other"));
}

// CSV as spreadsheets save it in two locales.
TEST_F(SpreadsheetFilesTest, ReadsCsvAsSpreadsheetsSaveIt)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* encoding;
        char delimiter;
        QString price;
        QString title;
    };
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
        ASSERT_EQ(sheet.rows.size(), 3);
        EXPECT_EQ(At(sheet, 1, 0).text, c.title);
        EXPECT_EQ(At(sheet, 1, 1).text, c.price);
        EXPECT_TRUE(At(sheet, 2, 0).text.contains(QLatin1Char('\n')));
    }
}

TEST_F(SpreadsheetFilesTest, RefusesWhatIsNoSpreadsheet)
{
    const QString zip = Path(QStringLiteral("other.zip"));
    Make(QStringLiteral("import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('a.txt', 'x')\n"
                        "z.close()\n"),
         zip);
    EXPECT_THROW(SpreadsheetFile{zip}, platform::ComError);
    const QString cut = Path(QStringLiteral("cut.xlsx"));
    Make(QStringLiteral("import openpyxl, sys\nopenpyxl.Workbook().save(sys.argv[1])\n"), cut);
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 2);
    f.close();
    EXPECT_THROW(SpreadsheetFile{cut}, platform::ComError);
    EXPECT_THROW(SpreadsheetFile{Path(QStringLiteral("missing.ods"))}, platform::ComError);
}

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
        const QJsonArray row = sheet[2].toArray();
        const auto cell = [&row](int i, int part) { return row[i].toArray()[part].toString(); };
        if (name.endsWith(QLatin1String("xlsx"))) {
            EXPECT_EQ(cell(0, 1), QStringLiteral("Flying \"Scotsman\"; A3\nsecond line"));
            EXPECT_EQ(cell(1, 0), QStringLiteral("n"));
            EXPECT_EQ(cell(1, 1), QStringLiteral("1234.5"));
            EXPECT_EQ(cell(1, 3), QStringLiteral("#,##0.00"));
            EXPECT_TRUE(row[2].toArray()[2].toBool());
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
    struct Case {
        QLocale locale;
        bool plain;
        QByteArray line;
    };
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
        writer.AddRow({SheetCell::OfText(QStringLiteral("a;b,\"c\"\nd"))});
        writer.Finish();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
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
        XlsxWriter abandoned(path, QStringLiteral("S"));
        abandoned.AddRow(SampleRow());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    const QString nowhere = Path(QStringLiteral("no/such/folder/x.ods"));
    OdsWriter ods(nowhere, QStringLiteral("S"));
    ods.AddRow(SampleRow());
    EXPECT_THROW(ods.Finish(), platform::ComError);
}

}  // namespace
