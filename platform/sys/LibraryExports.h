#pragma once

#include "platform/sys/ClassRegistry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform::sys {

// What a library of the system answers through its four exported functions:
// the classes it registers and the factories it hands out. Each library keeps
// one of these and forwards its exports to it, so that the answers (result
// codes, case-blind class identifiers, the count of objects in use) are the
// same in every library.
class LibraryExports {
public:
    // One class: its identity in the registry and how an object is made.
    // A shared object (a library-wide single instance) is counted while in
    // use but never deleted by its users.
    struct Class {
        QString progId;
        QUuid clsid;
        QString description;
        std::function<QObject*()> make;
        bool shared = false;
    };

    explicit LibraryExports(std::vector<Class> classes);
    LibraryExports(const LibraryExports&) = delete;
    LibraryExports& operator=(const LibraryExports&) = delete;

    // DllRegisterServer: registers each class against the library file that
    // holds `addressInLibrary` (a function of the library's own, so that no
    // other library's export of the same name stands in for it), by its file
    // name when it lies in the program folder; stops at the first class the
    // registry refuses.
    long Register(const void* addressInLibrary) const;
    // DllUnregisterServer: removes every class, going on past a refusal.
    long Unregister() const;
    // DllGetClassObject: the class's factory for the class factory interface.
    long GetClassObject(const char* clsid, const char* iid, void** object);
    // DllCanUnloadNow: S_OK once no object made here is in use.
    long CanUnloadNow() const;

private:
    class Factory : public ClassFactory {
    public:
        Factory(const Class& c, std::atomic<long>& inUse) : m_class(c), m_inUse(inUse) { }
        std::shared_ptr<QObject> CreateInstance() override;

    private:
        const Class& m_class;
        std::atomic<long>& m_inUse;
    };

    std::vector<Class> m_classes;
    std::vector<std::unique_ptr<Factory>> m_factories;
    std::atomic<long> m_inUse{0};
};

}  // namespace platform::sys

// The four functions a library exports, answered by its table. Written once
// at file scope of the library's main file, after a function
// `platform::sys::LibraryExports& Exports()` in an unnamed namespace. The
// marker is an address inside that library, whatever other libraries of the
// process export under the same names.
#define RAILKEEP_LIBRARY_EXPORTS                                                                                       \
    namespace {                                                                                                        \
    void LibraryMarker() { }                                                                                           \
    }                                                                                                                  \
    extern "C" {                                                                                                       \
    long DllRegisterServer() { return Exports().Register(reinterpret_cast<const void*>(&LibraryMarker)); }             \
    long DllUnregisterServer() { return Exports().Unregister(); }                                                      \
    long DllGetClassObject(const char* clsid, const char* iid, void** object)                                          \
    {                                                                                                                  \
        return Exports().GetClassObject(clsid, iid, object);                                                           \
    }                                                                                                                  \
    long DllCanUnloadNow() { return Exports().CanUnloadNow(); }                                                        \
    }
