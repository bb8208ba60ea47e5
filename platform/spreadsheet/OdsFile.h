#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::spreadsheet {

// An OpenDocument spreadsheet (.ods) read through the zip package reader and
// Qt's XML stream reader: its tables' names, and one table's cells with their
// value types (float, currency and percentage as numbers, date, boolean,
// string). Repeated rows and cells are expanded where data follows them;
// the repeats that pad a table to the sheet's edge are not.
class OdsReader {
public:
    // Raises platform::ComError when the file is no spreadsheet or is damaged.
    explicit OdsReader(const QString& path);
    QStringList SheetNames() const { return m_names; }
    Sheet ReadSheet(int index) const;

private:
    QString m_path;
    QByteArray m_content;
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
