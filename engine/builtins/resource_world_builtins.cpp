#include <cstdint>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/path.h"
#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/timeline.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/error_report.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/script.h"

namespace {

// Object flag bits.
constexpr uint32_t OBJECT_SOLID = 1, OBJECT_VISIBLE = 2, OBJECT_PERSISTENT = 4, OBJECT_COLLISIONS = 16;
constexpr int32_t ScriptArgumentLimit = 16;  // the script index and 15 arguments

void SetReal(RValue& result, double d) { result = Value_Real(d); }
void SetText(RValue& result, const char* text)
{
    Value_Clear(&result);
    Value_SetString(&result, text ? text : "");
}

// ---- Objects --------------------------------------------------------------------------

void F_ObjectExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, Object_Exists(VTGI32(a, 0))); }
void F_ObjectName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, Object_GetName(VTGI32(a, 0))); }

template <class Field>
void ObjectQuery(RValue& r, RValue* a, double missing, Field field)
{
    const CObjectDef* o = Object_Get(VTGI32(a, 0));
    SetReal(r, o ? double(field(*o)) : missing);
}

#define OBJECT_QUERY(Name, missing, expression) \
    void Name(RValue& r, CInstance*, CInstance*, int, RValue* a) \
    { \
        ObjectQuery(r, a, missing, [](const CObjectDef& o) { return expression; }); \
    }
OBJECT_QUERY(F_ObjectGetSprite, -1, o.sprite)
OBJECT_QUERY(F_ObjectGetDepth, -1, o.depth)
OBJECT_QUERY(F_ObjectGetMask, -1, o.mask)
OBJECT_QUERY(F_ObjectGetParent, -1, o.parentIndex)
OBJECT_QUERY(F_ObjectGetSolid, 0, (o.flags & OBJECT_SOLID) ? 1 : 0)
OBJECT_QUERY(F_ObjectGetVisible, 0, (o.flags & OBJECT_VISIBLE) ? 1 : 0)
OBJECT_QUERY(F_ObjectGetPersistent, 0, (o.flags & OBJECT_PERSISTENT) ? 1 : 0)
OBJECT_QUERY(F_ObjectGetPhysics, 0, o.physicsEnabled ? 1 : 0)
#undef OBJECT_QUERY

void F_ObjectIsAncestor(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t ancestor = VTGI32(a, 1);
    const CObjectDef* o = Object_Get(VTGI32(a, 0));
    // Cycles are refused when parents are set; the bound guards a loaded one.
    for (int32_t steps = 0; o && steps <= ObjectCount + 1; ++steps) {
        if (o->parentIndex == ancestor) {
            SetReal(r, 1.0);
            return;
        }
        o = Object_Get(o->parentIndex);
    }
    SetReal(r, 0.0);
}

template <class Store>
void ObjectSet(RValue* a, Store store)
{
    if (CObjectDef* o = Object_Get(VTGI32(a, 0))) store(*o, a);
}

void SetFlag(CObjectDef& o, uint32_t bit, bool on) { o.flags = on ? (o.flags | bit) : (o.flags & ~bit); }

void F_ObjectSetSprite(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { o.sprite = VTGI32(v, 1); });
}
void F_ObjectSetDepth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { o.depth = VTGI32(v, 1); });
}
void F_ObjectSetMask(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { o.mask = VTGI32(v, 1); });
}
void F_ObjectSetSolid(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { SetFlag(o, OBJECT_SOLID, VTGB(v, 1)); });
}
void F_ObjectSetVisible(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { SetFlag(o, OBJECT_VISIBLE, VTGB(v, 1)); });
}
void F_ObjectSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { SetFlag(o, OBJECT_PERSISTENT, VTGB(v, 1)); });
}
void F_ObjectSetCollisions(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ObjectSet(a, [](CObjectDef& o, RValue* v) { SetFlag(o, OBJECT_COLLISIONS, VTGB(v, 1)); });
}

