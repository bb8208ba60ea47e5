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

namespace platform::spreadsheet {

SpreadsheetFile::SpreadsheetFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("Could not open %1: %2").arg(m_path, file.errorString()));
    const bool zipped = file.read(4) == QByteArray("PK\x03\x04", 4);
    file.close();
    if (!zipped) {
        m_format = SpreadsheetFormat::Csv;
        m_names = QStringList{QFileInfo(m_path).completeBaseName()};
        return;
    }
    std::unique_ptr<zip::ZipPackageReader> package = OpenWorkbook(m_path);
    if (package->HasPart(QStringLiteral("xl/workbook.xml"))) {
        m_format = SpreadsheetFormat::Xlsx;
        m_xlsx = std::make_unique<XlsxReader>(m_path, std::move(package));
        m_names = m_xlsx->SheetNames();
    } else if (package->HasPart(QStringLiteral("content.xml"))) {
        m_format = SpreadsheetFormat::Ods;
        m_ods = std::make_unique<OdsReader>(m_path, std::move(package));
        m_names = m_ods->SheetNames();
    } else {
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("%1 is a zip file, but no spreadsheet.").arg(m_path));
    }
}

SpreadsheetFile::~SpreadsheetFile() = default;

void SpreadsheetFile::SetCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

Sheet SpreadsheetFile::ReadSheet(int index)
{
    if (m_xlsx)
        return m_xlsx->ReadSheet(index, m_cancelled);
    if (m_ods)
        return m_ods->ReadSheet(index, m_cancelled);
    Sheet sheet = CsvText::ReadFile(m_path, m_delimiter, &m_encoding, &m_usedDelimiter, m_cancelled);
    sheet.name = m_names.value(0);
    return sheet;
}

SpreadsheetFormat SpreadsheetFile::FormatForName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return SpreadsheetFormat::Xlsx;
    if (suffix == QLatin1String("ods"))
        return SpreadsheetFormat::Ods;
    return SpreadsheetFormat::Csv;
}

}  // namespace platform::spreadsheet
