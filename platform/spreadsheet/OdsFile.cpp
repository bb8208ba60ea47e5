/*
 * Reads sheets from an OpenDocument spreadsheet package and writes a package with one sheet. The
 * reader's constructor checks the package and lists the table names from content.xml; ReadSheet
 * then parses that part anew, going from rows to cells to paragraphs, with a ReadBudget asked
 * before repeated cells and rows are stored. The writer's constructor opens the XML document down
 * to the table element, AddRow adds to that open table, and Finish closes it and writes the
 * package. That order is required, and nothing reaches the disk before Finish.
 */
#include "platform/spreadsheet/OdsFile.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/PartXml.h"
#include "platform/spreadsheet/ReadLimits.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/zip/ZipPackage.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace platform::spreadsheet {

namespace {

// Elements are matched by these URIs and not by prefix, so a file may bind whatever prefixes it
// likes. The writer declares the same URIs.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QByteArray kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Declared noreturn, so callers need no return statement after it.
[[noreturn]] void Damaged(const QString& path, const QString& why)
{
    throw ComError(errors::kUnreadable, kErrorSource, QStringLiteral("%1 cannot be read: %2").arg(path, why));
}

bool Is(const QXmlStreamReader& xml, const QString& ns, QLatin1String name)
{
    return xml.namespaceUri() == ns && xml.name() == name;
}

// A repeat count, at least 1; a count past any sheet's size stands for
// "more than a sheet holds", which the budget refuses with the count.
qint64 Repeat(const QXmlStreamReader& xml, QLatin1String attribute)
{
    // Large enough to be refused as a row or column count, yet small enough that adding it to
    // other counts stays far from 64-bit overflow.
    constexpr qint64 kPastAnySheet = qint64(1) << 40;
    const QStringView text = xml.attributes().value(kTable, attribute).trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // The conversion fails for a missing attribute, for text that is no number, and for a number
    // too long for 64 bits. The last consists of digits and counts as huge; the other two count as
    // 1. A parsed 0 or negative number is raised to 1 below.
    if (!ok) {
        const bool digits =
            !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        return digits ? kPastAnySheet : 1;
    }
    return std::clamp<qint64>(n, 1, kPastAnySheet);
}

// The text of a cell's paragraph: spaces, tabs and line breaks as written.
// The reader stands on the text:p start and is left on its end; `text`
// holds the cell's paragraphs before this one.
void AddParagraphText(PartXml& part, ReadBudget& budget, qint64 row, QString& text)
{
    const int depth = part.Depth();
    // The depth falls below the starting value at the paragraph's own end. Elements with no branch
    // here, such as a span or a link, are simply entered, so the text inside them is collected
    // too.
    while (part.Next() && part.Depth() >= depth) {
        const QXmlStreamReader& xml = part.Xml();
        if (xml.isCharacters()) {
            budget.CheckText(row, text.size() + xml.text().size());
            text += xml.text();
        } else if (!xml.isStartElement()) {
            // End tags carry the same names as start tags; without this a tab element would add
            // its tab twice.
            continue;
        } else if (Is(xml, kText, QLatin1String("s"))) {
            // A missing count converts to 0 and is raised to 1. The count comes from the file, so
            // the budget is asked before the spaces are made.
            const qint64 n = std::max<qint64>(1, xml.attributes().value(kText, QLatin1String("c")).toLongLong());
            budget.CheckText(row, text.size() + n);
            text += QString(qsizetype(n), QLatin1Char(' '));
        } else if (Is(xml, kText, QLatin1String("tab"))) {
            text += QLatin1Char('\t');
        } else if (Is(xml, kText, QLatin1String("line-break"))) {
            text += QLatin1Char('\n');
        } else if (Is(xml, kOffice, QLatin1String("annotation"))) {
            // A note's own text is not part of what the cell shows.
            part.Skip();
        }
    }
}

// One cell; the reader stands on its start and is left on its end.
SheetCell ReadCell(PartXml& part, ReadBudget& budget, qint64 row)
{
    // Taken first, because the reader's attributes belong to the element it stands on and the loop
    // below moves it to the cell's end.
    const QXmlStreamAttributes a = part.Xml().attributes();
    const QString type = a.value(kOffice, QLatin1String("value-type")).toString();
    QString text;
    int paragraphs = 0;
    const int depth = part.Depth();
    while (part.NextChild(depth)) {
        if (!Is(part.Xml(), kText, QLatin1String("p"))) {
            // Paragraphs directly under the cell make up its text; other children, such as a note
            // or a drawing, are passed over whole.
            part.Skip();
            continue;
        }
        // Paragraphs are counted instead of testing the text for emptiness, so an empty first
        // paragraph still yields its line: "" and "b" give a line feed followed by "b".
        if (paragraphs++ > 0)
            text += QLatin1Char('\n');
        AddParagraphText(part, budget, row, text);
    }
    // The value comes from the attribute and not from the shown text, which may be rounded or
    // grouped. Currency and percentage are not kept apart: a cell that shows 12% holds 0.12.
    if (type == QLatin1String("float") || type == QLatin1String("currency") || type == QLatin1String("percentage"))
        return SheetCell::Number(a.value(kOffice, QLatin1String("value")).toString().trimmed());
    if (type == QLatin1String("date")) {
        const QString value = a.value(kOffice, QLatin1String("date-value")).toString();
        // The first ten characters are the day, so "2024-05-01T10:30:00" loses its time. A value
        // that is no date falls back to the shown text.
        const QDate day = QDate::fromString(value.left(10), Qt::ISODate);
        return day.isValid() ? SheetCell::OfDate(day) : SheetCell::OfText(text);
    }
    if (type == QLatin1String("boolean"))
        return SheetCell::OfBoolean(a.value(kOffice, QLatin1String("boolean-value")) == QLatin1String("true"));
    // This attribute takes precedence over the paragraphs when both are there.
    if (type == QLatin1String("string") && a.hasAttribute(kOffice, QLatin1String("string-value")))
        return SheetCell::OfText(a.value(kOffice, QLatin1String("string-value")).toString());
    return SheetCell::OfText(text);
}

// One row's cells; the reader stands on the row's start and is left on its
// end. Empty cells are held only where a filled one follows them; a filled
// cell repeated is held as often as it is repeated.
SheetRow ReadRow(PartXml& part, ReadBudget& budget, qint64 rowNumber)
{
    SheetRow row;
    qint64 pendingEmpty = 0;
    const int depth = part.Depth();
    while (part.NextChild(depth)) {
        const QXmlStreamReader& xml = part.Xml();
        // A covered cell lies under a merged neighbour but still takes up its column; skipping it
        // would shift the cells after it to the left.
        if (!Is(xml, kTable, QLatin1String("table-cell")) && !Is(xml, kTable, QLatin1String("covered-table-cell"))) {
            part.Skip();
            continue;
        }
        // Read before ReadCell, which moves the reader off the cell's start tag.
        const qint64 repeat = Repeat(xml, QLatin1String("number-columns-repeated"));
        const SheetCell value = ReadCell(part, budget, rowNumber);
        if (value.kind == SheetCell::Kind::Empty) {
            // Capped just past the column limit. A sheet may end its rows with thousands of
            // repeated empty cells; those stay a number here and are dropped at the row's end.
            pendingEmpty = std::min(pendingEmpty + repeat, limits::kColumns + 1);
            continue;
        }
        // With one cell stored, three empty ones pending and a filled one repeated twice, the last
        // column index is 1 + 3 + 2 - 1 = 5 and five cells are charged. The text is charged once,
        // since the copies share one string.
        budget.Column(rowNumber, row.size() + pendingEmpty + repeat - 1);
        budget.Cells(rowNumber, pendingEmpty + repeat);
        budget.Text(rowNumber, value.text.size());
        for (; pendingEmpty > 0; --pendingEmpty)
            row.append(SheetCell());
        for (qint64 i = 0; i < repeat; ++i)
            row.append(value);
    }
    row.squeeze();
    return row;
}

// The rows of the table the reader stands on, also where header-row and
// row-group elements wrap them; the reader is left on the table's end.
// Empty rows are held only where a filled one follows them.
void ReadRows(PartXml& part, ReadBudget& budget, Sheet& sheet)
{
    qint64 pendingEmpty = 0;
    const int depth = part.Depth();
    // Walks all levels and not just direct children, which is how rows inside groups are found.
    // ReadRow uses up each row, so the walk does not enter cells.
    while (part.Next() && part.Depth() >= depth) {
        const QXmlStreamReader& xml = part.Xml();
        if (!xml.isStartElement() || !Is(xml, kTable, QLatin1String("table-row")))
            continue;
        const qint64 repeat = Repeat(xml, QLatin1String("number-rows-repeated"));
        // The number, counted from 1, of the first row this element stands for. It must include
        // the pending empty rows, which are not in the sheet yet.
        const qint64 first = sheet.rows.size() + pendingEmpty + 1;
        budget.CheckCancel();
        const SheetRow row = ReadRow(part, budget, first);
        if (row.isEmpty()) {
            pendingEmpty = std::min(pendingEmpty + repeat, limits::kRows + 1);
            continue;
        }
        // With two rows stored, three pending and a row repeated twice, first is 6, the last row
        // is 7 and five rows are charged. ReadRow has charged the cells of one copy, so the other
        // copies are added here. Asking about the last row first means a huge repeat is put to the
        // budget before the product is formed.
        budget.Row(first + repeat - 1);
        budget.Rows(first, pendingEmpty + repeat);
        budget.Cells(first, (repeat - 1) * row.size());
        for (; pendingEmpty > 0; --pendingEmpty)
            sheet.rows.append(SheetRow());
        for (qint64 i = 0; i < repeat; ++i)
            sheet.rows.append(row);
    }
}

}  // namespace

