// The platform layer's per-step and shutdown work: the one-step pause event
// raised when the game window loses activation to another program, the
// achievement cache, and the queue of script calls from extensions.
#pragma once

#include <cstdint>

// Once per game step (Run_Services.platformStep).
void Platform_Step();
// At shutdown: saves the achievement cache.
void Platform_End();
// Installs Platform_Step and ExtensionCallbacks_Run into the run services.
void Platform_InstallRunServices();

// The window procedure's call when the window is deactivated in favour of no
// window of this program.
void OS_RaisePauseEvent();
// Turns a pending pause into the paused step, and ends it the step after.
void OS_UpdatePauseEvent();
bool OS_IsPaused();
// Forgets a pending or current pause (tests, a new game).
void OS_ResetPauseEvent();

// Script calls queued by extensions; none are on this platform.
void ExtensionCallbacks_Run();
