#pragma once

// Spreadsheet files made to hurt a reader: rows and columns far past what a
// sheet holds, repeats that multiply, texts and parts that inflate to
// gigabytes from a few kilobytes, XML nested past reason, a zip entry whose
// declared size lies, comments and CDATA sections of 250 MB with a '<' every
// thousand bytes, a CSV line of 100 MB, a quote never closed, a picture named
// as a spreadsheet. Each comes with a short name and the words its refusal
// must hold.
//
//   QTemporaryDir dir;
//   for (const testsupport::HostileSheet& sheet : testsupport::HostileSheets(dir.path())) {
//       SCOPED_TRACE(sheet.name.toStdString());
//       ... open sheet.path as the collector would; expect a refusal holding sheet.words ...
//   }
//
// The files are written here, by the tests, a piece at a time: none is held
// whole in memory, however far it inflates.

#include "platform/zip/ZipBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <stdexcept>
#include <zlib.h>

namespace testsupport {

struct HostileSheet {
    QString path;
    QString name;
    QString words;  // what the refusal says, in part
    // What the read may hold at most, where it is less than a read's limit
    // (a refusal that comes before anything is gathered); 0 for that limit.
    qint64 heldAtMost = 0;
};

namespace hostile {

// One part of a package: `head`, then `body` `repeat` times, then `tail`.
// `declared` is the size its headers claim, when it is to lie.
struct Part {
    QString name;
    QByteArray head;
    QByteArray body;
    qint64 repeat = 0;
    QByteArray tail;
    qint64 declared = -1;
    bool stored = false;
};

// A part's content: `head`, then `body` `repeat` times, then `tail`.
inline Part Content(QByteArray head, QByteArray body = {}, qint64 repeat = 0, QByteArray tail = {},
                    qint64 declared = -1)
{
    Part part;
    part.head = std::move(head);
    part.body = std::move(body);
    part.repeat = repeat;
    part.tail = std::move(tail);
    part.declared = declared;
    return part;
}

inline Part Named(const QString& name, const QByteArray& bytes)
{
    Part part = Content(bytes);
    part.name = name;
    return part;
}

// Deflates a part as it is made; gives its packed bytes and fills its header.
// The body's blocks are deflated each after a full flush, which leaves
// nothing of what came before for the next block to refer to: the packed
// bytes of one block stand for every block, and a part of gigabytes is made
// in the time one block takes.
inline QByteArray Pack(const Part& part, platform::zip::bytes::EntryHeader* e)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    QByteArray packed;
    QByteArray out(1 << 20, Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 size = 0;
    const auto feed = [&](const QByteArray& bytes, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        size += bytes.size();
        if (part.stored) {
            packed.append(bytes);
            return;
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            packed.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    feed(part.head, Z_FULL_FLUSH);
    // The body in blocks of about 4 MiB.
    if (part.repeat > 0 && !part.body.isEmpty()) {
        const qint64 perBlock = std::max<qint64>(1, (4 << 20) / part.body.size());
        const QByteArray block = part.body.repeated(qsizetype(std::min(perBlock, part.repeat)));
        qint64 left = part.repeat;
        QByteArray first;
        QByteArray packedBlock;
        uLong blockCrc = 0;
        for (; left >= perBlock; left -= perBlock) {
            if (!packedBlock.isEmpty()) {
                packed.append(packedBlock);
                crc = crc32_combine(crc, blockCrc, z_off_t(block.size()));
                size += block.size();
                continue;
            }
            const qsizetype from = packed.size();
            feed(block, Z_FULL_FLUSH);
            // The second block packed as the first was: the packing repeats.
            if (first.isNull()) {
                first = packed.mid(from);
            } else if (!part.stored && packed.mid(from) == first) {
                packedBlock = first;
                blockCrc = crc32(0L, reinterpret_cast<const Bytef*>(block.constData()), uInt(block.size()));
            }
        }
        if (left > 0)
            feed(part.body.repeated(qsizetype(left)), Z_NO_FLUSH);
    }
    feed(part.tail, Z_FINISH);
    deflateEnd(&z);
    e->name = part.name.toUtf8();
    e->method = part.stored ? 0 : 8;
    e->crc = quint32(crc);
    e->size = part.declared >= 0 ? part.declared : size;
    e->packed = packed.size();
    return packed;
}

inline void WritePackage(const QString& path, const QList<Part>& parts)
{
    namespace bytes = platform::zip::bytes;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray directory;
    for (const Part& part : parts) {
        bytes::EntryHeader e;
        const QByteArray packed = Pack(part, &e);
        e.offset = file.pos();
        file.write(bytes::LocalHeader(e));
        file.write(packed);
        directory.append(bytes::CentralRecord(e));
    }
    const qint64 at = file.pos();
    file.write(directory);
    file.write(bytes::EndRecord(0, 0, int(parts.size()), int(parts.size()), directory.size(), at));
}

inline const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook of one sheet whose XML is `head` + `body` x `repeat` + `tail`
// inside sheetData, and shared texts and styles where given. A `sheetData`
// whose head begins with an XML declaration is the sheet's whole part.
inline void Workbook(const QString& path, const Part& sheetData, const Part& sharedTexts = {},
                     const QByteArray& styles = {})
{
    QList<Part> parts;
    parts.append(Named(QStringLiteral("[Content_Types].xml"),
                       "<?xml version=\"1.0\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"));
    parts.append(Named(QStringLiteral("xl/workbook.xml"),
                       "<?xml version=\"1.0\"?><workbook xmlns=\"" + kMain +
                           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    parts.append(
        Named(QStringLiteral("xl/_rels/workbook.xml.rels"),
              "<?xml version=\"1.0\"?><Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet1.xml\"/></Relationships>"));
    if (!sharedTexts.head.isEmpty()) {
        Part shared = sharedTexts;
        shared.name = QStringLiteral("xl/sharedStrings.xml");
        parts.append(shared);
    }
    if (!styles.isEmpty())
        parts.append(Named(QStringLiteral("xl/styles.xml"), styles));
    Part sheet = sheetData;
    sheet.name = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!sheet.head.startsWith("<?xml")) {
        sheet.head = "<?xml version=\"1.0\"?><worksheet xmlns=\"" + kMain + "\"><sheetData>" + sheet.head;
        sheet.tail = sheet.tail + "</sheetData></worksheet>";
    }
    parts.append(sheet);
    WritePackage(path, parts);
}

// An OpenDocument spreadsheet of one table whose rows are `head` + `body` x
// `repeat` + `tail`.
inline void OpenDocument(const QString& path, const Part& rows)
{
    Part content = rows;
    content.name = QStringLiteral("content.xml");
    content.head = "<?xml version=\"1.0\"?><office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                   "<table:table table:name=\"Trains\">" +
                   content.head;
    content.tail += "</table:table></office:spreadsheet></office:body></office:document-content>";
    Part mime = Named(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    mime.stored = true;
    WritePackage(path, {mime, content});
}

inline void Plain(const QString& path, const QByteArray& head, const QByteArray& body, qint64 repeat,
                  const QByteArray& tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(head);
    const qint64 perBlock = std::max<qint64>(1, (4 << 20) / std::max<qsizetype>(1, body.size()));
    const QByteArray block = body.repeated(qsizetype(perBlock));
    qint64 left = repeat;
    for (; left >= perBlock; left -= perBlock)
        file.write(block);
    file.write(body.repeated(qsizetype(left)));
    file.write(tail);
}

// A PNG picture of `side` x `side` grey pixels, as a camera or a screenshot
// tool would leave one.
inline void Png(const QString& path, int side)
{
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out;
        const auto be = [&out](quint32 v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.append(char((v >> shift) & 0xFF));
        };
        be(quint32(data.size()));
        const QByteArray typed = QByteArray(type) + data;
        out.append(typed);
        be(quint32(crc32(0L, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
        return out;
    };
    QByteArray header;
    for (const int v : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((v >> shift) & 0xFF));
    header.append("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    QByteArray raw;
    for (int y = 0; y < side; ++y)
        raw.append('\0').append(QByteArray(side, char(y % 256)));
    QByteArray packed(qsizetype(compressBound(uLong(raw.size()))), Qt::Uninitialized);
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    packed.resize(qsizetype(packedSize));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(QByteArray("\x89PNG\r\n\x1A\n", 8));
    file.write(chunk("IHDR", header));
    file.write(chunk("IDAT", packed));
    file.write(chunk("IEND", {}));
}

}  // namespace hostile

// Makes the corpus in `folder` and lists it.
inline QList<HostileSheet> HostileSheets(const QString& folder)
{
    using hostile::Content;
    const QDir dir(folder);
    QList<HostileSheet> sheets;
    const auto add = [&](const char* file, const char* name, const char* words) {
        sheets.append({dir.filePath(QString::fromLatin1(file)), QString::fromUtf8(name), QString::fromUtf8(words)});
        return sheets.last().path;
    };
    hostile::Workbook(add("row-two-billion.xlsx", "an XLSX whose one row is row 2,000,000,000",
                          "row 2,000,000,000 is past the 1,048,576 rows a sheet holds"),
                      Content("<row r=\"2000000000\"><c r=\"A2000000000\"><v>1</v></c></row>", "", 0));
    hostile::Workbook(add("column-zzz.xlsx", "an XLSX of 200,000 one-cell rows at column ZZZ",
                          "reaches column 18,278, past the 16,384 columns a sheet holds"),
                      Content({}, "<row><c r=\"ZZZ1\"><v>1</v></c></row>", 200000));
    hostile::Workbook(add("column-zzzz.xlsx", "an XLSX whose one cell is at column ZZZZ",
                          "reaches column 475,254, past the 16,384 columns a sheet holds"),
                      Content("<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>"));
    hostile::Workbook(add("column-xfd.xlsx", "an XLSX of 200,000 one-cell rows at the last column, XFD",
                          "by row 257 the sheet holds more than the 4,194,304 cells"),
                      Content({}, "<row><c r=\"XFD1\"><v>1</v></c></row>", 200000));
    hostile::OpenDocument(add("space-run.ods", "an ODS text of 2,000,000,000 spaces",
                              "holds a text longer than the 32,767 characters a cell holds"),
                          Content({},
                                  "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s "
                                  "text:c=\"2000000000\"/></text:p></table:table-cell></table:table-row>",
                                  1));
    hostile::OpenDocument(
        add("rows-times-columns.ods", "an ODS of a million repeated rows of 16,000 repeated cells",
            "more than the 4,194,304 cells this program reads"),
        Content({},
                "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
                "table:number-columns-repeated=\"16000\" office:value-type=\"string\"><text:p>x</text:p>"
                "</table:table-cell></table:table-row>",
                1));
    hostile::OpenDocument(add("wide-repeat.ods", "an ODS row of one filled cell repeated 100,001 times",
                              "reaches column 100,001, past the 16,384 columns a sheet holds"),
                          Content({},
                                  "<table:table-row><table:table-cell table:number-columns-repeated=\"100001\" "
                                  "office:value-type=\"float\" office:value=\"1\"/></table:table-row>",
                                  1));
    // 1 GiB of rows from a few megabytes.
    const QByteArray paddingRow = "<row><c t=\"inlineStr\"><is><t>padding</t></is></c></row>";
    hostile::Workbook(add("inflates-1gb.xlsx", "an XLSX whose sheet inflates to 1 GiB",
                          "its part xl/worksheets/sheet1.xml unpacks to 1,07"),
                      Content({}, paddingRow, (qint64(1) << 30) / paddingRow.size()));
    const QByteArray paddingCell =
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>padding</text:p>"
        "</table:table-cell></table:table-row>";
    hostile::OpenDocument(
        add("inflates-1gb.ods", "an ODS whose content inflates to 1 GiB", "its part content.xml unpacks to 1,07"),
        Content({}, paddingCell, (qint64(1) << 30) / paddingCell.size()));
    hostile::Workbook(
        add("declared-size-lies.xlsx", "an XLSX whose sheet claims 4 KiB and inflates to 64 MiB", "is damaged"),
        Content({}, paddingRow, (qint64(64) << 20) / paddingRow.size(), {}, 4096));
    // Read for a while before its refusal: a million rows, each filled and
    // each with the attributes other programs write, then the row no sheet has.
    hostile::Workbook(add("million-rows-then-two-billion.xlsx",
                          "an XLSX of a million filled rows whose last row is row 2,000,000,000",
                          "row 2,000,000,000 is past the 1,048,576 rows a sheet holds"),
                      Content({},
                              "<row spans=\"1:1\" ht=\"15\" customHeight=\"1\" x14ac:dyDescent=\"0.25\" "
                              "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
                              "<c s=\"0\"><v>1</v></c></row>",
                              1000000, "<row r=\"2000000000\"><c r=\"A2000000000\"><v>1</v></c></row>"));
    hostile::Workbook(
        add("shared-texts.xlsx", "an XLSX claiming two billion shared texts and holding 4.2 million", "shared texts"),
        Content({}, "<row><c t=\"s\"><v>0</v></c></row>", 1),
        Content("<?xml version=\"1.0\"?><sst xmlns=\"" + hostile::kMain +
                    "\" count=\"2000000000\" uniqueCount=\"2000000000\">",
                "<si><t>x</t></si>", 4200000, "</sst>"));
    hostile::Workbook(
        add("deep.xlsx", "an XLSX whose sheet nests 100,000 elements", "nests elements more than 256 deep"),
        Content({}, "<row>", 100000));
    hostile::Workbook(
        add("long-tag.xlsx", "an XLSX row whose one attribute is 8 MiB long", "holds a text or tag longer than 1 MiB"),
        Content("<row r=\"1\" spans=\"", "1", qint64(8) << 20, "\"/>"));
    {
        // Sparse: the file claims its size without the disk holding it.
        const QString big =
            add("larger-than-128mib.xlsx", "an XLSX file of 200 MiB", "past the 128 MiB a spreadsheet file may be");
        QFile file(big);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write("PK\x03\x04");
            file.resize(qint64(200) << 20);
        }
    }
    // Texts the XML reader gathers whole, however many '<' they hold: 250 MB
    // each from half a megabyte.
    const QByteArray lessThanEvery1000 = QByteArray(999, 'x') + '<';
    const auto gatheredNot = [&sheets] { sheets.last().heldAtMost = qint64(32) << 20; };
    hostile::Workbook(
        add("cdata-250mb.xlsx", "an XLSX cell whose text is a CDATA section of 250 MB",
            "holds a CDATA section longer than 1 MiB"),
        Content("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[", lessThanEvery1000, 250000, "]]></v></c></row>"));
    gatheredNot();
    hostile::OpenDocument(
        add("comment-250mb.ods", "an ODS whose rows hold a comment of 250 MB", "holds a comment longer than 1 MiB"),
        Content("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Title"
                "</text:p></table:table-cell></table:table-row><!--",
                lessThanEvery1000, 250000, "-->"));
    gatheredNot();
    hostile::Workbook(add("instruction-8mb.xlsx", "an XLSX whose sheet holds a processing instruction of 8 MB",
                          "holds a processing instruction longer than 1 MiB"),
                      Content("<?note ", lessThanEvery1000, 8000, "?>"));
    gatheredNot();
    hostile::Workbook(add("doctype-8mb.xlsx", "an XLSX sheet whose document type declares a text of 8 MB",
                          "holds a document type declaration longer than 1 MiB"),
                      Content("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!-- it's -->"
                              "<!ENTITY note \"",
                              lessThanEvery1000, 8000,
                              "\">]><worksheet xmlns=\"" + hostile::kMain +
                                  "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&note;</t></is>"
                                  "</c></row></sheetData></worksheet>"));
    gatheredNot();
    hostile::Png(add("picture.xlsx", "a PNG picture named .xlsx", "it is no spreadsheet"), 600);
    hostile::Png(add("picture.csv", "a PNG picture named .csv", "it is no spreadsheet"), 600);
    hostile::Plain(add("one-column-past.csv", "a CSV whose header reaches one column past the last",
                       "row 1 reaches column 16,385, past the 16,384 columns a sheet holds"),
                   "Title" + QByteArray(16384, ',') + "Remarks\r\n", "Loco,INV-1\r\n", 3, "");
    hostile::Plain(add("one-line-100mb.csv", "a CSV whose second line is one field of 100 MB",
                       "row 2 holds a text longer than the 32,767 characters a cell holds"),
                   "Title,Note\r\n", "abcdefghij", 10 * 1000 * 1000, "\r\n");
    hostile::Plain(add("quote-never-closed.csv", "a CSV whose quoted field in row 3 never closes",
                       "the quoted field that row 3 begins is never closed"),
                   "Title,Note\r\nA,B\r\nC,\"opened\r\n", "more text,\r\n", 1000, "");
    return sheets;
}

}  // namespace testsupport
