/*
 * Reads comma-separated text into a Sheet and writes rows back out as such text. Bytes become
 * characters first, the delimiter is worked out from the first lines unless the caller gives one,
 * and CsvParser then takes the text character by character, asking a ReadBudget before it stores
 * cells or rows. ReadFile does this block by block and starts over as Windows-1252 when unmarked
 * bytes fail as UTF-8; Decode and Parse serve data already in memory. CsvWriter gathers its rows
 * in memory and touches the disk in Finish, so rows must be added before that call.
 */
#include "platform/spreadsheet/CsvFile.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/WholeSaveFile.h"
#include "platform/spreadsheet/ReadLimits.h"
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

// Each byte gives one character and none is refused, so this can serve as the last resort once
// UTF-8 has failed. Byte 0x93 takes table entry 0x13 and gives 0x201C; 0xE9 lies above the table
// and stands for itself.
QString FromCp1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, 0x93 is a negative number; the cast brings it into 0..255 before
        // the range test and the index.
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
        // A doubled quote flips the state twice and so leaves it unchanged, and a line feed inside
        // quotes ends no line.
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
    // A last line without a line feed counts if it holds a delimiter; text that ends with a line
    // feed gets no extra zero here.
    if (count > 0)
        counts.append(count);
    return counts;
}

// Bare, a delimiter or line break would split the field on reading and a quote would open a quoted
// stretch. Spaces at the ends are quoted for programs that trim unquoted fields.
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
        // The decoder takes the byte order from the mark and drops the mark, so one branch serves
        // both orders.
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::Default);
        return {utf16.decode(bytes), QStringLiteral("UTF-16")};
    }
    // Stateless makes a sequence cut off at the end an error. A decoder with state would hold the
    // bytes back for a next call, and "caf" followed by 0xE9 would pass as UTF-8 with its last
    // letter missing.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, QStringLiteral("UTF-8")};
    return {FromCp1252(bytes), QStringLiteral("Windows-1252")};
}

// For "a;b;c" above "1,5;2;3" the comma counts are 0 and 1, so the comma drops out on the header;
// the semicolon counts are 2 and 2, which gives width 2 and score 2, and it wins. Text that no
// candidate splits falls back to the comma.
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
        // On equal scores the delimiter that makes more columns wins; if the widths are equal too,
        // the earlier candidate stays.
        if (score > bestScore || (score == bestScore && width > bestWidth)) {
            best = candidate;
            bestScore = score;
            bestWidth = width;
        }
    }
    return best;
}

// Comma-separated text fed a piece at a time, as a file is decoded. Empty
// fields and empty rows are held only where a filled one follows them, and
// every field is counted against the budget as it grows.
class CsvParser {
public:
    CsvParser(QChar delimiter, ReadBudget& budget) : m_delimiter(delimiter), m_budget(budget) { }

    // A piece may end anywhere, even between two doubled quotes or between CR and LF, because what
    // the next character decides is kept in members and not looked up ahead.
    void Feed(QStringView text)
    {
        for (const QChar c : text)
            Take(c);
    }

    // To be called once, after the last Feed, since it moves the sheet out. Empty rows still
    // pending at this point are dropped.
    Sheet Finish()
    {
        // The text ended right after a quote, which therefore closed its field.
        if (m_quoteInQuoted) {
            m_quoteInQuoted = false;
            m_quoted = false;
        }
        if (m_quoted)
            throw ComError(errors::kUnreadable, kErrorSource,
                           QStringLiteral("%1 cannot be read: the quoted field that row %2 begins is never closed.")
                               .arg(m_budget.Path(), LimitText(m_quoteRow, false)));
        // The last line had no line end, so its row is still open.
        if (!m_field.isEmpty() || !m_row.isEmpty() || m_wasQuoted)
            EndRow();
        return std::move(m_sheet);
    }

private:
    // The row being read, counted from 1. It counts records, not lines of text, since a quoted
    // field may span several lines.
    qint64 RowNumber() const { return m_sheet.rows.size() + m_pendingRows + 1; }

