#include "engine/runner/layer_hooks.h"

#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/messages.h"
#include "engine/runner/runner.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/platform_builtins.h"
#include "engine/world/world_hooks.h"

void Runner_InstallLayerHooks()
{
    Timing_SetWaitHandler([] { Messages_Pump(); });
    MemLog_SetCallNameSource([]() -> const char* { return CurrentBuiltin ? CurrentBuiltin->name : nullptr; });
    World_InstallRuntimeHooks();
    Platform_RunnerHooks.setReleaseMode = Runner_SetReleaseMode;
    Platform_RunnerHooks.requestAnotherGame = Runner_RequestAnotherGame;
    Platform_RunnerHooks.restarted = [] { return !FirstRun; };
}
