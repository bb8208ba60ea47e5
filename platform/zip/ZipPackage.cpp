#include "platform/zip/ZipPackage.h"

#include "platform/core/ComError.h"
#include "platform/core/WholeSaveFile.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipBytes.h"

#include <QDateTime>
#include <QFile>
#include <memory>
#include <zlib.h>

namespace platform::zip {

namespace {

const QString kSource = QStringLiteral("Zip");
// The largest package a 32-bit directory can describe.
constexpr qint64 kLargestPackage = 0xffffffffLL;

using bytes::Get16;
using bytes::Get32;
using bytes::kEndSig;
using bytes::kEndSize;
using bytes::kLocalHeaderSize;
using bytes::kLocalSig;

// Raw deflate (no zlib header), as zip entries hold it.
QByteArray Deflate(const QByteArray& data)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ComError(errors::kArchiveFailed, kSource, QStringLiteral("The compressor could not start."));
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    if (status != Z_STREAM_END)
        throw ComError(errors::kArchiveFailed, kSource, QStringLiteral("The compressor failed."));
    return out;
}

}  // namespace

ZipPackageReader::ZipPackageReader(const QString& path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(errors::kArchiveFailed, kSource,
                       QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    if (file.size() > kLargestPackage)
        Fail(QStringLiteral("it is too large"));
    m_bytes = file.readAll();
    if (m_bytes.size() != file.size())
        throw ComError(errors::kArchiveFailed, kSource,
                       QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    ReadDirectory();
}

void ZipPackageReader::Fail(const QString& why) const
{
    throw ComError(errors::kArchiveFailed, kSource,
                   QStringLiteral("%1 is not a file this program can read: %2.").arg(m_path, why));
}

void ZipPackageReader::ReadDirectory()
{
    const qsizetype size = m_bytes.size();
    qsizetype end = -1;
    for (qsizetype at = size - kEndSize; at >= 0 && at >= size - kEndSize - 0xffff; --at) {
        if (Get32(m_bytes, at) == kEndSig && at + kEndSize + qsizetype(Get16(m_bytes, at + 20)) == size) {
            end = at;
            break;
        }
    }
    if (end < 0)
        Fail(QStringLiteral("it is no zip package or it is damaged"));
    if (Get16(m_bytes, end + 4) != 0 || Get16(m_bytes, end + 6) != 0)
        Fail(QStringLiteral("it is split into volumes"));
    const int count = int(Get16(m_bytes, end + 10));
    const qint64 dirSize = Get32(m_bytes, end + 12);
    const qint64 dirOffset = Get32(m_bytes, end + 16);
    if (dirOffset + dirSize > end)
        Fail(QStringLiteral("its directory is damaged"));
    qsizetype at = qsizetype(dirOffset);
    for (int i = 0; i < count; ++i) {
        Entry e;
        const qsizetype length = bytes::ReadCentralRecord(m_bytes, at, end, &e);
        if (length == 0)
            Fail(QStringLiteral("its directory is damaged"));
        const QString name = e.Name();
        if (!m_entries.contains(name))
            m_order.append(name);
        m_entries.insert(name, e);
        at += length;
    }
}

const ZipPackageReader::Entry& ZipPackageReader::DataOf(const QString& name, qsizetype* data) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        Fail(QStringLiteral("it holds no part %1").arg(name));
    const Entry& e = *found;
    if (e.flags & 0x0001)
        Fail(QStringLiteral("it is encrypted"));
    if (e.method != 0 && e.method != 8)
        Fail(QStringLiteral("%1 is compressed by an unsupported method").arg(name));
    const qsizetype header = qsizetype(e.offset);
    if (header + kLocalHeaderSize > m_bytes.size() || Get32(m_bytes, header) != kLocalSig)
        Fail(QStringLiteral("%1 is damaged").arg(name));
    *data = header + kLocalHeaderSize + qsizetype(Get16(m_bytes, header + 26)) + qsizetype(Get16(m_bytes, header + 28));
    if (*data + e.packed > m_bytes.size())
        Fail(QStringLiteral("%1 is cut short").arg(name));
    return e;
}

QByteArray ZipPackageReader::Part(const QString& name) const
{
    qsizetype data = 0;
    const Entry& e = DataOf(name, &data);
    if (e.size > kLargestPart)
        Fail(QStringLiteral("%1 is too large").arg(name));
    QByteArray out;
    if (e.method == 0) {
        out = m_bytes.mid(data, qsizetype(e.packed));
    } else {
        out.resize(qsizetype(e.size));
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_bytes.constData() + data));
        z.avail_in = uInt(e.packed);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        int status = inflate(&z, Z_FINISH);
        if (status == Z_BUF_ERROR && z.avail_out == 0) {
            // The output is full: it is whole only when nothing more comes out.
            char probe = 0;
            z.next_out = reinterpret_cast<Bytef*>(&probe);
            z.avail_out = 1;
            status = inflate(&z, Z_FINISH);
            if (z.avail_out == 0)
                status = Z_DATA_ERROR;
        }
        const uLong inflated = z.total_out;
        inflateEnd(&z);
        if (status != Z_STREAM_END || qint64(inflated) != e.size)
            throw ComError(errors::kBadEntry, kSource, QStringLiteral("%1 in %2 is damaged.").arg(name, m_path));
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()));
    if (qint64(out.size()) != e.size || quint32(crc) != e.crc)
        throw ComError(errors::kBadEntry, kSource, QStringLiteral("%1 in %2 is damaged.").arg(name, m_path));
    return out;
}

