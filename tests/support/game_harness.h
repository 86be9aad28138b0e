// Runs the game's own functions on the real engine: loads the data.win the
// build makes with the compiled game's descriptor bound, plays a bare room,
// creates instances of the game's objects, runs handlers and scripts, and
// reads variables by name. Header only.
#pragma once

#include "engine/base/memory_manager.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/base/launch_switches.h"
#include "engine/base/player_notice.h"
#include "engine/graphics/display.h"
#include "engine/graphics/text.h"
#include "engine/assets/asset_loaders.h"
#include "engine/runner/builtin_groups.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/async_requests.h"
#include "engine/services/async_save_load.h"
#include "engine/services/random.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/descriptor.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_state.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "game/kwl/kwl.h"
#include "tests/support/loaded_game.h"

class GameHarness {
public:
    // Loads the game data at path; Error() says why when it could not.
    explicit GameHarness(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error_ = std::string("the build writes data.win beside the program: ") + path;
            return;
        }
        // One read of the whole file: byte by byte, the unoptimised test build
        // took most of a small test's time over it.
        in.seekg(0, std::ios::end);
        bytes_.resize(size_t(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes_.data()), std::streamsize(bytes_.size()));
        // The archive frees the descriptor with the engine's allocator.
        GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
        std::memset(GameDescriptor, 0, sizeof(CompiledGameDescriptor));
        Kwl_FillDescriptor(GameDescriptor);
        ArchiveFileName = "data.win";
        Assets_Install();
        Audio_InstallServices();
        Archive_SetBuiltinInit(InitKWLFunctions);
        // As the runner's start-up: built-in variable names bind before user ones.
        BuiltinVariables_Init();
        if (!Archive_ReadHeader(bytes_.data(), uint32_t(bytes_.size())) || !LoadGameData()) {
            error_ = "the engine does not load data.win with the compiled game";
            return;
        }
        room_ = new CRoomData();
        ActiveRoom = room_;
        // The bare room is none of the game's rooms, whatever a match before
        // this one left playing (the game tests `room`).
        ActiveRoomIndex = -1;
        // Nor is a room switch pending that an earlier test asked for (the
        // session's reset alarm goes to the menu): while one is, only
        // persistent instances' life-cycle events run, and instance_create
        // would make instances without their Create event.
        PendingRoomCode = -1;
        // The text state a new process starts with: an earlier test's font
        // (freed with its game) would measure this game's texts.
        Text_ResetState();
        // Nor any sound emitter: the engine keeps emitters for the process
        // (its quit only drops their voices), so an earlier game's would
        // shift the indices this game's audio_emitter_create gives.
        FreeAllEmitters();
        // Nor a device reset an earlier game asked for (display_reset,
        // window_set_fullscreen) and ended before a frame carried it out:
        // this game's first frame would reset the device to a windowed size
        // no window ever set (-1 x -1), and screen_save would then read and
        // write nothing.
        DisplayResetCountdown = 0;
        // Nor the debug overlay an earlier game turned on (show_debug_overlay,
        // as the session controller's readouts do): every run starts with it
        // off, as the command line's parse leaves it, and its frame-rate bar,
        // drawn over the window's corner, changes from frame to frame.
        DebugOverlayFlags = 0;
        // Nor the notices an earlier game posted for its player (a save kept
        // aside, a save that failed): the overlay draws them over the next
        // frames for ten seconds, over this game's pictures.
        PlayerNotice_Clear();
        // Nor the object event lists an earlier game built as it began: they
        // would run this game's events where a new process runs none (the
        // controller's save/load event freeing the buffer a test reads).
        Object_Lists_Free();
        // Nor the random generator where an earlier game left it: the session
        // controller's Create seeds it from the clock (randomize), so a game
        // run after one drew other numbers every run, and a choice screen's
        // bots, picking the helicopter in a room whose controller never set
        // the players' average place, ended the shuffled run.
        Random_UseOldVersion(0);
        Random_SetSeed(0);
    }
    ~GameHarness()
    {
        // What the start above resets, the game's run leaves: its font's index
        // (the font goes with the game below), the draw colour and alignment,
        // and the emitters its instances made. A later test that is no game's
        // finds them as a new process has them.
        Text_ResetState();
        FreeAllEmitters();
        // Nor may the saves and loads the game asked for and never saw done
        // be carried out later, in another test's save area.
        AsyncRequest_ForgetAll();
        AsyncSaveLoad_Reset();
        if (room_) {
            ActiveRoom = room_;
            delete room_;
            ActiveRoom = nullptr;
        }
        // The room went without the step that applies the changes its
        // instances queued (a depth, an object, an activation set by a test):
        // they must not wait for the next game, which would read the freed
        // instances.
        DeferredActivationList.Clear();
        DeferredObjectChangeList.Clear();
        DeferredDepthList.Clear();
        InstanceIdMap_Get().Clear(HASH_DISPOSE_NONE);
        ActiveRoomIndex = -1;
        PendingRoomCode = -1;
        Audio_Quit();  // the sound records and groups the archive made
        Sprite_ResetAll();
        Background_ResetAll();
        Font_ResetAll();
        // The archive's texture pages: the archive forgets their ids but the
        // textures (with their pixel copies) stay until freed here.
        for (int32_t i = 0; i < PageTextureCount; ++i)
            if (PageTextureIds[i] >= 0) Texture_Free(PageTextureIds[i]);
        LoadedGame_Free();
        Archive_SetBuiltinInit(nullptr);
        Code_Function_FreeTable();
        BuiltinVariable_FreeAll();
        CompiledGame_SetBoundCheck(nullptr);
        GameDescriptor = nullptr;  // freed by the archive
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    const std::string& Error() const { return error_; }

    // Frees every emitter, as the instances that made them would in their
    // Destroy events; the next audio_emitter_create gives index 0 again.
    static void FreeAllEmitters()
    {
        for (size_t i = 0; i < AudioEmitters.size(); ++i)
            if (Audio_EmitterExists(int32_t(i))) Audio_EmitterFree(int32_t(i));
    }

    CInstance* Create(int32_t object, float x = 0, float y = 0) { return RoomInstances_Create(room_, x, y, object); }

    // Runs script `script` (Scr::...) with self; false when it is not built.
    bool RunScript(int32_t script, CInstance* self, std::vector<kwl::Val> args = {}, kwl::Val* result = nullptr)
    {
        const CompiledFunctionEntry* entry = &KwlFunctionTable[script];
        if (!entry->function) return false;
        std::vector<RValue*> pointers;
        for (kwl::Val& a : args) pointers.push_back(a.raw());
        kwl::Val scratch;
        kwl::Val& out = result ? *result : scratch;
        CompiledEntry_Script(entry)(self, self, *out.raw(), int(pointers.size()), pointers.data());
        return true;
    }

    // A variable of the instance (or, with index, one array element) by name.
    static kwl::Val Read(CInstance* instance, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        kwl::Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(instance), VariableIdOf(name), index, v.raw());
        return v;
    }

    // Sets each variable to its value on the target (an instance id, or an
    // object's instances), in the order given.
    static void SetEach(int32_t target, std::initializer_list<std::pair<VariableId, kwl::Val>> values)
    {
        for (const auto& [id, value] : values) kwl::SetOn(target, id, value);
    }

    // The user variable's id as the game was built with it; -1 for no such name.
    // (Compared in place: a string made of each record, for each of a
    // snapshot's reads, took the sanitized tests minutes.)
    static VariableId VariableIdOf(const char* name)
    {
        for (int32_t i = 0; i < KwlVariableRecordCount; ++i)
            if (std::strcmp(KwlVariableRecords[i].name, name) == 0) return 100000 + i;
        return -1;
    }

private:
    std::vector<uint8_t> bytes_;
    std::string error_;
    CRoomData* room_ = nullptr;
};
