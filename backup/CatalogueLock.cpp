#include "backup/CatalogueLock.h"

#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"

namespace RailkeepBackup {

namespace {
const QString kMainProgram = QStringLiteral("RailkeepApp");
}

CatalogueLock::CatalogueLock() : m_lock(std::make_unique<platform::sys::SingleInstance>(kMainProgram)) { }

CatalogueLock::~CatalogueLock() = default;

bool CatalogueLock::Taken() const { return m_lock->IsFirst(); }

QString CatalogueLock::Refusal() const
{
    const QString holder = m_lock->Holder();
    return holder.isEmpty() ? InUseText() : InUseText() + QLatin1Char(' ') + holder;
}

QString CatalogueLock::InUseText()
{
    return QStringLiteral("Could not use '%1'; file already in use.").arg(platform::sys::CatalogueFile());
}

}  // namespace RailkeepBackup
