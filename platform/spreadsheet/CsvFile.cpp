#include "platform/spreadsheet/CsvFile.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/WholeSaveFile.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"

#include <QFile>
#include <QStringDecoder>
#include <array>

namespace platform::spreadsheet {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the page is Latin-1. The five
// unassigned places read as the control characters of the same number.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = quint8(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

// The number of delimiters outside quotes on each of the first lines.
QList<int> CountsPerLine(const QString& text, QChar delimiter, int lines)
{
    QList<int> counts;
    int count = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == delimiter)
            ++count;
        else if (!quoted && c == QLatin1Char('\n')) {
            counts.append(count);
            count = 0;
            if (counts.size() == lines)
                return counts;
        }
    }
    if (count > 0)
        counts.append(count);
    return counts;
}

bool NeedsQuotes(const QString& text, QChar delimiter)
{
    return text.contains(delimiter) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
}

}  // namespace

CsvText CsvText::Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(bytes.mid(3)), QStringLiteral("UTF-8 with BOM")};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::Default);
        return {utf16.decode(bytes), QStringLiteral("UTF-16")};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, QStringLiteral("UTF-8")};
    return {FromCp1252(bytes), QStringLiteral("Windows-1252")};
}

QChar CsvText::DetectDelimiter(const QString& text)
{
    constexpr int kLines = 20;
    QChar best = QLatin1Char(',');
    int bestScore = 0;
    int bestWidth = 0;
    for (const QChar candidate : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        const QList<int> counts = CountsPerLine(text, candidate, kLines);
        if (counts.isEmpty() || counts.first() == 0)
            continue;
        // Lines that split as the header does.
        const int width = counts.first();
        const auto score = int(std::count(counts.cbegin(), counts.cend(), width));
        if (score > bestScore || (score == bestScore && width > bestWidth)) {
            best = candidate;
            bestScore = score;
            bestWidth = width;
        }
    }
    return best;
}

Sheet CsvText::Parse(const QString& text, QChar delimiter)
{
    Sheet sheet;
    SheetRow row;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    const auto endField = [&] {
        row.append(SheetCell::OfText(field));
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        while (!row.isEmpty() && row.last().kind == SheetCell::Kind::Empty)
            row.removeLast();
        sheet.rows.append(row);
        row.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"'))
                field.append(c);
            else if (i + 1 < n && text[i + 1] == QLatin1Char('"'))
                field.append(text[++i]);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            wasQuoted = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field.append(c);
        }
    }
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted)
        endRow();
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
        sheet.rows.removeLast();
    return sheet;
}

Sheet CsvText::ReadFile(const QString& path, QChar delimiter, QString* encoding, QChar* detected)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    const CsvText text = Decode(file.readAll());
    const QChar used = delimiter.isNull() ? DetectDelimiter(text.text) : delimiter;
    if (encoding)
        *encoding = text.encoding;
    if (detected)
        *detected = used;
    return Parse(text.text, used);
}

CsvWriter::CsvWriter(QString path, const QLocale& locale, bool plainNumbers)
    : m_path(std::move(path)), m_locale(locale), m_plain(plainNumbers)
{
    m_delimiter = !plainNumbers && locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
    m_bytes = QByteArray("\xEF\xBB\xBF");
}

QString CsvWriter::LocaleNumber(const QString& decimalText, const QLocale& locale, int minDecimals)
{
    QString digits = decimalText;
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (fraction.size() < minDecimals)
        fraction.append(QLatin1Char('0'));
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, locale.groupSeparator());
    }
    QString out = negative ? locale.negativeSign() + whole : whole;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out;
}

QString CsvWriter::CellText(const SheetCell& cell) const
{
    switch (cell.kind) {
    case SheetCell::Kind::Number: {
        if (m_plain || cell.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            return cell.text;
        return LocaleNumber(cell.text, m_locale, cell.display == SheetCell::Money ? 2 : 0);
    }
    case SheetCell::Kind::Date:
        return m_plain ? cell.date.toString(Qt::ISODate) : platform::FormatShortDate(cell.date);
    default:
        return cell.text;
    }
}

void CsvWriter::AddRow(const SheetRow& row)
{
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            line.append(m_delimiter);
        QString text = CellText(row[i]);
        if (NeedsQuotes(text, m_delimiter))
            text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        line.append(text);
    }
    line.append(QStringLiteral("\r\n"));
    m_bytes.append(line.toUtf8());
}

void CsvWriter::Finish()
{
    WholeSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit())
        throw ComError(errors::kUnwritable, kErrorSource,
                       QStringLiteral("Could not write %1: %2").arg(m_path, file.Reason()));
}

}  // namespace platform::spreadsheet
