/*
 * Tells a spreadsheet's kind from its first bytes and passes the reading to the matching reader.
 * The constructor settles the format: a zip signature leads to a workbook package, other text
 * becomes CSV, whose one sheet name is known at once. For a workbook, the first SheetNames or
 * ReadSheet moves the package into an XLSX or ODS reader, which serves the later calls. A cancel
 * or a delimiter has to be set before the call it is to affect.
 */
#include "platform/spreadsheet/SpreadsheetFile.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
#include "platform/spreadsheet/PartXml.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "platform/zip/ZipPackage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace platform::spreadsheet {

namespace {

// Whether the first bytes of a file without a mark of UTF-16 are text: a
// NUL, or a control character no line of text holds, is a picture, a
// document or a program, whatever its name says.
bool LooksLikeText(QByteArrayView head)
{
    // UTF-16 holds a NUL in each ASCII character, so its mark must be accepted before the scan
    // below.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    return std::none_of(head.begin(), head.end(), [](char c) {
        // Where char is signed, a byte from 0x80 up would be negative and count as a control
        // character; "é" in UTF-8 would then refuse the file.
        const auto b = quint8(c);
        return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A;
    });
}

}  // namespace

SpreadsheetFile::SpreadsheetFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("Could not open %1: %2").arg(m_path, file.errorString()));
    constexpr qint64 kHead = 64 * 1024;
    const QByteArray head = file.read(kHead);
    file.close();
    // An empty file lacks the signature and passes LooksLikeText, so it opens as CSV.
    if (!head.startsWith(QByteArray("PK\x03\x04", 4))) {
        if (!LooksLikeText(head))
            throw ComError(errors::kUnreadable, kErrorSource,
                           QStringLiteral("%1 cannot be read: it is no spreadsheet (it holds no text, whatever "
                                          "its name says).")
                               .arg(m_path));
        m_format = SpreadsheetFormat::Csv;
        m_names = QStringList{QFileInfo(m_path).completeBaseName()};
        // Index then returns at once and no reader is made, which is how ReadSheet comes to its
        // CSV branch.
        m_indexed = true;
        return;
    }
    m_package = OpenWorkbook(m_path);
    if (m_package->HasPart(QStringLiteral("xl/workbook.xml")))
        m_format = SpreadsheetFormat::Xlsx;
    else if (m_package->HasPart(QStringLiteral("content.xml")))
        m_format = SpreadsheetFormat::Ods;
    else
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("%1 is a zip file, but no spreadsheet.").arg(m_path));
}

SpreadsheetFile::~SpreadsheetFile() = default;

void SpreadsheetFile::Index()
{
    if (m_indexed)
        return;
    // The package goes to the reader; a read stopped here stays stopped.
    if (m_indexFailure)
        std::rethrow_exception(m_indexFailure);
    try {
        if (m_format == SpreadsheetFormat::Xlsx) {
            m_xlsx = std::make_unique<XlsxReader>(m_path, std::move(m_package), m_cancelled);
            m_names = m_xlsx->SheetNames();
        } else {
            m_ods = std::make_unique<OdsReader>(m_path, std::move(m_package), m_cancelled);
            m_names = m_ods->SheetNames();
        }
    } catch (...) {
        // A cancel is kept too: m_package has been moved from, so a second try would have nothing
        // to read.
        m_indexFailure = std::current_exception();
        throw;
    }
    m_indexed = true;
}

QStringList SpreadsheetFile::SheetNames()
{
    Index();
    return m_names;
}

void SpreadsheetFile::SetCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

Sheet SpreadsheetFile::ReadSheet(int index)
{
    Index();
    if (m_xlsx)
        return m_xlsx->ReadSheet(index, m_cancelled);
    if (m_ods)
        return m_ods->ReadSheet(index, m_cancelled);
    // CSV ignores the index and is read anew at each call, so a changed delimiter takes effect at
    // the next one.
    Sheet sheet = CsvText::ReadFile(m_path, m_delimiter, &m_encoding, &m_usedDelimiter, m_cancelled);
    sheet.name = m_names.value(0);
    return sheet;
}

SpreadsheetFormat SpreadsheetFile::FormatForName(const QString& path)
{
    // Only the last extension counts, in any case: "items.csv.XLSX" gives Xlsx, a name without one
    // Csv.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return SpreadsheetFormat::Xlsx;
    if (suffix == QLatin1String("ods"))
        return SpreadsheetFormat::Ods;
    return SpreadsheetFormat::Csv;
}

}  // namespace platform::spreadsheet
