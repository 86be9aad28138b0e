// A played room with objects, sprites and instances for tests of instances,
// variable access and with: objects come from object_add, instances from the
// room's instance creation, and everything is torn down afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

class InstanceWorld {
public:
    InstanceWorld()
    {
        Object_ResetTable();
        Sprite_ResetAll();
        room = new CRoomData();
        ActiveRoom = room;
        NextInstanceId = 100000;
        GameOptions.flags = 0;
    }

    ~InstanceWorld()
    {
        ActiveRoom = room;
        delete room;
        ActiveRoom = nullptr;
        DeferredActivationList.Clear();
        DeferredObjectChangeList.Clear();
        DeferredDepthList.Clear();
        for (CInstance* loose : looseInstances) delete loose;
        Object_FreeTable();
        Sprite_ResetAll();
        InstanceIdMap_Get().Clear(HASH_DISPOSE_NONE);
        GameOptions.flags = 0;
    }

    InstanceWorld(const InstanceWorld&) = delete;
    InstanceWorld& operator=(const InstanceWorld&) = delete;

    // A new object; parent -1 for none.
    int32_t AddObject(int32_t parent = -1, int32_t sprite = -1, int32_t depth = 0)
    {
        int32_t index = Object_Add();
        CObjectDef* object = Object_Get(index);
        object->parentIndex = parent;
        object->parent = Object_Get(parent);
        object->sprite = sprite;
        object->depth = depth;
        return index;
    }

    // A sprite of the given size and origin whose bounding box is the whole
    // image; with a mask, precise collisions use it (row by row, 1 = set).
    int32_t AddSprite(int32_t width, int32_t height, int32_t xorigin, int32_t yorigin, int32_t frames = 1,
                      const std::vector<uint8_t>* mask = nullptr)
    {
        auto* sprite = new CSprite();
        sprite->width = width;
        sprite->height = height;
        sprite->xorigin = xorigin;
        sprite->yorigin = yorigin;
        sprite->bboxLeft = 0;
        sprite->bboxTop = 0;
        sprite->bboxRight = width - 1;
        sprite->bboxBottom = height - 1;
        sprite->frameCount = frames;
        if (mask) {
            const uint8_t* data = mask->data();
            sprite->SetMasks(1, &data);
            sprite->precise = 1;
        }
        return Sprite_Append(sprite);
    }

    CInstance* Create(int32_t object, float x = 0, float y = 0) { return RoomInstances_Create(room, x, y, object); }

    // An instance outside any room (deleted by the fixture).
    CInstance* CreateLoose(int32_t object, float x = 0, float y = 0)
    {
        auto* instance = new CInstance(x, y, ++NextInstanceId, object, true);
        looseInstances.push_back(instance);
        return instance;
    }

    // Deactivates an instance as the step's activation pass leaves it.
    void Deactivate(CInstance* instance)
    {
        instance->SetDeactivated(true);
        RoomInstances_Unlink(room, instance);
        RoomInstances_AppendDeactivated(room, instance);
        Object_RemoveInstance(instance->object, instance);
    }

    CRoomData* room;
    std::vector<CInstance*> looseInstances;
};
