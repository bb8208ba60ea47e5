#include "platform/sys/WriteLimit.h"

#include <csignal>

namespace platform::sys {

void LetWritesPastTheFileSizeLimitFail()
{
    // Inherited by the helper processes the programs start, which report
    // their failed writes the same way.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform::sys