OdsReader::OdsReader(const QString& path) : OdsReader(path, OpenWorkbook(path)) { }

// Takes over a package that is already open. Names are gathered in one pass over content.xml;
// their order is the index that ReadSheet expects.
OdsReader::OdsReader(const QString& path, std::unique_ptr<zip::ZipPackageReader> package,
                     const std::function<bool()>& cancelled)
    : m_path(path), m_package(std::move(package))
{
    if (!m_package->HasPart(QStringLiteral("content.xml")))
        Damaged(path, QStringLiteral("it is no OpenDocument file"));
    const QString mime = QStringLiteral("mimetype");
    // A package without this part is accepted. The declared size is looked at first, so that a
    // large part is not unpacked just to be compared; the 2 leaves room for a line end, which
    // trimmed() removes.
    if (m_package->HasPart(mime) &&
        (m_package->DeclaredSize(mime) > kMimeType.size() + 2 || m_package->Part(mime).trimmed() != kMimeType))
        Damaged(path, QStringLiteral("it is an OpenDocument file of another kind"));
    ReadBudget budget(path, cancelled);
    PartXml part(*m_package, QStringLiteral("content.xml"), budget);
    while (part.Next()) {
        if (part.Xml().isStartElement() && Is(part.Xml(), kTable, QLatin1String("table"))) {
            m_names.append(part.Xml().attributes().value(kTable, QLatin1String("name")).toString());
            // Two bytes for each UTF-16 unit of the name.
            budget.Held(0, 2 * m_names.last().size());
            // Skipping the contents keeps tables nested in cells out of the list. ReadSheet skips
            // in the same way, so both count the same tables.
            part.Skip();
        }
    }
    if (m_names.isEmpty())
        Damaged(path, QStringLiteral("it holds no sheet"));
}

