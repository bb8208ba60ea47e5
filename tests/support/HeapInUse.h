#pragma once

// The bytes this process's heap holds in use now: what its allocations hold,
// blocks the allocator keeps for reuse left out. A test that bounds what a
// piece of work holds as its input grows compares these, where the resident
// set would also count what earlier work freed:
//
//   const qint64 before = testsupport::HeapInUse();
//   ... the work, sampling HeapInUse() as it goes ...
//   EXPECT_LT(peak - before, 16LL * 1024 * 1024);

#include <QtGlobal>
#include <malloc.h>

namespace testsupport {

inline qint64 HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<qint64>(heap.uordblks + heap.hblkhd);
}

}  // namespace testsupport
