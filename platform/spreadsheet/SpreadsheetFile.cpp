#include "platform/spreadsheet/SpreadsheetFile.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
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
    const zip::ZipPackageReader package(m_path);
    if (package.HasPart(QStringLiteral("xl/workbook.xml"))) {
        m_format = SpreadsheetFormat::Xlsx;
        m_names = XlsxReader(m_path).SheetNames();
    } else if (package.HasPart(QStringLiteral("content.xml"))) {
        m_format = SpreadsheetFormat::Ods;
        m_names = OdsReader(m_path).SheetNames();
    } else {
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("%1 is a zip file, but no spreadsheet.").arg(m_path));
    }
}

void SpreadsheetFile::SetCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

Sheet SpreadsheetFile::ReadSheet(int index)
{
    const auto stopIfCancelled = [this] {
        if (m_cancelled && m_cancelled())
            throw ComError(errors::kCancelled, kErrorSource, QStringLiteral("The reading was cancelled."));
    };
    stopIfCancelled();
    Sheet sheet;
    switch (m_format) {
    case SpreadsheetFormat::Xlsx:
        sheet = XlsxReader(m_path).ReadSheet(index);
        break;
    case SpreadsheetFormat::Ods:
        sheet = OdsReader(m_path).ReadSheet(index);
        break;
    case SpreadsheetFormat::Csv:
        sheet = CsvText::ReadFile(m_path, m_delimiter, &m_encoding, &m_usedDelimiter);
        sheet.name = m_names.value(0);
        break;
    }
    stopIfCancelled();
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
