/*
 * Registers, finds and creates library classes through keys below HKEY_CLASSES_ROOT. Creation
 * follows a chain: the programmatic identifier leads to a class identifier, that to a library
 * name, and the name to a file whose exported DllGetClassObject supplies a factory. Registration
 * writes the same chain, while the start-up pass shortens full library paths to bare file names.
 * The helpers fetch the current registry store on each call and close the keys they open, so no
 * registry handle outlives a call.
 */
#include "platform/sys/ClassRegistry.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace platform::sys {

namespace {

// CreateObject ends each of its failed steps here, so a caller sees the same error 429 whichever
// step failed, with the requested identifier as its source.
[[noreturn]] void CannotCreate(const QString& progId)
{
    throw ComError(429, progId, QStringLiteral("ActiveX component can't create object"));
}

// The default value of a key below HKEY_CLASSES_ROOT, or the empty text.
QString DefaultValue(const QString& path)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    if (store.OpenKey(reg::HKEY_CLASSES_ROOT, path, reg::KeyQueryValue, &key) != reg::Success)
        return QString();
    quint32 type = 0;
    QByteArray data;
    const long rc = store.QueryValue(key, QString(), &type, &data);
    store.CloseKey(key);
    // A value of another type reads as empty, just like a missing key, so callers need only test
    // for empty text.
    if (rc != reg::Success || type != reg::RegSz)
        return QString();
    return RegistryStore::StringFromData(data);
}

bool SetDefault(const QString& path, const QString& text)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    if (store.CreateKey(reg::HKEY_CLASSES_ROOT, path, reg::KeySetValue | reg::KeyCreateSubKey, &key, nullptr) !=
        reg::Success)
        return false;
    const long rc = store.SetValue(key, QString(), reg::RegSz, RegistryStore::StringData(text));
    store.CloseKey(key);
    return rc == reg::Success;
}

// Deletes a key and everything below it; a missing key counts as deleted.
bool DeleteTree(const QString& path)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    if (store.OpenKey(reg::HKEY_CLASSES_ROOT, path, reg::KeyEnumerateSubKeys, &key) != reg::Success)
        return true;
    // The names are gathered before anything is deleted, because deleting while enumerating would
    // shift the indexes and skip children.
    QStringList children;
    QString name;
    for (int i = 0; store.EnumKey(key, i, &name) == reg::Success; ++i)
        children.append(name);
    store.CloseKey(key);
    bool ok = true;
    // The recursive call stands left of &&, so the remaining children are still tried after one
    // has failed; the other order would stop at the first failure.
    for (const QString& c : children)
        ok = DeleteTree(path + QLatin1Char('\\') + c) && ok;
    // The key itself goes last, once its children have been tried. If it has vanished meanwhile,
    // that counts as deleted.
    const long rc = store.DeleteKey(reg::HKEY_CLASSES_ROOT, path);
    return ok && (rc == reg::Success || rc == reg::FileNotFound);
}

// The identifiers below CLSID; `rc` tells why none could be read.
QStringList ClassIds(long* rc)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    QStringList ids;
    *rc = store.OpenKey(reg::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), reg::KeyEnumerateSubKeys, &key);
    if (*rc != reg::Success)
        return ids;
    QString name;
    for (int i = 0; store.EnumKey(key, i, &name) == reg::Success; ++i)
        ids.append(name);
    store.CloseKey(key);
    return ids;
}

// The program folder's own file of that name, when it has one.
QString OwnLibrary(const QString& fileName)
{
    const QString own = ProgramFile(fileName);
    return QFileInfo(own).isFile() ? own : QString();
}

}  // namespace

// Folders are compared in canonical form, so a path through a symbolic link still matches. The
// canonical path of a missing folder is empty; without the isEmpty test, two missing folders would
// compare as equal.
QString RegisteredLibraryName(const QString& libraryFile)
{
    const QFileInfo file(libraryFile);
    const QString folder = QFileInfo(ProgramFolder()).canonicalFilePath();
    if (!folder.isEmpty() && QFileInfo(file.absolutePath()).canonicalFilePath() == folder)
        return file.fileName();
    return file.absoluteFilePath();
}

