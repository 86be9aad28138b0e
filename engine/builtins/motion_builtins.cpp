#include "engine/builtins/motion_builtins.h"

#include <cmath>

#include "engine/assets/sprite.h"
#include "engine/builtins/game_services.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/services/random.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"

namespace {

// Every built-in here moves or asks about its caller, through the caller.
// Mend: called with no instance (or before the first room) there is nobody to
// read through; the moves then do nothing and the tests and steps answer 0.

void Truth(RValue& result, bool b) { result = Value_Real(b ? 1.0 : 0.0); }

bool PlaceFree(CInstance* instance, float x, float y)
{
    return Game_Services.placeFree ? Game_Services.placeFree(instance, x, y) : true;
}

// ---- Placement ----------------------------------------------------------------------------

void MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    int32_t hsnap = VTGI32(args, 0);
    int32_t vsnap = VTGI32(args, 1);
    if (!self || !ActiveRoom) return;
    int32_t left = 0, right = ActiveRoom->width, top = 0, bottom = ActiveRoom->height;
    if (Sprite_IsValid(self->sprite_index) || Sprite_IsValid(self->mask_index)) {
        if (self->bboxDirty) Compute_BoundingBox(self, true);
        // The whole box stays inside the room.
        left = int32_t(std::nearbyint(double(self->x) - self->bbox_left));
        right = int32_t(std::nearbyint(double(ActiveRoom->width) + self->x - self->bbox_right));
        top = int32_t(std::nearbyint(double(self->y) - self->bbox_top));
        bottom = int32_t(std::nearbyint(double(ActiveRoom->height) + self->y - self->bbox_bottom));
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // An empty range draws too and stays at its edge.
        float cx = float(left + int32_t(Random_Int(right - left)));
        if (hsnap > 0) cx = float(hsnap) * std::floor(cx / float(hsnap));
        float cy = float(top + int32_t(Random_Int(bottom - top)));
        if (vsnap > 0) cy = float(vsnap) * std::floor(cy / float(vsnap));
        if (PlaceFree(self, cx, cy)) {
            self->SetPosition(cx, cy);
            return;
        }
    }
}

bool OffGrid(double coordinate, double snap)
{
    if (snap <= 0.0) return false;
    const double k = std::nearbyint(coordinate / snap);
    return std::fabs(coordinate - k * snap) >= 0.001;
}

void PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    double hsnap = VTGR(args, 0), vsnap = VTGR(args, 1);
    Truth(result, self && !OffGrid(self->x, hsnap) && !OffGrid(self->y, vsnap));
}

void MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float hsnap = VTGF(args, 0), vsnap = VTGF(args, 1);
    if (self) RunCmd_SnapToGrid(self, hsnap, vsnap);
}

void MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1), speed = VTGF(args, 2);
    if (self) RunCmd_MoveTowards(self, x, y, speed);
}

void MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    bool horizontal = VTGB(args, 0), vertical = VTGB(args, 1);
    float margin = VTGF(args, 2);
    if (!self || !ActiveRoom) return;
    const float w = float(ActiveRoom->width), h = float(ActiveRoom->height);
    float x = self->x, y = self->y;
    if (horizontal) {
        if (x < -margin) x = w + x + 2.0f * margin;
        if (x > w + margin) x = x - w - 2.0f * margin;
    }
    if (vertical) {
        if (y < -margin) y = h + y + 2.0f * margin;
        if (y > h + margin) y = y - h - 2.0f * margin;
    }
    self->SetPosition(x, y);
}

// ---- Contact and bounce ----------------------------------------------------------------

void MoveContact(CInstance* self, float direction, float maximum, bool all)
{
    if (self && Game_Services.moveContact) Game_Services.moveContact(self, direction, maximum, all);
}

void MoveOutside(CInstance* self, float direction, float maximum, bool all)
{
    if (self && Game_Services.moveOutside) Game_Services.moveOutside(self, direction, maximum, all);
}

void MoveBounce(CInstance* self, bool advanced, bool all)
{
    if (self && Game_Services.moveBounce) Game_Services.moveBounce(self, advanced, all);
}

void MoveContactBuiltin(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0);
    if (!self) return;
    if (PlaceFree(self, self->x, self->y))
        MoveContact(self, direction, -1.0f, false);
    else
        MoveOutside(self, direction, -1.0f, false);
}

void MoveContactSolid(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0), maximum = VTGF(args, 1);
    MoveContact(self, direction, maximum, false);
}

void MoveContactAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0), maximum = VTGF(args, 1);
    MoveContact(self, direction, maximum, true);
}

void MoveOutsideSolid(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0), maximum = VTGF(args, 1);
    MoveOutside(self, direction, maximum, false);
}

void MoveOutsideAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0), maximum = VTGF(args, 1);
    MoveOutside(self, direction, maximum, true);
}

