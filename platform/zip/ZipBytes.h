#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <algorithm>

// The headers of a zip file: their little-endian numbers read from and
// appended to bytes, an entry's local header and directory record written
// from its fields, and a directory record read back into them. The archives
// of backups and the packages of spreadsheets are written and read with
// these.
namespace platform::zip::bytes {

constexpr quint32 kLocalSig = 0x04034b50;
constexpr quint32 kCentralSig = 0x02014b50;
constexpr quint32 kEndSig = 0x06054b50;
constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndSize = 22;
// The general purpose flag of a name written in UTF-8.
constexpr quint32 kUtf8Name = 0x0800;

inline void Put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

inline void Put32(QByteArray& b, quint32 v)
{
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

inline quint32 Get16(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8);
}

inline quint32 Get32(const QByteArray& b, qsizetype at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }

// The modification time as the archive stores it (DOS time and date, local time).
inline void DosTime(const QDateTime& when, quint32* time, quint32* date)
{
    const QDateTime t = when.isValid() ? when.toLocalTime() : QDateTime::currentDateTime();
    const int year = std::max(1980, t.date().year());
    *time = quint32((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
    *date = quint32(((year - 1980) << 9) | (t.date().month() << 5) | t.date().day());
}

// One entry's fields, as its local header and its directory record hold them.
struct EntryHeader {
    QByteArray name;  // as stored: UTF-8 when flags has kUtf8Name
    quint32 madeBy = 20;
    quint32 versionNeeded = 20;
    quint32 flags = 0;
    quint32 method = 0;  // 0 stored, 8 deflated
    quint32 dosTime = 0;
    quint32 dosDate = 0;
    quint32 crc = 0;
    qint64 packed = 0;
    qint64 size = 0;
    int disk = 0;
    quint32 externalAttributes = 0;
    qint64 offset = 0;  // of the local header, in the entry's volume

    QString Name() const { return (flags & kUtf8Name) ? QString::fromUtf8(name) : QString::fromLatin1(name); }
};

// The fields a local header and a directory record share, in their order.
inline void PutShared(QByteArray& b, const EntryHeader& e)
{
    Put16(b, e.versionNeeded);
    Put16(b, e.flags);
    Put16(b, e.method);
    Put16(b, e.dosTime);
    Put16(b, e.dosDate);
    Put32(b, e.crc);
    Put32(b, quint32(e.packed));
    Put32(b, quint32(e.size));
    Put16(b, quint32(e.name.size()));
}

inline QByteArray LocalHeader(const EntryHeader& e)
{
    QByteArray local;
    Put32(local, kLocalSig);
    PutShared(local, e);
    Put16(local, 0);  // extra field
    local.append(e.name);
    return local;
}

inline QByteArray CentralRecord(const EntryHeader& e)
{
    QByteArray c;
    Put32(c, kCentralSig);
    Put16(c, e.madeBy);
    PutShared(c, e);
    Put16(c, 0);  // extra field
    Put16(c, 0);  // comment
    Put16(c, quint32(e.disk));
    Put16(c, 0);  // internal attributes
    Put32(c, e.externalAttributes);
    Put32(c, quint32(e.offset));
    c.append(e.name);
    return c;
}

// The end record of a directory of `entries` records (`onLastDisk` of them
// on the volume `disk`, the last), `size` bytes long, starting at `offset` of
// the volume `centralDisk`.
inline QByteArray EndRecord(int disk, int centralDisk, int onLastDisk, int entries, qint64 size, qint64 offset)
{
    QByteArray end;
    Put32(end, kEndSig);
    Put16(end, quint32(disk));
    Put16(end, quint32(centralDisk));
    Put16(end, quint32(onLastDisk));
    Put16(end, quint32(entries));
    Put32(end, quint32(size));
    Put32(end, quint32(offset));
    Put16(end, 0);  // comment
    return end;
}

// Reads the directory record at `at` of `dir`, which must end before `end`;
// gives its whole length (0 when it is no record or does not fit: a damaged
// directory).
inline qsizetype ReadCentralRecord(const QByteArray& dir, qsizetype at, qsizetype end, EntryHeader* e)
{
    if (at < 0 || at + kCentralHeaderSize > end || Get32(dir, at) != kCentralSig)
        return 0;
    e->madeBy = Get16(dir, at + 4);
    e->versionNeeded = Get16(dir, at + 6);
    e->flags = Get16(dir, at + 8);
    e->method = Get16(dir, at + 10);
    e->dosTime = Get16(dir, at + 12);
    e->dosDate = Get16(dir, at + 14);
    e->crc = Get32(dir, at + 16);
    e->packed = Get32(dir, at + 20);
    e->size = Get32(dir, at + 24);
    const qsizetype nameLength = Get16(dir, at + 28);
    const qsizetype rest = qsizetype(Get16(dir, at + 30)) + qsizetype(Get16(dir, at + 32));
    e->disk = int(Get16(dir, at + 34));
    e->externalAttributes = Get32(dir, at + 38);
    e->offset = Get32(dir, at + 42);
    const qsizetype length = kCentralHeaderSize + nameLength + rest;
    if (at + length > end)
        return 0;
    e->name = dir.mid(at + kCentralHeaderSize, nameLength);
    return length;
}

}  // namespace platform::zip::bytes
