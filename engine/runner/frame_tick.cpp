// The frame tick: pacing to the room speed, the frames-per-second count, one
// game step between the graphics frame's begin and end, then the pending
// room code; and the game's begin and finish around it.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/messages.h"
#include "engine/runner/command_line.h"
#include "engine/runner/run_loop.h"
#include "engine/runner/runner.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/game_clock.h"
#include "engine/services/http.h"
#include "engine/services/text_services.h"
#include "engine/world/archive.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/runtime_services.h"

namespace {

constexpr int32_t SPEED_WITHOUT_ROOM = 60;
constexpr int32_t RESEED_VALUE = 2101988;

char* pendingLoadFile = nullptr;

// The speed of the coming frame: the game clock's rate with layers, else the
// room speed (a speed of 0 or less is made 1 in the room itself).
int32_t FrameSpeed(bool tickClock)
{
    if (LayersMode) {
        if (tickClock) MainGameClock.Tick();
        return MainGameClock.targetFps > 0.0 ? Real_TruncateToInt32(MainGameClock.GetFPS()) : SPEED_WITHOUT_ROOM;
    }
    if (!ActiveRoom) return SPEED_WITHOUT_ROOM;
    if (ActiveRoom->speed <= 0) ActiveRoom->speed = 1;
    return ActiveRoom->speed;
}

void CountFrame()
{
    FrameStartTime = Timing_GetMicros();
    if (FrameStartTime < FpsSecondStart) FpsSecondStart = FrameStartTime;
    if (FrameStartTime / 1000000 > FpsSecondStart / 1000000) {
        Fps = FramesThisSecond;
        FramesThisSecond = 0;
        FpsSecondStart = FrameStartTime;
    }
    ++FramesThisSecond;
}

// The time left to the frame's pace.
int64_t TimeToWait(int64_t now, int32_t speed)
{
    const RunServices& s = Run_Services;
    int64_t elapsed = now - FrameStartTime;
    if (s.profilerOwnFrameMicros) elapsed -= s.profilerOwnFrameMicros();
    double wait = 1000000.0 / double(speed) - double(elapsed);
    if (wait < 0.0) wait = 0.0;
    if (float(wait) > 1000000.0f) wait = 1000000.0;
    if (LayersMode && MainGameClock.targetFps <= 0.0) return 0;
    return int64_t(wait);
}

void Wait(int64_t now, int32_t speed)
{
    const RunServices& s = Run_Services;
    int64_t micros = TimeToWait(now, speed);
    if (micros > 0 && TimingWaitEnabled && !AlternateSyncMethod && s.framePresentComplete) {
        // A frame with time to spare is shown before the sleep, as soon as
        // when its present waited for the drawing; that wait is the sleep's.
        s.framePresentComplete();
        micros = TimeToWait(Timing_GetMicros(), speed);
    }
    FrameWaitTime = micros;
    if (!TimingWaitEnabled) return;
    // With the display pacing itself the tick never sleeps.
    if (AlternateSyncMethod) micros = 0;
    if (s.overlaySectionBegin) s.overlaySectionBegin("TimingWait", 0xff804040u);
    if (s.profilerSectionBegin) s.profilerSectionBegin(6, 20);
    Support_Sleep(micros);
    if (s.profilerSectionEnd) s.profilerSectionEnd();
    if (s.overlaySectionEnd) s.overlaySectionEnd();
}

void CountDownDisplayReset()
{
    const RunServices& s = Run_Services;
    if (!s.displayResetCountdown) return;
    int32_t& countdown = *s.displayResetCountdown;
    if (countdown > 1) {
        if (s.windowApplyPendingSize) s.windowApplyPendingSize();
        --countdown;
    } else if (countdown == 1) {
        if (s.displayResetDevice) s.displayResetDevice();
        countdown = 0;
    }
}

}  // namespace

void Run_SetPendingLoad(const char* file)
{
    MemoryManager_FreeBlock(pendingLoadFile);
    pendingLoadFile = nullptr;
    if (!file) return;
    size_t n = std::strlen(file);
    pendingLoadFile = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    std::memcpy(pendingLoadFile, file, n + 1);
}

