#pragma once

#include <QtGlobal>
#include <gtest/gtest.h>

#include <sys/resource.h>

// Limits the size of the files this process writes, as a disk that fills up
// part-way through a write does. The test program's main leaves SIGXFSZ to
// the disposition every program of the system sets at its start
// (platform/sys/WriteLimit.h), so a write past the limit fails with "File
// too large" here as it does there. Restores the former limit when it ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{rlim_t(bytes), m_old.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};
