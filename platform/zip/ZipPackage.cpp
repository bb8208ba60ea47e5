/*
 * Reads and writes zip packages through memory. The reader loads the file, finds the end record
 * and tables the entries by name; Part and ReadPart then each build a ZipPackagePart, whose Read
 * copies or inflates the data and keeps a running size and CRC. The final comparison with the
 * directory comes only at the data's end, so a caller must read until 0. The writer gathers
 * headers and data in one buffer, and Finish puts the directory and end record behind it.
 */
#include "platform/zip/ZipPackage.h"

#include "platform/core/ComError.h"
#include "platform/core/WholeSaveFile.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipBytes.h"

#include <QDateTime>
#include <QFile>
#include <cstring>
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
    // The buffer has the worst-case length for this input, so a single deflate call with Z_FINISH
    // can complete the stream without an output loop; total_out then gives the real length.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    // Ended before the status is looked at, so that the throw below does not leak the compressor's
    // memory.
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
    // Searches backwards because a comment of up to 65535 bytes may follow the end record. A
    // signature counts only if its comment length reaches exactly the end of the file: without a
    // comment, a 100-byte file has the record at 78, and 78 + 22 + 0 = 100. A file under 22 bytes
    // skips the loop and is refused.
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
        // For a name listed twice the later record replaces the earlier one, while m_order keeps
        // the name once, at its first place.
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
    // The data's start follows from the name and extra lengths in the local header, since its
    // extra field may differ from the directory's. A header at 0 with an 8-byte name and no extra
    // field puts the data at 30 + 8 + 0 = 38.
    const qsizetype header = qsizetype(e.offset);
    if (header + kLocalHeaderSize > m_bytes.size() || Get32(m_bytes, header) != kLocalSig)
        Fail(QStringLiteral("%1 is damaged").arg(name));
    *data = header + kLocalHeaderSize + qsizetype(Get16(m_bytes, header + 26)) + qsizetype(Get16(m_bytes, header + 28));
    if (*data + e.packed > m_bytes.size())
        Fail(QStringLiteral("%1 is cut short").arg(name));
    return e;
}

qint64 ZipPackageReader::DeclaredSize(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    return found == m_entries.cend() ? -1 : found->size;
}

QByteArray ZipPackageReader::Part(const QString& name) const
{
    ZipPackagePart part(*this, name);
    // The declared size is only the file's claim, so it is limited before it decides the
    // allocation.
    if (part.DeclaredSize() > kLargestPart)
        Fail(QStringLiteral("%1 is too large").arg(name));
    QByteArray out(qsizetype(part.DeclaredSize()), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < out.size()) {
        const qsizetype n = part.Read(out.data() + filled, out.size() - filled);
        if (n == 0)
            break;
        filled += n;
    }
    // Nothing may follow the declared size: the read past it checks the end.
    char probe = 0;
    if (part.Read(&probe, 1) != 0 || filled != out.size())
        throw ComError(errors::kBadEntry, kSource, QStringLiteral("%1 in %2 is damaged.").arg(name, m_path));
    return out;
}

// The buffer is reused, so a view holds good only during its call of `take`. Pieces go out before
// the CRC of the whole is known; they count as checked only once ReadPart returns without raising.
void ZipPackageReader::ReadPart(const QString& name, const std::function<void(QByteArrayView piece)>& take) const
{
    ZipPackagePart part(*this, name);
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    while (const qsizetype n = part.Read(piece.data(), piece.size()))
        take(QByteArrayView(piece.constData(), n));
}

struct ZipPackagePart::Stream {
    z_stream z{};
    bool open = false;
    ~Stream()
    {
        if (open)
            inflateEnd(&z);
    }
};

// m_data must stay declared before m_entry: DataOf sets it while m_entry is initialised, and a
// later default initialiser would put it back to 0. A stored part gets no m_stream, which is how
// Read tells the two kinds apart.
ZipPackagePart::ZipPackagePart(const ZipPackageReader& package, const QString& name)
    : m_package(package), m_name(name), m_entry(package.DataOf(name, &m_data)), m_crc(quint32(crc32(0L, Z_NULL, 0)))
{
    if (m_entry.method == 0)
        return;
    m_stream = std::make_unique<Stream>();
    if (inflateInit2(&m_stream->z, -MAX_WBITS) != Z_OK)
        Damaged();
    m_stream->open = true;
    // Input comes straight from the package's buffer without a copy, and avail_in keeps inflate
    // from running on into the next entry.
    m_stream->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(package.m_bytes.constData() + m_data));
    m_stream->z.avail_in = uInt(m_entry.packed);
}

ZipPackagePart::~ZipPackagePart() = default;

void ZipPackagePart::Damaged() const
{
    throw ComError(errors::kBadEntry, kSource, QStringLiteral("%1 in %2 is damaged.").arg(m_name, m_package.m_path));
}

// Runs when the bytes are already in the caller's buffer: with 10 bytes declared, a first block of
// 12 raises here instead of being returned.
void ZipPackagePart::Hand(const char* bytes, qsizetype length)
{
    m_inflated += length;
    if (m_inflated > m_entry.size)
        Damaged();
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef*>(bytes), uInt(length)));
}

qsizetype ZipPackagePart::Read(char* out, qsizetype max)
{
    if (m_ended || max <= 0)
        return 0;
    qsizetype given = 0;
    if (!m_stream) {
        // m_inflated is also the read position in stored data, so Hand may advance it only after
        // the copy.
        given = qsizetype(std::min<qint64>(max, m_entry.packed - m_inflated));
        std::memcpy(out, m_package.m_bytes.constData() + m_data + m_inflated, size_t(given));
        m_ended = m_inflated + given == m_entry.packed;
    } else {
        z_stream& z = m_stream->z;
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = uInt(std::min<qsizetype>(max, 1 << 30));
        const uInt room = z.avail_out;
        // A stream can take input without giving output for a while; the
        // input is finite, so this ends.
        while (z.avail_out == room) {
            // Input that runs out before the stream's end gives Z_BUF_ERROR, which is not Z_OK, so
            // a cut-short stream raises instead of looping.
            const int status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            if (status != Z_OK)
                Damaged();
        }
        given = qsizetype(room - z.avail_out);
    }
    Hand(out, given);
    // The last bytes can come out before Z_STREAM_END is seen; m_ended then stays false, and the
    // next Read makes this check and returns 0.
    if (m_ended && (m_inflated != m_entry.size || m_crc != m_entry.crc))
        Damaged();
    return given;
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
    // Taken before the append, so it is where this entry's header will start: after a first entry
    // "mimetype" of 46 stored bytes, the next offset is 30 + 8 + 46 = 84.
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
    // The chain reaches commit only when the file opened and each write took all its bytes.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(m_body) == m_body.size() &&
                         file.write(directory) == directory.size() && file.write(end) == end.size() && file.commit();
    if (!written)
        throw ComError(errors::kArchiveFailed, kSource,
                       QStringLiteral("Could not write %1: %2").arg(m_path, file.Reason()));
}

}  // namespace platform::zip