OdsReader::~OdsReader() = default;

// The index counts from 0, while the message counts from 1. Each call parses from the start with
// its own budget, so sheets can be read in any order and more than once.
Sheet OdsReader::ReadSheet(int index, const std::function<bool()>& cancelled) const
{
    if (index < 0 || index >= m_names.size())
        Damaged(m_path, QStringLiteral("it has no sheet %1").arg(index + 1));
    Sheet sheet;
    sheet.name = m_names[index];
    ReadBudget budget(m_path, cancelled);
    PartXml part(*m_package, QStringLiteral("content.xml"), budget);
    int table = -1;
    while (part.Next()) {
        if (!part.Xml().isStartElement() || !Is(part.Xml(), kTable, QLatin1String("table")))
            continue;
        // The count starts at -1, so the first table is 0. For index 1 the first table is skipped,
        // the second is read, and the rest of the part is left unparsed.
        if (++table < index) {
            part.Skip();
            continue;
        }
        ReadRows(part, budget, sheet);
        break;
    }
    return sheet;
}

// The members' order matters: xml writes into bytes, so bytes must be built first and destroyed
// last.
struct OdsWriter::Content {
    QByteArray bytes;
    QXmlStreamWriter xml{&bytes};
};

// Leaves four elements open for AddRow and Finish: document-content, body, spreadsheet and table.
OdsWriter::OdsWriter(QString path, const QString& sheetName) : m_path(std::move(path)), m(new Content)
{
    QXmlStreamWriter& x = m->xml;
    x.writeStartDocument();
    // Declared ahead of the root element, so the declarations land on it and hold for the whole
    // document.
    x.writeNamespace(kOffice, QStringLiteral("office"));
    x.writeNamespace(kTable, QStringLiteral("table"));
    x.writeNamespace(kText, QStringLiteral("text"));
    x.writeNamespace(kStyle, QStringLiteral("style"));
    x.writeNamespace(kFo, QStringLiteral("fo"));
    x.writeNamespace(kNumber, QStringLiteral("number"));
    x.writeStartElement(kOffice, QStringLiteral("document-content"));
    x.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
    x.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    // The date and money formats, and the cell styles that use them.
    x.writeStartElement(kNumber, QStringLiteral("date-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N1"));
    // Attributes written after an empty element still belong to it, since its tag stays open until
    // the next element or text. The style comes out as year-month-day, as in 2024-05-01.
    x.writeEmptyElement(kNumber, QStringLiteral("year"));
    x.writeAttribute(kNumber, QStringLiteral("style"), QStringLiteral("long"));
    x.writeTextElement(kNumber, QStringLiteral("text"), QStringLiteral("-"));
    x.writeEmptyElement(kNumber, QStringLiteral("month"));
    x.writeAttribute(kNumber, QStringLiteral("style"), QStringLiteral("long"));
    x.writeTextElement(kNumber, QStringLiteral("text"), QStringLiteral("-"));
    x.writeEmptyElement(kNumber, QStringLiteral("day"));
    x.writeAttribute(kNumber, QStringLiteral("style"), QStringLiteral("long"));
    x.writeEndElement();
    x.writeStartElement(kNumber, QStringLiteral("number-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N2"));
    // Two decimals, at least one digit before them, and grouping: 0.5 is shown as 0.50.
    x.writeEmptyElement(kNumber, QStringLiteral("number"));
    x.writeAttribute(kNumber, QStringLiteral("decimal-places"), QStringLiteral("2"));
    x.writeAttribute(kNumber, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
    x.writeAttribute(kNumber, QStringLiteral("grouping"), QStringLiteral("true"));
    x.writeEndElement();
    // An empty format stands for the header style, which is bold instead of naming a data format.
    // WriteValue refers to these styles by name, so both places must change together.
    const auto cellStyle = [&x](const QString& name, const QString& format) {
        x.writeStartElement(kStyle, QStringLiteral("style"));
        x.writeAttribute(kStyle, QStringLiteral("name"), name);
        x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        if (!format.isEmpty())
            x.writeAttribute(kStyle, QStringLiteral("data-style-name"), format);
        else {
            x.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
            x.writeAttribute(kFo, QStringLiteral("font-weight"), QStringLiteral("bold"));
        }
        x.writeEndElement();
    };
    cellStyle(QStringLiteral("ceDate"), QStringLiteral("N1"));
    cellStyle(QStringLiteral("ceMoney"), QStringLiteral("N2"));
    cellStyle(QStringLiteral("ceHeader"), QString());
    x.writeEndElement();
    x.writeStartElement(kOffice, QStringLiteral("body"));
    x.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    x.writeStartElement(kTable, QStringLiteral("table"));
    x.writeAttribute(kTable, QStringLiteral("name"), sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName);
}

// The constructor allocated the content and this object owns it. Without a call to Finish the rows
// are discarded here.
OdsWriter::~OdsWriter() { delete m; }

// The cell's value attributes; the text it shows.
static QString WriteValue(QXmlStreamWriter& x, const SheetCell& cell, bool header)
{
    // Must run right after the cell's start tag is written, as attributes can no longer be added
    // once a paragraph follows. The header flag affects text cells alone; numbers and dates keep
    // their own styles.
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        break;
    case SheetCell::Kind::Number:
        x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
        // The plain decimal text goes into the attribute, where ReadCell finds it; grouping and
        // decimals are left to the style.
        x.writeAttribute(kOffice, QStringLiteral("value"), cell.text);
        if (cell.display == SheetCell::Money)
            x.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ceMoney"));
        break;
    case SheetCell::Kind::Date:
        x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("date"));
        x.writeAttribute(kOffice, QStringLiteral("date-value"), cell.date.toString(Qt::ISODate));
        x.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ceDate"));
        return cell.date.toString(Qt::ISODate);
    case SheetCell::Kind::Boolean:
        x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("boolean"));
        x.writeAttribute(kOffice, QStringLiteral("boolean-value"),
                         cell.text == QLatin1String("TRUE") ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case SheetCell::Kind::Text:
        x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
        if (header)
            x.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ceHeader"));
        break;
    }
    return cell.text;
}

