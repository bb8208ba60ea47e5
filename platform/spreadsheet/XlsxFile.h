#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::zip {
class ZipPackageReader;
}

namespace platform::spreadsheet {

// An Office Open XML workbook (.xlsx) read through the zip package reader and
// Qt's XML stream reader: the names of its sheets, and one sheet's cells with
// their types. Shared strings and inline strings read as text; a number whose
// cell style is a date format reads as that day (1900 or 1904 date system);
// a formula's cached value is taken. The package is opened and indexed
// once; the shared texts and styles are read with the first sheet and kept
// for the others. Everything read is held within ReadLimits.h.
class XlsxReader {
public:
    // Raises platform::ComError when the file is no workbook or is damaged.
    explicit XlsxReader(const QString& path);
    // The same over a package already open (read from `path`); `cancelled`
    // is asked between blocks of the workbook's list of sheets.
    XlsxReader(const QString& path, std::unique_ptr<zip::ZipPackageReader> package,
               const std::function<bool()>& cancelled = {});
    ~XlsxReader();
    QStringList SheetNames() const;
    // `cancelled` is asked between rows and between blocks of a part.
    Sheet ReadSheet(int index, const std::function<bool()>& cancelled = {});

private:
    struct Workbook;
    std::unique_ptr<Workbook> m;
};

// Writes one sheet through libxlsxwriter, row by row in its constant-memory
// mode: numbers and dates as typed cells (an amount with two decimals, a date
// in the short date format), a header row in bold. The file is put in place
// by Finish; a failed or abandoned write leaves an existing file as it was.
class XlsxWriter {
public:
    XlsxWriter(const QString& path, const QString& sheetName);
    ~XlsxWriter();
    void AddRow(const SheetRow& row, bool header = false);
    // The cells of the current row one at a time, for a writer that has its
    // values at hand and makes no SheetRow; EndRow moves to the next row.
    // A text is UTF-8 ending in a NUL; an empty one writes no cell.
    void WriteText(int column, const char* utf8);
    void WriteNumber(int column, double value, SheetCell::Display display);
    void WriteDate(int column, const QDate& day);
    void WriteBoolean(int column, bool value);
    void EndRow();
    // Raises platform::ComError when the file cannot be written.
    void Finish();

private:
    struct Book;
    std::unique_ptr<Book> m;
};

}  // namespace platform::spreadsheet
