#pragma once

// Sheets whose preview must stay within the program's memory however many
// rows they hold: two tiny OpenDocument files whose one row is repeated to
// the sheet's last row, and a CSV file of a million distinct, valid rows,
// a file a collector could have. Written into a folder; the OpenDocument
// files are packed by the stock zip tool.
//
//   const QList<spreadsheettest::PreviewSheet> sheets = spreadsheettest::PreviewSheets(dir.path());

#include "support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

namespace spreadsheettest {

struct PreviewSheet {
    QString name;  // what the sheet is, for a test's trace and a benchmark's row
    QString path;
    // What the preview says of it: the summary line, and the problem kinds
    // found more often than listed, with how many more ("No date", 1047574).
    QString summary;
    QList<QPair<QString, qint64>> unlisted;
};

namespace previewsheets {

// The rows of an ODS file's only table: the headers, then `row` repeated
// `repeats` times by the file.
inline QByteArray RepeatedContent(const QStringList& headers, const QStringList& row, qint64 repeats)
{
    const auto cells = [](const QStringList& texts) {
        QByteArray xml;
        for (const QString& text : texts)
            xml += "<table:table-cell office:value-type=\"string\"><text:p>" + text.toUtf8() +
                   "</text:p></table:table-cell>";
        return xml;
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
           "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row>" +
           cells(headers) + "</table:table-row><table:table-row table:number-rows-repeated=\"" +
           QByteArray::number(repeats) + "\">" + cells(row) +
           "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
}

// An ODS file of the content, packed by the zip tool; empty when it failed.
inline QString WriteOds(const QString& folder, const QString& name, const QByteArray& content)
{
    const QDir parts(QDir(folder).filePath(name + QStringLiteral(".parts")));
    QDir().mkpath(parts.path());
    const QList<QPair<QString, QByteArray>> entries = {
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
        {QStringLiteral("content.xml"), content}};
    for (const auto& [entry, bytes] : entries) {
        QFile f(parts.filePath(entry));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
    }
    const QString path = QDir(folder).filePath(name);
    const auto run = testsupport::SpawnTool(QStringLiteral("zip"),
                                            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-9"), path,
                                             QStringLiteral("mimetype"), QStringLiteral("content.xml")},
                                            parts.path());
    return run.code == 0 ? path : QString();
}

}  // namespace previewsheets

// Rows below the headers: the most an ODS table holds with its header row
// and one row more, as a spreadsheet program pads a table to its edge.
constexpr qint64 kRepeatedRows = 1048574;
constexpr int kDistinctRows = 1000000;

inline QList<PreviewSheet> PreviewSheets(const QString& folder)
{
    using previewsheets::RepeatedContent;
    using previewsheets::WriteOds;
    QList<PreviewSheet> sheets;
    // A row of two faults, each of its repeats the same two: a name not in
    // the list (the field left empty) and no date (the row left out).
    sheets.append({QStringLiteral("one row of two faults repeated by the file"),
                   WriteOds(folder, QStringLiteral("two-faults-repeated.ods"),
                            RepeatedContent({QStringLiteral("Title"), QStringLiteral("InventoryNumber"),
                                             QStringLiteral("Category"), QStringLiteral("OriginalDate")},
                                            {QStringLiteral("Loco"), QStringLiteral("INV-1"), QStringLiteral("Zzz"),
                                             QStringLiteral("notadate")},
                                            kRepeatedRows)),
                   QStringLiteral("%1 rows; %2 problems; rows left out: %1.").arg(kRepeatedRows).arg(2 * kRepeatedRows),
                   {{QStringLiteral("No date"), kRepeatedRows - 1000},
                    {QStringLiteral("Not in the list"), kRepeatedRows - 1000}}});
    // A good row repeated: every repeat names the item of the first.
    sheets.append({QStringLiteral("one good row repeated by the file"),
                   WriteOds(folder, QStringLiteral("same-item-repeated.ods"),
                            RepeatedContent({QStringLiteral("Title"), QStringLiteral("InventoryNumber")},
                                            {QStringLiteral("Loco"), QStringLiteral("INV-1")}, kRepeatedRows)),
                   QStringLiteral("%1 rows; %2 problems; rows left out: %2.").arg(kRepeatedRows).arg(kRepeatedRows - 1),
                   {{QStringLiteral("Same item twice"), kRepeatedRows - 1 - 1000}}});
    const QString csv = QDir(folder).filePath(QStringLiteral("million-items.csv"));
    QFile f(csv);
    if (f.open(QIODevice::WriteOnly)) {
        QByteArray text = "Title,InventoryNumber\r\n";
        for (int i = 1; i <= kDistinctRows; ++i)
            text += "Loco " + QByteArray::number(i).rightJustified(6, '0') + ",INV-" +
                    QByteArray::number(i).rightJustified(6, '0') + "\r\n";
        f.write(text);
    }
    sheets.append({QStringLiteral("a million distinct items in CSV"),
                   csv,
                   QStringLiteral("%1 rows, no problems.").arg(kDistinctRows),
                   {}});
    return sheets;
}

}  // namespace spreadsheettest
