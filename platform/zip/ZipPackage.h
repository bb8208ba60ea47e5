#pragma once

#include "platform/zip/ZipBytes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform::zip {

class ZipPackagePart;

// A zip file read as a package of named parts, the way office documents are
// built (an ODS or XLSX file is a zip of XML parts). The whole file is read
// once (a reader of files from outside checks its size first); a part is
// inflated when asked for, whole (Part), a piece at a time to a callback
// (ReadPart) or as its reader pulls it (ZipPackagePart), and checked against
// its CRC and size. A damaged, encrypted or foreign file, or a part that inflates past
// the size its directory declares, raises platform::ComError
// (errors::kArchiveFailed or errors::kBadEntry) with a description that names
// the file.
//
//   ZipPackageReader package(path);
//   const QByteArray content = package.Part(QStringLiteral("content.xml"));
class ZipPackageReader {
public:
    explicit ZipPackageReader(const QString& path);

    QStringList PartNames() const { return m_order; }
    bool HasPart(const QString& name) const { return m_entries.contains(name); }
    // The size the package's directory declares for the part once inflated
    // (-1 when it lacks the part): what a reader checks before it starts.
    qint64 DeclaredSize(const QString& name) const;
    // The part's bytes, held whole (up to kLargestPart); a part the package
    // lacks raises.
    QByteArray Part(const QString& name) const;
    // The same handed over a piece at a time as it is inflated, for a part
    // too large to hold whole; its size and CRC are checked at its end.
    void ReadPart(const QString& name, const std::function<void(QByteArrayView piece)>& take) const;

    // The largest part Part inflates whole: a package claiming more is no
    // spreadsheet a collector keeps.
    static constexpr qint64 kLargestPart = qint64(1) << 30;

private:
    friend class ZipPackagePart;
    using Entry = bytes::EntryHeader;
    [[noreturn]] void Fail(const QString& why) const;
    void ReadDirectory();
    // The entry of the part and where its data begins, checked to lie in the file.
    const Entry& DataOf(const QString& name, qsizetype* data) const;

    QString m_path;
    QByteArray m_bytes;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
};

// One part of a package inflated a block at a time, as its reader asks
// for it: nothing of the part is held but the block being handed over. A
// part that inflates past its declared size is refused as soon as it
// does; its size and CRC are checked at its end. The package must outlive
// the part.
//
//   ZipPackagePart part(package, QStringLiteral("content.xml"));
//   while (const qsizetype n = part.Read(buffer, sizeof buffer)) ...
class ZipPackagePart {
public:
    // Raises platform::ComError when the package lacks the part or cannot
    // give it (encrypted, an unknown method, damaged).
    ZipPackagePart(const ZipPackageReader& package, const QString& name);
    ~ZipPackagePart();
    ZipPackagePart(const ZipPackagePart&) = delete;
    ZipPackagePart& operator=(const ZipPackagePart&) = delete;

    QString Name() const { return m_name; }
    qint64 DeclaredSize() const { return m_entry.size; }
    qint64 Inflated() const { return m_inflated; }
    // Up to `max` bytes of the part into `out`; 0 at its end. Raises
    // platform::ComError (errors::kBadEntry) when the part is damaged.
    qsizetype Read(char* out, qsizetype max);

private:
    struct Stream;
    [[noreturn]] void Damaged() const;
    void Hand(const char* bytes, qsizetype length);

    const ZipPackageReader& m_package;
    QString m_name;
    // Where the part's data begins in the package: set by the entry's look-up.
    qsizetype m_data = 0;
    bytes::EntryHeader m_entry;
    qint64 m_inflated = 0;
    quint32 m_crc = 0;
    bool m_ended = false;
    std::unique_ptr<Stream> m_stream;
};

// Writes a package part by part, in the order added, and puts it in place
// only when Finish succeeds: a failed write leaves an existing file as it was.
//
//   ZipPackageWriter package(path);
//   package.Add(QStringLiteral("mimetype"), mime, ZipPackageWriter::Stored);
//   package.Add(QStringLiteral("content.xml"), xml);
//   package.Finish();
class ZipPackageWriter {
public:
    enum Method { Stored, Deflated };
    explicit ZipPackageWriter(QString path) : m_path(std::move(path)) { }

    void Add(const QString& name, const QByteArray& data, Method method = Deflated);
    // Raises platform::ComError (errors::kArchiveFailed) when the file cannot be written.
    void Finish();

private:
    QString m_path;
    QByteArray m_body;
    std::vector<bytes::EntryHeader> m_written;
};

}  // namespace platform::zip
