// The room entry and the instance record of the saved game state: a room's
// settings, backgrounds, views, live tiles, layers and both instance lists.
// The placed lists and the archive resource are not saved: the loading
// program has the same resource.
#include <cstring>
#include <initializer_list>

#include "engine/assets/layer_saving.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/runtime/value_save.h"
#include "engine/world/error_display.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"

using namespace save_io;

extern int32_t TileIdCounter;

namespace {

void WriteBackground(IBuffer* b, const RoomBackground& g)
{
    Flag(b, g.visible);
    Flag(b, g.foreground);
    S32(b, g.index);
    F32(b, g.x);
    F32(b, g.y);
    Flag(b, g.tileH);
    Flag(b, g.tileV);
    F32(b, g.speedH);
    F32(b, g.speedV);
    F32(b, g.xScale);
    F32(b, g.yScale);
    S32(b, int32_t(g.blend));
    F32(b, g.alpha);
}

void ReadBackground(IBuffer* b, RoomBackground& g)
{
    g.visible = ReadFlag(b);
    g.foreground = ReadFlag(b);
    g.index = ReadS32(b);
    g.x = ReadF32(b);
    g.y = ReadF32(b);
    g.tileH = ReadFlag(b);
    g.tileV = ReadFlag(b);
    g.speedH = ReadF32(b);
    g.speedV = ReadF32(b);
    g.xScale = ReadF32(b);
    g.yScale = ReadF32(b);
    g.blend = uint32_t(ReadS32(b));
    g.alpha = ReadF32(b);
}

// The view rectangle goes as integers: a position of 10.75 comes back as 10.
void WriteView(IBuffer* b, const RoomView& v)
{
    Flag(b, v.visible);
    S32(b, Real_TruncateToInt32(v.viewX));
    S32(b, Real_TruncateToInt32(v.viewY));
    S32(b, Real_TruncateToInt32(v.viewW));
    S32(b, Real_TruncateToInt32(v.viewH));
    for (int32_t n : {v.portX, v.portY, v.portW, v.portH}) S32(b, n);
    F32(b, v.angle);
    for (int32_t n : {v.borderH, v.borderV, v.speedH, v.speedV, v.follow, v.surfaceId, v.cameraId}) S32(b, n);
}

void ReadView(IBuffer* b, RoomView& v)
{
    v.visible = ReadFlag(b);
    v.viewX = float(ReadS32(b));
    v.viewY = float(ReadS32(b));
    v.viewW = float(ReadS32(b));
    v.viewH = float(ReadS32(b));
    for (int32_t* n : {&v.portX, &v.portY, &v.portW, &v.portH}) *n = ReadS32(b);
    v.angle = ReadF32(b);
    for (int32_t* n : {&v.borderH, &v.borderV, &v.speedH, &v.speedV, &v.follow, &v.surfaceId, &v.cameraId})
        *n = ReadS32(b);
}

void WriteTile(IBuffer* b, const RoomTile& t)
{
    F32(b, t.x);
    F32(b, t.y);
    for (int32_t n : {t.background, t.sourceX, t.sourceY, t.width, t.height}) S32(b, n);
    F32(b, t.depth);
    S32(b, t.id);
    F32(b, t.xScale);
    F32(b, t.yScale);
    S32(b, int32_t(t.blend));
    F32(b, t.alpha);
    Flag(b, t.visible);
}

RoomTile ReadTile(IBuffer* b)
{
    RoomTile t{};
    t.x = ReadF32(b);
    t.y = ReadF32(b);
    for (int32_t* n : {&t.background, &t.sourceX, &t.sourceY, &t.width, &t.height}) *n = ReadS32(b);
    t.depth = ReadF32(b);
    t.id = ReadS32(b);
    t.xScale = ReadF32(b);
    t.yScale = ReadF32(b);
    t.blend = uint32_t(ReadS32(b));
    t.alpha = ReadF32(b);
    t.visible = ReadFlag(b);
    return t;
}

void WriteInstances(IBuffer* b, CInstance* head, int32_t count)
{
    S32(b, count);
    for (CInstance* i = head; i; i = i->roomNext) i->SaveToBuffer(b);
}

}  // namespace

// ---- Instance record ---------------------------------------------------------------------

void CInstance::SaveToBuffer(IBuffer* b)
{
    if (bboxDirty) Compute_BoundingBox(this, false);
    S32(b, id);
    Flag(b, deactivated);
    S32(b, object_index);
    S32(b, sprite_index);
    for (float f : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) F32(b, f);
    U32(b, image_blend);
    S32(b, mask_index);
    F32(b, depth);
    Flag(b, precise);
    for (float f : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity,
                    hspeed, vspeed})
        F32(b, f);
    for (int32_t n : {bbox_left, bbox_right, bbox_top, bbox_bottom}) S32(b, n);
    Flag(b, visible);
    Flag(b, solid);
    Flag(b, persistent);
    for (int32_t a : alarm) S32(b, a);
    Flag(b, destroyed);
    S32(b, path_index);
    for (float f : {path_position, path_positionprevious, path_speed, path_scale, path_orientation}) F32(b, f);
    S32(b, path_endaction);
    F32(b, pathOriginX);
    F32(b, pathOriginY);
    S32(b, timeline_index);
    for (float f : {timelinePositionPrevious, timeline_position, timeline_speed}) F32(b, f);
    Flag(b, timeline_running);
    Flag(b, timeline_loop);
    Flag(b, outside);
    S32(b, layerId);
    if (members) members->SaveToBuffer(b);
    if (slotCount != 0) {
        S32(b, slotCount);
        for (int32_t i = 0; i < slotCount; ++i) Value_WriteToBuffer(GetSlotRef(i), b);
    }
}

