#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>

namespace platform::sys {

// Classes of the system's libraries, created by programmatic identifier
// ("RailkeepTools.TextList"). A library registers its classes in the
// registry's HKEY_CLASSES_ROOT (DllRegisterServer, run when the build lays out
// the program folder):
//   <ProgID>\CLSID                (default value) {class identifier}
//   CLSID\{id}                    (default value) description
//   CLSID\{id}\ProgID             (default value) <ProgID>
//   CLSID\{id}\InprocServer32     (default value) the library's file
// and hands out class factories through its exported DllGetClassObject.
// A library of the program folder is registered by its file name alone and
// found in the program folder of the process that loads it, so that a folder
// copied or moved elsewhere loads its own libraries and no other folder's.

// Result codes of the exported library functions.
namespace hresult {
constexpr long S_OK = 0;
constexpr long S_FALSE = 1;
constexpr long E_NOINTERFACE = static_cast<long>(static_cast<qint32>(0x80004002u));
constexpr long E_POINTER = static_cast<long>(static_cast<qint32>(0x80004003u));
constexpr long CLASS_E_CLASSNOTAVAILABLE = static_cast<long>(static_cast<qint32>(0x80040111u));
constexpr long SELFREG_E_CLASS = static_cast<long>(static_cast<qint32>(0x80040201u));
}  // namespace hresult

// What DllGetClassObject hands out for the class factory interface.
class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    virtual std::shared_ptr<QObject> CreateInstance() = 0;
};

// The interface identifier a caller passes to DllGetClassObject for a ClassFactory.
inline constexpr const char* kClassFactoryIid = "{00000001-0000-0000-C000-000000000046}";

// The signatures of a library's four exports.
using DllGetClassObjectFn = long (*)(const char* clsid, const char* iid, void** object);
using DllRegisterServerFn = long (*)();
using DllUnregisterServerFn = long (*)();
using DllCanUnloadNowFn = long (*)();

// A class identifier in its registry spelling: {XXXXXXXX-XXXX-...}, upper case.
QString ClassIdText(const QUuid& clsid);

// The name a registration gives `libraryFile`: its file name when it lies in
// the program folder, its full path when it lies elsewhere.
QString RegisteredLibraryName(const QString& libraryFile);

// The file a registration's library name stands for: a name without a folder
// is the program folder's; a full path whose file is in the program folder
// (written by an earlier build, or in the folder this one was copied from) is
// read as that file; any other full path stands as written.
QString RegisteredLibraryFile(const QString& registered);

// Rewrites every registration that names a library of the program folder by
// a full path to the library's file name, so that no registration names
// another folder; a registration the registry refuses to change is passed
// over with a trace. Run by the program's start.
void RegisterLibrariesByFileName();

// Writes or removes one class's registration; false when the registry refused.
bool RegisterClass(const QString& progId, const QUuid& clsid, const QString& libraryFile, const QString& description);
bool UnregisterClass(const QString& progId, const QUuid& clsid);

// The file of the loaded library (or program) that holds `address`.
QString ModuleFileOf(const void* address);

// Creates an object by its programmatic identifier. A class that is not
// registered, or whose library cannot be loaded or does not make it, raises
// error 429 "ActiveX component can't create object".
std::shared_ptr<QObject> CreateObject(const QString& progId);

}  // namespace platform::sys
