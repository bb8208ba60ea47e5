#include "tools/RailkeepTools.h"

#include "tools/CBlobHandling.h"
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"
#include "tools/CVZProgressBar.h"
#include "tools/FileUtils.h"
#include "tools/FormUtils.h"
#include "tools/TextList.h"

#include "common/CRegistry.h"
#include "platform/sys/ClassRegistry.h"

#include <QHash>
#include <atomic>
#include <functional>
#include <memory>

using namespace platform::sys;

namespace RailkeepTools {

const QList<ClassInfo>& Classes()
{
    static const QList<ClassInfo> classes{
        {"TextList", QUuid(QStringLiteral("{4F7001F5-B6E2-46CC-9E56-860080022F08}")), false},
        {"FileUtils", QUuid(QStringLiteral("{204C35BB-F788-4FE8-BEB1-487E1C76CD53}")), true},
        {"CVZGenericBox", QUuid(QStringLiteral("{205EA209-08DA-451C-8E19-6867F3C515CE}")), true},
        {"CVZInputBox", QUuid(QStringLiteral("{3D1094F6-1A06-4221-A5FE-05EFD1236314}")), true},
        {"FormUtils", QUuid(QStringLiteral("{A6D83C1B-08BA-46EA-913B-7C8A32FADAAB}")), true},
        {"CVZProgressBar", QUuid(QStringLiteral("{C833E956-84B1-4AF2-9E34-C63EC95CDCEF}")), false},
        {"CRegistry", QUuid(QStringLiteral("{5161253E-CC39-451A-91A5-54D48A2E4931}")), false,
         "A Class that will handle the complexities of the Windows Regostry"},
        {"CBlobHandling", QUuid(QStringLiteral("{DB5929EB-80EC-4499-ADC1-50CEA4D7EFAC}")), true},
    };
    return classes;
}

QString ProgId(const ClassInfo& c) { return QStringLiteral("RailkeepTools.") + QLatin1String(c.name); }

QString Description(const ClassInfo& c) { return QLatin1String(c.description ? c.description : c.name); }

}  // namespace RailkeepTools

namespace {

std::atomic<long> g_objectsInUse{0};

// Hands out counted references: the library can be unloaded once none is left.
std::shared_ptr<QObject> Counted(QObject* object, bool shared)
{
    ++g_objectsInUse;
    return std::shared_ptr<QObject>(object, [shared](QObject* o) {
        --g_objectsInUse;
        if (!shared)
            delete o;
    });
}

class Factory : public ClassFactory {
public:
    explicit Factory(std::function<std::shared_ptr<QObject>()> make) : m_make(std::move(make)) {}
    std::shared_ptr<QObject> CreateInstance() override { return m_make(); }

private:
    std::function<std::shared_ptr<QObject>()> m_make;
};

template <typename T>
std::function<std::shared_ptr<QObject>()> MakeNew()
{
    return [] { return Counted(new T(), false); };
}
template <typename T>
std::function<std::shared_ptr<QObject>()> MakeShared()
{
    return [] { return Counted(&T::Instance(), true); };
}

// The factory of each class, by class identifier in registry spelling.
QHash<QString, Factory*>& Factories()
{
    static QHash<QString, Factory*> factories = [] {
        const QHash<QString, std::function<std::shared_ptr<QObject>()>> makers{
            {QStringLiteral("TextList"), MakeNew<TextList>()},
            {QStringLiteral("FileUtils"), MakeShared<FileUtils>()},
            {QStringLiteral("CVZGenericBox"), MakeShared<CVZGenericBox>()},
            {QStringLiteral("CVZInputBox"), MakeShared<CVZInputBox>()},
            {QStringLiteral("FormUtils"), MakeShared<FormUtils>()},
            {QStringLiteral("CVZProgressBar"), MakeNew<CVZProgressBar>()},
            {QStringLiteral("CRegistry"), MakeNew<CRegistry>()},
            {QStringLiteral("CBlobHandling"), MakeShared<CBlobHandling>()},
        };
        QHash<QString, Factory*> result;
        for (const auto& c : RailkeepTools::Classes())
            result.insert(ClassIdText(c.clsid), new Factory(makers.value(QLatin1String(c.name))));
        return result;
    }();
    return factories;
}

}  // namespace

extern "C" {

long DllRegisterServer()
{
    const QString file = ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer));
    for (const auto& c : RailkeepTools::Classes())
        if (!RegisterClass(RailkeepTools::ProgId(c), c.clsid, file, RailkeepTools::Description(c)))
            return hresult::SELFREG_E_CLASS;
    return hresult::S_OK;
}

long DllUnregisterServer()
{
    bool ok = true;
    for (const auto& c : RailkeepTools::Classes())
        ok = UnregisterClass(RailkeepTools::ProgId(c), c.clsid) && ok;
    return ok ? hresult::S_OK : hresult::SELFREG_E_CLASS;
}

long DllGetClassObject(const char* clsid, const char* iid, void** object)
{
    if (!object)
        return hresult::E_POINTER;
    *object = nullptr;
    if (!clsid || !iid)
        return hresult::E_POINTER;
    Factory* factory = Factories().value(QString::fromLatin1(clsid).toUpper());
    if (!factory)
        return hresult::CLASS_E_CLASSNOTAVAILABLE;
    if (QString::fromLatin1(iid).compare(QLatin1String(kClassFactoryIid), Qt::CaseInsensitive) != 0)
        return hresult::E_NOINTERFACE;
    *object = static_cast<ClassFactory*>(factory);
    return hresult::S_OK;
}

long DllCanUnloadNow() { return g_objectsInUse.load() == 0 ? hresult::S_OK : hresult::S_FALSE; }

}  // extern "C"
