/*
 * Sets two environment variables that switch the driver's shader cache off, unless one of four
 * related variables exists.
 */
#include "shell/GraphicsCaches.h"

#include <QByteArray>
#include <QtGlobal>

void TurnOffTheGraphicsDriversDiskCache()
{
    // A variable set to an empty value also counts.
    for (const char* chosen :
         {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"})
        if (qEnvironmentVariableIsSet(chosen))
            return;
    // Both names: earlier drivers read the second.
    qputenv("MESA_SHADER_CACHE_DISABLE", QByteArrayLiteral("true"));
    qputenv("MESA_GLSL_CACHE_DISABLE", QByteArrayLiteral("true"));
}