// move_bounce and move_bounce_solid share this entry.
void MoveBounceSolid(RValue&, CInstance* self, CInstance*, int, RValue* args) { MoveBounce(self, VTGB(args, 0), false); }
void MoveBounceAll(RValue&, CInstance* self, CInstance*, int, RValue* args) { MoveBounce(self, VTGB(args, 0), true); }

// ---- Direction, speed, paths --------------------------------------------------------------

void MotionSet(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0), speed = VTGF(args, 1);
    if (!self) return;
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

void MotionAdd(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    float direction = VTGF(args, 0), speed = VTGF(args, 1);
    if (self) self->AddMotion(direction, speed);
}

void PathStart(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    int32_t path = VTGI32(args, 0);
    float speed = VTGF(args, 1);
    int32_t endAction = VTGI32(args, 2);
    bool absolute = VTGB(args, 3);
    if (self) self->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

void PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}

// ---- Motion planning -------------------------------------------------------------------

// A path index that names no path is an error; nothing is planned then.
bool PathUsable(int32_t path)
{
    if (Path_GetLength(path) >= 0.0) return true;
    Error_ReportRuntime("Trying to assign to a non-existing path.", false);
    return false;
}

void Step(RValue& result, CInstance* self, RValue* args, bool potential, bool objectForm)
{
    float x = VTGF(args, 0), y = VTGF(args, 1), step = VTGF(args, 2);
    int32_t target = TARGET_ALL;
    bool all;
    if (objectForm) {
        target = VTGI32(args, 3);
        all = true;
    } else {
        all = VTGB(args, 3);
    }
    const auto core = potential ? Game_Services.potentialStep : Game_Services.linearStep;
    Truth(result, self && core && core(self, x, y, step, target, all));
}

void LinearStep(RValue& r, CInstance* self, CInstance*, int, RValue* args) { Step(r, self, args, false, false); }
void LinearStepObject(RValue& r, CInstance* self, CInstance*, int, RValue* args) { Step(r, self, args, false, true); }
void PotentialStep(RValue& r, CInstance* self, CInstance*, int, RValue* args) { Step(r, self, args, true, false); }
void PotentialStepObject(RValue& r, CInstance* self, CInstance*, int, RValue* args) { Step(r, self, args, true, true); }

void PotentialSettings(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    float maximumRotation = VTGF(args, 0), rotationStep = VTGF(args, 1), ahead = VTGF(args, 2);
    bool onTheSpot = VTGB(args, 3);
    if (Game_Services.potentialSettings) Game_Services.potentialSettings(maximumRotation, rotationStep, ahead, onTheSpot);
}

// The path is checked before the other arguments are read: a missing path
// ends the call with its report, whatever the others hold.
void LinearPath(RValue& result, CInstance* self, RValue* args, bool objectForm)
{
    int32_t path = VTGI32(args, 0);
    if (!PathUsable(path)) return;
    float x = VTGF(args, 1), y = VTGF(args, 2), step = VTGF(args, 3);
    int32_t target = objectForm ? VTGI32(args, 4) : TARGET_ALL;
    bool all = objectForm ? true : VTGB(args, 4);
    const auto core = Game_Services.linearPath;
    Truth(result, self && core && core(self, path, x, y, step, target, all));
}

void PotentialPath(RValue& result, CInstance* self, RValue* args, bool objectForm)
{
    int32_t path = VTGI32(args, 0);
    if (!PathUsable(path)) return;
    float x = VTGF(args, 1), y = VTGF(args, 2), step = VTGF(args, 3), factor = VTGF(args, 4);
    int32_t target = objectForm ? VTGI32(args, 5) : TARGET_ALL;
    bool all = objectForm ? true : VTGB(args, 5);
    const auto core = Game_Services.potentialPath;
    Truth(result, self && core && core(self, path, x, y, step, factor, target, all));
}

void LinearPathBuiltin(RValue& r, CInstance* self, CInstance*, int, RValue* args) { LinearPath(r, self, args, false); }
void LinearPathObject(RValue& r, CInstance* self, CInstance*, int, RValue* args) { LinearPath(r, self, args, true); }
void PotentialPathBuiltin(RValue& r, CInstance* self, CInstance*, int, RValue* args) { PotentialPath(r, self, args, false); }
void PotentialPathObject(RValue& r, CInstance* self, CInstance*, int, RValue* args) { PotentialPath(r, self, args, true); }

// ---- Motion-planning grids -------------------------------------------------------------

void GridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t v[6];
    for (int i = 0; i < 6; ++i) v[i] = VTGI32(args, i);
    const auto core = Game_Services.gridCreate;
    result = Value_Real(core ? core(v[0], v[1], v[2], v[3], v[4], v[5]) : -1);
}

template <void (*GameBuiltinServices::*Core)(int32_t)>
void GridOperation(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t grid = VTGI32(args, 0);
    if (Game_Services.*Core) (Game_Services.*Core)(grid);
}

