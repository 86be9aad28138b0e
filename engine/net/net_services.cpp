#include "engine/net/net_services.h"

#include "engine/net/debugger.h"
#include "engine/net/extension.h"
#include "engine/net/network.h"
#include "engine/net/profiler.h"
#include "engine/net/store.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/archive.h"
#include "engine/world/run_services.h"

namespace {

void ProfilerStart(const char* file, int32_t frames) { Profiler::Init(file, frames); }

}  // namespace

void Net_InstallServices()
{
    ScriptObject_InstallHooks();
    Archive_RegisterChunkLoader(Archive_Tag("EXTN"), Extension_Load, Extension_Reset);

    RunServices& s = Run_Services;
    s.networkPollAll = Network_PollAll;
    s.steamUpdate = Steam_Update;
    s.debugFrameUpdate = Debug_FrameUpdate;
    s.debuggerWantsWait = Debug_WantsWait;
    s.extensionRunInit = Extension_RunInitFunctions;
    s.extensionRunFinal = Extension_RunFinalFunctions;
    s.profilerFrameBegin = Profiler::FrameBegin;
    s.profilerFrameEnd = Profiler::FrameEnd;
    s.profilerSectionBegin = Profiler::BeginSection;
    s.profilerSectionEnd = Profiler::EndSection;
    s.profilerStart = ProfilerStart;
    s.profilerOwnFrameMicros = Profiler::OwnFrameMicros;
    // Built-in calls and script calls of bytecode are timed too.
    VM_Hooks.profilerBegin = Profiler::BeginSection;
    VM_Hooks.profilerEnd = Profiler::EndSection;
    VM_Hooks.debugger.connected = Debug_IsConnected;
    VM_Hooks.debugger.frameUpdate = Debug_FrameUpdate;
    VM_Hooks.debugger.pauseLoop = [] { Debug_PauseLoop(nullptr); };
    VM_Hooks.debugger.suspendProfiler = Profiler::Suspend;
}
