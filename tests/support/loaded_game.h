// What every test game's unload undoes of a writer-built archive's load: the
// archive and its resources, the variable names, the global object, and the
// header's flags and id counters. Header only, as run_game.h is.
#pragma once

#include "engine/world/archive.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

inline void LoadedGame_Free()
{
    Archive_Free();
    Code_Variable_FreeAll();
    if (GlobalObject) VTObjectBase_Release(GlobalObject);
    GlobalObject = nullptr;
    LayersMode = ScriptObjectMode = ExternalCallsDisabled = ArchiveForceWindow = false;
    NextInstanceId = TileIdCounter = 0;
    HeaderFormat = 0;
}
