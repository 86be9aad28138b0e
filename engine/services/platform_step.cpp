#include "engine/services/platform_step.h"

#include "engine/base/console.h"
#include "engine/services/achievement_cache.h"
#include "engine/world/run_services.h"

namespace {

uint8_t pausePending = 0;
uint8_t paused = 0;

}  // namespace

void OS_RaisePauseEvent() { pausePending = 1; }

void OS_UpdatePauseEvent()
{
    if (pausePending) {
        RunnerConsole->Print("Pause event has been registered for this frame\n");
        paused = 1;
        pausePending = 0;
    } else if (paused) {
        RunnerConsole->Print("Pause event has been unregistered\n");
        paused = 0;
    }
}

bool OS_IsPaused() { return paused != 0; }

void OS_ResetPauseEvent() { pausePending = paused = 0; }

void Platform_Step()
{
    AchievementCache_Step();
    OS_UpdatePauseEvent();
}

void Platform_End() { AchievementCache_Save(); }

// Extensions that queue script calls exist only on other platforms: no
// queue is ever made here, so there is nothing to run.
void ExtensionCallbacks_Run() {}

void Platform_InstallRunServices()
{
    Run_Services.platformStep = Platform_Step;
    Run_Services.extensionCallbacksRun = ExtensionCallbacks_Run;
}
