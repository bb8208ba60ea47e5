#pragma once

// The software and hardware GL drivers (Mesa) keep the shaders they compile in
// the collector's cache folder ($XDG_CACHE_HOME/mesa_shader_cache), written
// through a memory-mapped file: on a full disk the first write to it ends the
// program with SIGBUS, with unsaved typing lost. The program's few shaders
// compile in a moment, so that cache is turned off, unless the collector has
// chosen a setting of the driver's own. Called before the toolkit starts, as
// the driver reads its settings when it loads.
//
// The other caches there fail soft already: the toolkit's own shader cache
// writes whole files or none, the web engine's profiles are off the record
// (kept in memory), and the thumbnails' cache costs only itself.
void TurnOffTheGraphicsDriversDiskCache();
