#pragma once

// Private: the plain binary form of what a run keeps for itself in memory or
// in its unnamed temporary files (rows, pages): numbers as this machine holds
// them, bytes and texts after their length. Nothing written so outlives the
// process, so no byte order or version is kept; what matters is that writing
// and reading are a copy each, without a stream's work per value.
//
//   QByteArray out;
//   Put(out, qint32(7));
//   PutText(out, QStringLiteral("Item 1"));
//   PackedReader in(out.constData(), out.size());
//   const auto n = in.Get<qint32>();
//   const QString text = in.Text();
//   if (!in.Ok()) ...   // the bytes ended before what was asked of them

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <type_traits>

namespace platform::report::detail {

template <class T>
void Put(QByteArray& out, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length (quint32), then the bytes.
inline void PutBytes(QByteArray& out, QByteArrayView bytes)
{
    Put(out, static_cast<quint32>(bytes.size()));
    out.append(bytes);
}

// A text as the program holds it (UTF-16), after its length in bytes.
inline void PutText(QByteArray& out, const QString& text)
{
    PutBytes(out,
             QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar))));
}

// Reads back what Put, PutBytes and PutText wrote, in the same order. Asked
// past the end it gives empty values and Ok() turns false for good.
class PackedReader {
public:
    PackedReader(const char* begin, qint64 size) : m_at(begin), m_end(begin + size) { }

    template <class T>
    T Get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (!m_ok || m_end - m_at < qint64(sizeof value)) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

    // The bytes PutBytes wrote, where they lie (valid while the buffer is).
    QByteArrayView Bytes()
    {
        const auto size = qint64(Get<quint32>());
        if (!m_ok || m_end - m_at < size) {
            m_ok = false;
            return {};
        }
        const QByteArrayView bytes(m_at, size);
        m_at += size;
        return bytes;
    }

    QString Text()
    {
        const QByteArrayView bytes = Bytes();
        if (bytes.size() % qsizetype(sizeof(QChar)) != 0) {
            m_ok = false;
            return {};
        }
        QString text(bytes.size() / qsizetype(sizeof(QChar)), Qt::Uninitialized);
        if (!bytes.isEmpty())
            std::memcpy(text.data(), bytes.data(), size_t(bytes.size()));
        return text;
    }

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_end; }

private:
    const char* m_at;
    const char* m_end;
    bool m_ok = true;
};

}  // namespace platform::report::detail
