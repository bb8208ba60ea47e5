#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QByteArray>
#include <QChar>
#include <QLocale>
#include <QString>

#include <functional>

namespace platform::spreadsheet {

// Comma-separated text as spreadsheets save it.
//
// Reading: the bytes are UTF-8 (with or without a byte-order mark), UTF-16
// with its mark, or, when they are no valid UTF-8, the Windows code page
// 1252 that a spreadsheet on another system writes. The delimiter (comma,
// semicolon, tab) is the one that splits the first lines most evenly; it can
// be given instead. Quoted fields may hold delimiters, doubled quotes and line
// breaks; a quoted field never closed is refused. Every cell reads as text:
// what it means is for its column to say. A file is read a block at a time
// within ReadLimits.h.
//
//   CsvText text = CsvText::Decode(bytes);     // text.encoding == "Windows-1252"
//   Sheet sheet = CsvText::Parse(text.text, CsvText::DetectDelimiter(text.text));
struct CsvText {
    QString text;
    QString encoding;  // "UTF-8", "UTF-8 with BOM", "UTF-16", "Windows-1252"

    static CsvText Decode(const QByteArray& bytes);
    static QChar DetectDelimiter(const QString& text);
    static Sheet Parse(const QString& text, QChar delimiter);
    // Reads the file (ComError when it cannot); a null delimiter is detected.
    // `cancelled` is asked between rows.
    static Sheet ReadFile(const QString& path, QChar delimiter = QChar(), QString* encoding = nullptr,
                          QChar* detected = nullptr, const std::function<bool()>& cancelled = {});
};

// Writes rows as CSV a spreadsheet opens as it stands: UTF-8 with a
// byte-order mark, CRLF line ends, fields quoted where they need it. Numbers
// and dates are written in the given locale's form (the delimiter is ";"
// where the locale's decimal separator is ","), or plain ("1234.5",
// "2024-05-01", and ",") when asked. The file is put in place by Finish.
class CsvWriter {
public:
    CsvWriter(QString path, const QLocale& locale, bool plainNumbers);
    QChar Delimiter() const { return m_delimiter; }
    void AddRow(const SheetRow& row);
    // Raises platform::ComError when the file cannot be written.
    void Finish();

    // The cell as this writer puts it in the file.
    QString CellText(const SheetCell& cell) const;
    // An amount's or a measure's decimal text in the locale's form, with at
    // least `minDecimals` decimals: "1,234.50" (en_US), "1.234,50" (de_DE).
    static QString LocaleNumber(const QString& decimalText, const QLocale& locale, int minDecimals);

private:
    QString m_path;
    QLocale m_locale;
    bool m_plain;
    QChar m_delimiter;
    QByteArray m_bytes;
};

}  // namespace platform::spreadsheet
