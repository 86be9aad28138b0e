// Legacy room tile built-ins of the Graphic group: tiles of the room being
// played, one at a time by id or a whole depth at once.
#include <vector>

#include "engine/assets/background.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

float F(RValue* args, int i) { return VTGF(args, i); }
void SetReal(RValue& result, double d) { result = Value_Real(d); }

// The tile of the id argument, or null after the report.
RoomTile* FindTile(RValue* args)
{
    int32_t id = VTGI32(args, 0);
    int index = ActiveRoom ? ActiveRoom->FindTileIndex(id) : -1;
    if (index < 0) {
        Error_ReportRuntime("Tile does not exist.", false);
        return nullptr;
    }
    return &ActiveRoom->tiles[index];
}

template <typename Read>
void Getter(RValue& result, RValue* args, Read read)
{
    RoomTile* t = FindTile(args);
    SetReal(result, t ? read(*t) : 0.0);
}

#define TILE_GETTER(name, expr) \
    void name(RValue& result, CInstance*, CInstance*, int, RValue* a) \
    { \
        Getter(result, a, [](const RoomTile& t) { return double(expr); }); \
    }
TILE_GETTER(GetX, t.x)
TILE_GETTER(GetY, t.y)
TILE_GETTER(GetLeft, t.sourceX)
TILE_GETTER(GetTop, t.sourceY)
TILE_GETTER(GetWidth, t.width)
TILE_GETTER(GetHeight, t.height)
TILE_GETTER(GetDepth, t.depth)
TILE_GETTER(GetVisible, t.visible)
TILE_GETTER(GetXScale, t.xScale)
TILE_GETTER(GetYScale, t.yScale)
TILE_GETTER(GetBlend, t.blend)
TILE_GETTER(GetAlpha, t.alpha)
TILE_GETTER(GetBackground, t.background)
#undef TILE_GETTER

void SetVisible(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->visible = VTGB(a, 1) ? 1 : 0;
}
void SetBackground(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->background = VTGI32(a, 1);
}
void SetRegion(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) {
        t->sourceX = VTGI32(a, 1);
        t->sourceY = VTGI32(a, 2);
        t->width = VTGI32(a, 3);
        t->height = VTGI32(a, 4);
    }
}
void SetPosition(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->x = F(a, 1), t->y = F(a, 2);
}
void SetDepth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->depth = F(a, 1);
}
void SetScale(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->xScale = F(a, 1), t->yScale = F(a, 2);
}
void SetBlend(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->blend = uint32_t(VTGI32(a, 1));
}
void SetAlpha(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) t->alpha = F(a, 1);
}

int32_t TileCount() { return ActiveRoom ? ActiveRoom->tileCount : 0; }

void GetCount(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, TileCount()); }
void GetId(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    int32_t index = VTGI32(a, 0);
    SetReal(result, index >= 0 && index < TileCount() ? ActiveRoom->tiles[index].id : -1);
}
void GetIds(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    // An empty room answers nothing before the argument count is looked at.
    if (TileCount() == 0) return;
    if (argc != 0) {
        Error_ReportRuntime("Incorrect argument count", false);
        return;
    }
    std::vector<double> ids;
    for (int32_t i = 0; i < TileCount(); ++i) ids.push_back(ActiveRoom->tiles[i].id);
    Graphic_ResultRealArray(result, ids.data(), int32_t(ids.size()));
}
void GetIdsAtDepth(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    float depth = F(a, 0);
    if (TileCount() == 0) return;
    std::vector<double> ids;
    for (int32_t i = 0; i < TileCount(); ++i)
        if (ActiveRoom->tiles[i].depth == depth) ids.push_back(ActiveRoom->tiles[i].id);
    if (ids.empty()) ids.push_back(0);
    Graphic_ResultRealArray(result, ids.data(), int32_t(ids.size()));
}

