// Fuzzes the archive reader: the container check, the header pass, the chunk
// walk with its loaders, and the played copy of every room.
#include <cstdint>
#include <cstring>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/camera.h"
#include "engine/physics/physics_fixture.h"
#include "engine/runtime/event_context.h"
#include "engine/services/game_clock.h"
#include "engine/assets/layers.h"
#include "engine/world/archive.h"
#include "engine/world/collision_tree.h"
#include "engine/world/descriptor.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

void NoEvent(CInstance*, CInstance*) {}

const CompiledFunctionEntry functions[] = {
    {"f0", reinterpret_cast<void*>(&NoEvent)}, {"f1", reinterpret_cast<void*>(&NoEvent)},
    {"f2", reinterpret_cast<void*>(&NoEvent)}, {"f3", reinterpret_cast<void*>(&NoEvent)},
    {"f4", reinterpret_cast<void*>(&NoEvent)}, {"f5", reinterpret_cast<void*>(&NoEvent)},
    {"f6", reinterpret_cast<void*>(&NoEvent)}, {"f7", reinterpret_cast<void*>(&NoEvent)},
};
VariableNameRecord score{"score", 0}, hp{"hp", 1};
VariableNameRecord* variables[] = {&score, &hp, nullptr};
BuiltinNameRecord abs{"abs", 0};
BuiltinNameRecord* builtins[] = {&abs, nullptr};

// What one input leaves: the played rooms' instances (in the id map, the object
// lists and the collision tree), the tree itself, the cameras the rooms cloned,
// the physics fixtures, the assets and the archive's tables.
void FreeGame()
{
    // Before the objects go: an instance leaves its object's list when deleted.
    Instance_DestroyAll();
    CollisionTree_Destroy();
    CollisionTree_ClearLists();
    CameraRegistry_FreeAll();
    PhysicsFixture_FreeAll();
    Sprite_ResetAll();
    Background_ResetAll();
    Font_ResetAll();
    Texture_ReleaseAll();
    Archive_Free();
    Code_Variable_FreeAll();
    VTObjectBase_Release(GlobalObject);
    GlobalObject = nullptr;
}

void StartFresh()
{
    static const GameOptionsRecord freshOptions = GameOptions;
    static const GameClock freshClock = MainGameClock;
    FreeGame();
    Option_FreeConstants();
    Language_Free();
    GameOptions = freshOptions;
    MainGameClock = freshClock;
    NextLayerElementId = MaxArchiveLayerId = LastNewLayerId = 0;
    EventObject = -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu) return 0;
    RunnerConsole = TraceConsole = GameConsole = &silent;
    // Every input starts from the state a fresh program has, so that a fault
    // reproduces from its input alone: an earlier input's flags (box rounding,
    // the collision tree), counters or leftovers must not shape this one.
    StartFresh();
    // A writable copy in its own block, as the runner reads a file.
    auto* archive = static_cast<uint8_t*>(MemoryManager_AllocBlock(size + 1, __FILE__, __LINE__, false));
    if (size) std::memcpy(archive, data, size);
    score.id = 0;
    hp.id = 1;
    GameDescriptor = static_cast<CompiledGameDescriptor*>(MemoryManager_AllocBlock(sizeof(CompiledGameDescriptor),
                                                                                   __FILE__, __LINE__, true));
    GameDescriptor->globalCount = 2;
    GameDescriptor->instanceCount = 2;
    GameDescriptor->scriptCount = 8;
    GameDescriptor->variableNames = variables;
    GameDescriptor->builtinNames = builtins;
    GameDescriptor->scriptTable = functions;
    ArchiveFileName = "fuzz.win";
    Archive_SetOwnedBlock(archive);
    Assets_Install();
    if (Archive_ReadHeader(archive, uint32_t(size)) && LoadGameData()) {
        // Sprite masks are decoded on first use; fonts are searched by code.
        for (int32_t i = 0; i < Sprite_GetCount(); ++i)
            if (CSprite* sprite = Sprite_FromIndex(i)) sprite->DecodeMasks();
        for (int32_t i = 0; i < Font_GetCount(); ++i)
            if (CFontKW* font = Font_FromIndex(i)) font->FindGlyph('A');
        for (int i = 0; i < Room_Count(); ++i) {
            CRoomData played;
            played.AssignFrom(Room_Get(i), true);
            played.SortTilesByDepth();
            played.FindTileAt(0, 8, 8);
        }
    }
    FreeGame();
    return 0;
}
