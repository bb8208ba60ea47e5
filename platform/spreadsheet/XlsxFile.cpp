#include "platform/spreadsheet/XlsxFile.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/PartXml.h"
#include "platform/spreadsheet/PartialFile.h"
#include "platform/spreadsheet/ReadLimits.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/zip/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>

namespace platform::spreadsheet {

namespace {

// A relationship's id attribute, whichever namespace the file gives it.
QString RelationshipId(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return QString();
}

// The column index (0-based) of a reference such as "AB12"; -1 when none.
// Counted exactly as far as a number holds it ("ZZZZ" is column 475,254);
// a reference of more letters stands for the last number there is.
qint64 ColumnOf(QStringView reference)
{
    constexpr qint64 kPastAnyReference = std::numeric_limits<qint64>::max() - 1;
    qint64 column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        const int digit = c.unicode() - 'A' + 1;
        column = column > (kPastAnyReference - digit) / 26 ? kPastAnyReference : column * 26 + digit;
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Where text[at] begins an escape "_xHHHH_", the character it stands for; else -1.
int EscapeAt(QStringView text, qsizetype at)
{
    if (at + 7 > text.size() || text[at] != QLatin1Char('_') || text[at + 1] != QLatin1Char('x') ||
        text[at + 6] != QLatin1Char('_'))
        return -1;
    int code = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

// A workbook's text as written: "_xHHHH_" is the character HHHH (a line's
// carriage return is "_x000D_"), and "_x005F_" a "_" that keeps a literal
// "_xHHHH_" from being read as one.
QString Unescaped(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = EscapeAt(text, i);
        if (code < 0) {
            out.append(text[i]);
            continue;
        }
        out.append(QChar(char16_t(code)));
        i += 6;
    }
    return out;
}

// True when a number format shows a date: the built-in date formats, or a
// format code with day, month or year letters outside quotes and brackets.
bool IsDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_'))
            ++i;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char(']'))
            bracket = false;
        else if (!bracket && QStringLiteral("dDyY").contains(c))
            return true;
    }
    return false;
}

// The day a serial number names in the workbook's date system; none for a
// number past the years a date holds (9999), which reads as the number.
QDate DayOfSerial(double serial, bool from1904)
{
    constexpr double kLastSerial = 2958465;  // 31 December 9999
    if (!(serial >= -kLastSerial && serial <= kLastSerial))
        return QDate();
    if (from1904)
        return QDate(1904, 1, 1).addDays(qint64(std::floor(serial)));
    // The 1900 system counts a 29 February 1900 that never was.
    const qint64 whole = qint64(std::floor(serial));
    return whole < 60 ? QDate(1899, 12, 31).addDays(whole) : QDate(1899, 12, 30).addDays(whole);
}

QString ResolvedPart(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

[[noreturn]] void Damaged(const QString& path, const QString& why)
{
    throw ComError(errors::kUnreadable, kErrorSource, QStringLiteral("%1 cannot be read: %2").arg(path, why));
}

bool Named(const QXmlStreamReader& xml, QLatin1String name) { return xml.name() == name; }

}  // namespace

struct XlsxReader::Workbook {
    QString path;
    std::unique_ptr<zip::ZipPackageReader> package;
    QStringList names;
    QStringList parts;
    // Read with the first sheet, kept for the others.
    bool textsRead = false;
    QStringList shared;
    QSet<int> dateStyles;
    qint64 held = 0;
    bool from1904 = false;

    void ReadBook(ReadBudget& budget)
    {
        QHash<QString, QString> targets;
        {
            PartXml rels(*package, QStringLiteral("xl/_rels/workbook.xml.rels"), budget);
            while (rels.Next()) {
                const QXmlStreamReader& xml = rels.Xml();
                if (xml.isStartElement() && Named(xml, QLatin1String("Relationship"))) {
                    const QString id = xml.attributes().value(QLatin1String("Id")).toString();
                    const QString target = xml.attributes().value(QLatin1String("Target")).toString();
                    budget.Held(0, 2 * (id.size() + target.size()));
                    targets.insert(id, target);
                }
            }
        }
        PartXml book(*package, QStringLiteral("xl/workbook.xml"), budget);
        while (book.Next()) {
            const QXmlStreamReader& xml = book.Xml();
            if (!xml.isStartElement())
                continue;
            if (Named(xml, QLatin1String("workbookPr"))) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (Named(xml, QLatin1String("sheet"))) {
                const QString target = targets.value(RelationshipId(xml.attributes()));
                if (target.isEmpty())
                    continue;
                names.append(xml.attributes().value(QLatin1String("name")).toString());
                parts.append(ResolvedPart(target));
                budget.Held(0, 2 * (names.last().size() + parts.last().size()));
            }
        }
        if (names.isEmpty())
            Damaged(path, QStringLiteral("it holds no sheet"));
    }

