// Registers (or with -u unregisters) the classes of a library of the system in
// the registry of a program folder, by calling the library's own
// DllRegisterServer or DllUnregisterServer.
//   RkRegisterServer [-u] <program folder> <library file>
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/RegistryStore.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    int at = 1;
    const bool unregister = argc > 1 && std::strcmp(argv[1], "-u") == 0;
    if (unregister)
        ++at;
    if (argc - at != 2) {
        std::fprintf(stderr, "usage: %s [-u] <program folder> <library file>\n", argv[0]);
        return 2;
    }
    // The program folder's own registry, whatever the environment says.
    qunsetenv(platform::sys::kRegistryFolderVariable);
    platform::sys::SetProgramFolder(QString::fromLocal8Bit(argv[at]));
    const char* library = argv[at + 1];
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto call = reinterpret_cast<platform::sys::DllRegisterServerFn>(dlsym(handle, entry));
    if (!call) {
        std::fprintf(stderr, "%s has no %s\n", library, entry);
        return 1;
    }
    const long rc = call();
    if (rc != platform::sys::hresult::S_OK) {
        std::fprintf(stderr, "%s of %s failed: 0x%08lX\n", entry, library,
                     static_cast<unsigned long>(rc) & 0xFFFFFFFFul);
        return 1;
    }
    return 0;
}
