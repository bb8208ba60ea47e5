// Spreadsheet benchmark. Import: 10,000 rows of a sheet brought into a
// collection through the import (reading every cell, look-ups, duplicate
// check, the records, one transaction, what undo keeps), against the bare
// INSERTs of the same rows in one transaction on the same connection.
// Export: 100,000 items written to XLSX (reading the catalogue, look-up
// names, valuations, costs and photographs, the cells), against libxlsxwriter
// writing the same cells from memory. Each also as its window runs it, on a
// connection of the worker's own, opened with its key: what the collector
// waits for. Peak memory beside. Preview: the rows of a sheet read and
// checked as the import wizard's preview checks them, for two tiny ODS files
// whose one row is repeated to the sheet's end and a CSV file of a million
// distinct items, against reading the sheet alone; the peak memory of each
// beside the 768 MiB the program states.
//   make bench            (or build/bench/SpreadsheetBenchmark [rows] [items] [--runs N])
#include "app/spreadsheet/PreviewSheets.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "spreadsheet/SpreadsheetExport.h"
#include "spreadsheet/SpreadsheetImport.h"
#include "support/BenchSupport.h"
#include "support/CollectionRows.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>
#include <xlsxwriter.h>

using benchsupport::Fail;
using benchsupport::Row;
using platform::spreadsheet::SheetCell;

namespace {

platform::db::Connection& Cn() { return *modDatabase::SharedConnection(); }

// A sheet as a collector's would be: headers, then a title, an inventory
// number, a category among twenty, a date, a height, an amount and notes.
platform::spreadsheet::Sheet MakeSheet(int rows)
{
    platform::spreadsheet::Sheet sheet;
    sheet.rows.append(
        {SheetCell::OfText(QStringLiteral("Model")), SheetCell::OfText(QStringLiteral("Inventory number")),
         SheetCell::OfText(QStringLiteral("Railway company")), SheetCell::OfText(QStringLiteral("Date made")),
         SheetCell::OfText(QStringLiteral("Height")), SheetCell::OfText(QStringLiteral("Notes"))});
    for (int i = 0; i < rows; ++i)
        sheet.rows.append({SheetCell::OfText(QStringLiteral("Engine %1").arg(i)),
                           SheetCell::OfText(QStringLiteral("INV-%1").arg(i, 6, 10, QLatin1Char('0'))),
                           SheetCell::OfText(QStringLiteral("Company %1").arg(i % 20)),
                           SheetCell::OfDate(QDate(1900 + i % 100, 1 + i % 12, 1 + i % 28)),
                           SheetCell::Number(QString::number(10 + i % 50)),
                           SheetCell::OfText(QStringLiteral("A note on item %1 and its livery").arg(i))});
    return sheet;
}

void BareInserts(const platform::spreadsheet::Sheet& sheet, qint32 collection, const QList<qint32>& companies)
{
    platform::db::Transaction t(Cn());
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber, Category, OriginalDate, "
                                    "DimensionsHeight, GeneralNotes) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {collection, row[0].text, row[1].text, companies[(r - 1) % 20],
                      row[3].date.toString(QStringLiteral("yyyyMMdd")), row[4].text.toDouble(), row[5].text});
    }
    t.Commit();
}

// The cells of the export, made once in memory for the bare writer.
struct BareSheet {
    std::vector<std::string> headers;
    struct Cell {
        int kind = 0;  // 0 empty, 1 text, 2 number, 3 money, 4 date, 5 Boolean
        std::string text;
        double number = 0;
        lxw_datetime date{};
    };
    std::vector<std::vector<Cell>> rows;
};

BareSheet ReadBack(const QString& path)
{
    // The cells as the export wrote them, read with our own reader.
    BareSheet bare;
    const auto sheet = platform::spreadsheet::SpreadsheetFile(path).ReadSheet(0);
    for (const SheetCell& c : sheet.rows.first())
        bare.headers.push_back(c.text.toStdString());
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        std::vector<BareSheet::Cell> cells;
        for (const SheetCell& c : sheet.rows[r]) {
            BareSheet::Cell cell;
            cell.text = c.text.toStdString();
            cell.number = c.text.toDouble();
            switch (c.kind) {
            case SheetCell::Kind::Text:
                cell.kind = 1;
                break;
            case SheetCell::Kind::Number:
                cell.kind = c.text.contains(QLatin1Char('.')) ? 3 : 2;
                break;
            case SheetCell::Kind::Date:
                cell.kind = 4;
                cell.date.year = c.date.year();
                cell.date.month = c.date.month();
                cell.date.day = c.date.day();
                break;
            case SheetCell::Kind::Boolean:
                cell.kind = 5;
                break;
            case SheetCell::Kind::Empty:
                break;
            }
            cells.push_back(cell);
        }
        bare.rows.push_back(std::move(cells));
    }
    return bare;
}