    void ReadSharedStrings(ReadBudget& budget)
    {
        if (!package->HasPart(QStringLiteral("xl/sharedStrings.xml")))
            return;
        PartXml part(*package, QStringLiteral("xl/sharedStrings.xml"), budget);
        QString current;
        while (part.Next()) {
            const QXmlStreamReader& xml = part.Xml();
            if (xml.isStartElement()) {
                if (Named(xml, QLatin1String("si"))) {
                    current.clear();
                } else if (Named(xml, QLatin1String("rPh"))) {
                    part.Skip();  // the reading aid of a phonetic script, no part of the text
                } else if (Named(xml, QLatin1String("t"))) {
                    current += Unescaped(part.Text(0));
                    budget.CheckText(0, current.size());
                }
            } else if (xml.isEndElement() && Named(xml, QLatin1String("si"))) {
                if (shared.size() >= limits::kCells)
                    budget.PastLimit(QStringLiteral("its list of shared texts holds more than the %1 texts a "
                                                    "sheet can use.")
                                         .arg(LimitText(limits::kCells, false)));
                // The list's entry three times over: a list grows by doubling,
                // and holds its old block while it moves.
                budget.Held(0, 3 * qint64(sizeof(QString)) + ReadBudget::TextCost(current.size()));
                shared.append(current);
            }
        }
    }

