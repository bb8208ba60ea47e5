#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform::sys {

// The registry: keys below predefined roots, each key with named, typed
// values. The class registrations (HKEY_CLASSES_ROOT) are kept in the program
// folder (Registry/), the other machine roots in MachineSettingsFolder(), the
// current user's root in the user's configuration folder (Railkeep/Registry/);
// when the environment variable RAILKEEP_REGISTRY_DIR names a folder, every
// root is kept there instead. Each root is one file; every change is written
// at once under a lock, so programs of the system can share it.
//
// The calls answer with the registry's result codes (0 for success).
namespace reg {
// Predefined root keys; each also serves as an open handle of its root.
constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr quint32 HKEY_USERS = 0x80000003u;
constexpr quint32 HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr quint32 HKEY_DYN_DATA = 0x80000006u;

// Result codes.
constexpr long Success = 0;
constexpr long FileNotFound = 2;  // no such key or value
constexpr long AccessDenied = 5;  // the handle lacks the right, or the key has sub-keys
constexpr long InvalidHandle = 6;
constexpr long InvalidParameter = 87;  // e.g. an empty part in a key path
constexpr long NoMoreItems = 259;
constexpr long BadKey = 1010;  // the parent key is invalid
constexpr long CorruptStore = 1009;  // the root's file cannot be read
constexpr long CannotWrite = 1013;  // the root's file cannot be written
constexpr long KeyDeleted = 1018;  // the open key has been deleted

// Value types.
constexpr quint32 RegNone = 0;
constexpr quint32 RegSz = 1;
constexpr quint32 RegExpandSz = 2;
constexpr quint32 RegBinary = 3;
constexpr quint32 RegDword = 4;
constexpr quint32 RegMultiSz = 7;

// Access rights of an open key.
constexpr quint32 KeyQueryValue = 0x1;
constexpr quint32 KeySetValue = 0x2;
constexpr quint32 KeyCreateSubKey = 0x4;
constexpr quint32 KeyEnumerateSubKeys = 0x8;
constexpr quint32 KeyNotify = 0x10;
constexpr quint32 KeyCreateLink = 0x20;

// Dispositions of CreateKey.
constexpr quint32 CreatedNewKey = 1;
constexpr quint32 OpenedExistingKey = 2;
}  // namespace reg

// An open key, or a predefined root.
using RegHandle = quintptr;

struct RegKeyInfo {
    int subKeys = 0;
    int maxSubKeyLength = 0;  // characters
    int values = 0;
    int maxValueNameLength = 0;  // characters
    int maxValueLength = 0;  // bytes
};

// The store. Key names and value names compare without regard to letter case;
// sub-keys enumerate in name order, values in the order first written. String
// values hold their text as UTF-8 bytes with a terminating zero.
class RegistryStore {
public:
    virtual ~RegistryStore();

    // `parent` is a predefined root or an open key; `path` names a key below it
    // with parts separated by backslashes (empty: the parent itself).
    virtual long OpenKey(RegHandle parent, const QString& path, quint32 access, RegHandle* key);
    virtual long CreateKey(RegHandle parent, const QString& path, quint32 access, RegHandle* key, quint32* disposition);
    virtual long CloseKey(RegHandle key);
    virtual long QueryInfoKey(RegHandle key, RegKeyInfo* info);
    virtual long EnumValue(RegHandle key, int index, QString* name, quint32* type, QByteArray* data);
    virtual long EnumKey(RegHandle key, int index, QString* name);
    virtual long QueryValue(RegHandle key, const QString& name, quint32* type, QByteArray* data);
    virtual long SetValue(RegHandle key, const QString& name, quint32 type, const QByteArray& data);
    virtual long DeleteValue(RegHandle key, const QString& name);
    // Deletes a key below `key` that has no sub-keys of its own.
    virtual long DeleteKey(RegHandle key, const QString& subKey);

    // The file that keeps a root's keys.
    static QString RootFile(quint32 root);
    // A string value's data: the text as UTF-8 with its terminating zero, and back.
    static QByteArray StringData(const QString& text);
    static QString StringFromData(const QByteArray& data);
};

// The store in force: the real one unless replaced.
RegistryStore& CurrentRegistryStore();
// Replaces the store; nullptr restores the real one. The caller keeps ownership.
void SetRegistryStore(RegistryStore* store);

// The environment variable that points every root at one folder.
inline constexpr const char* kRegistryFolderVariable = "RAILKEEP_REGISTRY_DIR";

}  // namespace platform::sys
