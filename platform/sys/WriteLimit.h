#pragma once

// A limit on the size of the files a process writes (`ulimit -f`, a service's
// LimitFSIZE) is enforced by the kernel with SIGXFSZ, which by default ends
// the process at the write that passes it: without a word, leaving half-made
// files behind and taking unsaved work with it. Every program of the system
// calls this first thing in its main, so that such a write fails instead
// with EFBIG ("File too large") and is reported where it happened, as any
// failed write is.
namespace platform::sys {

void LetWritesPastTheFileSizeLimitFail();

}  // namespace platform::sys
