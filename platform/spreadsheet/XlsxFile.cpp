#include "platform/spreadsheet/XlsxFile.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/zip/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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
int ColumnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++letters;
        if (letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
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

// The day a serial number names in the workbook's date system.
QDate DayOfSerial(double serial, bool from1904)
{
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

}  // namespace

struct XlsxReader::Workbook {
    QString path;
    std::unique_ptr<zip::ZipPackageReader> package;
    QStringList names;
    QStringList parts;
    QStringList shared;
    QSet<int> dateStyles;
    bool from1904 = false;

    void ReadBook()
    {
        QHash<QString, QString> targets;
        {
            QXmlStreamReader xml(package->Part(QStringLiteral("xl/_rels/workbook.xml.rels")));
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                    targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                                   xml.attributes().value(QLatin1String("Target")).toString());
            }
        }
        QXmlStreamReader xml(package->Part(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                const QString target = targets.value(RelationshipId(xml.attributes()));
                if (target.isEmpty())
                    continue;
                names.append(xml.attributes().value(QLatin1String("name")).toString());
                parts.append(ResolvedPart(target));
            }
        }
        if (xml.hasError())
            Damaged(path, xml.errorString());
        if (names.isEmpty())
            Damaged(path, QStringLiteral("it holds no sheet"));
    }

    void ReadSharedStrings()
    {
        if (!package->HasPart(QStringLiteral("xl/sharedStrings.xml")))
            return;
        QXmlStreamReader xml(package->Part(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("si"))
                    current.clear();
                else if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    current += xml.readElementText();
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("si"))
                    shared.append(current);
                else if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
            }
        }
        if (xml.hasError())
            Damaged(path, xml.errorString());
    }

    void ReadStyles()
    {
        if (!package->HasPart(QStringLiteral("xl/styles.xml")))
            return;
        QXmlStreamReader xml(package->Part(QStringLiteral("xl/styles.xml")));
        QHash<int, QString> codes;
        bool inCellXfs = false;
        int style = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt"))
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                 a.value(QLatin1String("formatCode")).toString());
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    if (IsDateFormat(id, codes.value(id)))
                        dateStyles.insert(style);
                    ++style;
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (xml.hasError())
            Damaged(path, xml.errorString());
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
        if (!ok)
            return SheetCell::OfText(value);
        if (dateStyles.contains(style)) {
            const QDate day = DayOfSerial(number, from1904);
            if (day.isValid())
                return SheetCell::OfDate(day);
        }
        return SheetCell::Number(value.trimmed());
    }

    // The reading of one sheet's rows and cells, element by element.
    struct SheetParser {
        explicit SheetParser(const Workbook& workbook) : book(workbook) { }
        const Workbook& book;
        Sheet sheet;
        int rowNumber = 0;
        SheetRow row;
        int column = 0;
        QString type;
        QString value;
        QString inlineText;
        int style = 0;
        bool inCell = false;

        void Start(QXmlStreamReader& xml)
        {
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                rowNumber = r > 0 ? r : rowNumber + 1;
                row.clear();
                column = 0;
            } else if (name == QLatin1String("c")) {
                const auto a = xml.attributes();
                const int c = ColumnOf(a.value(QLatin1String("r")));
                column = c >= 0 ? c : column;
                type = a.value(QLatin1String("t")).toString();
                style = a.value(QLatin1String("s")).toInt();
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                value = xml.readElementText();
            } else if (inCell && name == QLatin1String("t")) {
                inlineText += xml.readElementText();
            }
        }

        void End(const QXmlStreamReader& xml)
        {
            if (xml.name() == QLatin1String("c")) {
                const SheetCell cell = book.CellOf(type, style, value, inlineText);
                if (cell.kind != SheetCell::Kind::Empty) {
                    while (row.size() < column)
                        row.append(SheetCell());
                    row.append(cell);
                }
                ++column;
                inCell = false;
            } else if (xml.name() == QLatin1String("row") && !row.isEmpty()) {
                while (sheet.rows.size() < rowNumber - 1)
                    sheet.rows.append(SheetRow());
                sheet.rows.append(row);
            }
        }
    };

    Sheet ReadSheet(int index) const
    {
        SheetParser parser(*this);
        parser.sheet.name = names.value(index);
        QXmlStreamReader xml(package->Part(parts.value(index)));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                parser.Start(xml);
            else if (xml.isEndElement())
                parser.End(xml);
        }
        if (xml.hasError())
            Damaged(path, xml.errorString());
        return parser.sheet;
    }
};