    void ReadStyles(ReadBudget& budget)
    {
        if (!package->HasPart(QStringLiteral("xl/styles.xml")))
            return;
        PartXml part(*package, QStringLiteral("xl/styles.xml"), budget);
        QHash<int, QString> codes;
        bool inCellXfs = false;
        int style = 0;
        while (part.Next()) {
            const QXmlStreamReader& xml = part.Xml();
            if (xml.isStartElement()) {
                const auto a = xml.attributes();
                if (Named(xml, QLatin1String("numFmt"))) {
                    const QString code = a.value(QLatin1String("formatCode")).toString();
                    budget.Held(0, 32 + 2 * code.size());
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(), code);
                } else if (Named(xml, QLatin1String("cellXfs"))) {
                    inCellXfs = true;
                } else if (inCellXfs && Named(xml, QLatin1String("xf"))) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    if (IsDateFormat(id, codes.value(id))) {
                        budget.Held(0, 16);
                        dateStyles.insert(style);
                    }
                    ++style;
                }
            } else if (xml.isEndElement() && Named(xml, QLatin1String("cellXfs"))) {
                inCellXfs = false;
            }
        }
    }

    // The shared texts and the styles, once for every sheet.
    void ReadTexts(ReadBudget& budget)
    {
        if (textsRead)
            return;
        try {
            ReadSharedStrings(budget);
            ReadStyles(budget);
        } catch (...) {
            shared.clear();
            dateStyles.clear();
            throw;
        }
        held = budget.HeldBytes();
        textsRead = true;
    }

    SheetCell CellOf(const QString& type, int style, const QString& value, const QString& inlineText) const
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                Damaged(path, QStringLiteral("a cell names a text it does not hold"));
            return SheetCell::OfText(shared[index]);
        }
        if (type == QLatin1String("inlineStr"))
            return SheetCell::OfText(inlineText);
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return SheetCell::OfText(value);
        if (type == QLatin1String("b"))
            return SheetCell::OfBoolean(value.trimmed() == QLatin1String("1"));
        if (value.isEmpty())
            return SheetCell();
        if (type == QLatin1String("d")) {
            const QDate day = QDate::fromString(value.left(10), Qt::ISODate);
            return day.isValid() ? SheetCell::OfDate(day) : SheetCell::OfText(value);
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        // "nan" and "inf" are no number a cell holds: read as the text they are.
        if (!ok || !std::isfinite(number))
            return SheetCell::OfText(value);
        if (dateStyles.contains(style)) {
            const QDate day = DayOfSerial(number, from1904);
            if (day.isValid())
                return SheetCell::OfDate(day);
        }
        return SheetCell::Number(value.trimmed());
    }

    // The reading of one sheet's rows and cells, element by element; every
    // row and cell is counted against the budget before it is held.
    struct SheetParser {
        SheetParser(const Workbook& workbook, ReadBudget& readBudget) : book(workbook), budget(readBudget) { }
        const Workbook& book;
        ReadBudget& budget;
        Sheet sheet;
        qint64 rowNumber = 0;
        SheetRow row;
        qint64 column = 0;
        QString type;
        QString value;
        QString inlineText;
        int style = 0;
        bool inCell = false;
        bool rowGiven = false;

        // A cell's reference names its row too: in a row that gives its
        // number, a cell that names another row is a damaged sheet. (Rows
        // without a number go by their order, whatever their cells say.)
        void CheckRowOf(QStringView reference) const
        {
            if (!rowGiven)
                return;
            qsizetype digits = 0;
            while (digits < reference.size() && !reference[digits].isDigit())
                ++digits;
            const qint64 r = reference.mid(digits).toLongLong();
            if (r > 0 && r != rowNumber)
                Damaged(budget.Path(), QStringLiteral("its cell %1 stands in row %2.")
                                           .arg(reference.toString(), LimitText(rowNumber, false)));
        }

        void Start(PartXml& part)
        {
            const QXmlStreamReader& xml = part.Xml();
            if (Named(xml, QLatin1String("row"))) {
                // A row goes where its reference puts it, also out of order.
                const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong();
                rowNumber = r > 0 ? r : rowNumber + 1;
                rowGiven = r > 0;
                budget.Row(rowNumber);
                row.clear();
                column = 0;
            } else if (Named(xml, QLatin1String("c"))) {
                const auto a = xml.attributes();
                const QStringView reference = a.value(QLatin1String("r"));
                const qint64 c = ColumnOf(reference);
                column = c >= 0 ? c : column;
                CheckRowOf(reference);
                type = a.value(QLatin1String("t")).toString();
                style = a.value(QLatin1String("s")).toInt();
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && Named(xml, QLatin1String("v"))) {
                value = part.Text(rowNumber);
            } else if (inCell && Named(xml, QLatin1String("t"))) {
                inlineText += Unescaped(part.Text(rowNumber));
                budget.CheckText(rowNumber, inlineText.size());
            } else if (inCell && Named(xml, QLatin1String("rPh"))) {
                part.Skip();
            }
        }

        // A cell goes where its reference puts it, also before cells read
        // already; a second cell at one place is a damaged sheet.
        void PlaceCell(const SheetCell& cell)
        {
            budget.Column(rowNumber, column);
            if (column < row.size()) {
                if (row[column].kind != SheetCell::Kind::Empty)
                    Damaged(budget.Path(), QStringLiteral("row %1 holds two cells at column %2.")
                                               .arg(LimitText(rowNumber, false), LimitText(column + 1, false)));
                row[column] = cell;
                return;
            }
            budget.Cells(rowNumber, column - row.size() + 1);
            while (row.size() < column)
                row.append(SheetCell());
            row.append(cell);
        }

        // The same for a row among the rows read already.
        void PlaceRow()
        {
            row.squeeze();
            if (rowNumber <= sheet.rows.size()) {
                SheetRow& slot = sheet.rows[rowNumber - 1];
                if (!slot.isEmpty())
                    Damaged(budget.Path(), QStringLiteral("it holds row %1 twice.").arg(LimitText(rowNumber, false)));
                slot = row;
                return;
            }
            budget.Rows(rowNumber, rowNumber - sheet.rows.size());
            while (sheet.rows.size() < rowNumber - 1)
                sheet.rows.append(SheetRow());
            sheet.rows.append(row);
        }

        void End(const QXmlStreamReader& xml)
        {
            if (Named(xml, QLatin1String("c"))) {
                const SheetCell cell = book.CellOf(type, style, value, inlineText);
                if (cell.kind != SheetCell::Kind::Empty) {
                    if (type != QLatin1String("s"))
                        budget.Text(rowNumber, cell.text.size());
                    PlaceCell(cell);
                }
                ++column;
                inCell = false;
            } else if (Named(xml, QLatin1String("row")) && !row.isEmpty()) {
                PlaceRow();
            }
        }
    };

    Sheet ReadSheet(int index, const std::function<bool()>& cancelled)
    {
        ReadBudget budget(path, cancelled);
        ReadTexts(budget);
        if (budget.HeldBytes() == 0)
            budget.Held(0, held);
        SheetParser parser(*this, budget);
        parser.sheet.name = names.value(index);
        PartXml part(*package, parts.value(index), budget);
        while (part.Next()) {
            if (part.Xml().isStartElement())
                parser.Start(part);
            else if (part.Xml().isEndElement())
                parser.End(part.Xml());
        }
        return parser.sheet;
    }
};