void CInstance::LoadFromBuffer(IBuffer* b, bool link)
{
    id = ReadS32(b);
    deactivated = ReadFlag(b);
    SetObjectIndex(ReadS32(b), link && !deactivated);
    sprite_index = ReadS32(b);
    for (float* f : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha})
        *f = ReadF32(b);
    image_blend = ReadU32(b);
    mask_index = ReadS32(b);
    depth = ReadF32(b);
    sortDepth = depth;
    precise = ReadFlag(b);
    for (float* f : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                     &gravity_direction, &gravity, &hspeed, &vspeed})
        *f = ReadF32(b);
    for (int32_t* n : {&bbox_left, &bbox_right, &bbox_top, &bbox_bottom}) *n = ReadS32(b);
    visible = ReadFlag(b);
    solid = ReadFlag(b);
    persistent = ReadFlag(b);
    for (int32_t& a : alarm) a = ReadS32(b);
    destroyed = ReadFlag(b);
    path_index = ReadS32(b);
    for (float* f : {&path_position, &path_positionprevious, &path_speed, &path_scale, &path_orientation})
        *f = ReadF32(b);
    path_endaction = ReadS32(b);
    pathOriginX = ReadF32(b);
    pathOriginY = ReadF32(b);
    timeline_index = ReadS32(b);
    for (float* f : {&timelinePositionPrevious, &timeline_position, &timeline_speed}) *f = ReadF32(b);
    timeline_running = ReadFlag(b);
    timeline_loop = ReadFlag(b);
    outside = ReadFlag(b);
    layerId = ReadS32(b);
    // The box was saved as it was; it is not recomputed from a stale state.
    bboxDirty = 0;
    if (members) members->LoadFromBuffer(b);
    if (slotCount != 0) {
        const int32_t saved = ReadS32(b);
        if (saved != slotCount) RunnerConsole->Print("WARNING! game_load variable mismatch - unpredictable results!\n");
        for (int32_t i = 0; i < saved; ++i) {
            if (i < slotCount) {
                RValue* cell = GetSlotRef(i);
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
}

// ---- Room entry --------------------------------------------------------------------------

void CRoomData::SaveToBuffer(IBuffer* b)
{
    if (physicsWorldEnabled) Error_Display("ERROR: game_save unavailable for rooms using physics", true);
    Text(b, caption);
    S32(b, width);
    S32(b, height);
    S32(b, speed);
    Flag(b, persistent);
    U32(b, colour);
    Flag(b, showColour);
    Text(b, creationCodeText);
    for (RoomBackground* g : backgrounds) WriteBackground(b, *g);
    Flag(b, viewsEnabled);
    for (RoomView* v : views) WriteView(b, *v);
    S32(b, tileCount);
    for (int32_t i = 0; i < tileCount; ++i) WriteTile(b, tiles[i]);
    const CRoomLayerList* list = layers;
    S32(b, list ? list->count : 0);
    if (list)
        for (const CRoomLayer* layer = list->head; layer; layer = layer->next) Layer_SaveToBuffer(layer, b);
    WriteInstances(b, activeHead, activeCount);
    WriteInstances(b, deactivatedHead, deactivatedCount);
}

void CRoomData::LoadFromBuffer(IBuffer* b, bool registerInstances)
{
    KW_FREE(caption);
    caption = ReadText(b);
    width = ReadS32(b);
    height = ReadS32(b);
    speed = ReadS32(b);
    persistent = ReadFlag(b);
    colour = ReadU32(b);
    showColour = ReadFlag(b);
    KW_FREE(creationCodeText);
    creationCodeText = ReadText(b);
    for (RoomBackground* g : backgrounds) ReadBackground(b, *g);
    viewsEnabled = ReadFlag(b);
    for (RoomView* v : views) ReadView(b, *v);

    const int32_t tileTotal = ReadS32(b);
    for (int32_t i = 0; i < tileTotal; ++i) {
        RoomTile tile = ReadTile(b);
        const int32_t savedId = tile.id;
        const int index = AddTile(tile);
        tiles[index].id = savedId;
        --TileIdCounter;
    }

    const int32_t layerTotal = ReadS32(b);
    for (int32_t i = 0; i < layerTotal; ++i) Layer_ReadFromBuffer(this, b);

    const int32_t active = ReadS32(b);
    for (int32_t i = 0; i < active; ++i) {
        auto* instance = new CInstance(0, 0, 0, -1, false);
        instance->LoadFromBuffer(b, registerInstances);
        RoomInstances_InsertByDepth(this, instance);
        if (registerInstances) {
            InstanceIdMap_Get().Insert(instance->id, instance);
            Layer_AttachInstance(this, instance);
        }
    }
    const int32_t inactive = ReadS32(b);
    for (int32_t i = 0; i < inactive; ++i) {
        auto* instance = new CInstance(0, 0, 0, -1, false);
        instance->LoadFromBuffer(b, registerInstances);
        RoomInstances_AppendDeactivated(this, instance);
        if (registerInstances) {
            InstanceIdMap_Get().Insert(instance->id, instance);
            Layer_AttachInstance(this, instance);
        }
    }
}