// One paragraph per line; runs of spaces, and spaces at a line's ends, and
// tabs written as the format keeps them. A carriage return (a note from a
// Windows program ends its lines with CR LF) stays in its paragraph, written
// as a character reference that every reader takes back as the character.
static void WriteParagraphs(QXmlStreamWriter& x, const QString& shown)
{
    // An empty line still gets its paragraph, so ReadCell, which joins paragraphs with line feeds,
    // gets back the same number of lines.
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        x.writeStartElement(kText, QStringLiteral("p"));
        QString run;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            const bool atEnd = i + 1 == line.size() || line[i + 1] == QLatin1Char('\r');
            // Readers fold a run of spaces into one and drop those at a paragraph's ends. In "a
            // b" the first space stays plain text and the second becomes an s element; in " x "
            // both do. A space before a carriage return is treated as one at the end.
            const bool kept = c == QLatin1Char(' ') && (i == 0 || line[i - 1] == QLatin1Char(' ') || atEnd);
            if (c == QLatin1Char('\t') || kept) {
                // The text gathered so far has to go out before the element, or the two would
                // change places.
                x.writeCharacters(run);
                run.clear();
                x.writeEmptyElement(kText, c == QLatin1Char('\t') ? QStringLiteral("tab") : QStringLiteral("s"));
            } else if (c == QLatin1Char('\r')) {
                // Written as it stands, a reader would take it for a line's end.
                x.writeCharacters(run);
                run.clear();
                x.writeEntityReference(QStringLiteral("#13"));
            } else {
                run.append(c);
            }
        }
        x.writeCharacters(run);
        x.writeEndElement();
    }
}

