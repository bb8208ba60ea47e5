#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::spreadsheet {

class OdsReader;
class XlsxReader;

enum class SpreadsheetFormat { Csv, Ods, Xlsx };

// A spreadsheet file opened for reading, whatever its kind: an ODS or XLSX
// workbook by its content (a zip package holding content.xml or
// xl/workbook.xml), anything else as CSV. A workbook is opened and indexed
// once, whatever is read from it. Raises platform::ComError when the file
// cannot be read, and errors::kPastLimit when it is past a limit of
// ReadLimits.h.
//
//   SpreadsheetFile file(path);
//   file.SetCancel([&stop] { return stop.load(); });
//   Sheet sheet = file.ReadSheet(0);
class SpreadsheetFile {
public:
    explicit SpreadsheetFile(QString path);
    ~SpreadsheetFile();
    SpreadsheetFile(const SpreadsheetFile&) = delete;
    SpreadsheetFile& operator=(const SpreadsheetFile&) = delete;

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
    std::unique_ptr<XlsxReader> m_xlsx;
    std::unique_ptr<OdsReader> m_ods;
};

}  // namespace platform::spreadsheet
