#pragma once

#include "platform/spreadsheet/SpreadsheetFile.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::db {
class Connection;
}

// Writes a collection's items to a spreadsheet, one row per item under the
// collection's captions (SpreadsheetColumns): every field, look-up values by
// name, dates as date cells and amounts as number cells with two decimals in
// ODS and XLSX, and in CSV as text in the collector's locale or as plain
// numbers, and last each item's Railkeep ID (its ID in the catalogue), by
// which an import finds it again. A CSV text a spreadsheet would run as a
// formula is written behind an apostrophe (CsvFormulas). Optionally the
// photographs are copied into a folder beside the sheet ("<sheet>
// Photographs"), named after the inventory number by the rule an import
// reads them back with (PhotoFileNames: INV-002.jpg, INV-002-2.png; a name
// another item took or could claim is numbered, INV-002 (2).jpg). Texts go
// out whole, blanks and line breaks at their ends too. What an export
// writes, an import reads back unchanged.
//
//   SpreadsheetExport::Options options;
//   options.path = "/home/me/Trains.xlsx";
//   SpreadsheetExport::Run(collectionId, options, nullptr);
class SpreadsheetExport {
public:
    struct Options {
        QString path;
        platform::spreadsheet::SpreadsheetFormat format = platform::spreadsheet::SpreadsheetFormat::Xlsx;
        // The items to write, in the collection's order of IDs; empty: all of the collection.
        QList<qint32> itemIds;
        bool exportAll = true;
        bool plainNumbers = false;  // CSV only
        QLocale locale;
        bool copyPhotographs = false;
    };
    struct Result {
        int items = 0;
        int photographsCopied = 0;
        QStringList missingPhotographs;
        QString photographFolder;
    };
    // Raised by Run when the progress callback answers false; nothing is written then.
    struct Cancelled { };

    // `progress` is asked after each row (done, total) and cancels by
    // answering false. Raises platform::ComError when the file cannot be written.
    static Result Run(qint32 collectionId, const Options& options, const std::function<bool(int, int)>& progress);
    // The same on a connection of the caller's (a worker thread's own).
    static Result Run(platform::db::Connection& db, qint32 collectionId, const Options& options,
                      const std::function<bool(int, int)>& progress);

    // The folder the photographs of a sheet are copied into.
    static QString PhotographFolderFor(const QString& sheetPath);
};
