#include "engine/runner/global_tables.h"

#include "engine/base/hash.h"
#include "engine/base/memory_handlers.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/vertex_format.h"
#include "engine/physics/physics_fixture.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value.h"
#include "engine/services/ds_table.h"
#include "engine/services/game_clock.h"
#include "engine/services/random.h"
#include "engine/world/error_dialog.h"
#include "engine/world/error_display.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

namespace {

bool ready = false;

struct ReachableFlags {
    uint8_t* flags;
    int32_t length;
};

// The object collector's pass over the data-structure containers: an object
// held in a map, list, grid or queue is reachable.
void FlagContainerValues(uint8_t* flags, int32_t length)
{
    ReachableFlags reachable = {flags, length};
    Ds_VisitAllValues(
        [](RValue* value, void* context) {
            auto* r = static_cast<ReachableFlags*>(context);
            Value_FlagReachable(value, r->flags, r->length);
        },
        &reachable);
}

}  // namespace

void GlobalTables_Init()
{
    if (ready) return;
    // The out-of-memory handler of the global allocation operator first,
    // then the memory log: it is open before anything allocates (the memory
    // manager reads -memlog from the process's own command line).
    Memory_InstallHandlers();
    MemLog_Open(nullptr);
    // The consoles, the variable-name registry, the room tables and the id
    // tables of other modules are constant-initialised and empty here.
    MainGameClock.Reset();
    // The script random generator: the current tempering mask and seed 0, so
    // nothing draws from an unseeded state.
    Random_UseOldVersion(0);
    Random_SetSeed(0);
    GC_SetContainerVisitor(FlagContainerValues);
    ready = true;
}

void GlobalTables_Release()
{
    if (!ready) return;
    // Reverse order of the making.
    GC_SetContainerVisitor(nullptr);
    // Kept from game to game: the fixture definitions, and the vertex formats
    // that kept vertex buffers are drawn in.
    PhysicsFixture_FreeAll();
    VertexLayoutMap_Clear(HASH_DISPOSE_DELETE);
    CameraRegistry_FreeAll();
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