void F_ObjectSetParent(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t parentIndex = VTGI32(a, 1);
    if (index == parentIndex) return;
    CObjectDef* o = Object_Get(index);
    if (!o) return;
    if (parentIndex < 0) {
        // The parent object goes with the index (a mend: the index alone was
        // reset, and the family lists, which follow the object, still put
        // the object's new instances in the old parent's family).
        o->SetParent(-1);
        Object_EventsChanged();
        return;
    }
    CObjectDef* parent = Object_Get(parentIndex);
    if (!parent) {
        Error_ReportRuntime("Setting a non-existing parent.", false);
        return;
    }
    if (parent->IsDescendantOf(index)) {
        Error_ReportRuntime("Creating a cycle in the parent relation.", false);
        return;
    }
    o->SetParent(parentIndex);
    Object_EventsChanged();
    Object_Lists_Rebuild();
}

void F_ObjectAdd(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, Object_Add()); }

void F_ObjectDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!Object_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing object.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Object_Delete(index) ? 1.0 : 0.0);
}

void F_ObjectEventClear(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CObjectDef* o = Object_Get(VTGI32(a, 0));
    if (!o) return;
    if (CEvent* e = o->GetEvent(VTGI32(a, 1), VTGI32(a, 2))) {
        e->Clear();
        Object_Lists_Rebuild();
    }
}

void F_ObjectEventAdd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    RunnerConsole->Print("object_event_add :: deprecated function\n");
}

// ---- Rooms ----------------------------------------------------------------------------

void F_RoomExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, Room_Get(VTGI32(a, 0)) != nullptr); }
void F_RoomName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, Room_GetName(VTGI32(a, 0))); }

void F_RoomSetWidth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) room->width = VTGI32(a, 1);
}
void F_RoomSetHeight(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) room->height = VTGI32(a, 1);
}

void ReplaceText(char*& field, const char* text)
{
    char* copy = KW_COPY_TEXT(text ? text : "");
    KW_FREE(field);
    field = copy;
}

void F_RoomSetCaption(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) ReplaceText(room->caption, VTGS(a, 1));
}
void F_RoomSetCode(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) ReplaceText(room->creationCodeText, VTGS(a, 1));
}
void F_RoomSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) room->persistent = VTGB(a, 1);
}
void F_RoomSetBackgroundColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) {
        room->colour = VTGU32(a, 1);
        room->showColour = VTGB(a, 2);
    }
}

void F_RoomSetBackground(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CRoomData* room = Room_Get(VTGI32(a, 0));
    const int32_t slot = VTGI32(a, 1);
    if (!room || slot < 0 || slot >= ROOM_BACKGROUND_COUNT || !room->backgrounds[slot]) return;
    RoomBackground& b = *room->backgrounds[slot];
    b.visible = VTGB(a, 2);
    b.foreground = VTGB(a, 3);
    b.index = VTGI32(a, 4);
    b.x = VTGF(a, 5);
    b.y = VTGF(a, 6);
    b.tileH = VTGB(a, 7);
    b.tileV = VTGB(a, 8);
    b.speedH = VTGF(a, 9);
    b.speedV = VTGF(a, 10);
    b.alpha = VTGF(a, 11);
    b.xScale = b.yScale = 1.0f;
}

void F_RoomSetView(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CRoomData* room = Room_Get(VTGI32(a, 0));
    const int32_t slot = VTGI32(a, 1);
    if (!room || slot < 0 || slot >= ROOM_VIEW_COUNT || !room->views[slot]) return;
    RoomView& v = *room->views[slot];
    v.visible = VTGB(a, 2);
    v.viewX = VTGF(a, 3);
    v.viewY = VTGF(a, 4);
    v.viewW = VTGF(a, 5);
    v.viewH = VTGF(a, 6);
    v.portX = VTGI32(a, 7);
    v.portY = VTGI32(a, 8);
    v.portW = VTGI32(a, 9);
    v.portH = VTGI32(a, 10);
    v.borderH = VTGI32(a, 11);
    v.borderV = VTGI32(a, 12);
    v.speedH = VTGI32(a, 13);
    v.speedV = VTGI32(a, 14);
    v.follow = VTGI32(a, 15);
}

RoomView* ViewOf(RValue* a)
{
    CRoomData* room = Room_Get(VTGI32(a, 0));
    const int32_t slot = VTGI32(a, 1);
    if (!room || slot < 0 || slot >= ROOM_VIEW_COUNT) return nullptr;
    return room->views[slot];
}

