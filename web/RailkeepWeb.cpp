#include "web/RailkeepWeb.h"

#include "web/uscOpening.h"

#include "platform/sys/ClassRegistry.h"

#include <atomic>

using namespace platform::sys;

namespace RailkeepWeb {

QString uscOpeningProgId() { return QStringLiteral("RailkeepWebLib.uscOpening"); }
QUuid uscOpeningClassId() { return QUuid(QStringLiteral("{9DC2F563-0020-45B0-B5AC-5977D8F081C5}")); }

}  // namespace RailkeepWeb

namespace {

std::atomic<long> g_objectsInUse{0};

// An address inside this library, whatever other libraries of the process export.
void LibraryMarker() {}

class uscOpeningFactory : public ClassFactory {
public:
    std::shared_ptr<QObject> CreateInstance() override
    {
        ++g_objectsInUse;
        return std::shared_ptr<QObject>(new uscOpening(), [](QObject* o) {
            delete o;
            --g_objectsInUse;
        });
    }
};

}  // namespace

extern "C" {

long DllRegisterServer()
{
    const QString file = ModuleFileOf(reinterpret_cast<const void*>(&LibraryMarker));
    return RegisterClass(RailkeepWeb::uscOpeningProgId(), RailkeepWeb::uscOpeningClassId(), file,
                         QStringLiteral("uscOpening"))
               ? hresult::S_OK
               : hresult::SELFREG_E_CLASS;
}

long DllUnregisterServer()
{
    return UnregisterClass(RailkeepWeb::uscOpeningProgId(), RailkeepWeb::uscOpeningClassId()) ? hresult::S_OK
                                                                                              : hresult::SELFREG_E_CLASS;
}

long DllGetClassObject(const char* clsid, const char* iid, void** object)
{
    if (!object)
        return hresult::E_POINTER;
    *object = nullptr;
    if (!clsid || !iid)
        return hresult::E_POINTER;
    if (QString::fromLatin1(clsid).compare(ClassIdText(RailkeepWeb::uscOpeningClassId()), Qt::CaseInsensitive) != 0)
        return hresult::CLASS_E_CLASSNOTAVAILABLE;
    if (QString::fromLatin1(iid).compare(QLatin1String(kClassFactoryIid), Qt::CaseInsensitive) != 0)
        return hresult::E_NOINTERFACE;
    static uscOpeningFactory factory;
    *object = static_cast<ClassFactory*>(&factory);
    return hresult::S_OK;
}

long DllCanUnloadNow() { return g_objectsInUse.load() == 0 ? hresult::S_OK : hresult::S_FALSE; }

}  // extern "C"
