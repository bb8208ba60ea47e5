#include "platform/report/RunRows_p.h"

#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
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

template <class T>
void Put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutBytes(QByteArray& out, Tag tag, QByteArrayView bytes)
{
    Put(out, tag);
    Put(out, static_cast<quint32>(bytes.size()));
    out.append(bytes);
}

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
        PutBytes(out, Tag::Text, value.toString().toUtf8());
        return;
    case QMetaType::QByteArray:
        PutBytes(out, Tag::Bytes, value.toByteArray());
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        Put(out, Tag::Money);
        Put(out, value.value<Currency>().Raw());
        return;
    }
    // Whatever else a column may read as, in Qt's own form.
    QByteArray other;
    QDataStream stream(&other, QIODevice::WriteOnly);
    stream << value;
    PutBytes(out, Tag::Other, other);
}

[[noreturn]] void ThrowUnreadable()
{
    throw ComError(75, QStringLiteral("Report"),
                   QStringLiteral("The report's rows could not be read back from the temporary folder."));
}

// Reads the values of one row back.
class RowReader {
public:
    RowReader(const char* begin, qint64 size) : m_at(begin), m_end(begin + size) { }

    QVariant Value()
    {
        switch (Get<Tag>()) {
        case Tag::Null:
            return QVariant();
        case Tag::Bool:
            return QVariant(Get<quint8>() != 0);
        case Tag::Int:
            return QVariant(static_cast<int>(Get<qint32>()));
        case Tag::LongLong:
            return QVariant(static_cast<qlonglong>(Get<qint64>()));
        case Tag::Double:
            return QVariant(Get<double>());
        case Tag::Text: {
            const QByteArrayView text = Take();
            return QVariant(QString::fromUtf8(text.data(), text.size()));
        }
        case Tag::Bytes:
            return QVariant(Take().toByteArray());
        case Tag::Money:
            return QVariant::fromValue(Currency::FromRaw(Get<qint64>()));
        case Tag::Other: {
            QVariant value;
            QDataStream stream(Take().toByteArray());
            stream >> value;
            return value;
        }
        }
        ThrowUnreadable();
    }
    bool AtEnd() const { return m_at == m_end; }

private:
    template <class T>
    T Get()
    {
        T value{};
        if (m_end - m_at < qint64(sizeof value))
            ThrowUnreadable();
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    QByteArrayView Take()
    {
        const auto size = qint64(Get<quint32>());
        if (m_end - m_at < size)
            ThrowUnreadable();
        const QByteArrayView bytes(m_at, size);
        m_at += size;
        return bytes;
    }

    const char* m_at;
    const char* m_end;
};

}  // namespace

void RunRows::Load(db::Connection& connection, const QString& sql)
{
    QByteArray row;
    m_columns = connection.ForEachRow(sql, {}, [&](const db::Connection::RowView& view) {
        row.resize(sizeof(quint32));
        const int n = view.FieldCount();
        for (int i = 0; i < n; ++i) {
            // A text goes as the engine holds it, without a string made of it.
            QByteArrayView text;
            if (view.TextBytes(i, &text))
                PutBytes(row, Tag::Text, text);
            else
                PutValue(row, view.Field(i));
        }
        const auto length = static_cast<quint32>(row.size() - qsizetype(sizeof(quint32)));
        std::memcpy(row.data(), &length, sizeof length);
        Keep(row);
        ++m_count;
    });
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
    if (m_file.IsOpen() && m_held.size() < kWriteChunk)
        return;
    m_file.Write(m_fileSize, m_held);
    m_fileSize += m_held.size();
    m_held.clear();
}

const char* RunRows::Bytes(qint64 offset, qint64 size)
{
    if (!m_file.IsOpen()) {
        if (offset < 0 || offset + size > m_held.size())
            ThrowUnreadable();
        return m_held.constData() + offset;
    }
    if (offset < m_chunkStart || offset + size > m_chunkStart + m_chunk.size()) {
        if (offset + size > m_fileSize)
            ThrowUnreadable();
        m_chunk = m_file.Read(offset, std::max(size, std::min(kReadChunk, m_fileSize - offset)));
        m_chunkStart = offset;
    }
    return m_chunk.constData() + (offset - m_chunkStart);
}

QVariantList RunRows::ReadNext()
{
    quint32 length = 0;
    std::memcpy(&length, Bytes(m_next, sizeof length), sizeof length);
    RowReader reader(Bytes(m_next + qint64(sizeof length), length), length);
    QVariantList row;
    row.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row.append(reader.Value());
    if (!reader.AtEnd())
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
    while (m_currentIndex < index) {
        m_previous = std::move(m_current);
        m_current = ReadNext();
        ++m_currentIndex;
    }
    return m_current;
}

}  // namespace platform::report::detail
