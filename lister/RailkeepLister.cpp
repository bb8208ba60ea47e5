#include "lister/RailkeepLister.h"

#include "lister/CList.h"

#include "platform/sys/ClassRegistry.h"

#include <atomic>

using namespace platform::sys;

namespace RailkeepLister {

QString CListProgId() { return QStringLiteral("RailkeepLister.CList"); }
QUuid CListClassId() { return QUuid(QStringLiteral("{23E40A84-6EFA-4217-8CAB-8F9932BEB13D}")); }
QUuid CListInterfaceId() { return QUuid(QStringLiteral("{EA6417AC-41A7-4600-96F3-2DEFEDB9AE31}")); }

}  // namespace RailkeepLister

namespace {

std::atomic<long> g_objectsInUse{0};

class CListFactory : public ClassFactory {
public:
    std::shared_ptr<QObject> CreateInstance() override
    {
        ++g_objectsInUse;
        return std::shared_ptr<QObject>(new RailkeepLister::CList(), [](QObject* o) {
            delete o;
            --g_objectsInUse;
        });
    }
};

}  // namespace

extern "C" {

long DllRegisterServer()
{
    const QString file = ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer));
    return RegisterClass(RailkeepLister::CListProgId(), RailkeepLister::CListClassId(), file, QStringLiteral("CList"))
               ? hresult::S_OK
               : hresult::SELFREG_E_CLASS;
}

long DllUnregisterServer()
{
    return UnregisterClass(RailkeepLister::CListProgId(), RailkeepLister::CListClassId()) ? hresult::S_OK
                                                                                          : hresult::SELFREG_E_CLASS;
}

long DllGetClassObject(const char* clsid, const char* iid, void** object)
{
    if (!object)
        return hresult::E_POINTER;
    *object = nullptr;
    if (!clsid || !iid)
        return hresult::E_POINTER;
    if (QString::fromLatin1(clsid).compare(ClassIdText(RailkeepLister::CListClassId()), Qt::CaseInsensitive) != 0)
        return hresult::CLASS_E_CLASSNOTAVAILABLE;
    if (QString::fromLatin1(iid).compare(QLatin1String(kClassFactoryIid), Qt::CaseInsensitive) != 0)
        return hresult::E_NOINTERFACE;
    static CListFactory factory;
    *object = static_cast<ClassFactory*>(&factory);
    return hresult::S_OK;
}

long DllCanUnloadNow() { return g_objectsInUse.load() == 0 ? hresult::S_OK : hresult::S_FALSE; }

}  // extern "C"
