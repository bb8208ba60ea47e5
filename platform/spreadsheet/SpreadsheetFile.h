#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace platform::zip {
class ZipPackageReader;
}

namespace platform::spreadsheet {

class OdsReader;
class XlsxReader;

enum class SpreadsheetFormat { Csv, Ods, Xlsx };

// A spreadsheet file opened for reading, whatever its kind: an ODS or XLSX
// workbook by its content (a zip package holding content.xml or
// xl/workbook.xml), other text as CSV; a file that holds no text (a picture
// named .xlsx or .csv) is refused as no spreadsheet. A workbook is opened
// once, whatever is read from it; its list of sheets is read once, by the
// first SheetNames or ReadSheet, which ask the cancel as they go. Raises
// platform::ComError when the file cannot be read, and errors::kPastLimit
// when it is past a limit of ReadLimits.h.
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
    QStringList SheetNames();
    // For CSV: the delimiter to split by (a null one is detected), and what was found.
    void SetDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    QChar Delimiter() const { return m_usedDelimiter; }
    QString Encoding() const { return m_encoding; }

    // Asked between rows and between blocks of a part being inflated, the
    // reading of the list of sheets included; when it answers true,
    // SheetNames or ReadSheet stops and raises ComError kCancelled.
    void SetCancel(std::function<bool()> cancelled);

    Sheet ReadSheet(int index);

    // The format a file name's extension asks for when writing.
    static SpreadsheetFormat FormatForName(const QString& path);

private:
    // Reads the workbook's list of sheets, once.
    void Index();

    QString m_path;
    SpreadsheetFormat m_format = SpreadsheetFormat::Csv;
    QStringList m_names;
    QChar m_delimiter;
    QChar m_usedDelimiter;
    QString m_encoding;
    std::function<bool()> m_cancelled;
    bool m_indexed = false;
    std::exception_ptr m_indexFailure;
    std::unique_ptr<zip::ZipPackageReader> m_package;
    std::unique_ptr<XlsxReader> m_xlsx;
    std::unique_ptr<OdsReader> m_ods;
};

}  // namespace platform::spreadsheet
