#pragma once

// The bytes this process's heap holds in use now: what its allocations hold,
// blocks the allocator keeps for reuse left out. A test that bounds what a
// piece of work holds as its input grows compares these, where the resident
// set would also count what earlier work freed:
//
//   const qint64 before = testsupport::HeapInUse();
//   ... the work, sampling HeapInUse() as it goes ...
//   EXPECT_LT(peak - before, 16LL * 1024 * 1024);

#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <malloc.h>
#include <sys/resource.h>

namespace testsupport {

inline qint64 HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<qint64>(heap.uordblks + heap.hblkhd);
}

// The heap's highest point while it lives, sampled from the event loop,
// which runs while a worker reads and checks.
class HeapPeak : public QObject {
public:
    HeapPeak() : m_before(HeapInUse()), m_peak(m_before)
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Sample(); });
        m_timer.start();
    }
    qint64 Grown()
    {
        Sample();
        return m_peak - m_before;
    }

private:
    void Sample() { m_peak = std::max(m_peak, HeapInUse()); }
    qint64 m_before;
    qint64 m_peak;
    QTimer m_timer;
};

// The process's peak resident set so far, in bytes.
inline qint64 PeakResident()
{
    struct rusage usage { };
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

}  // namespace testsupport