    void Take(QChar c)
    {
        // The quote before this character is settled now: a second quote makes the pair one
        // literal quote, while anything else shows that the field was closed, and the character
        // goes on to be handled as unquoted text.
        if (m_quoteInQuoted) {
            m_quoteInQuoted = false;
            if (c == QLatin1Char('"')) {
                Append(c);
                return;
            }
            m_quoted = false;
        }
        // CR has already ended the row; the LF of a CRLF pair must not end another.
        if (m_afterCr) {
            m_afterCr = false;
            if (c == QLatin1Char('\n'))
                return;
        }
        if (m_quoted) {
            if (c == QLatin1Char('"'))
                m_quoteInQuoted = true;
            else
                Append(c);
        } else if (c == QLatin1Char('"')) {
            // A quote opens a quoted stretch in mid-field too: ab"c,d"e reads as the one field
            // abc,de.
            m_quoteRow = RowNumber();
            m_quoted = true;
            m_wasQuoted = true;
        } else if (c == m_delimiter) {
            EndField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_afterCr = c == QLatin1Char('\r');
            EndRow();
        } else {
            Append(c);
        }
    }

    void Append(QChar c)
    {
        m_field.append(c);
        // Checked as the field grows and not at its end, so that a quote left open cannot gather
        // the rest of a large file first.
        if (m_field.size() > limits::kTextLength)
            m_budget.CheckText(RowNumber(), m_field.size());
    }

    void EndField()
    {
        const SheetCell cell = SheetCell::OfText(m_field);
        m_field.clear();
        m_wasQuoted = false;
        if (cell.kind == SheetCell::Kind::Empty) {
            // The cap keeps the count just past the column limit: enough for the budget to see a
            // later filled cell as out of range, however many delimiters came before.
            m_pendingCells = std::min(m_pendingCells + 1, limits::kColumns + 1);
            return;
        }
        // For "a,,b" the field b finds one cell stored and one pending, so its column index is 2
        // and two cells are charged. The budget is asked before anything is appended.
        const qint64 row = RowNumber();
        m_budget.Column(row, m_row.size() + m_pendingCells);
        m_budget.Cells(row, m_pendingCells + 1);
        m_budget.Text(row, cell.text.size());
        for (; m_pendingCells > 0; --m_pendingCells)
            m_row.append(SheetCell());
        m_row.append(cell);
    }

    void EndRow()
    {
        // The line end also ends the last field, which must be in the row before the row is judged
        // empty. Clearing the pending count then drops trailing empty fields: "a,b,," keeps two
        // cells.
        EndField();
        m_pendingCells = 0;
        m_budget.CheckCancel();
        if (m_row.isEmpty()) {
            m_pendingRows = std::min(m_pendingRows + 1, limits::kRows + 1);
            return;
        }
        const qint64 row = RowNumber();
        m_budget.Row(row);
        m_budget.Rows(row, m_pendingRows + 1);
        for (; m_pendingRows > 0; --m_pendingRows)
            m_sheet.rows.append(SheetRow());
        // Appending leaves spare capacity, which would otherwise be held for each row as long as
        // the sheet lives.
        m_row.squeeze();
        m_sheet.rows.append(m_row);
        m_row.clear();
    }

    QChar m_delimiter;
    // Held by reference, so the budget must outlive the parser.
    ReadBudget& m_budget;
    Sheet m_sheet;
    SheetRow m_row;
    QString m_field;
    qint64 m_pendingCells = 0;
    qint64 m_pendingRows = 0;
    qint64 m_quoteRow = 0;
    bool m_quoted = false;
    bool m_wasQuoted = false;
    bool m_quoteInQuoted = false;
    bool m_afterCr = false;
};

Sheet CsvText::Parse(const QString& text, QChar delimiter)
{
    ReadBudget budget(QStringLiteral("The text"), {});
    CsvParser parser(delimiter, budget);
    parser.Feed(text);
    return parser.Finish();
}

