#include "shell/modErrorHandling.h"

namespace modErrorHandling {

namespace {
// The tracing switch: starts off and nothing turns it on.
bool g_tracing = false;
}  // namespace

void TraceEnter(const QString&, const QString&)
{
    if (!g_tracing)
        return;
}

void TraceMessage(const QString&, const QString&, const QString&)
{
    if (!g_tracing)
        return;
}

}  // namespace modErrorHandling
