/*
 * Copies a long field's content to a file and back, with text stored as UTF-8 and binary data byte
 * for byte. BlobToFile and FileToBlob reach the field only through LongField, which RowField
 * implements over one column of a row. Large content passes through GetChunk and AppendChunk,
 * whose progress RowField keeps between calls; smaller content of known size goes through Value
 * and SetValue in one step.
 */
#include "tools/CBlobHandling.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/RowWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

using platform::ComError;

namespace {

const QString kSource = QStringLiteral("CBlobHandling");

bool IsText(int type) { return type == LongField::kLongText || type == LongField::kLongWideText; }
// Any other type, such as the 202 that RowField gives short text, makes both transfers return
// without moving data.
bool IsHandled(int type) { return IsText(type) || type == LongField::kLongBinary; }

qint64 LengthOf(const QVariant& piece, bool text)
{
    return text ? piece.toString().size() : piece.toByteArray().size();
}

[[noreturn]] void FileError(const QFile& file)
{
    throw ComError(75, kSource, QStringLiteral("Path/File access error: ") + file.fileName());
}

}  // namespace

LongField::~LongField() = default;

RowField::RowField(platform::db::Connection& connection, platform::db::RowWriter& row, const QString& column)
    : m_row(row), m_column(column)
{
    // Types are matched by substring, so VARBINARY counts as binary and gives 205, while VARCHAR
    // falls through to 202.
    for (const auto& c : connection.TableColumns(row.Table())) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const QString type = c.type.toUpper();
        if (type.contains(QLatin1String("MEMO")) || type.contains(QLatin1String("LONGTEXT")))
            m_type = kLongWideText;
        else if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY")) ||
                 type.contains(QLatin1String("OLEOBJECT")))
            m_type = kLongBinary;
        else
            m_type = 202;  // short text and every other type
    }
    m_row.Value(column);  // an unknown column raises here
}

QVariant RowField::Value() const { return m_row.Value(m_column); }

void RowField::SetValue(const QVariant& value)
{
    m_row.Set(m_column, value);
    // The next AppendChunk then starts a new value instead of adding to this one.
    m_appending = false;
}

QVariant RowField::GetChunk(qint64 size)
{
    // Each call fetches the whole value and cuts it at m_readAt, which counts bytes for binary and
    // UTF-16 units for text. With 20000 bytes and size 16384, successive calls return 16384 bytes,
    // 3616 bytes and then Null.
    const QVariant value = Value();
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (m_type == kLongBinary) {
        const QByteArray data = value.toByteArray();
        if (m_readAt >= data.size())
            return QVariant();
        const QByteArray piece = data.mid(m_readAt, size);
        m_readAt += piece.size();
        return piece;
    }
    const QString text = value.toString();
    if (m_readAt >= text.size())
        return QVariant();
    const QString piece = text.mid(m_readAt, size);
    m_readAt += piece.size();
    return piece;
}

void RowField::AppendChunk(const QVariant& piece)
{
    if (!m_appending) {
        m_row.Set(m_column, piece);
        m_appending = true;
        return;
    }
    // Later pieces are joined to the value read back from the row, so m_row.Value must return what
    // m_row.Set last stored.
    const QVariant value = Value();
    if (m_type == kLongBinary)
        m_row.Set(m_column, value.toByteArray() + piece.toByteArray());
    else
        m_row.Set(m_column, value.toString() + piece.toString());
}

CBlobHandling::CBlobHandling(QObject* parent) : QObject(parent) { }

CBlobHandling& CBlobHandling::Instance()
{
    static CBlobHandling instance;
    return instance;
}

void CBlobHandling::BlobToFile(LongField& fld, const QString& strFilename, qint32 FieldSize, qint32 Threshold)
{
    QFile file(strFilename);  // closed whenever the transfer ends, also on failure
    if (!file.open(QIODevice::ReadWrite))
        FileError(file);
    const int type = fld.Type();
    // Checked before the resize, so an unhandled type leaves an existing file's content as it was.
    if (!IsHandled(type))
        return;
    if (!file.resize(0))
        FileError(file);
    const bool text = IsText(type);
    // One encoder serves the whole transfer because it keeps state: a surrogate pair cut between
    // two pieces still becomes one UTF-8 character.
    QStringEncoder encode(QStringConverter::Utf8);
    const auto write = [&](const QVariant& piece) {
        if (!piece.isValid() || piece.isNull())
            throw ComError(94, kSource, QStringLiteral("Invalid use of Null"));
        const QByteArray bytes = text ? QByteArray(encode(piece.toString())) : piece.toByteArray();
        if (file.write(bytes) != bytes.size())
            FileError(file);
    };
    // With the size unknown, a Null or short piece marks the end and Threshold plays no part.
    // 40000 bytes arrive as 16384, 16384 and 7232; 32768 bytes need a third call, which returns
    // Null.
    if (FieldSize == -1) {
        for (;;) {
            const QVariant piece = fld.GetChunk(kPiece);
            if (!piece.isValid() || piece.isNull())
                break;
            write(piece);
            if (LengthOf(piece, text) < kPiece)
                break;
        }
    } else if (FieldSize > Threshold) {
        // A FieldSize of 30000000 takes 1831 full pieces and a last one of 896; a Null piece
        // raises error 94.
        qint64 written = 0;
        while (written < FieldSize) {
            const qint64 size = std::min<qint64>(kPiece, FieldSize - written);
            write(fld.GetChunk(size));
            written += size;
        }
    } else {
        write(fld.Value());
    }
    // Buffered bytes may reach the disk only now, so a write failure can first show up here.
    if (!file.flush())
        FileError(file);
}

void CBlobHandling::FileToBlob(const QString& strFilename, LongField& fld, qint32 Threshold)
{
    // A missing file is refused rather than made empty and stored.
    if (!QFileInfo(strFilename).isFile())
        throw ComError(53, kSource, QStringLiteral("File not found: ") + strFilename);
    QFile file(strFilename);
    if (!file.open(QIODevice::ReadOnly))
        FileError(file);
    const qint64 length = file.size();
    const int type = fld.Type();
    if (!IsHandled(type))
        return;
    const bool text = IsText(type);
    // A UTF-8 character can straddle two pieces; the shared decoder holds its first bytes until
    // the rest arrive.
    QStringDecoder decode(QStringConverter::Utf8);
    const auto read = [&](qint64 size) -> QVariant {
        const QByteArray bytes = file.read(size);
        if (bytes.size() != size)
            throw ComError(62, kSource, QStringLiteral("Input past end of file"));
        if (text)
            return QString(decode(bytes));
        return bytes;
    };
    if (length > Threshold) {
        qint64 taken = 0;
        while (taken < length) {
            const qint64 size = std::min<qint64>(kPiece, length - taken);
            fld.AppendChunk(read(size));
            taken += size;
        }
    } else {
        fld.SetValue(read(length));
    }
}
