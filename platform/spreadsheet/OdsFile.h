#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::zip {
class ZipPackageReader;
}

namespace platform::spreadsheet {

// An OpenDocument spreadsheet (.ods) read through the zip package reader and
// Qt's XML stream reader: its tables' names, and one table's cells with their
// value types (float, currency and percentage as numbers, date, boolean,
// string). Repeated rows and cells are expanded where data follows them;
// the repeats that pad a table to the sheet's edge are not. The content is
// read as it is inflated, within ReadLimits.h.
class OdsReader {
public:
    // Raises platform::ComError when the file is no spreadsheet or is damaged.
    explicit OdsReader(const QString& path);
    // The same over a package already open (read from `path`); `cancelled`
    // is asked between blocks of the content, read through for the tables' names.
    OdsReader(const QString& path, std::unique_ptr<zip::ZipPackageReader> package,
              const std::function<bool()>& cancelled = {});
    ~OdsReader();
    QStringList SheetNames() const { return m_names; }
    // `cancelled` is asked between rows and between blocks of the content.
    Sheet ReadSheet(int index, const std::function<bool()>& cancelled = {}) const;

private:
    QString m_path;
    std::unique_ptr<zip::ZipPackageReader> m_package;
    QStringList m_names;
};

// Writes one table as an OpenDocument spreadsheet, built with Qt's XML stream
// writer and packed by the zip package writer: numbers and dates as typed
// cells (an amount with two decimals, a date in a day-month-year style), a
// header row in bold. The file is put in place by Finish.
class OdsWriter {
public:
    OdsWriter(QString path, const QString& sheetName);
    ~OdsWriter();
    void AddRow(const SheetRow& row, bool header = false);
    // Raises platform::ComError when the file cannot be written.
    void Finish();

private:
    struct Content;
    QString m_path;
    Content* m;
};

}  // namespace platform::spreadsheet