void ZipPackageReader::ReadPart(const QString& name, const std::function<void(QByteArrayView piece)>& take) const
{
    qsizetype data = 0;
    const Entry& e = DataOf(name, &data);
    const auto damaged = [&] {
        throw ComError(errors::kBadEntry, kSource, QStringLiteral("%1 in %2 is damaged.").arg(name, m_path));
    };
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 size = 0;
    const auto hand = [&](const char* bytes, qsizetype length) {
        size += length;
        if (size > e.size)
            damaged();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), uInt(length));
        take(QByteArrayView(bytes, length));
    };
    if (e.method == 0) {
        hand(m_bytes.constData() + data, qsizetype(e.packed));
    } else {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        // Freed however the reading ends.
        const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&z, inflateEnd);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_bytes.constData() + data));
        z.avail_in = uInt(e.packed);
        QByteArray piece(256 * 1024, Qt::Uninitialized);
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(piece.data());
            z.avail_out = uInt(piece.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                damaged();
            hand(piece.constData(), piece.size() - qsizetype(z.avail_out));
        }
    }
    if (size != e.size || quint32(crc) != e.crc)
        damaged();
}

void ZipPackageWriter::Add(const QString& name, const QByteArray& data, Method method)
{
    bytes::EntryHeader w;
    w.name = name.toUtf8();
    w.flags = bytes::kUtf8Name;
    w.crc = quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    w.size = data.size();
    const QByteArray packed = method == Deflated ? Deflate(data) : data;
    w.packed = packed.size();
    w.method = method == Deflated ? 8 : 0;
    if (qint64(m_body.size()) + packed.size() + w.name.size() + kLocalHeaderSize > kLargestPackage)
        throw ComError(errors::kArchiveFailed, kSource,
                       QStringLiteral("%1 would be larger than a zip package holds.").arg(m_path));
    w.offset = m_body.size();
    bytes::DosTime(QDateTime::currentDateTime(), &w.dosTime, &w.dosDate);
    m_body.append(bytes::LocalHeader(w));
    m_body.append(packed);
    m_written.push_back(w);
}

void ZipPackageWriter::Finish()
{
    QByteArray directory;
    for (const bytes::EntryHeader& w : m_written)
        directory.append(bytes::CentralRecord(w));
    const int entries = int(m_written.size());
    const QByteArray end = bytes::EndRecord(0, 0, entries, entries, directory.size(), m_body.size());
    WholeSaveFile file(m_path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(m_body) == m_body.size() &&
                         file.write(directory) == directory.size() && file.write(end) == end.size() && file.commit();
    if (!written)
        throw ComError(errors::kArchiveFailed, kSource,
                       QStringLiteral("Could not write %1: %2").arg(m_path, file.Reason()));
}

}  // namespace platform::zip
