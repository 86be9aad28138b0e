#include "engine/builtins/game_builtins.h"

#include <cstring>

#include "engine/base/timing.h"
#include "engine/builtins/collision_builtins.h"
#include "engine/builtins/game_services.h"
#include "engine/builtins/instance_builtins.h"
#include "engine/builtins/motion_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/error_display.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"

namespace {

void Real(RValue& result, double d) { result = Value_Real(d); }

// ---- Rooms --------------------------------------------------------------------------

void RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args) { RunCmd_GotoRoom(VTGI32(args, 0)); }
void RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_GotoPreviousRoom(); }
void RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_GotoNextRoom(); }
void RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_RestartRoom(); }

void RoomPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t room = VTGI32(args, 0);
    Real(result, Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

void RoomNext(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t room = VTGI32(args, 0);
    Real(result, Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

// ---- The game ---------------------------------------------------------------------------

void GameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { Game_End(); }
void GameRestart(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_RestartGame(); }

void GameSave(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* file = VTGS(args, 0);
    if (Game_Services.saveToFile) Game_Services.saveToFile(file);
}

void GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* file = VTGS(args, 0);
    if (Run_Services.gameLoadFromFile) Run_Services.gameLoadFromFile(file);
}

void GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t buffer = VTGI32(args, 0);
    if (Game_Services.saveToBuffer) Game_Services.saveToBuffer(buffer);
}

void GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t buffer = VTGI32(args, 0);
    if (Game_Services.loadQueueBuffer) Game_Services.loadQueueBuffer(buffer);
}

// No transitions exist.
void TransitionStub(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, -1.0); }

void Sleep(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // Milliseconds to microseconds in 32-bit arithmetic, as the original
    // computes it; the wait itself is capped at 3 seconds.
    const int32_t micros = int32_t(uint32_t(VTGI32(args, 0)) * 1000u);
    Timing_SleepMicros(micros);
}

void GameSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    double value = VTGR(args, 0);
    int32_t type = VTGI32(args, 1);
    if (value < 0.0) {
        Error_Display("game_set_speed() - game time can't run backwards", false);
        return;
    }
    if (value == 0.0)
        MainGameClock.SetFPS(0.0);
    else if (type == 0)
        MainGameClock.SetFPS(value);
    else if (type == 1)
        MainGameClock.SetFPS(1000000.0 / value);
}

void GameGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t type = VTGI32(args, 0);
    if (!(MainGameClock.targetFps > 0.0)) {
        Real(result, 0.0);
        return;
    }
    const double fps = MainGameClock.GetFPS();
    Real(result, type == 0 ? fps : 1000000.0 / fps);
}

const BuiltinRow kControlRows[] = {
    {"room_goto", RoomGoto, 1, 0},
    {"room_goto_previous", RoomGotoPrevious, 0, 0},
    {"room_goto_next", RoomGotoNext, 0, 0},
    {"room_previous", RoomPrevious, 1, 0},
    {"room_next", RoomNext, 1, 0},
    {"room_restart", RoomRestart, 0, 0},
    {"game_end", GameEnd, 0, 0},
    {"game_restart", GameRestart, 0, 0},
    {"game_save", GameSave, 1, 0},
    {"game_load", GameLoad, 1, 0},
    {"game_save_buffer", GameSaveBuffer, 1, 0},
    {"game_load_buffer", GameLoadBuffer, 1, 0},
    {"transition_define", TransitionStub, 2, 1},
    {"transition_exists", TransitionStub, 1, 1},
    {"sleep", Sleep, 1, 0},
};

const BuiltinRow kSpeedRows[] = {
    {"game_set_speed", GameSetSpeed, 2, 1},
    {"game_get_speed", GameGetSpeed, 1, 1},
};

// The group's table order.
const char* const kOrder[] = {
    "move_random", "place_free", "place_empty", "place_meeting", "place_snapped", "move_snap",
    "move_towards_point", "move_contact", "move_contact_solid", "move_contact_all", "move_outside_solid",
    "move_outside_all", "move_bounce", "move_bounce_solid", "move_bounce_all", "move_wrap", "motion_set",
    "motion_add", "distance_to_point", "distance_to_object", "path_start", "path_end", "mp_linear_step",
    "mp_linear_path", "mp_linear_step_object", "mp_linear_path_object", "mp_potential_settings",
    "mp_potential_step", "mp_potential_path", "mp_potential_step_object", "mp_potential_path_object",
    "mp_grid_create", "mp_grid_destroy", "mp_grid_clear_all", "mp_grid_clear_cell", "mp_grid_clear_rectangle",
    "mp_grid_add_cell", "mp_grid_get_cell", "mp_grid_add_rectangle", "mp_grid_add_instances", "mp_grid_path",
    "mp_grid_draw", "mp_grid_to_ds_grid", "collision_point", "collision_rectangle", "collision_circle",
    "collision_ellipse", "collision_line", "instance_find", "instance_exists", "instance_number",
    "instance_position", "instance_nearest", "instance_furthest", "instance_place", "instance_create",
    "instance_create_depth", "instance_create_layer", "instance_copy", "instance_change", "instance_destroy",
    "instance_sprite", "position_empty", "position_meeting", "position_destroy", "position_change",
    "instance_id_get", "instance_deactivate_all", "instance_deactivate_object", "instance_deactivate_region",
    "instance_activate_all", "instance_activate_object", "instance_activate_region", "room_goto",
    "room_goto_previous", "room_goto_next", "room_previous", "room_next", "room_restart", "game_end",
    "game_restart", "game_load", "game_save", "game_save_buffer", "game_load_buffer", "transition_define",
    "transition_exists", "sleep", "point_in_rectangle", "point_in_triangle", "point_in_circle",
    "rectangle_in_rectangle", "rectangle_in_triangle", "rectangle_in_circle",
};
static_assert(sizeof kOrder / sizeof kOrder[0] == 94);

}  // namespace

void Game_RegisterBuiltins()
{
    // instance_create belongs to the archives without room layers.
    const char* names[sizeof kOrder / sizeof kOrder[0]];
    size_t count = 0;
    for (const char* name : kOrder)
        if (!LayersMode || std::strcmp(name, "instance_create") != 0) names[count++] = name;
    const BuiltinRowSet sets[] = {MotionBuiltins_Rows(), CollisionBuiltins_Rows(), InstanceBuiltins_Rows(),
                                  GameControlBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(names, count, sets, sizeof sets / sizeof sets[0]);
}

BuiltinRowSet GameControlBuiltins_Rows() { return BuiltinRows_Of(kControlRows); }
BuiltinRowSet GameSpeedBuiltins_Rows() { return BuiltinRows_Of(kSpeedRows); }
