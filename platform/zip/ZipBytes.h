#pragma once

#include <QByteArray>
#include <QDateTime>

#include <algorithm>

// The little-endian numbers of zip headers, read from and appended to bytes.
namespace platform::zip::bytes {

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

}  // namespace platform::zip::bytes
