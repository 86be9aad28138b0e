// A played room of a writer-built archive with scripted event code, for the
// built-ins that need instances, events and the room: objects come from the
// archive (parents, sprites, events naming scripted code indices), the room is
// entered as a played copy, and built-ins are called through the table with a
// chosen self and other, as compiled code calls them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/game_services.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/collision_tree.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/room_upkeep.h"
#include "engine/world/run_state.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/scripted_game.h"
#include "tools/lib/archive_resources.h"

inline void GameBuiltins_RegisterOnce()
{
    static bool done = [] {
        Builtins_RegisterGroupsOnce();
        Game_RegisterBuiltins();
        return true;
    }();
    (void)done;
}

// Calls a built-in by name with self and other.
inline Val CallOn(CInstance* self, CInstance* other, const char* name, std::initializer_list<Val> args = {})
{
    GameBuiltins_RegisterOnce();
    return Builtins_CallNamed(self, other, name, args);
}

inline Val CallOn(CInstance* self, const char* name, std::initializer_list<Val> args = {})
{
    return CallOn(self, nullptr, name, args);
}

// An object description: name, parent, sprite (-1 none), events as
// {type, subtype, scripted code index}.
inline ObjectDescription ScriptedObject(const char* name, int32_t parent = -1, int32_t sprite = -1,
                                        std::vector<EventDescription> events = {})
{
    ObjectDescription object;
    object.name = name;
    object.parent = parent;
    if (sprite >= 0) object.spriteWord = uint32_t(sprite);
    object.events = std::move(events);
    return object;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltinVariables_Init();
        GameBuiltins_RegisterOnce();
        GameServices_Reset();
        PendingRoomCode = -1;
    }

    void TearDown() override
    {
        FreePlayed();
        ActiveRoomIndex = -1;
        DeferredActivationList.Clear();
        DeferredObjectChangeList.Clear();
        DeferredDepthList.Clear();
        CollisionTree_Destroy();
        CollisionTree_ClearLists();
        InstanceIdMap_Get().Clear(HASH_DISPOSE_NONE);
        GameOptions.flags = 0;
        ScriptedGame_Unload();
        Sprite_ResetAll();
        BuiltinVariable_FreeAll();
        GameServices_Reset();
        PendingRoomCode = -1;
        DestroyedCount = 0;
    }

    // An archive with the objects and rooms (each room 640 x 480) given; room 0 is entered.
    // With options, the archive has that options chunk and the load reads it.
    void Load(std::vector<ObjectDescription> objects, int32_t roomCount = 1,
              const std::optional<OptionsDescription>& options = std::nullopt)
    {
        ArchiveDescription d;
        d.header.gameName = "ScriptedGame";
        for (auto& object : objects) d.objects.push_back(std::move(object));
        for (int32_t r = 0; r < roomCount; ++r) {
            RoomDescription room;
            room.name = "room" + std::to_string(r);
            d.rooms.push_back(room);
            d.header.roomOrder.push_back(r);
        }
        if (options) {
            ResourceDescription resources;
            resources.options = options;
            ArchiveResources_Add(d, resources);
        }
        // A second load begins another game: the first one's room goes.
        FreePlayed();
        const uint32_t optn = Archive_Tag("OPTN");
        if (options) Archive_RegisterChunkLoader(optn, Option_LoadChunk, Option_SetDefaults);
        const bool loaded = ScriptedGame_Load(d);
        if (options) Archive_RegisterChunkLoader(optn, nullptr, nullptr);
        ASSERT_TRUE(loaded);
        played = new CRoomData();
        played->AssignFrom(Room_Get(0), false);
        ActiveRoom = played;
        ActiveRoomIndex = 0;
    }

    // A sprite whose whole width x height image is its box, origin at the top left.
    int32_t AddSprite(int32_t width, int32_t height)
    {
        auto* sprite = new CSprite();
        sprite->width = width;
        sprite->height = height;
        sprite->bboxLeft = 0;
        sprite->bboxTop = 0;
        sprite->bboxRight = width - 1;
        sprite->bboxBottom = height - 1;
        sprite->frameCount = 1;
        return Sprite_Append(sprite);
    }

    // An instance made without running its Create event.
    CInstance* Place(int32_t object, float x = 0, float y = 0) { return played->CreateInstance(x, y, object); }

    // Moves the instances whose activation changed between the room's lists,
    // as the step does after a stage.
    void ApplyActivation()
    {
        played->ApplyActivationChanges();
        DeferredActivationList.Clear();
    }

    void FreePlayed()
    {
        if (played) {
            ActiveRoom = played;
            Room_DeleteAllInstances(played);
            delete played;
        }
        played = nullptr;
        ActiveRoom = nullptr;
    }

    CRoomData* played = nullptr;
};
