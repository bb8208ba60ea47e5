#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::spreadsheet {

enum class SpreadsheetFormat { Csv, Ods, Xlsx };

// A spreadsheet file opened for reading, whatever its kind: an ODS or XLSX
// workbook by its content (a zip package holding content.xml or
// xl/workbook.xml), anything else as CSV. Raises platform::ComError when the
// file cannot be read.
//
//   SpreadsheetFile file(path);
//   Sheet sheet = file.ReadSheet(0);
class SpreadsheetFile {
public:
    explicit SpreadsheetFile(QString path);

    SpreadsheetFormat Format() const { return m_format; }
    // One name for a CSV file: its file name.
    QStringList SheetNames() const { return m_names; }
    // For CSV: the delimiter to split by (a null one is detected), and what was found.
    void SetDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    QChar Delimiter() const { return m_usedDelimiter; }
    QString Encoding() const { return m_encoding; }

    // Asked between rows (and between blocks of a part being inflated); when it
    // answers true, ReadSheet stops and raises ComError kCancelled.
    void SetCancel(std::function<bool()> cancelled);

    Sheet ReadSheet(int index);

    // The format a file name's extension asks for when writing.
    static SpreadsheetFormat FormatForName(const QString& path);

private:
    QString m_path;
    SpreadsheetFormat m_format = SpreadsheetFormat::Csv;
    QStringList m_names;
    QChar m_delimiter;
    QChar m_usedDelimiter;
    QString m_encoding;
    std::function<bool()> m_cancelled;
};

}  // namespace platform::spreadsheet
