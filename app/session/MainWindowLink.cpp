#include "session/MainWindowLink.h"

namespace {

MainWindowLink* g_installed = nullptr;

}  // namespace

MainWindowLink::~MainWindowLink()
{
    if (g_installed == this)
        g_installed = nullptr;
}

MainWindowLink& MainWindowLink::Current()
{
    if (g_installed)
        return *g_installed;
    static MainWindowLink standby;
    return standby;
}

void MainWindowLink::Install() { g_installed = this; }

const QList<std::shared_ptr<CItemDesc>>& MainWindowLink::ItemPositions()
{
    static const QList<std::shared_ptr<CItemDesc>> none;
    return none;
}
