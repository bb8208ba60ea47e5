#pragma once

// The memory this process holds now (its resident set), for tests that bound
// what a piece of work adds as its input grows:
//
//   const qint64 before = testsupport::ResidentBytes();
//   ... the work, sampling ResidentBytes() as it goes ...
//   EXPECT_LT(peak - before, 16LL * 1024 * 1024);

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

namespace testsupport {

inline qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * getpagesize();
}

}  // namespace testsupport
