// The world's answers to the runtime's upward calls (Runtime_Hooks): event,
// object and time-line names for error reports, the error display and the
// end of the game.
#pragma once

void World_InstallRuntimeHooks();
