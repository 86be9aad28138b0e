// The room entry and the instance record of the saved game state: a room's
// settings, backgrounds, views, live tiles, layers and both instance lists.
// The placed lists and the archive resource are not saved: the loading
// program has the same resource. Each record is described once below; the
// writer, the reader and the walk of the saved-state check go through it.
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/assets/layer_saving.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/runtime/value_save.h"
#include "engine/world/error_display.h"
#include "engine/world/game_save.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"

namespace {

using save_io::Get;
using save_io::Put;
using save_io::Walk;

// ---- The records, described once ----------------------------------------------------------

template <class V>
void BackgroundFields(V& v)
{
    v.Flag(&RoomBackground::visible);
    v.Flag(&RoomBackground::foreground);
    v.S32(&RoomBackground::index);
    v.F32(&RoomBackground::x);
    v.F32(&RoomBackground::y);
    v.Flag(&RoomBackground::tileH);
    v.Flag(&RoomBackground::tileV);
    v.F32(&RoomBackground::speedH);
    v.F32(&RoomBackground::speedV);
    v.F32(&RoomBackground::xScale);
    v.F32(&RoomBackground::yScale);
    v.S32(&RoomBackground::blend);
    v.F32(&RoomBackground::alpha);
}

// The view rectangle goes as integers: a position of 10.75 comes back as 10.
template <class V>
void ViewFields(V& v)
{
    v.Flag(&RoomView::visible);
    v.RealAsS32(&RoomView::viewX);
    v.RealAsS32(&RoomView::viewY);
    v.RealAsS32(&RoomView::viewW);
    v.RealAsS32(&RoomView::viewH);
    v.S32(&RoomView::portX);
    v.S32(&RoomView::portY);
    v.S32(&RoomView::portW);
    v.S32(&RoomView::portH);
    v.F32(&RoomView::angle);
    v.S32(&RoomView::borderH);
    v.S32(&RoomView::borderV);
    v.S32(&RoomView::speedH);
    v.S32(&RoomView::speedV);
    v.S32(&RoomView::follow);
    v.S32(&RoomView::surfaceId);
    v.S32(&RoomView::cameraId);
}

template <class V>
void TileFields(V& v)
{
    v.F32(&RoomTile::x);
    v.F32(&RoomTile::y);
    v.S32(&RoomTile::background);
    v.S32(&RoomTile::sourceX);
    v.S32(&RoomTile::sourceY);
    v.S32(&RoomTile::width);
    v.S32(&RoomTile::height);
    v.F32(&RoomTile::depth);
    v.S32(&RoomTile::id);
    v.F32(&RoomTile::xScale);
    v.F32(&RoomTile::yScale);
    v.S32(&RoomTile::blend);
    v.F32(&RoomTile::alpha);
    v.Flag(&RoomTile::visible);
}

// The object is applied through SetObjectIndex (linking the instance into its
// object's lists when asked and it is not deactivated); the fields after it
// overwrite what the object gave. Then the named members and the variable
// slots, as the instances of the loading game have them: whether a record
// holds them is the game's (its shape), not the instance's, so that the
// writer, the reader and the check decide it alike. A reader's new instance
// has a member list only in script-object mode, and slots only when the game
// has instance slots; a list another instance got outside that mode (the
// interpreter's store on a scope without slots), or an instance made before
// the game had slots, written by its own state, would be read as the next
// values and put the rest of the state out of step.
template <class V>
void InstanceFields(V& v, bool link, const SaveStateShape& shape)
{
    v.Id(&CInstance::id);
    v.Flag(&CInstance::deactivated);
    v.S32(&CInstance::object_index,
          [link](CInstance& i, int32_t object) { i.SetObjectIndex(object, link && !i.deactivated); });
    v.S32(&CInstance::sprite_index);
    v.F32(&CInstance::image_index);
    v.F32(&CInstance::image_speed);
    v.F32(&CInstance::image_xscale);
    v.F32(&CInstance::image_yscale);
    v.F32(&CInstance::image_angle);
    v.F32(&CInstance::image_alpha);
    v.U32(&CInstance::image_blend);
    v.S32(&CInstance::mask_index);
    v.F32(&CInstance::depth);
    v.Flag(&CInstance::precise);
    v.F32(&CInstance::x);
    v.F32(&CInstance::y);
    v.F32(&CInstance::xstart);
    v.F32(&CInstance::ystart);
    v.F32(&CInstance::xprevious);
    v.F32(&CInstance::yprevious);
    v.F32(&CInstance::direction);
    v.F32(&CInstance::speed);
    v.F32(&CInstance::friction);
    v.F32(&CInstance::gravity_direction);
    v.F32(&CInstance::gravity);
    v.F32(&CInstance::hspeed);
    v.F32(&CInstance::vspeed);
    v.S32(&CInstance::bbox_left);
    v.S32(&CInstance::bbox_right);
    v.S32(&CInstance::bbox_top);
    v.S32(&CInstance::bbox_bottom);
    v.Flag(&CInstance::visible);
    v.Flag(&CInstance::solid);
    v.Flag(&CInstance::persistent);
    v.S32s(&CInstance::alarm);
    v.Flag(&CInstance::destroyed);
    v.S32(&CInstance::path_index);
    v.F32(&CInstance::path_position);
    v.F32(&CInstance::path_positionprevious);
    v.F32(&CInstance::path_speed);
    v.F32(&CInstance::path_scale);
    v.F32(&CInstance::path_orientation);
    v.S32(&CInstance::path_endaction);
    v.F32(&CInstance::pathOriginX);
    v.F32(&CInstance::pathOriginY);
    v.S32(&CInstance::timeline_index);
    v.F32(&CInstance::timelinePositionPrevious);
    v.F32(&CInstance::timeline_position);
    v.F32(&CInstance::timeline_speed);
    v.Flag(&CInstance::timeline_running);
    v.Flag(&CInstance::timeline_loop);
    v.Flag(&CInstance::outside);
    v.LayerId();  // s32: the layer it is on, or is to be put on (InstancePut::LayerId)
    if (shape.namedMembers) v.NamedMembers();
    if (shape.instanceSlots != 0) v.Slots();
}

// The room entry: settings, the eight backgrounds, the eight views, the live
// tiles, the layers, then the active and the deactivated instances.
template <class V>
void RoomEntry(V& v)
{
    v.Text(&CRoomData::caption);
    v.S32(&CRoomData::width);
    v.S32(&CRoomData::height);
    v.S32(&CRoomData::speed);
    v.Flag(&CRoomData::persistent);
    v.U32(&CRoomData::colour);
    v.Flag(&CRoomData::showColour);
    v.Text(&CRoomData::creationCodeText);
    v.Records(&CRoomData::backgrounds, [](auto& r) { BackgroundFields(r); });
    v.Flag(&CRoomData::viewsEnabled);
    v.Records(&CRoomData::views, [](auto& r) { ViewFields(r); });
    v.Tiles();
    v.Layers();
    v.Instances(false);
    v.Instances(true);
}

// ---- Writers ------------------------------------------------------------------------------

struct InstancePut : Put<CInstance> {
    const CRoomData* room;
    // Mend: an instance asleep in a kept room is on no layer (leaving the
    // room unbinds its element, which clears its layer id), while its element
    // stays on its layer to bind it there again when the room is entered.
    // Written as -1, the loaded room had no such element (the layer records
    // hold none) and the return put the instance on a new layer of its depth,
    // out of reach of its own layer's hiding, deactivation and destruction.
    // The id of the layer its element lies on is written instead, which the
    // load's attach finds.
    void LayerId()
    {
        int32_t id = object->layerId;
        if (id == -1 && !object->onLayer) id = Layer_GetInstanceLayerId(room, object->id);
        save_io::S32(b, id);
    }
    void NamedMembers()
    {
        if (object->members) object->members->SaveToBuffer(b);
        else Count(0);  // an empty list
    }
    void Slots()
    {
        Count(object->slotCount);
        for (int32_t i = 0; i < object->slotCount; ++i)
            Value_WriteToBuffer(const_cast<CInstance*>(object)->GetSlotRef(i), b);
    }
};

struct RoomPut : Put<CRoomData> {
    void Tiles()
    {
        Count(object->tileCount);
        for (int32_t i = 0; i < object->tileCount; ++i) {
            Put<RoomTile> tile{b, &object->tiles[i]};
            TileFields(tile);
        }
    }
    void Layers()
    {
        const CRoomLayerList* list = object->layers;
        Count(list ? list->count : 0);
        if (list)
            for (const CRoomLayer* layer = list->head; layer; layer = layer->next) Layer_SaveToBuffer(layer, b);
    }
    void Instances(bool deactivatedList)
    {
        Count(deactivatedList ? object->deactivatedCount : object->activeCount);
        for (CInstance* i = deactivatedList ? object->deactivatedHead : object->activeHead; i; i = i->roomNext)
            i->SaveToBuffer(b, object);
    }
};

// ---- Readers ------------------------------------------------------------------------------

struct InstanceGet : Get<CInstance> {
    void LayerId() { S32(&CInstance::layerId); }
    void NamedMembers()
    {
        if (!object->members) object->members = new CVariableList();
        object->members->LoadFromBuffer(b);
    }
    void Slots()
    {
        const int32_t saved = Count();
        if (saved != object->slotCount)
            RunnerConsole->Print("WARNING! game_load variable mismatch - unpredictable results!\n");
        for (int32_t i = 0; i < saved; ++i) {
            if (i < object->slotCount) {
                RValue* cell = object->GetSlotRef(i);
                Value_Clear(cell);
                RValue loaded = Value_Undefined();
                Value_ReadFromBuffer(&loaded, b);
                *cell = loaded;
            } else {
                RValue discarded = Value_Undefined();
                Value_ReadFromBuffer(&discarded, b);
                Value_Clear(&discarded);
            }
        }
    }
};

struct RoomGet : Get<CRoomData> {
    bool registerInstances;
    // Read from the active list but deactivated: they follow the deactivated
    // list's own records (see Instances).
    std::vector<CInstance*> leavingActive;