XlsxReader::XlsxReader(const QString& path) : XlsxReader(path, OpenWorkbook(path)) { }

XlsxReader::XlsxReader(const QString& path, std::unique_ptr<zip::ZipPackageReader> package,
                       const std::function<bool()>& cancelled)
    : m(std::make_unique<Workbook>())
{
    m->path = path;
    m->package = std::move(package);
    if (!m->package->HasPart(QStringLiteral("xl/workbook.xml")))
        Damaged(path, QStringLiteral("it is no Excel workbook"));
    ReadBudget budget(path, cancelled);
    m->ReadBook(budget);
}

XlsxReader::~XlsxReader() = default;

QStringList XlsxReader::SheetNames() const { return m->names; }

Sheet XlsxReader::ReadSheet(int index, const std::function<bool()>& cancelled)
{
    if (index < 0 || index >= m->names.size())
        Damaged(m->path, QStringLiteral("it has no sheet %1").arg(index + 1));
    return m->ReadSheet(index, cancelled);
}

namespace {

// libxlsxwriter prints its numbers (cell values, page margins, widths) with
// the C library, which follows the calling thread's LC_NUMERIC; the toolkit
// sets the process's from the desktop, and a German one writes "425,45",
// which no spreadsheet reads as the number. Every call into the library
// therefore runs with the numeric part of the C locale on its thread,
// whichever thread that is, and the thread's own locale back afterwards.
class CNumbers {
public:
    CNumbers()
    {
        const locale_t current = duplocale(LC_GLOBAL_LOCALE);
        m_locale = current ? newlocale(LC_NUMERIC_MASK, "C", current) : locale_t(nullptr);
        if (!m_locale) {
            if (current)
                freelocale(current);
            m_locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        }
    }
    ~CNumbers()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

    // While it lives, the thread prints numbers as the C locale does.
    class Here {
    public:
        explicit Here(const CNumbers& numbers)
            : m_previous(numbers.m_locale ? uselocale(numbers.m_locale) : locale_t(nullptr))
        { }
        ~Here()
        {
            if (m_previous)
                uselocale(m_previous);
        }
        Here(const Here&) = delete;
        Here& operator=(const Here&) = delete;

    private:
        locale_t m_previous;
    };

private:
    locale_t m_locale = nullptr;
};

// A text as the workbook keeps it: a "_" that begins what reads as an
// escape "_xHHHH_" is itself escaped ("_x005F_"), so that the text reads
// back as written. (libxlsxwriter escapes control characters, not this.)
QString EscapedLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 7);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (EscapeAt(text, i) >= 0)
            out.append(QLatin1String("_x005F"));
        out.append(text[i]);
    }
    return out;
}

}  // namespace

struct XlsxWriter::Book {
    QString path;
    std::unique_ptr<PartialFile> partial;
    CNumbers numbers;
    ScratchFolder scratch;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* date = nullptr;
    lxw_format* money = nullptr;
    lxw_row_t row = 0;
    lxw_error error = LXW_NO_ERROR;
    // The rows with a cell, which the sheet's XML holds a row element for.
    bool rowHasCell = false;
    qint64 rowsWithCells = 0;

    // A text's UTF-8 in one buffer kept from cell to cell (libxlsxwriter
    // copies what it is given): plain ASCII copied as it is, anything else
    // converted by Qt.
    QByteArray utf8;

