/*
 * Packs the rows of a statement into one run of bytes and unpacks them again one at a time, in
 * order. Load puts each row behind its length and hands it to Keep, which gathers the bytes in
 * m_held and moves them to m_file once they pass the memory limit. At answers from the two rows at
 * hand or has ReadNext decode further ones, with Bytes fetching from whichever place holds them.
 * Load must finish before At is called: its last write leaves the rows wholly in memory or wholly
 * in the file.
 */
#include "platform/report/RunRows_p.h"

#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/report/PackedBytes_p.h"
#include "platform/report/Pages.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace platform::report::detail {

namespace {

// A row is its length (quint32) and its values in column order, each a tag
// and its bytes; numbers as this machine holds them (the file lives only as
// long as the run).
enum class Tag : quint8 { Null, Bool, Int, LongLong, Double, Text, Bytes, Money, Other };

constexpr qint64 kWriteChunk = 256 * 1024;
constexpr qint64 kReadChunk = 256 * 1024;

void PutTagged(QByteArray& out, Tag tag, QByteArrayView bytes)
{
    Put(out, tag);
    PutBytes(out, bytes);
}

// ReadValue must mirror each case here, tag and width alike: a number carries no length of its
// own, so a mismatch would shift the values after it in the row.
void PutValue(QByteArray& out, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        Put(out, Tag::Null);
        return;
    case QMetaType::Bool:
        Put(out, Tag::Bool);
        Put(out, static_cast<quint8>(value.toBool()));
        return;
    case QMetaType::Int:
        Put(out, Tag::Int);
        Put(out, static_cast<qint32>(value.toInt()));
        return;
    case QMetaType::LongLong:
        Put(out, Tag::LongLong);
        Put(out, static_cast<qint64>(value.toLongLong()));
        return;
    case QMetaType::Double:
        Put(out, Tag::Double);
        Put(out, value.toDouble());
        return;
    case QMetaType::QString:
        PutTagged(out, Tag::Text, value.toString().toUtf8());
        return;
    case QMetaType::QByteArray:
        PutTagged(out, Tag::Bytes, value.toByteArray());
        return;
    default:
        break;
    }
    // Currency has no built-in type constant to switch on, so it is told by its meta type. Its raw
    // integer is kept, which avoids a rounding through double.
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        Put(out, Tag::Money);
        Put(out, value.value<Currency>().Raw());
        return;
    }
    // Whatever else a column may read as, in Qt's own form.
    QByteArray other;
    QDataStream stream(&other, QIODevice::WriteOnly);
    stream << value;
    PutTagged(out, Tag::Other, other);
}

[[noreturn]] void ThrowUnreadable()
{
    throw ComError(75, QStringLiteral("Report"),
                   QStringLiteral("The report's rows could not be read back from the temporary folder."));
}

// The values of one row, read back.
QVariant ReadValue(PackedReader& in)
{
    switch (in.Get<Tag>()) {
    case Tag::Null:
        return QVariant();
    case Tag::Bool:
        return QVariant(in.Get<quint8>() != 0);
    case Tag::Int:
        return QVariant(static_cast<int>(in.Get<qint32>()));
    case Tag::LongLong:
        return QVariant(static_cast<qlonglong>(in.Get<qint64>()));
    case Tag::Double:
        return QVariant(in.Get<double>());
    case Tag::Text: {
        const QByteArrayView text = in.Bytes();
        return QVariant(QString::fromUtf8(text.data(), text.size()));
    }
    case Tag::Bytes:
        return QVariant(in.Bytes().toByteArray());
    case Tag::Money:
        return QVariant::fromValue(Currency::FromRaw(in.Get<qint64>()));
    case Tag::Other: {
        QVariant value;
        QDataStream stream(in.Bytes().toByteArray());
        stream >> value;
        return value;
    }
    }
    // Reached when the tag byte is none of the enum's values, which means the bytes are not a row
    // as PutValue wrote it.
    ThrowUnreadable();
}

}  // namespace

