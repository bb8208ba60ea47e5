#include "session/MainWindowLink.h"

#include "data/CItemDesc.h"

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

const CItemDescList& MainWindowLink::ItemPositions()
{
    static const CItemDescList none;
    return none;
}