void F_RoomSetViewport(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomView* v = ViewOf(a)) {
        v->visible = VTGB(a, 2);
        v->portX = VTGI32(a, 3);
        v->portY = VTGI32(a, 4);
        v->portW = VTGI32(a, 5);
        v->portH = VTGI32(a, 6);
    }
}

void F_RoomGetViewport(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const RoomView* v = ViewOf(a);
    const double values[5] = {v ? double(v->visible) : 0.0, v ? double(v->portX) : 0.0, v ? double(v->portY) : 0.0,
                              v ? double(v->portW) : 0.0, v ? double(v->portH) : 0.0};
    Value_Clear(&r);
    r.kind = VALUE_ARRAY;
    r.arr = RValueArray_Create(&r);
    for (int i = 0; i < 5; ++i) {
        RValue e = Value_Real(values[i]);
        Value_ArraySet(&r, &e, ArrayIndex_Make(0, i));
    }
}

void F_RoomGetCamera(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const RoomView* v = ViewOf(a);
    SetReal(r, v ? v->cameraId : -1);
}

void F_RoomSetCamera(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomView* v = ViewOf(a)) v->cameraId = VTGI32(a, 2);
}

void F_RoomSetViewEnabled(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) room->viewsEnabled = VTGB(a, 1);
}

void F_RoomAdd(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, Room_Add()); }

void F_RoomDuplicate(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    SetReal(r, Room_Get(index) ? Room_Duplicate(index) : -1);
}

void F_RoomAssign(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!Room_Assign(VTGI32(a, 0), VTGI32(a, 1))) Error_ReportRuntime("Error assigning a room.", false);
}

void F_RoomInstanceAdd(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    CRoomData* room = Room_Get(VTGI32(a, 0));
    SetReal(r, room ? room->AddPlacedInstance(VTGF(a, 1), VTGF(a, 2), VTGI32(a, 3)) : -1);
}

void F_RoomInstanceClear(RValue&, CInstance*, CInstance*, int, RValue* a) { (void)Room_Get(VTGI32(a, 0)); }

void AddTile(RValue& r, RValue* a, float xScale, float yScale, uint32_t blend)
{
    SetReal(r, -1.0);
    CRoomData* room = Room_Get(VTGI32(a, 0));
    if (!room) return;
    const int32_t background = VTGI32(a, 1);
    if (!Background_IsValid(background)) {
        Error_ReportRuntime("Background does not exist.", false);
        return;
    }
    SetReal(r, room->AddPlacedTile(background, VTGI32(a, 2), VTGI32(a, 3), VTGI32(a, 4), VTGI32(a, 5), VTGF(a, 6),
                                   VTGF(a, 7), VTGF(a, 8), xScale, yScale, blend));
}

void F_RoomTileAdd(RValue& r, CInstance*, CInstance*, int, RValue* a) { AddTile(r, a, 1.0f, 1.0f, 0xFFFFFFFFu); }

void F_RoomTileAddExt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    double alpha = VTGR(a, 11);
    if (alpha < 0.0) alpha = 0.0;
    if (alpha > 1.0) alpha = 1.0;
    AddTile(r, a, VTGF(a, 9), VTGF(a, 10), 0x00FFFFFFu | (uint32_t(alpha * 255.0) << 24));
}

void F_RoomTileClear(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CRoomData* room = Room_Get(VTGI32(a, 0))) room->ClearPlacedTiles();
}

// ---- Scripts and assets ---------------------------------------------------------------

void F_ScriptExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, Script_Exists(VTGI32(a, 0))); }
void F_ScriptName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, Script_GetName(VTGI32(a, 0))); }

void F_ScriptGetText(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    CScript* script = Script_Get(VTGI32(a, 0));
    char* text = script ? script->GetText() : nullptr;
    SetText(r, text);
    if (text) KW_FREE(text);
}

