#include "engine/runner/layer_hooks.h"

#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/messages.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/world_hooks.h"

void Runner_InstallLayerHooks()
{
    Timing_SetWaitHandler([] { Messages_Pump(); });
    MemLog_SetCallNameSource([]() -> const char* { return CurrentBuiltin ? CurrentBuiltin->name : nullptr; });
    World_InstallRuntimeHooks();
}
