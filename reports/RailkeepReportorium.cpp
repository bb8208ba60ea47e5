// RailkeepReportorium: the report studio library. Its classes and layouts live beside this file.
#include "reports/RailkeepReportorium.h"

#include "reports/CReports.h"

#include "platform/sys/ClassRegistry.h"

#include <atomic>

using namespace platform::sys;

namespace RailkeepReportorium {

QString CReportsProgId() { return QStringLiteral("RailkeepReportorium.CReports"); }
QUuid CReportsClassId() { return QUuid(QStringLiteral("{7C2D4E61-3B8A-4F0E-9A51-2E6B8D0C4F17}")); }

}  // namespace RailkeepReportorium

namespace {

std::atomic<long> g_objectsInUse{0};

class CReportsFactory : public ClassFactory {
public:
    std::shared_ptr<QObject> CreateInstance() override
    {
        ++g_objectsInUse;
        return std::shared_ptr<QObject>(new RailkeepReportorium::CReports(), [](QObject* o) {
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
    return RegisterClass(RailkeepReportorium::CReportsProgId(), RailkeepReportorium::CReportsClassId(), file,
                         QStringLiteral("CReports"))
               ? hresult::S_OK
               : hresult::SELFREG_E_CLASS;
}

long DllUnregisterServer()
{
    return UnregisterClass(RailkeepReportorium::CReportsProgId(), RailkeepReportorium::CReportsClassId())
               ? hresult::S_OK
               : hresult::SELFREG_E_CLASS;
}

long DllGetClassObject(const char* clsid, const char* iid, void** object)
{
    if (!object)
        return hresult::E_POINTER;
    *object = nullptr;
    if (!clsid || !iid)
        return hresult::E_POINTER;
    if (QString::fromLatin1(clsid).compare(ClassIdText(RailkeepReportorium::CReportsClassId()), Qt::CaseInsensitive) != 0)
        return hresult::CLASS_E_CLASSNOTAVAILABLE;
    if (QString::fromLatin1(iid).compare(QLatin1String(kClassFactoryIid), Qt::CaseInsensitive) != 0)
        return hresult::E_NOINTERFACE;
    static CReportsFactory factory;
    *object = static_cast<ClassFactory*>(&factory);
    return hresult::S_OK;
}

long DllCanUnloadNow() { return g_objectsInUse.load() == 0 ? hresult::S_OK : hresult::S_FALSE; }

}  // extern "C"
