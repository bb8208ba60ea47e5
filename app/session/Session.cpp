/*
 * Keeps a non-owning pointer to the installed session; the destructor clears it only for that same
 * object, so a temporary or copy that goes leaves it alone.
 */
#include "session/Session.h"

#include "data/CCaptionSet.h"
#include "data/CCollections.h"
#include "data/CFilter.h"

namespace {

Session* g_installed = nullptr;

}  // namespace

Session::~Session()
{
    if (g_installed == this)
        g_installed = nullptr;
}

Session& Session::Current()
{
    if (g_installed)
        return *g_installed;
    static Session standby;
    return standby;
}

void Session::Install() { g_installed = this; }