void F_ScriptExecute(RValue& r, CInstance* self, CInstance* other, int argc, RValue* a)
{
    // With script objects an object is called as a function. Mend: nothing in
    // the object layer is callable, and an object that is not would be taken
    // as a script index next (it reads as 0 and ran script 0). Every object
    // goes through the call instead, which raises its "not a function" error.
    if (ScriptObjectMode && argc > 0 && Value_Kind(&a[0]) == VALUE_OBJECT) {
        RValue called = Value_Undefined();
        JS_CallFunctionValue(self, &called, &a[0], argc - 1, a + 1);
        Value_Clear(&r);
        r = called;
        return;
    }
    // Called with no argument there is no script index to read (the first
    // argument would lie past the ones passed): no script is named.
    const int32_t index = argc > 0 ? VTGI32(a, 0) : -1;
    if (!Script_Exists(index)) {
        Error_ReportRuntime("Trying to execute non-existing script.", false);
        return;
    }
    int32_t count = (argc < ScriptArgumentLimit ? argc : ScriptArgumentLimit) - 1;
    if (count < 0) count = 0;
    RValue copies[ScriptArgumentLimit];
    for (int32_t i = 0; i < count; ++i) {
        copies[i] = Value_Undefined();
        Value_CopyReference(&copies[i], &a[i + 1]);
    }
    ScriptArgumentBlock block{count, copies};
    RValue scriptResult = Value_Undefined();
    if (!Script_RunReportingError(index, self, other, count, &scriptResult, &block))
        for (int32_t i = 0; i < count; ++i) Value_Clear(&copies[i]);
    Value_Clear(&r);
    r = scriptResult;
}

void F_AssetGetIndex(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const char* name = VTGS(a, 0);
    RValue found = Value_Undefined();
    if (name && Code_Constant_LookupName(name, &found)) {
        Value_Clear(&r);
        r = found;
        return;
    }
    Value_Clear(&found);
    SetReal(r, -1.0);
}

void F_AssetGetType(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const char* name = VTGS(a, 0);
    int32_t type = -1;
    if (name) {
        if (Object_FindByName(name) >= 0) type = 0;
        else if (Sprite_IndexOfName(name) >= 0) type = 1;
        else if (Sound_FindByName(name) >= 0 || Audio_FindSoundByName(name) >= 0) type = 2;
        else if (Background_IndexOfName(name) >= 0) type = 4;
        else if (Path_IndexOfName(name) >= 0) type = 5;
        else if (Font_IndexOfName(name) >= 0) type = 7;
        else if (TimeLine_IndexOfName(name) >= 0) type = 8;
        else if (Script_FindByName(name) >= 0) type = 6;
        else if (Room_FindByName(name) >= 0) type = 3;
        else if (Shader_IndexOfName(name) >= 0) type = 10;
    }
    SetReal(r, type);
}