int32_t Run_FrameTick()
{
    const RunServices& s = Run_Services;
    if (s.profilerFrameBegin) s.profilerFrameBegin();
    const int64_t now = Timing_GetMicros();
    if (now < FrameStartTime) FrameStartTime = now;
    const int32_t speed = FrameSpeed(true);
    TickSpeed = speed;
    // The display's own pacing (alternate sync) aims at the same rate.
    TargetFrameRate = speed;
    WallClockSeconds = int64_t(std::time(nullptr));
    Wait(now, speed);

    if (!GameRunning) {
        if (s.profilerFrameEnd) s.profilerFrameEnd();
        return SPEED_WITHOUT_ROOM;
    }
    CountFrame();
    if (s.soundUpdateFrame) s.soundUpdateFrame();

    if (!WaitingForDebugger) {
        CountDownDisplayReset();
        if (s.frameBegin) s.frameBegin();
        DoAStep();
        if (s.ioDrawVirtualButtons) s.ioDrawVirtualButtons();
        // A frame that ends with a room switch pending is not shown.
        const bool present = PendingRoomCode < 0 && DrawEventsEnabled;
        if (s.frameEnd) s.frameEnd(present);
        if (RunAnotherGameRequest.gamePath) PendingRoomCode = -400;

        switch (PendingRoomCode) {
        case -1:
            break;
        case -100:
        case -400:
            GameRunning = false;
            return SPEED_WITHOUT_ROOM;
        case -300:
            Run_LoadPendingGame();
            break;
        case -200:
            Run_FinishGame();
            if (s.gamepadPostDiscoveredForAll) s.gamepadPostDiscoveredForAll();
            Run_BeginGame();
            std::srand(RESEED_VALUE);
            break;
        default:
            SwitchRoom(PendingRoomCode);
            break;
        }
    }
    if (s.profilerFrameEnd) s.profilerFrameEnd();
    if (s.debugFrameUpdate) s.debugFrameUpdate();
    return FrameSpeed(false);
}

void Run_AnnounceMainLoop()
{
    const int64_t now = Timing_GetMicros();
    FrameStartTime = now;
    Fps = 0;
    FramesThisSecond = 0;
    FpsSecondStart = now;
    Messages_Pump();
    TraceConsole->Print("**********************************.\n");
    TraceConsole->Print("Entering main loop.\n");
    TraceConsole->Print("**********************************.\n");
    LastStepTime = now;
}

void Run_Start()
{
    if (GfxDevice) RunServices_InstallGraphics();
    if (!Run_Services.httpPollThreads) Run_Services.httpPollThreads = Http_PollThreads;
    const RunServices& s = Run_Services;
    if (!GameRunning) {
        GameRunning = true;
        Run_BeginGame();
    }
    GameRunning = true;
    WaitingForDebugger = false;
    Run_AnnounceMainLoop();
    if (s.debuggerWantsWait && s.debuggerWantsWait()) {
        WaitingForDebugger = true;
        if (s.profilerStart) s.profilerStart(nullptr, 0);
        GameConsole->Print("...Waiting for debugger to connect...\n");
    } else if (ProfileDumpPath && s.profilerStart) {
        s.profilerStart(ProfileDumpPath, ProfileDumpFrames);
    }
}

void Run_BeginGame()
{
    const RunServices& s = Run_Services;
    // With layers a game begins (and restarts) in the options' draw colour,
    // set as the options loader sets it.
    if (LayersMode && GameOptions.drawColourSet) DrawColourWord = GameOptions.drawColour;
    Object_Lists_Rebuild();
    Score = 0;
    Lives = -1;
    CursorSprite = -1;
    StepCounter = 0;
    TransitionKind = 0;
    if (s.extensionRunInit && !s.extensionRunInit()) return;
    if (s.setCursor) s.setCursor((GameOptions.flags & GAME_OPTION_SHOW_CURSOR) ? 0 : -1);
    if (s.textureFilterAll) s.textureFilterAll((GameOptionFlags & 0x8) != 0);
    RoomCopies_Reset(Room_Count());
    Run_FreeCarriedInstances();

    if (!(s.debuggerWantsWait && s.debuggerWantsWait())) {
        const int32_t first = Room_First();
        PendingRoomCode = first;
        Run_EnterRoom(first, true);
        // The first room asked to go elsewhere while starting: go at once.
        if (PendingRoomCode >= 0) {
            const int32_t code = PendingRoomCode;
            MemLog_Event("SwitchRoom to %s", Room_GetName(code));
            Run_LeaveRoom(false);
            Run_EnterRoom(code, false);
        }
    }
    MemoryManager_PrintTotal();
}

void Run_FinishGame()
{
    const RunServices& s = Run_Services;
    Run_LeaveRoom(true);
    RoomCopies_Reset(0);
    Room_SetCurrent(nullptr);
    if (s.extensionRunFinal && !s.extensionRunFinal()) return;
    if (s.setCursor) s.setCursor(0);
    if (s.audioStopAll) s.audioStopAll();
    if (s.textResetState) s.textResetState();
    if (s.gpuStateInit) s.gpuStateInit();
    GC_CollectObjects(nullptr);
}

void SwitchRoom(int32_t index)
{
    MemLog_Event("SwitchRoom to %s", Room_GetName(index));
    Run_LeaveRoom(false);
    Run_EnterRoom(index, false);
}

void Run_LoadPendingGame()
{
    PendingRoomCode = -1;
    if (Run_Services.ioClear) Run_Services.ioClear();
    if (Run_Services.gameLoadFromFile) Run_Services.gameLoadFromFile(pendingLoadFile);
}

void Run_ClearDeferredLists()
{
    DeferredObjectChangeList.Clear();
    DeferredDepthList.Clear();
}