    void Tiles()
    {
        const int32_t total = Count();
        for (int32_t i = 0; i < total; ++i) {
            RoomTile tile{};
            Get<RoomTile> fields{b, &tile};
            TileFields(fields);
            // Its saved id: the tile counter is the state's own, read beside the rooms.
            object->AddLoadedTile(tile);
        }
    }
    void Layers()
    {
        const int32_t total = Count();
        for (int32_t i = 0; i < total; ++i) Layer_ReadFromBuffer(object, b);
    }
    // Each instance goes to the list its own flag names, which is also what
    // linked it into its object's lists or not. A save made in the stage
    // that (de)activated an instance, before the room's lists were updated,
    // wrote it in the list it was leaving: read into that list, one
    // deactivated there was drawn once woken but never stepped nor counted
    // (its wake-up looks in the deactivated list), and one activated there
    // stepped but was never drawn. Those leaving the active list come after
    // the deactivated list's own records, and those leaving the deactivated
    // list after the active ones, as the list update would have placed them.
    void Instances(bool deactivatedList)
    {
        const int32_t total = Count();
        for (int32_t i = 0; i < total; ++i) {
            auto* instance = new CInstance(0, 0, 0, -1, false);
            instance->LoadFromBuffer(b, registerInstances);
            if (!instance->deactivated) RoomInstances_InsertByDepth(object, instance);
            else if (deactivatedList) RoomInstances_AppendDeactivated(object, instance);
            else leavingActive.push_back(instance);
            if (registerInstances) {
                InstanceIdMap_Get().Insert(instance->id, instance);
                Layer_AttachInstance(object, instance);
            }
        }
        if (deactivatedList)
            for (CInstance* instance : leavingActive) RoomInstances_AppendDeactivated(object, instance);
    }
};

// ---- The check's walks --------------------------------------------------------------------

// Mend: the writer writes each instance of a room once and each of its
// layers once, so a room entry repeating an instance id or a layer id is an
// edited one: loaded, its room held two instances of one id (the id map
// finding one, the other on no layer) or two layers of one id (one of them
// out of the layer map's reach). Such a state is damaged, and refused as the
// others are. (Rooms may share ids: copies of one resource, and a persistent
// instance asleep in a kept room beside its id made again in a room placing
// it.)
struct RoomIds {
    std::unordered_set<int32_t> instances;
    std::unordered_set<int32_t> layers;
};

struct InstanceWalk : Walk {
    RoomIds* ids;
    template <class P>
    int32_t Id(P field)
    {
        const int32_t id = Walk::Id(field);
        if (!ids->instances.insert(id).second) c->Fail();
        return id;
    }
    void LayerId() { S32(&CInstance::layerId); }
    void NamedMembers() { VariableList_WalkSaved(c); }
    void Slots()
    {
        const int32_t n = Count();
        for (int32_t i = 0; i < n && Ok(); ++i) c->Value();
    }
};

struct RoomWalk : Walk {
    const SaveStateShape* shape;
    RoomIds ids;
    void Tiles()
    {
        const int32_t n = Count();
        for (int32_t i = 0; i < n && Ok(); ++i) TileFields(static_cast<Walk&>(*this));
    }
    void Layers()
    {
        const int32_t n = Count();
        for (int32_t i = 0; i < n && Ok(); ++i) {
            int32_t id = -1;
            if (Layer_WalkRecord(c, &id) && !ids.layers.insert(id).second) c->Fail();
        }
    }
    void Instances(bool)
    {
        const int32_t n = Count();
        InstanceWalk instance{{c}, &ids};
        for (int32_t i = 0; i < n && Ok(); ++i) InstanceFields(instance, false, *shape);
    }
};

}  // namespace