template <void (*GameBuiltinServices::*Core)(int32_t, int32_t, int32_t)>
void GridCellOperation(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t grid = VTGI32(args, 0), h = VTGI32(args, 1), v = VTGI32(args, 2);
    if (Game_Services.*Core) (Game_Services.*Core)(grid, h, v);
}

template <void (*GameBuiltinServices::*Core)(int32_t, int32_t, int32_t, int32_t, int32_t)>
void GridRectangleOperation(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t v[5];
    for (int i = 0; i < 5; ++i) v[i] = VTGI32(args, i);
    if (Game_Services.*Core) (Game_Services.*Core)(v[0], v[1], v[2], v[3], v[4]);
}

void GridGetCell(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t grid = VTGI32(args, 0), h = VTGI32(args, 1), v = VTGI32(args, 2);
    result = Value_Real(Game_Services.gridGetCell ? Game_Services.gridGetCell(grid, h, v) : -1);
}

void GridAddInstances(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t grid = VTGI32(args, 0), target = VTGI32(args, 1);
    bool precise = VTGB(args, 2);
    if (!Game_Services.gridAddInstance) return;
    InstanceIterator it;
    InstanceIterator_Begin(&it, target, self, other, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it))
        if (i->Usable()) Game_Services.gridAddInstance(grid, i, precise);
}

void GridPath(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // The path (the second argument) first, as for the planners above.
    int32_t v[6];
    v[1] = VTGI32(args, 1);
    if (!PathUsable(v[1])) return;
    v[0] = VTGI32(args, 0);
    for (int i = 2; i < 6; ++i) v[i] = VTGI32(args, i);
    bool diagonal = VTGB(args, 6);
    const auto core = Game_Services.gridPath;
    Truth(result, core && core(v[0], v[1], v[2], v[3], v[4], v[5], diagonal));
}

void GridToDsGrid(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t grid = VTGI32(args, 0), dsGrid = VTGI32(args, 1);
    if (Game_Services.gridToDsGrid) Game_Services.gridToDsGrid(grid, dsGrid);
}

const BuiltinRow kRows[] = {
    {"move_random", MoveRandom, 2, 0},
    {"place_snapped", PlaceSnapped, 2, 0},
    {"move_snap", MoveSnap, 2, 0},
    {"move_towards_point", MoveTowardsPoint, 3, 0},
    {"move_contact", MoveContactBuiltin, 1, 0},
    {"move_contact_solid", MoveContactSolid, 2, 0},
    {"move_contact_all", MoveContactAll, 2, 0},
    {"move_outside_solid", MoveOutsideSolid, 2, 0},
    {"move_outside_all", MoveOutsideAll, 2, 0},
    {"move_bounce", MoveBounceSolid, 1, 0},
    {"move_bounce_solid", MoveBounceSolid, 1, 0},
    {"move_bounce_all", MoveBounceAll, 1, 0},
    {"move_wrap", MoveWrap, 3, 0},
    {"motion_set", MotionSet, 2, 0},
    {"motion_add", MotionAdd, 2, 0},
    {"path_start", PathStart, 4, 0},
    {"path_end", PathEnd, 0, 0},
    {"mp_linear_step", LinearStep, 4, 0},
    {"mp_linear_step_object", LinearStepObject, 4, 0},
    {"mp_potential_step", PotentialStep, 4, 0},
    {"mp_potential_step_object", PotentialStepObject, 4, 0},
    {"mp_potential_settings", PotentialSettings, 4, 0},
    {"mp_linear_path", LinearPathBuiltin, 5, 1},
    {"mp_linear_path_object", LinearPathObject, 5, 1},
    {"mp_potential_path", PotentialPathBuiltin, 6, 1},
    {"mp_potential_path_object", PotentialPathObject, 6, 1},
    {"mp_grid_create", GridCreate, 6, 1},
    {"mp_grid_destroy", GridOperation<&GameBuiltinServices::gridDestroy>, 1, 1},
    {"mp_grid_clear_all", GridOperation<&GameBuiltinServices::gridClearAll>, 1, 1},
    {"mp_grid_clear_cell", GridCellOperation<&GameBuiltinServices::gridClearCell>, 3, 1},
    {"mp_grid_clear_rectangle", GridRectangleOperation<&GameBuiltinServices::gridClearRectangle>, 5, 1},
    {"mp_grid_add_cell", GridCellOperation<&GameBuiltinServices::gridAddCell>, 3, 1},
    {"mp_grid_get_cell", GridGetCell, 3, 1},
    {"mp_grid_add_rectangle", GridRectangleOperation<&GameBuiltinServices::gridAddRectangle>, 5, 1},
    {"mp_grid_add_instances", GridAddInstances, 3, 1},
    {"mp_grid_path", GridPath, 7, 1},
    {"mp_grid_draw", GridOperation<&GameBuiltinServices::gridDraw>, 1, 1},
    {"mp_grid_to_ds_grid", GridToDsGrid, 2, 1},
};

}  // namespace

BuiltinRowSet MotionBuiltins_Rows() { return BuiltinRows_Of(kRows); }