const BuiltinRow kRows[] = {
    {"script_name", F_ScriptName, 1, 0},
    {"script_exists", F_ScriptExists, 1, 0},
    {"script_get_name", F_ScriptName, 1, 0},
    {"script_get_text", F_ScriptGetText, 1, 0},
    {"script_execute", F_ScriptExecute, -1, 0},
    {"object_name", F_ObjectName, 1, 0},
    {"object_exists", F_ObjectExists, 1, 0},
    {"object_get_name", F_ObjectName, 1, 0},
    {"object_get_sprite", F_ObjectGetSprite, 1, 0},
    {"object_get_solid", F_ObjectGetSolid, 1, 0},
    {"object_get_visible", F_ObjectGetVisible, 1, 0},
    {"object_get_depth", F_ObjectGetDepth, 1, 0},
    {"object_set_depth", F_ObjectSetDepth, 2, 1},
    {"object_get_persistent", F_ObjectGetPersistent, 1, 0},
    {"object_get_mask", F_ObjectGetMask, 1, 0},
    {"object_get_parent", F_ObjectGetParent, 1, 0},
    {"object_get_physics", F_ObjectGetPhysics, 1, 0},
    {"object_is_ancestor", F_ObjectIsAncestor, 2, 0},
    {"object_set_sprite", F_ObjectSetSprite, 2, 1},
    {"object_set_solid", F_ObjectSetSolid, 2, 1},
    {"object_set_visible", F_ObjectSetVisible, 2, 1},
    {"object_set_persistent", F_ObjectSetPersistent, 2, 1},
    {"object_set_mask", F_ObjectSetMask, 2, 1},
    {"object_set_parent", F_ObjectSetParent, 2, 1},
    {"object_set_collisions", F_ObjectSetCollisions, 2, 1},
    {"object_add", F_ObjectAdd, 0, 1},
    {"object_delete", F_ObjectDelete, 1, 1},
    {"object_event_clear", F_ObjectEventClear, 3, 1},
    {"object_event_add", F_ObjectEventAdd, 4, 1},
    {"room_name", F_RoomName, 1, 0},
    {"room_exists", F_RoomExists, 1, 0},
    {"room_get_name", F_RoomName, 1, 0},
    {"room_set_width", F_RoomSetWidth, 2, 1},
    {"room_set_height", F_RoomSetHeight, 2, 1},
    {"room_set_caption", F_RoomSetCaption, 2, 1},
    {"room_set_persistent", F_RoomSetPersistent, 2, 1},
    {"room_set_code", F_RoomSetCode, 2, 1},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, 1},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, 1},
    {"room_set_background", F_RoomSetBackground, 12, 1},
    {"room_set_view", F_RoomSetView, 16, 1},
    {"room_set_viewport", F_RoomSetViewport, 7, 1},
    {"room_get_viewport", F_RoomGetViewport, 2, 1},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, 1},
    {"room_add", F_RoomAdd, 0, 1},
    {"room_duplicate", F_RoomDuplicate, 1, 1},
    {"room_assign", F_RoomAssign, 2, 1},
    {"room_instance_add", F_RoomInstanceAdd, 4, 1},
    {"room_instance_clear", F_RoomInstanceClear, 1, 1},
    {"room_tile_add", F_RoomTileAdd, 9, 1},
    {"room_tile_add_ext", F_RoomTileAddExt, 12, 1},
    {"room_tile_clear", F_RoomTileClear, 1, 1},
    {"room_get_camera", F_RoomGetCamera, 2, 1},
    {"room_set_camera", F_RoomSetCamera, 3, 1},
    {"asset_get_index", F_AssetGetIndex, 1, 1},
    {"asset_get_type", F_AssetGetType, 1, 1},
};

