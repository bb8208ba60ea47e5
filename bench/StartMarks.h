#pragma once

// The start-up benchmark's marks, kept out of the programs it times. The
// benchmark starts a program (RailkeepApp, or its plain baseline) with the
// library libRkStartMarks.so preloaded (LD_PRELOAD) and RAILKEEP_START_MARKS
// naming a file. The library watches the program from outside its code: the
// first window the program shows maximised (its main window) is followed, and
// two moments are written to the file, each as a line "<name> <nanoseconds of
// the monotonic clock>", and the process ends at once:
//   painted  the window has first been painted (its children in the same pass);
//   ready    the program is then ready for input: everything posted for after
//            the paint has run, and the event loop first waits with nothing to do.
// The benchmark reads the moments against the moment it started the program.

#include <ctime>

namespace startmarks {

// The environment variable that names the file of the marks.
constexpr char kMarksFileVariable[] = "RAILKEEP_START_MARKS";

// Nanoseconds of the monotonic clock, which the marks are written in.
inline long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace startmarks