// ---- Instance record ---------------------------------------------------------------------

void CInstance::SaveToBuffer(IBuffer* b, const CRoomData* room)
{
    if (bboxDirty) Compute_BoundingBox(this, false);
    InstancePut v{{b, this}, room};
    InstanceFields(v, false, SaveState_CurrentShape());
}

void CInstance::LoadFromBuffer(IBuffer* b, bool link)
{
    InstanceGet v{{b, this}};
    InstanceFields(v, link, SaveState_CurrentShape());
    sortDepth = depth;
    // The box was saved as it was; it is not recomputed from a stale state.
    bboxDirty = 0;
}

// ---- Room entry --------------------------------------------------------------------------

void CRoomData::SaveToBuffer(IBuffer* b)
{
    if (physicsWorldEnabled) Error_Display("ERROR: game_save unavailable for rooms using physics", true);
    RoomPut v{{b, this}};
    RoomEntry(v);
}

void CRoomData::LoadFromBuffer(IBuffer* b, bool registerInstances)
{
    RoomGet v{{b, this}, registerInstances, {}};
    RoomEntry(v);
}

bool SaveState_WalkRoom(save_io::SaveCursor* cursor, const SaveStateShape& shape)
{
    RoomWalk v{{cursor}, &shape, {}};
    RoomEntry(v);
    return v.Ok();
}
