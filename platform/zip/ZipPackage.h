#pragma once

#include "platform/zip/ZipBytes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform::zip {

// A zip file read as a package of named parts, the way office documents are
// built (an ODS or XLSX file is a zip of XML parts). The whole file is read
// once; a part is inflated when asked for and checked against its CRC and
// size. A damaged, encrypted or foreign file, or a part that inflates past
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
    // The part's bytes; a part the package lacks raises.
    QByteArray Part(const QString& name) const;
    // The same handed over a piece at a time as it is inflated, for a part
    // too large to hold whole (none is too large for this); its size and CRC
    // are checked at its end.
    void ReadPart(const QString& name, const std::function<void(QByteArrayView piece)>& take) const;

    // The largest part this reader inflates: a package claiming more is no
    // spreadsheet a collector keeps.
    static constexpr qint64 kLargestPart = qint64(1) << 30;

private:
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