void Add(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    int32_t background = VTGI32(a, 0);
    if (!Background_IsValid(background)) {
        Error_ReportRuntime("Background does not exist.", false);
        SetReal(result, -1);
        return;
    }
    if (!ActiveRoom) {
        SetReal(result, -1);
        return;
    }
    RoomTile t{};
    t.background = background;
    t.sourceX = VTGI32(a, 1);
    t.sourceY = VTGI32(a, 2);
    t.width = VTGI32(a, 3);
    t.height = VTGI32(a, 4);
    t.x = F(a, 5);
    t.y = F(a, 6);
    t.depth = F(a, 7);
    t.xScale = t.yScale = 1.0f;
    t.blend = 0xFFFFFF;
    t.alpha = 1.0f;
    t.visible = 1;
    int index = ActiveRoom->AddTile(t);
    SetReal(result, index >= 0 && index < ActiveRoom->tileCount ? ActiveRoom->tiles[index].id : -1);
}
void Exists(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, ActiveRoom && ActiveRoom->FindTileIndex(VTGI32(a, 0)) >= 0 ? 1 : 0);
}
void Delete(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (RoomTile* t = FindTile(a)) ActiveRoom->DeleteTile(int(t - ActiveRoom->tiles));
}

void LayerHide(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (ActiveRoom) ActiveRoom->HideTileLayer(F(a, 0));
}
void LayerShow(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (ActiveRoom) ActiveRoom->ShowTileLayer(F(a, 0));
}
void LayerDelete(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (ActiveRoom) ActiveRoom->DeleteTileLayer(F(a, 0));
}
void LayerShift(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (ActiveRoom) ActiveRoom->ShiftTileLayer(F(a, 0), F(a, 1), F(a, 2));
}
void LayerFind(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    int index = ActiveRoom ? ActiveRoom->FindTileAt(F(a, 0), F(a, 1), F(a, 2)) : -1;
    SetReal(result, index >= 0 ? ActiveRoom->tiles[index].id : -1);
}
void LayerDeleteAt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (ActiveRoom) ActiveRoom->DeleteTilesAt(F(a, 0), F(a, 1), F(a, 2));
}
void LayerDepth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (ActiveRoom) ActiveRoom->SetTileLayerDepth(F(a, 0), F(a, 1));
}

const BuiltinRow kRows[] = {
    {"tile_get_x", GetX, 1, 0},
    {"tile_get_y", GetY, 1, 0},
    {"tile_get_left", GetLeft, 1, 0},
    {"tile_get_top", GetTop, 1, 0},
    {"tile_get_width", GetWidth, 1, 0},
    {"tile_get_height", GetHeight, 1, 0},
    {"tile_get_depth", GetDepth, 1, 0},
    {"tile_get_visible", GetVisible, 1, 0},
    {"tile_get_xscale", GetXScale, 1, 0},
    {"tile_get_yscale", GetYScale, 1, 0},
    {"tile_get_blend", GetBlend, 1, 0},
    {"tile_get_alpha", GetAlpha, 1, 0},
    {"tile_get_background", GetBackground, 1, 0},
    {"tile_set_visible", SetVisible, 2, 0},
    {"tile_set_background", SetBackground, 2, 0},
    {"tile_set_region", SetRegion, 5, 0},
    {"tile_set_position", SetPosition, 3, 0},
    {"tile_set_depth", SetDepth, 2, 0},
    {"tile_set_scale", SetScale, 3, 0},
    {"tile_set_blend", SetBlend, 2, 0},
    {"tile_set_alpha", SetAlpha, 2, 0},
    {"tile_get_count", GetCount, 0, 0},
    {"tile_get_id", GetId, 1, 0},
    {"tile_get_ids", GetIds, 0, 0},
    {"tile_get_ids_at_depth", GetIdsAtDepth, 1, 0},
    {"tile_add", Add, 8, 0},
    {"tile_exists", Exists, 1, 0},
    {"tile_delete", Delete, 1, 0},
    {"tile_layer_hide", LayerHide, 1, 0},
    {"tile_layer_show", LayerShow, 1, 0},
    {"tile_layer_delete", LayerDelete, 1, 0},
    {"tile_layer_shift", LayerShift, 3, 0},
    {"tile_layer_find", LayerFind, 3, 0},
    {"tile_layer_delete_at", LayerDeleteAt, 3, 0},
    {"tile_layer_depth", LayerDepth, 2, 0},
};

}  // namespace

BuiltinRowSet TileBuiltins_Rows() { return BuiltinRows_Of(kRows); }