void BareWrite(const BareSheet& sheet, const QString& path, const QString& scratch)
{
    const QByteArray tmp = scratch.toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(book, "Big");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format_index(date, 14);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format_index(money, 4);
    for (size_t c = 0; c < sheet.headers.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.headers[c].c_str(), bold);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto row = lxw_row_t(r + 1);
        for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const BareSheet::Cell& cell = sheet.rows[r][c];
            const auto col = lxw_col_t(c);
            if (cell.kind == 1)
                worksheet_write_string(ws, row, col, cell.text.c_str(), nullptr);
            else if (cell.kind == 2 || cell.kind == 3)
                worksheet_write_number(ws, row, col, cell.number, cell.kind == 3 ? money : nullptr);
            else if (cell.kind == 4)
                worksheet_write_datetime(ws, row, col, const_cast<lxw_datetime*>(&cell.date), date);
            else if (cell.kind == 5)
                worksheet_write_boolean(ws, row, col, cell.text == "TRUE", nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        Fail(QStringLiteral("libxlsxwriter could not write %1").arg(path));
}

// Items with the look-ups named, a current valuation, a cost and a photograph path.
void MakeItems(qint32 collection, int count)
{
    platform::db::Transaction t(Cn());
    for (int i = 0; i < 20; ++i)
        Cn().Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES (?, ?)"),
                     {QStringLiteral("Company %1").arg(i), collection});
    const qint64 first =
        Cn().Scalar(QStringLiteral("SELECT MIN(ID) FROM Category WHERE CollectionID = ?"), {collection}).toLongLong();
    const QString n = QString::number(count - 1);
    const QString rows =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    const QStringList statements = {
        // Put together without QString::arg, which would take printf's "%02d" for a place marker.
        rows +
            QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber, Category, OriginalDate, "
                           "DimensionsHeight, DimensionsUnits, GeneralNotes) SELECT ") +
            QString::number(collection) + QStringLiteral(", printf('Engine %d', i), printf('INV-%06d', i), ") +
            QString::number(first) +
            QStringLiteral(" + i % 20, printf('%04d%02d%02d', 1900 + i % 100, 1 + i % 12, 1 + i % 28), 10 + i % 50, "
                           "'C', printf('A note on item %d and its livery', i) FROM n"),
        QStringLiteral(
            "INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationType, ValuationPresent, Amount, "
            "Variance, VarianceReference) SELECT ID, '20240501       ', 0, -1, 1234.5, 0, 0 FROM Items "
            "WHERE CollectionID = %1")
            .arg(collection),
        QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, FollowUpDate, Budget, Actual) SELECT ID, "
                       "'20230101', '', 100, 99.5 FROM Items WHERE CollectionID = %1")
            .arg(collection),
        QStringLiteral(
            "INSERT INTO Photographs (PennetID, Title, Path, DefaultPhoto) SELECT ID, 'p', "
            "'/home/collector/Pictures/' || InventoryNumber || '.jpg', -1 FROM Items WHERE CollectionID = %1")
            .arg(collection)};
    for (const QString& sql : statements) {
        char* error = nullptr;
        if (platform::db::Api().exec(Cn().Handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            Fail(QStringLiteral("the items could not be made: %1").arg(QString::fromUtf8(error)));
    }
    t.Commit();
}

// Each sheet of PreviewSheets read and checked as the wizard previews it,
// against reading it alone; each with its peak memory.
void PreviewRows(qint32 collection, const QString& folder, int runs)
{
    const auto read = [](const QString& path) {
        platform::spreadsheet::SpreadsheetFile file(path);
        return file.ReadSheet(0);
    };
    for (const spreadsheettest::PreviewSheet& sheet : spreadsheettest::PreviewSheets(folder)) {
        if (sheet.path.isEmpty())
            Fail(QStringLiteral("the sheet \"%1\" was not written").arg(sheet.name));
        Row preview{QStringLiteral("the preview of %1 (%2 bytes), against reading it alone")
                        .arg(sheet.name)
                        .arg(QFileInfo(sheet.path).size()),
                    {},
                    {}};
        benchsupport::ResetPeakMemory();
        benchsupport::Compare(preview, runs, [&] {
            SpreadsheetImport import(collection, read(sheet.path));
            import.GuessMapping();
            import.Settings().locale = QLocale::c();
                import.Prepare([](int, int) { return true;
        });
        if (import.RowCount() == 0 || import.PreviewRows(20).isEmpty())
            Fail(QStringLiteral("the preview of \"%1\" showed no rows").arg(sheet.name));
    },
            [&] {
        read(sheet.path); });
    benchsupport::PrintTable(QStringLiteral("Spreadsheet preview"), {preview});
    benchsupport::PrintPeakMemory(QStringLiteral("Spreadsheet preview of %1 (bound 768 MiB)").arg(sheet.name));
}
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    const benchsupport::Arguments args = benchsupport::ReadArguments(app.arguments(), 10000);
    const int rows = args.sizes.value(0, 10000);
    const int items = args.sizes.value(1, rows * 10);
    benchsupport::BenchProgramFolder folder;
    QTemporaryDir scratch;
    try {
        modDatabase::SetADOProvider();
        if (!modDatabase::OpenPennetsConnection())
            Fail(QStringLiteral("the catalogue could not be opened"));
        const auto target = qint32(testsupport::AddCollectionRows(Cn(), QStringLiteral("Import"), 4, 4));
        QList<qint32> companies;
        for (int i = 0; i < 20; ++i) {
            auto row = Cn().NewRow(QStringLiteral("Category"));
            row.Set(QStringLiteral("Category"), QStringLiteral("Company %1").arg(i));
            row.Set(QStringLiteral("CollectionID"), target);
            companies.append(qint32(row.Update()));
        }
        const platform::spreadsheet::Sheet sheet = MakeSheet(rows);
        const auto clear = [&] { Cn().Execute(QStringLiteral("DELETE FROM Items WHERE CollectionID = ?"), {target}); };
        // As the wizard runs it: the rows written on a connection of the
        // worker's own (opened with its key), or on the open one.
        const auto importOn = [&](bool ownConnection) {
            SpreadsheetImport run(target, sheet);
            run.GuessMapping();
            run.Settings().locale = QLocale::c();
            run.Prepare();
            const auto own = ownConnection ? platform::db::OpenDatabaseFile(Cn().Keyed()) : nullptr;
            const auto result = run.Run(own ? *own : Cn(), nullptr);
            if (result.added != rows)
                Fail(QStringLiteral("the import added %1 items of %2").arg(result.added).arg(rows));
        };
        const auto bareInserts = [&] {
            clear();
            BareInserts(sheet, target, companies);
        };
        Row import{QStringLiteral("%1 rows imported, against the bare INSERTs in one transaction").arg(rows), {}, {}};
        Row importOwn{QStringLiteral("the same on the wizard's own connection (opened, its key derived)"), {}, {}};
        benchsupport::ResetPeakMemory();
        benchsupport::Compare(
            import, args.runs, [&] { importOn(false); }, bareInserts, clear);
        benchsupport::Compare(
            importOwn, args.runs, [&] { importOn(true); }, bareInserts, clear);
        benchsupport::PrintTable(QStringLiteral("Spreadsheet import"), {import, importOwn});
        benchsupport::PrintPeakMemory(QStringLiteral("Spreadsheet import"));

        const auto big = qint32(testsupport::AddCollectionRows(Cn(), QStringLiteral("Big"), 4, 4));
        MakeItems(big, items);
        SpreadsheetExport::Options options;
        options.path = scratch.filePath(QStringLiteral("program.xlsx"));
        const BareSheet bare = [&] {
            SpreadsheetExport::Run(big, options, nullptr);
            return ReadBack(options.path);
        }();
        Row exported{
            QStringLiteral("%1 items exported to XLSX, against libxlsxwriter writing the same cells").arg(items),
            {},
            {}};
        Row exportedOwn{QStringLiteral("the same on the export window's own connection (opened, its key derived, "
                                       "the catalogue's pages decrypted afresh)"),
                        {},
                        {}};
        const auto bareExport = [&] { BareWrite(bare, scratch.filePath(QStringLiteral("bare.xlsx")), scratch.path()); };
        benchsupport::ResetPeakMemory();
        benchsupport::Compare(
            exported, args.runs,
            [&] {
                if (SpreadsheetExport::Run(big, options, nullptr).items != items)
                    Fail(QStringLiteral("the export wrote too few items"));
            },
            bareExport);
        benchsupport::Compare(
            exportedOwn, args.runs,
            [&] {
                const auto own = platform::db::OpenDatabaseFile(Cn().Keyed());
                if (SpreadsheetExport::Run(*own, big, options, nullptr).items != items)
                    Fail(QStringLiteral("the export wrote too few items"));
            },
            bareExport);
        benchsupport::PrintTable(QStringLiteral("Spreadsheet export"), {exported, exportedOwn});
        benchsupport::PrintPeakMemory(QStringLiteral("Spreadsheet export"));
        PreviewRows(target, scratch.path(), args.runs);
    } catch (const std::exception& e) {
        Fail(QString::fromLocal8Bit(e.what()));
    }
    modDatabase::ReleaseSharedConnection();
    return 0;
}