QString RegisteredLibraryFile(const QString& registered)
{
    // Empty text has to leave first: it would pass as a relative path and yield the program folder
    // itself.
    if (registered.isEmpty())
        return QString();
    if (QDir::isRelativePath(registered))
        return QDir::cleanPath(ProgramFile(registered));
    const QString own = OwnLibrary(QFileInfo(registered).fileName());
    return own.isEmpty() ? registered : own;
}

void RegisterLibrariesByFileName()
{
    const char* const where = "ClassRegistry::RegisterLibrariesByFileName";
    long rc = reg::Success;
    const QStringList ids = ClassIds(&rc);
    // A missing CLSID key only means that no class is registered yet, so it is not reported.
    if (rc != reg::Success && rc != reg::FileNotFound)
        PassedOver(where, QStringLiteral("The class registrations could not be read (registry error %1).").arg(rc));
    for (const QString& id : ids) {
        const QString path = QStringLiteral("CLSID\\") + id + QStringLiteral("\\InprocServer32");
        const QString registered = DefaultValue(path);
        // Bare names are already in the wanted form, which makes repeated runs harmless. With
        // libx.so present in the program folder, /old/place/libx.so becomes libx.so.
        if (registered.isEmpty() || QDir::isRelativePath(registered))
            continue;
        const QString name = QFileInfo(registered).fileName();
        // A library kept outside the program folder keeps its full path.
        if (OwnLibrary(name).isEmpty())
            continue;
        if (!SetDefault(path, name))
            PassedOver(where, QStringLiteral("The registration of %1 still names %2: the registry refused %3.")
                                  .arg(id, registered, name));
    }
}

QString ClassIdText(const QUuid& clsid) { return clsid.toString(QUuid::WithBraces).toUpper(); }

// The chained && stops at the first refused write, and values written before it stay.
// `libraryFile` is stored as given, so a caller wanting the short form passes it through
// RegisteredLibraryName first.
bool RegisterClass(const QString& progId, const QUuid& clsid, const QString& libraryFile, const QString& description)
{
    const QString id = ClassIdText(clsid);
    const QString classKey = QStringLiteral("CLSID\\") + id;
    return SetDefault(progId + QStringLiteral("\\CLSID"), id) && SetDefault(progId, description) &&
           SetDefault(classKey, description) && SetDefault(classKey + QStringLiteral("\\ProgID"), progId) &&
           SetDefault(classKey + QStringLiteral("\\InprocServer32"), libraryFile);
}

bool UnregisterClass(const QString& progId, const QUuid& clsid)
{
    // The result is kept in a variable so that the programmatic identifier's tree is deleted even
    // when this deletion fails.
    const bool classGone = DeleteTree(QStringLiteral("CLSID\\") + ClassIdText(clsid));
    return DeleteTree(progId) && classGone;
}

QString ModuleFileOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

std::shared_ptr<QObject> CreateObject(const QString& progId)
{
    // The identifier becomes part of a key path, where a backslash would reach into some other
    // key.
    if (progId.isEmpty() || progId.contains(QLatin1Char('\\')))
        CannotCreate(progId);
    const QString id = DefaultValue(progId + QStringLiteral("\\CLSID"));
    if (id.isEmpty())
        CannotCreate(progId);
    const QString file =
        RegisteredLibraryFile(DefaultValue(QStringLiteral("CLSID\\") + id + QStringLiteral("\\InprocServer32")));
    if (file.isEmpty())
        CannotCreate(progId);
    // Libraries stay loaded for the rest of the process, as their objects may.
    void* library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        CannotCreate(progId);
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        CannotCreate(progId);
    void* object = nullptr;
    // The bytes are held in a local so that the pointer passed to the library stays valid during
    // the call.
    const QByteArray clsid = id.toLatin1();
    if (getClassObject(clsid.constData(), kClassFactoryIid, &object) != hresult::S_OK || !object)
        CannotCreate(progId);
    std::shared_ptr<QObject> made = static_cast<ClassFactory*>(object)->CreateInstance();
    if (!made)
        CannotCreate(progId);
    return made;
}

}  // namespace platform::sys
