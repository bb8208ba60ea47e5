/*
 * Serves a library's class table: it registers the classes, finds a factory by class identifier
 * and counts the objects those factories have made. The count rises in CreateInstance and falls
 * when the last shared pointer lets go, which is what CanUnloadNow reads.
 */
#include "platform/sys/LibraryExports.h"

namespace platform::sys {

LibraryExports::LibraryExports(std::vector<Class> classes) : m_classes(std::move(classes))
{
    // Each factory keeps references to its table entry and to the counter, so m_classes must not
    // change afterwards; matching order lets GetClassObject use one index for both.
    for (const Class& c : m_classes)
        m_factories.push_back(std::make_unique<Factory>(c, m_inUse));
}

std::shared_ptr<QObject> LibraryExports::Factory::CreateInstance()
{
    QObject* object = m_class.make();
    ++m_inUse;
    const bool shared = m_class.shared;
    std::atomic<long>& inUse = m_inUse;
    // The deleter refers to the counter, so this table must outlive the objects. Counting down
    // after the delete keeps the library in use while a destructor runs.
    return std::shared_ptr<QObject>(object, [shared, &inUse](QObject* o) {
        if (!shared)
            delete o;
        --inUse;
    });
}

long LibraryExports::Register(const void* addressInLibrary) const
{
    const QString file = RegisteredLibraryName(ModuleFileOf(addressInLibrary));
    for (const Class& c : m_classes)
        if (!RegisterClass(c.progId, c.clsid, file, c.description))
            return hresult::SELFREG_E_CLASS;
    return hresult::S_OK;
}

long LibraryExports::Unregister() const
{
    bool ok = true;
    // UnregisterClass stands left of && so that it still runs after an earlier refusal.
    for (const Class& c : m_classes)
        ok = UnregisterClass(c.progId, c.clsid) && ok;
    return ok ? hresult::S_OK : hresult::SELFREG_E_CLASS;
}

long LibraryExports::GetClassObject(const char* clsid, const char* iid, void** object)
{
    if (!object)
        return hresult::E_POINTER;
    *object = nullptr;
    if (!clsid || !iid)
        return hresult::E_POINTER;
    const QString wanted = QString::fromLatin1(clsid);
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        if (wanted.compare(ClassIdText(m_classes[i].clsid), Qt::CaseInsensitive) != 0)
            continue;
        if (QString::fromLatin1(iid).compare(QLatin1String(kClassFactoryIid), Qt::CaseInsensitive) != 0)
            return hresult::E_NOINTERFACE;
        *object = static_cast<ClassFactory*>(m_factories[i].get());
        return hresult::S_OK;
    }
    return hresult::CLASS_E_CLASSNOTAVAILABLE;
}

long LibraryExports::CanUnloadNow() const { return m_inUse.load() == 0 ? hresult::S_OK : hresult::S_FALSE; }

}  // namespace platform::sys