namespace {

// The unit of reading, and also the size of the sample on which mark and delimiter are judged.
constexpr qint64 kBlock = qint64(1) << 20;

// How the file's bytes are text: a byte-order mark names UTF-8 or UTF-16;
// otherwise UTF-8 is tried first, and Windows-1252 read when the bytes are
// no UTF-8.
enum class Encoding { Utf8Bom, Utf16, Utf8, Cp1252 };

QString EncodingName(Encoding e)
{
    switch (e) {
    case Encoding::Utf8Bom:
        return QStringLiteral("UTF-8 with BOM");
    case Encoding::Utf16:
        return QStringLiteral("UTF-16");
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Cp1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

// The file's text a block at a time; false when the bytes turn out to be no
// text of the encoding tried (UTF-8 without a mark).
bool DecodeFile(QFile& file, Encoding encoding, const std::function<void(QStringView)>& take)
{
    // The caller has already read the head, and may come back for a second pass over the same
    // file.
    if (!file.seek(0))
        return false;
    // This decoder keeps state between calls, so a character split across two blocks is put
    // together in the next one.
    QStringDecoder decoder(encoding == Encoding::Utf16 ? QStringDecoder::Utf16 : QStringDecoder::Utf8);
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), kBlock);
        if (n < 0)
            throw ComError(errors::kUnreadable, kErrorSource,
                           QStringLiteral("Could not read %1: %2").arg(file.fileName(), file.errorString()));
        if (n == 0)
            break;
        const QByteArrayView bytes(block.constData(), n);
        if (encoding == Encoding::Cp1252) {
            take(FromCp1252(bytes));
            continue;
        }
        const QString text = decoder.decode(bytes);
        // Only unmarked UTF-8 is a guess that can be taken back. With a mark the encoding is
        // settled, and malformed bytes come out as replacement characters.
        if (encoding == Encoding::Utf8 && decoder.hasError())
            return false;
        take(text);
    }
    const QString rest = decoder.decode(QByteArrayView());
    if (encoding == Encoding::Utf8 && decoder.hasError())
        return false;
    take(rest);
    return true;
}

}  // namespace

Sheet CsvText::ReadFile(const QString& path, QChar delimiter, QString* encoding, QChar* detected,
                        const std::function<bool()>& cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    // The size is put to the budget before any content is read.
    ReadBudget(path, {}).File(file.size());
    // Delimiters, quotes and line feeds are ASCII, so reading the sample as UTF-8 finds them even
    // if the file proves to be Windows-1252. UTF-16 has to be decoded properly first.
    const QByteArray head = file.read(kBlock);
    Encoding found = Encoding::Utf8;
    if (head.startsWith("\xEF\xBB\xBF"))
        found = Encoding::Utf8Bom;
    else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        found = Encoding::Utf16;
    // The delimiter is the one that splits the first lines most evenly.
    const QChar used = !delimiter.isNull()        ? delimiter
                       : found == Encoding::Utf16 ? DetectDelimiter(Decode(head).text)
                                                  : DetectDelimiter(QString::fromUtf8(head));
    for (;;) {
        // Budget and parser are new for each pass: a bad byte in the third block shows up after
        // two blocks have been parsed and counted, and those rows must not stay.
        ReadBudget budget(path, cancelled);
        CsvParser parser(used, budget);
        if (!DecodeFile(file, found, [&parser](QStringView text) { parser.Feed(text); })) {
            found = Encoding::Cp1252;
            continue;
        }
        // Set before Finish, so the caller has both values even when Finish throws over an
        // unclosed quote.
        if (encoding)
            *encoding = EncodingName(found);
        if (detected)
            *detected = used;
        return parser.Finish();
    }
}

CsvWriter::CsvWriter(QString path, const QLocale& locale, bool plainNumbers)
    : m_path(std::move(path)), m_locale(locale), m_plain(plainNumbers)
{
    m_delimiter = !plainNumbers && locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
    m_bytes = QByteArray("\xEF\xBB\xBF");
}

// Works on the text itself, so no digit is lost to floating point. "-1234.5" with 2 decimals in
// de_DE splits into "1234" and "5", which become "1.234" and "50", and gives "-1.234,50". Longer
// fractions are not cut. The input must have no exponent.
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
        // Going from right to left keeps the positions still to come valid: "1234567" is split at
        // 4, then at 1.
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
        // Text with an exponent stays as it is; grouping would turn "1E+20" into "1E,+20".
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
        // Judged on the final text: "1,234.50" needs quotes beside a comma delimiter, "1.234,50"
        // beside a semicolon does not.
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
    // The order matters: a failed or short write ends the chain before commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit())
        throw ComError(errors::kUnwritable, kErrorSource,
                       QStringLiteral("Could not write %1: %2").arg(m_path, file.Reason()));
}

}  // namespace platform::spreadsheet