    const char* Utf8(const QString& given)
    {
        const QString text = given.contains(QLatin1String("_x")) ? EscapedLiteral(given) : given;
        utf8.resize(text.size());
        char* out = utf8.data();
        for (const QChar ch : text) {
            if (ch.unicode() >= 0x80 || ch.unicode() == 0) {
                utf8 = text.toUtf8();
                return utf8.constData();
            }
            *out++ = char(ch.unicode());
        }
        return utf8.constData();
    }

    void Note(lxw_error e)
    {
        if (error == LXW_NO_ERROR)
            error = e;
    }
    // A cell was written into the current row.
    void Wrote(lxw_error e)
    {
        rowHasCell = true;
        Note(e);
    }
};

namespace {

// What the read-back of a written part keeps as the part goes by: its first
// and last bytes and, for the sheet, how many row elements it holds.
class PartEnds {
public:
    explicit PartEnds(bool countRows) : m_countRows(countRows) { }

    void Take(QByteArrayView piece)
    {
        if (m_head.size() < kKept)
            m_head.append(piece.first(std::min(piece.size(), kKept - m_head.size())));
        if (m_countRows)
            CountRows(piece);
        m_tail.append(piece.last(std::min(piece.size(), kKept)));
        m_tail = m_tail.right(kKept);
    }
    qint64 Rows() const { return m_rows; }
    // Whether the part ends by closing the element it began with (after its
    // XML declaration).
    bool Closed() const
    {
        qsizetype from = m_head.indexOf('<');
        while (from >= 0 && from + 1 < m_head.size() && (m_head[from + 1] == '?' || m_head[from + 1] == '!'))
            from = m_head.indexOf('<', from + 1);
        if (from < 0)
            return false;
        qsizetype to = from + 1;
        while (to < m_head.size() && !QByteArrayView(" \t\r\n/>").contains(m_head[to]))
            ++to;
        return m_tail.trimmed().endsWith("</" + m_head.mid(from + 1, to - from - 1) + ">");
    }

private:
    static constexpr qsizetype kKept = 512;
    static constexpr QByteArrayView kRow{"<row "};

    void CountRows(QByteArrayView piece)
    {
        // A row element across the pieces' border begins in the last bytes before it.
        const qsizetype carried = std::min(m_tail.size(), kRow.size() - 1);
        QByteArray border = m_tail.right(carried);
        border.append(piece.first(std::min(piece.size(), carried)));
        for (qsizetype at = border.indexOf(kRow); at >= 0 && at < carried; at = border.indexOf(kRow, at + 1))
            ++m_rows;
        for (qsizetype at = piece.indexOf(kRow); at >= 0; at = piece.indexOf(kRow, at + 1))
            ++m_rows;
    }

    bool m_countRows;
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_rows = 0;
};

// libxlsxwriter writes a workbook's parts to temporary files before it packs
// them, and does not look at what those writes answer: on a full disk or past
// the file-size limit a part is cut short, and the workbook still closes
// without an error. So the package is read back before it takes the file's
// name: its directory, each part whole by its size and checksum and ending
// with the element it began with, and the sheet with a row element for each
// row that had a cell. Gives false when any of that fails.
bool WrittenWhole(const QString& file, qint64 rows)
{
    static const QString kSheet = QStringLiteral("xl/worksheets/sheet1.xml");
    try {
        const zip::ZipPackageReader package(file);
        if (!package.HasPart(kSheet))
            return false;
        for (const QString& name : package.PartNames()) {
            if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
                continue;
            PartEnds ends(name == kSheet);
            package.ReadPart(name, [&ends](QByteArrayView piece) { ends.Take(piece); });
            if (!ends.Closed() || (name == kSheet && ends.Rows() != rows))
                return false;
        }
        return true;
    } catch (const ComError&) {
        return false;
    }
}

}  // namespace

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName) : m(std::make_unique<Book>())
{
    m->path = path;
    m->partial = std::make_unique<PartialFile>(path);
    const CNumbers::Here numbers(m->numbers);
    const QByteArray scratch = QFile::encodeName(m->scratch.Path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(scratch.constData());
    m->workbook = workbook_new_opt(QFile::encodeName(m->partial->Path()).constData(), &options);
    if (!m->workbook)
        throw ComError(errors::kUnwritable, kErrorSource, QStringLiteral("Could not write %1.").arg(path));
    QString name = sheetName.left(31);
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char(' '));
    m->sheet = workbook_add_worksheet(m->workbook, name.trimmed().isEmpty() ? nullptr : name.toUtf8().constData());
    m->bold = workbook_add_format(m->workbook);
    format_set_bold(m->bold);
    m->date = workbook_add_format(m->workbook);
    format_set_num_format_index(m->date, 14);
    m->money = workbook_add_format(m->workbook);
    format_set_num_format_index(m->money, 4);
}

