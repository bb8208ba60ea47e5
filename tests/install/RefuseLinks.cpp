// Loaded into a program (through LD_PRELOAD) to stand in for a file system
// without hard links, as FAT and exFAT on a USB stick are: link() and
// linkat() fail with EPERM, as those file systems answer. With
// RAILKEEP_REFUSE_RENAME_NOREPLACE set, a rename that must not replace
// (renameat2 with RENAME_NOREPLACE) fails with EINVAL too, as some FUSE file
// systems answer; every other rename goes through.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>

extern "C" {

int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    if ((flags & RENAME_NOREPLACE) != 0 && std::getenv("RAILKEEP_REFUSE_RENAME_NOREPLACE")) {
        errno = EINVAL;
        return -1;
    }
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat2"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}
}