void OdsWriter::AddRow(const SheetRow& row, bool header)
{
    QXmlStreamWriter& x = m->xml;
    x.writeStartElement(kTable, QStringLiteral("table-row"));
    // An empty cell is written as a bare element, with neither type nor paragraph, so that the
    // cells after it keep their columns.
    for (const SheetCell& cell : row) {
        x.writeStartElement(kTable, QStringLiteral("table-cell"));
        const QString shown = WriteValue(x, cell, header);
        if (cell.kind != SheetCell::Kind::Empty)
            WriteParagraphs(x, shown);
        x.writeEndElement();
    }
    x.writeEndElement();
}

// To be called once, after the last row. The document has to be closed before its bytes are added
// to the package.
void OdsWriter::Finish()
{
    QXmlStreamWriter& x = m->xml;
    x.writeEndElement();  // table
    x.writeEndElement();  // spreadsheet
    x.writeEndElement();  // body
    x.writeEndElement();  // document-content
    x.writeEndDocument();

    QByteArray manifest;
    QXmlStreamWriter mx(&manifest);
    mx.writeStartDocument();
    mx.writeNamespace(kManifest, QStringLiteral("manifest"));
    mx.writeStartElement(kManifest, QStringLiteral("manifest"));
    mx.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
    // The "/" entry gives the type of the package as a whole, the same string that the mimetype
    // part holds.
    const auto entry = [&mx](const QString& path, const QString& type) {
        mx.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        mx.writeAttribute(kManifest, QStringLiteral("full-path"), path);
        mx.writeAttribute(kManifest, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), QString::fromLatin1(kMimeType));
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    mx.writeEndElement();
    mx.writeEndDocument();

    zip::ZipPackageWriter package(m_path);
    // The media type first and stored, so that the file names its kind in its first bytes.
    package.Add(QStringLiteral("mimetype"), kMimeType, zip::ZipPackageWriter::Stored);
    package.Add(QStringLiteral("META-INF/manifest.xml"), manifest);
    package.Add(QStringLiteral("content.xml"), m->bytes);
    try {
        package.Finish();
    } catch (const ComError& e) {
        // Failures to write the package come out under the same code as those of
        // CsvWriter::Finish, with the original description kept.
        throw ComError(errors::kUnwritable, kErrorSource, e.Description());
    }
}

}  // namespace platform::spreadsheet
