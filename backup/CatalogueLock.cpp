/*
 * Takes the main program's instance lock under that program's own name and, when another holder
 * has it, words the refusal: the in-use text alone, or followed by the holder's description or the
 * advice to close Railkeep.
 */
#include "backup/CatalogueLock.h"

#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"

namespace RailkeepBackup {

namespace {
const QString kMainProgram = QStringLiteral("RailkeepApp");
}

CatalogueLock::CatalogueLock() : m_lock(std::make_unique<platform::sys::SingleInstance>(kMainProgram)) { }

// Defined here, where SingleInstance is a complete type: the header only declares it, and
// unique_ptr cannot delete it there.
CatalogueLock::~CatalogueLock() = default;

bool CatalogueLock::Taken() const { return m_lock->IsFirst(); }

QString CatalogueLock::Refusal() const
{
    const QString holder = m_lock->Holder();
    if (!holder.isEmpty())
        return InUseText() + QLatin1Char(' ') + holder;
    // The main program holds it for as long as it runs: closing it is the way on.
    if (m_lock->HolderProgram() == QLatin1String("Railkeep"))
        return InUseText() + QStringLiteral("\r\n\r\nRailkeep is running and holds the catalogue: close Railkeep, "
                                            "then start again.");
    return InUseText();
}

QString CatalogueLock::InUseText()
{
    return QStringLiteral("Could not use '%1'; file already in use.").arg(platform::sys::CatalogueFile());
}

}  // namespace RailkeepBackup