// The group's order (this archive generation's creation forms). Names of
// the other mode are skipped by the mode filter below.
const char* const kOrder[] = {
    "sprite_name", "sprite_exists", "sprite_get_name", "sprite_get_number", "sprite_get_width", "sprite_get_height",
    "sprite_get_transparent", "sprite_get_smooth", "sprite_get_preload", "sprite_get_xoffset", "sprite_get_yoffset",
    "sprite_get_bbox_mode", "sprite_get_bbox_left", "sprite_get_bbox_right", "sprite_get_bbox_top",
    "sprite_get_bbox_bottom", "sprite_get_precise", "sprite_collision_mask", "sprite_set_cache_size",
    "sprite_set_cache_size_ext", "font_set_cache_size", "sprite_get_tpe", "sprite_set_offset", "sprite_set_bbox_mode",
    "sprite_set_bbox", "sprite_set_precise", "sprite_set_alpha_from_sprite", "sprite_add", "sprite_create_from_screen",
    "sprite_add_from_screen", "sprite_create_from_surface", "sprite_add_from_surface", "sprite_replace",
    "<sprite_add_alpha", "<sprite_replace_alpha", ">sprite_add_sprite", ">sprite_replace_sprite", ">sprite_save_strip",
    "sprite_delete", "sprite_duplicate",
    "sprite_assign", "sprite_merge", "sprite_save", "sprite_prefetch", "sprite_prefetch_multi", "sprite_flush",
    "sprite_flush_multi", "+sprite_set_speed", "+sprite_get_speed_type", "+sprite_get_speed", "background_name",
    "background_exists", "background_get_name", "background_get_width", "background_get_height",
    "background_get_transparent", "background_get_smooth", "background_get_preload",
    "background_set_alpha_from_background", "background_create_color", "background_create_colour",
    "background_replace", "background_create_from_screen", "background_create_from_surface",
    "background_create_gradient", "background_add", ">background_add_background", ">background_replace_background",
    "<background_add_alpha", "<background_replace_alpha",
    "background_delete", "background_duplicate", "background_assign", "background_save", "background_prefetch",
    "background_prefetch_multi", "background_flush", "background_flush_multi", "sound_name", "sound_exists",
    "sound_get_name", "sound_get_kind", "sound_get_preload", "sound_discard", "sound_restore", "sound_add",
    "sound_replace", "sound_delete", "audio_delete", "font_name", "font_exists", "font_get_name", "font_get_fontname",
    "font_get_size", "font_get_bold", "font_get_italic", "font_get_first", "font_get_last", "font_add",
    "font_add_sprite", "font_add_sprite_ext", "font_replace_sprite", "font_replace_sprite_ext", "font_delete",
    "font_set_dynamic_texture_size", "font_get_dynamic_texture_size", "script_name", "script_exists",
    "script_get_name", "script_get_text", "script_execute", "path_name", "path_exists", "path_get_name",
    "path_get_length", "path_get_time", "path_get_kind", "path_get_closed", "path_get_precision", "path_get_number",
    "path_get_point_x", "path_get_point_y", "path_get_point_speed", "path_get_x", "path_get_y", "path_get_speed",
    "path_set_kind", "path_set_closed", "path_set_precision", "path_add", "path_duplicate", "path_assign",
    "path_append", "path_delete", "path_add_point", "path_insert_point", "path_change_point", "path_delete_point",
    "path_clear_points", "path_reverse", "path_mirror", "path_flip", "path_rotate", "path_rescale", "path_shift",
    "timeline_name", "timeline_exists", "timeline_get_name", "timeline_add", "timeline_delete",
    "timeline_moment_clear", "timeline_clear", "timeline_moment_add", "timeline_moment_add_script", "timeline_size",
    "timeline_max_moment", "object_name", "object_exists", "object_get_name", "object_get_sprite",
    "object_get_solid", "object_get_visible", "-object_get_depth", "-object_set_depth", "object_get_persistent",
    "object_get_mask", "object_get_parent", "object_get_physics", "object_is_ancestor", "object_set_sprite",
    "object_set_solid", "object_set_visible", "object_set_persistent", "object_set_mask", "object_set_parent",
    "object_set_collisions", "object_add", "object_delete", "object_event_clear", "object_event_add", "room_name",
    "room_exists", "room_get_name", "room_set_width", "room_set_height", "room_set_caption", "room_set_persistent",
    "room_set_code", "room_set_background_color", "room_set_background_colour", "room_set_background",
    "-room_set_view", "+room_set_viewport", "+room_get_viewport", "room_set_view_enabled", "room_add",
    "room_duplicate", "room_assign", "room_instance_add", "room_instance_clear", "room_tile_add",
    "room_tile_add_ext", "room_tile_clear", "+room_get_camera", "+room_set_camera", "asset_get_index",
    "asset_get_type",
};

}  // namespace

BuiltinRowSet ResourceWorldBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void Resource_RegisterBuiltins()
{
    // "+" marks names of layers mode only, "-" names without layers mode;
    // ">" names of the current archive header only, "<" of the older headers only.
    const bool olderHeader = ArchiveApiLevel == 700;
    const char* names[sizeof kOrder / sizeof kOrder[0]];
    size_t count = 0;
    for (const char* name : kOrder) {
        if (name[0] == '+' || name[0] == '-') {
            if ((name[0] == '+') != LayersMode) continue;
            ++name;
        } else if (name[0] == '<' || name[0] == '>') {
            if ((name[0] == '<') != olderHeader) continue;
            ++name;
        }
        names[count++] = name;
    }
    // The first set holding a name gives its row: an older header's own rows
    // come first.
    const BuiltinRowSet sets[] = {ResourceSpriteBuiltins_OlderHeaderRows(), ResourceSpriteBuiltins_Rows(),
                                  ResourceAssetBuiltins_Rows(), ResourceWorldBuiltins_Rows()};
    const size_t first = olderHeader ? 0 : 1;
    BuiltinRows_RegisterInOrder(names, count, sets + first, sizeof sets / sizeof sets[0] - first);
}
