#include "engine/core/global_tables.h"

#include "engine/core/command_line.h"
#include "engine/core/error_dialog.h"
#include "engine/core/error_report.h"
#include "engine/core/instance.h"
#include "engine/core/memory_manager.h"
#include "engine/core/room.h"
#include "engine/core/variable_names.h"
#include "engine/runtime/value.h"
#include "engine/services/game_clock.h"
#include "engine/services/random.h"

namespace {

bool ready = false;

}  // namespace

void GlobalTables_Init()
{
    if (ready) return;
    // The memory log comes first: it is open before anything allocates (the
    // memory manager reads -memlog from the process's own command line).
    MemLog_Open(nullptr);
    // The consoles, the variable-name registry, the room tables and the id
    // tables of other modules are constant-initialised and empty here.
    MainGameClock.Reset();
    // The script random generator: the current tempering mask and seed 0, so
    // nothing draws from an unseeded state.
    Random_UseOldVersion(0);
    Random_SetSeed(0);
    ready = true;
}

void GlobalTables_Release()
{
    if (!ready) return;
    // Reverse order of the making.
    LastErrorText = RValueString_Drop(LastErrorText);
    ErrorForm_Free();
    Room_FreeAll();
    DeferredActivationList.Free();
    DeferredObjectChangeList.Free();
    DeferredDepthList.Free();
    Code_Variable_FreeAll();
    CommandLine_FreeAll();
    ready = false;
}

bool GlobalTables_Ready()
{
    return ready;
}