void RunRows::Load(db::Connection& connection, const QString& sql)
{
    QByteArray row;
    m_columns = connection.ForEachRow(sql, {}, [&](const db::Connection::RowView& view) {
        // Drops the row before and leaves four bytes in front for the length, which is known once
        // the values are packed. The length leaves itself out: 20 bytes of values make a row of 24
        // with 20 in front.
        row.resize(sizeof(quint32));
        const int n = view.FieldCount();
        for (int i = 0; i < n; ++i) {
            // A text goes as the engine holds it, without a string made of it.
            QByteArrayView text;
            if (view.TextBytes(i, &text))
                PutTagged(row, Tag::Text, text);
            else
                PutValue(row, view.Field(i));
        }
        const auto length = static_cast<quint32>(row.size() - qsizetype(sizeof(quint32)));
        std::memcpy(row.data(), &length, sizeof length);
        Keep(row);
        ++m_count;
    });
    // The tail shorter than a chunk has to follow the rest, because Bytes looks in the file alone
    // once that is open.
    if (m_file.IsOpen() && !m_held.isEmpty()) {
        m_file.Write(m_fileSize, m_held);
        m_fileSize += m_held.size();
        m_held.clear();
    }
}

void RunRows::Keep(const QByteArray& row)
{
    if (!m_file.IsOpen() && m_held.size() + row.size() <= PageCollection::MemoryLimit()) {
        m_held.append(row);
        return;
    }
    // Past the memory allowed every row goes to the file, a chunk at a time.
    m_held.append(row);
    // The row that first passes the limit finds the file still closed, so it skips this wait and
    // everything held so far is written at offset 0, which opens the file.
    if (m_file.IsOpen() && m_held.size() < kWriteChunk)
        return;
    m_file.Write(m_fileSize, m_held);
    m_fileSize += m_held.size();
    m_held.clear();
}

// The pointer leads into m_held or m_chunk, so a later call that reads another chunk ends its use.
const char* RunRows::Bytes(qint64 offset, qint64 size)
{
    if (!m_file.IsOpen()) {
        if (offset < 0 || offset + size > m_held.size())
            ThrowUnreadable();
        return m_held.constData() + offset;
    }
    // A range partly outside the chunk is read afresh from its own start: with a chunk of bytes 0
    // to 999, four bytes at 998 end at 1002, so the next chunk starts at 998.
    if (offset < m_chunkStart || offset + size > m_chunkStart + m_chunk.size()) {
        if (offset + size > m_fileSize)
            ThrowUnreadable();
        // A row longer than a chunk is read whole, and near the end of the file no more is asked
        // for than is left.
        m_chunk = m_file.Read(offset, std::max(size, std::min(kReadChunk, m_fileSize - offset)));
        m_chunkStart = offset;
    }
    return m_chunk.constData() + (offset - m_chunkStart);
}

QVariantList RunRows::ReadNext()
{
    quint32 length = 0;
    // Copied out because the second call to Bytes may replace the chunk, and because a length can
    // start at an address not aligned for a quint32.
    std::memcpy(&length, Bytes(m_next, sizeof length), sizeof length);
    PackedReader reader(Bytes(m_next + qint64(sizeof length), length), length);
    QVariantList row;
    row.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size() && reader.Ok(); ++i)
        row.append(ReadValue(reader));
    // The values must use up the row's bytes exactly; bytes short or left over mean that the row
    // and the columns do not agree.
    if (!reader.Ok() || !reader.AtEnd())
        ThrowUnreadable();
    m_next += qint64(sizeof length) + length;
    return row;
}

const QVariantList& RunRows::At(int index)
{
    if (index < 0 || index >= m_count)
        throw ComError(9, QStringLiteral("Report"), QStringLiteral("Subscript out of range"));
    if (index == m_currentIndex)
        return m_current;
    if (index == m_currentIndex - 1)
        return m_previous;
    if (index < m_currentIndex) {
        m_next = 0;
        m_currentIndex = -1;
    }
    // From row 5, index 7 decodes rows 6 and 7 and leaves 6 as the previous one; index 3 goes back
    // to the start and decodes rows 0 to 3. Stepping back by more than one row therefore costs a
    // pass from the first.
    while (m_currentIndex < index) {
        m_previous = std::move(m_current);
        m_current = ReadNext();
        ++m_currentIndex;
    }
    return m_current;
}

}  // namespace platform::report::detail
