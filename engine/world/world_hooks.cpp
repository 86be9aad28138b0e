#include "engine/world/world_hooks.h"

#include "engine/world/interpreter_services.h"

#include "engine/graphics/message_box.h"
#include "engine/runtime/runtime_hooks.h"
#include "engine/services/file_builtins.h"
#include "engine/world/error_display.h"
#include "engine/world/event_names.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/run_state.h"

void World_InstallRuntimeHooks()
{
    Runtime_Hooks.eventDisplayName = Event_DisplayName;
    Runtime_Hooks.objectName = Object_GetName;
    Runtime_Hooks.timeLineName = TimeLine_GetName;
    Runtime_Hooks.errorDisplay = Error_Display;
    Runtime_Hooks.gameEnd = Game_End;
    // What the game wrote to handles it never closed reaches its files, as
    // at a game's normal end.
    Runtime_Hooks.beforeFatalExit = File_CloseAll;
    Runtime_Hooks.showMessage = Message_ShowBox;
    World_InstallInterpreterHooks();
}