XlsxWriter::~XlsxWriter()
{
    if (m->workbook) {
        // Abandoned: the partial file goes (with the Book), an existing file stays.
        const CNumbers::Here numbers(m->numbers);
        workbook_close(m->workbook);
    }
}

void XlsxWriter::AddRow(const SheetRow& row, bool header)
{
    const CNumbers::Here numbers(m->numbers);
    for (qsizetype i = 0; i < row.size(); ++i) {
        const SheetCell& cell = row[i];
        const auto column = int(i);
        switch (cell.kind) {
        case SheetCell::Kind::Empty:
            break;
        case SheetCell::Kind::Number:
            WriteNumber(column, cell.hasValue ? cell.value : cell.text.toDouble(), cell.display);
            break;
        case SheetCell::Kind::Date:
            WriteDate(column, cell.date);
            break;
        case SheetCell::Kind::Boolean:
            WriteBoolean(column, cell.text == QLatin1String("TRUE"));
            break;
        case SheetCell::Kind::Text:
            // An empty text without a format would write no cell.
            if (!cell.text.isEmpty() || header)
                m->Wrote(worksheet_write_string(m->sheet, m->row, lxw_col_t(column), m->Utf8(cell.text),
                                                header ? m->bold : nullptr));
            break;
        }
    }
    EndRow();
}

void XlsxWriter::WriteText(int column, const char* utf8)
{
    if (*utf8 == '\0')
        return;
    const CNumbers::Here numbers(m->numbers);
    const char* text = std::strstr(utf8, "_x") ? m->Utf8(QString::fromUtf8(utf8)) : utf8;
    m->Wrote(worksheet_write_string(m->sheet, m->row, lxw_col_t(column), text, nullptr));
}

void XlsxWriter::WriteNumber(int column, double value, SheetCell::Display display)
{
    const CNumbers::Here numbers(m->numbers);
    m->Wrote(worksheet_write_number(m->sheet, m->row, lxw_col_t(column), value,
                                    display == SheetCell::Money ? m->money : nullptr));
}

void XlsxWriter::WriteDate(int column, const QDate& day)
{
    lxw_datetime when{};
    when.year = day.year();
    when.month = day.month();
    when.day = day.day();
    const CNumbers::Here numbers(m->numbers);
    m->Wrote(worksheet_write_datetime(m->sheet, m->row, lxw_col_t(column), &when, m->date));
}

void XlsxWriter::WriteBoolean(int column, bool value)
{
    const CNumbers::Here numbers(m->numbers);
    m->Wrote(worksheet_write_boolean(m->sheet, m->row, lxw_col_t(column), value, nullptr));
}

void XlsxWriter::EndRow()
{
    m->rowsWithCells += m->rowHasCell ? 1 : 0;
    m->rowHasCell = false;
    ++m->row;
}

void XlsxWriter::Finish()
{
    lxw_error closed = LXW_NO_ERROR;
    {
        const CNumbers::Here numbers(m->numbers);
        closed = workbook_close(m->workbook);
    }
    m->workbook = nullptr;
    m->Note(closed);
    if (m->error != LXW_NO_ERROR) {
        m->partial->Discard();
        throw ComError(
            errors::kUnwritable, kErrorSource,
            QStringLiteral("Could not write %1: %2").arg(m->path, QString::fromUtf8(lxw_strerror(m->error))));
    }
    if (!WrittenWhole(m->partial->Path(), m->rowsWithCells)) {
        m->partial->Discard();
        throw ComError(errors::kUnwritable, kErrorSource,
                       QStringLiteral("Could not write %1: part of it was not written; the disk may be full, or the "
                                      "file too large for it.")
                           .arg(m->path));
    }
    m->partial->Commit();
}

}  // namespace platform::spreadsheet