XlsxReader::XlsxReader(const QString& path) : m(std::make_unique<Workbook>())
{
    m->path = path;
    m->package = std::make_unique<zip::ZipPackageReader>(path);
    if (!m->package->HasPart(QStringLiteral("xl/workbook.xml")))
        Damaged(path, QStringLiteral("it is no Excel workbook"));
    m->ReadBook();
    m->ReadSharedStrings();
    m->ReadStyles();
}

XlsxReader::~XlsxReader() = default;

QStringList XlsxReader::SheetNames() const { return m->names; }

Sheet XlsxReader::ReadSheet(int index) const
{
    if (index < 0 || index >= m->names.size())
        Damaged(m->path, QStringLiteral("it has no sheet %1").arg(index + 1));
    return m->ReadSheet(index);
}

struct XlsxWriter::Book {
    QString path;
    QString partial;
    QTemporaryDir scratch;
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

    const char* Utf8(const QString& text)
    {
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
    const QFileInfo target(path);
    m->partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial");
    const QByteArray scratch = QFile::encodeName(m->scratch.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(scratch.constData());
    m->workbook = workbook_new_opt(QFile::encodeName(m->partial).constData(), &options);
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
        // Abandoned: the partial file goes, an existing file stays.
        workbook_close(m->workbook);
        QFile::remove(m->partial);
    }
}

void XlsxWriter::AddRow(const SheetRow& row, bool header)
{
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
    if (*utf8 != '\0')
        m->Wrote(worksheet_write_string(m->sheet, m->row, lxw_col_t(column), utf8, nullptr));
}

void XlsxWriter::WriteNumber(int column, double value, SheetCell::Display display)
{
    m->Wrote(worksheet_write_number(m->sheet, m->row, lxw_col_t(column), value,
                                    display == SheetCell::Money ? m->money : nullptr));
}

void XlsxWriter::WriteDate(int column, const QDate& day)
{
    lxw_datetime when{};
    when.year = day.year();
    when.month = day.month();
    when.day = day.day();
    m->Wrote(worksheet_write_datetime(m->sheet, m->row, lxw_col_t(column), &when, m->date));
}

void XlsxWriter::WriteBoolean(int column, bool value)
{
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
    const lxw_error closed = workbook_close(m->workbook);
    m->workbook = nullptr;
    m->Note(closed);
    if (m->error != LXW_NO_ERROR) {
        QFile::remove(m->partial);
        throw ComError(
            errors::kUnwritable, kErrorSource,
            QStringLiteral("Could not write %1: %2").arg(m->path, QString::fromUtf8(lxw_strerror(m->error))));
    }
    if (!WrittenWhole(m->partial, m->rowsWithCells)) {
        QFile::remove(m->partial);
        throw ComError(errors::kUnwritable, kErrorSource,
                       QStringLiteral("Could not write %1: part of it was not written; the disk may be full, or the "
                                      "file too large for it.")
                           .arg(m->path));
    }
    // rename(2) puts the whole file in place at once, over an older one.
    if (std::rename(QFile::encodeName(m->partial).constData(), QFile::encodeName(m->path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(m->partial);
        throw ComError(errors::kUnwritable, kErrorSource, QStringLiteral("Could not write %1: %2").arg(m->path, why));
    }
}

}  // namespace platform::spreadsheet
