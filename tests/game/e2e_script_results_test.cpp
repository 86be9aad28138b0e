// What every script of the game hands back to its caller, called as compiled
// code calls it (its entry in the function table, a result that holds
// nothing) on the instance the game runs it on, in a match started from the
// menu. A script without a value of its own answers the real 0; the three
// that answer something else answer that. Runtime errors the calls raise out
// of their usual moment are collected by the match and not looked at here.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/world/instance.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// The instance a script runs on, as the game calls it.
enum class On { Ctrl, Ctrlp, Player, Enemy, Portal, Bush, Fence };

// What the script answers.
enum class Answer {
    Zero,       // the real 0
    TheArray,   // the array it was given, grown
    Nearest,    // the id of player 1, a real
    NoOne,      // the real -4
};

struct ScriptRow {
    const char* name;
    int32_t script;
    On on;
    std::vector<double> args;
    Answer answer = Answer::Zero;
};

// Every script, in the function table's order; the placeholders named
// scr_unnamed have no code and are not called by anything.
std::vector<ScriptRow> Rows()
{
    return {
        {"draw_background_tiled_area_ext", Scr::draw_background_tiled_area_ext, On::Ctrl,
         {double(Bg::bg_white), 0, 0, 0, 0, 64, 64, 16777215, 1}},
        {"scr_init_load_weapons", Scr::scr_init_load_weapons, On::Ctrlp, {}},
        {"scr_init_load_weapons_bkup", Scr::scr_init_load_weapons_bkup, On::Ctrlp, {}},
        {"instance_nth_nearest", Scr::instance_nth_nearest, On::Player, {}, Answer::Nearest},
        {"instance_nth_nearest of none", Scr::instance_nth_nearest, On::Player, {0, 0, double(Obj::obj_test), 1},
         Answer::NoOne},
        {"scr_ach_complete", Scr::scr_ach_complete, On::Player, {1}},
        {"scr_ach_tracker_init", Scr::scr_ach_tracker_init, On::Ctrlp, {}},
        {"scr_ai_revive", Scr::scr_ai_revive, On::Player, {}},
        {"scr_ai_revive_old", Scr::scr_ai_revive_old, On::Player, {}},
        {"scr_array_add", Scr::scr_array_add, On::Ctrl, {}, Answer::TheArray},
        {"scr_bush_draw", Scr::scr_bush_draw, On::Bush, {}},
        {"scr_camera_controls", Scr::scr_camera_controls, On::Ctrl, {}},
        {"scr_d3dloadprogress", Scr::scr_d3dloadprogress, On::Ctrlp, {}},
        {"scr_d3dloadprogress_game", Scr::scr_d3dloadprogress_game, On::Ctrlp, {}},
        {"scr_Define_Path", Scr::scr_Define_Path, On::Player, {}},  // no grid in a match: no route, 0
        {"scr_endtutorial", Scr::scr_endtutorial, On::Ctrl, {}},
        {"scr_enem_kill", Scr::scr_enem_kill, On::Enemy, {}},
        {"scr_enemy_create_def", Scr::scr_enemy_create_def, On::Enemy, {}},
        {"scr_enemy_draw_def", Scr::scr_enemy_draw_def, On::Enemy, {}},
        {"scr_enemy_draw_frozen", Scr::scr_enemy_draw_frozen, On::Enemy, {}},
        {"scr_enemy_draw_frozen_bosswiz", Scr::scr_enemy_draw_frozen_bosswiz, On::Enemy, {}},
        {"scr_enemy_draw_hurt", Scr::scr_enemy_draw_hurt, On::Enemy, {}},
        {"scr_enemy_footstep", Scr::scr_enemy_footstep, On::Enemy, {}},
        {"scr_enemy_footstep_halfspeed", Scr::scr_enemy_footstep_halfspeed, On::Enemy, {}},
        {"scr_enemy_schedule", Scr::scr_enemy_schedule, On::Ctrl, {}},
        {"scr_player_ai", Scr::scr_player_ai, On::Player, {}},
        {"scr_player_ai_OLD", Scr::scr_player_ai_OLD, On::Player, {}},
        {"scr_enemy_step_bosswiz", Scr::scr_enemy_step_bosswiz, On::Enemy, {}},
        {"scr_enemy_step_def", Scr::scr_enemy_step_def, On::Enemy, {}},
        {"scr_explode_dmg", Scr::scr_explode_dmg, On::Player, {14, 95, 35}},
        {"scr_explode_dmg_nofire", Scr::scr_explode_dmg_nofire, On::Player, {14, 95, 35}},
        {"scr_fence_draw", Scr::scr_fence_draw, On::Fence, {}},
        {"scr_flame_draw", Scr::scr_flame_draw, On::Player, {}},
        {"scr_flame_draw2", Scr::scr_flame_draw2, On::Player, {}},
        {"scr_game_loadmdls_step", Scr::scr_game_loadmdls_step, On::Ctrlp, {}},
        {"scr_game_tutorial", Scr::scr_game_tutorial, On::Ctrl, {}},
        {"scr_get_dreamloadout", Scr::scr_get_dreamloadout, On::Ctrl, {}},
        {"scr_get_loadout", Scr::scr_get_loadout, On::Ctrl, {}},
        {"scr_iconset_assign", Scr::scr_iconset_assign, On::Ctrlp, {}},
        {"scr_init_ach", Scr::scr_init_ach, On::Ctrlp, {}},
        {"scr_init_dreams", Scr::scr_init_dreams, On::Ctrl, {}},
        {"scr_init_enemies", Scr::scr_init_enemies, On::Ctrl, {}},
        {"scr_init_enemies_boss", Scr::scr_init_enemies_boss, On::Ctrl, {}},
        {"scr_init_load_enemies", Scr::scr_init_load_enemies, On::Ctrlp, {}},
        {"scr_init_load_misc", Scr::scr_init_load_misc, On::Ctrlp, {}},
        {"scr_init_load_misc_bkup", Scr::scr_init_load_misc_bkup, On::Ctrlp, {}},
        {"scr_init_load_world", Scr::scr_init_load_world, On::Ctrlp, {}},
        {"scr_init_load_world_bkup", Scr::scr_init_load_world_bkup, On::Ctrlp, {}},
        {"scr_init_musicplaylist", Scr::scr_init_musicplaylist, On::Ctrl, {}},
        {"scr_init_ps4_padaudio", Scr::scr_init_ps4_padaudio, On::Ctrlp, {}},
        {"scr_init_shop", Scr::scr_init_shop, On::Ctrlp, {}},
        {"scr_init_steam_api", Scr::scr_init_steam_api, On::Ctrlp, {}},
        {"scr_init_weapons", Scr::scr_init_weapons, On::Ctrl, {}},
        {"scr_init_xbone", Scr::scr_init_xbone, On::Ctrlp, {}},
        {"scr_init_xbone_gamepadsonly", Scr::scr_init_xbone_gamepadsonly, On::Ctrlp, {}},
        {"scr_init_xbone_proceed", Scr::scr_init_xbone_proceed, On::Ctrlp, {}},
        {"scr_load_d3d_test", Scr::scr_load_d3d_test, On::Ctrlp, {}},
        {"scr_load_enemies_bkup", Scr::scr_load_enemies_bkup, On::Ctrlp, {}},
        {"scr_loadgame_ini", Scr::scr_loadgame_ini, On::Ctrlp, {}},
        {"scr_loadsaveexists_ini", Scr::scr_loadsaveexists_ini, On::Ctrlp, {}},
        {"scr_makewavestring", Scr::scr_makewavestring, On::Ctrl, {}},
        {"scr_mm_loadmdls_init", Scr::scr_mm_loadmdls_init, On::Ctrlp, {}},
        {"scr_mm_loadmdls_step", Scr::scr_mm_loadmdls_step, On::Ctrlp, {}},
        {"scr_mm_plyrmdls_assign", Scr::scr_mm_plyrmdls_assign, On::Ctrlp, {}},
        {"scr_mm_startgame", Scr::scr_mm_startgame, On::Ctrlp, {}},
        {"scr_newgame_ini", Scr::scr_newgame_ini, On::Ctrlp, {}},
        {"scr_onfire", Scr::scr_onfire, On::Player, {}},
        {"scr_pathgrid_create", Scr::scr_pathgrid_create, On::Player, {}},
        {"scr_pickup_do", Scr::scr_pickup_do, On::Player, {}},
        {"scr_pinwheelstuff", Scr::scr_pinwheelstuff, On::Player, {96}},
        {"scr_player_animalchoose", Scr::scr_player_animalchoose, On::Player, {}},
        {"scr_player_animalfind", Scr::scr_player_animalfind, On::Player, {}},
        {"scr_player_assign_models", Scr::scr_player_assign_models, On::Player, {}},
        {"scr_player_die", Scr::scr_player_die, On::Player, {}},
        {"scr_player_draw_weapons", Scr::scr_player_draw_weapons, On::Player, {}},
        {"scr_player_hurt", Scr::scr_player_hurt, On::Player, {1}},
        {"scr_player_infiniteammo", Scr::scr_player_infiniteammo, On::Player, {}},
        {"scr_player_load_models", Scr::scr_player_load_models, On::Ctrlp, {}},
        {"scr_player_load_models_bkup", Scr::scr_player_load_models_bkup, On::Ctrlp, {}},
        {"scr_player_sprint", Scr::scr_player_sprint, On::Player, {}},
        {"scr_portal_enemy_spawn", Scr::scr_portal_enemy_spawn, On::Portal, {}},
        {"scr_savegame_ini", Scr::scr_savegame_ini, On::Ctrlp, {}},
        {"scr_shoot", Scr::scr_shoot, On::Player, {}},
        {"scr_shop_unlockstuff", Scr::scr_shop_unlockstuff, On::Ctrlp, {}},
        {"scr_smoke_draw", Scr::scr_smoke_draw, On::Player, {}},
        {"scr_stop_vibration", Scr::scr_stop_vibration, On::Ctrl, {}},
        {"scr_superselect", Scr::scr_superselect, On::Ctrl, {}},
        {"scr_upgradeselect", Scr::scr_upgradeselect, On::Ctrl, {}},
        {"scr_waveend", Scr::scr_waveend, On::Ctrl, {}},
        {"scr_waveend_tickets", Scr::scr_waveend_tickets, On::Ctrl, {}},
        {"scr_weapon_end", Scr::scr_weapon_end, On::Player, {}},
        {"scr_weapons", Scr::scr_weapons, On::Player, {}},
    };
}

// An instance of object made at (x, y) with its Create event run, as the game makes them.
CInstance* Made(int32_t object, double x, double y)
{
    Ctx c(nullptr, nullptr, "test");
    const Val id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
    return InstanceIdMap_Get().Find(id.i32());
}

CInstance* Existing(int32_t object, double x, double y)
{
    if (CInstance* found = MatchRunner::Find(object)) return found;
    return Made(object, x, y);
}

TEST(ScriptResults, EveryScriptAnswersWhatItIsSpecifiedToAnswer)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
    runner.Run(120, false);
    CInstance* player = runner.Player(1);
    ASSERT_NE(player, nullptr);
    CInstance* const selves[] = {runner.Ctrl(),
                                 MatchRunner::Find(Obj::obj_ctrlp),
                                 player,
                                 Made(Obj::obj_enemy_robo, 640, 640),
                                 Made(Obj::obj_portal, 600, 600),
                                 Existing(Obj::obj_bush, 500, 500),
                                 Existing(Obj::obj_fence, 400, 400)};
    for (CInstance* self : selves) ASSERT_NE(self, nullptr);

    // Every built script has its row.
    const std::vector<ScriptRow> rows = Rows();
    std::set<std::string> named;
    for (const ScriptRow& row : rows) named.insert(KwlFunctionTable[row.script].name);
    for (int32_t i = 0; i < KwlFunctionCount; ++i) {
        const CompiledFunctionEntry& e = KwlFunctionTable[i];
        if (e.function && std::strncmp(e.name, "kwl_Script_", 11) == 0) {
            EXPECT_TRUE(named.count(e.name)) << e.name;
        }
    }

    for (const ScriptRow& row : rows) {
        SCOPED_TRACE(row.name);
        CInstance* self = selves[int(row.on)];
        std::vector<Val> args;
        for (double a : row.args) args.emplace_back(a);
        Val grown;
        if (row.answer == Answer::Nearest) {
            args = {MatchRunner::Read(player, KWL_BVAR("x").Id()), MatchRunner::Read(player, KWL_BVAR("y").Id()),
                    Val(Obj::obj_player), Val(1)};
        } else if (row.answer == Answer::TheArray) {
            Ctx c(self, self, "test");
            grown = CallBuiltin(c, KWL_BUILTIN("array_create"), {2});
            args = {grown, Val(7)};
        }
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(a.raw());
        const CompiledFunctionEntry* entry = &KwlFunctionTable[row.script];
        ASSERT_NE(entry->function, nullptr);
        Val result;  // holds nothing, as compiled code passes it
        CompiledEntry_Script(entry)(self, self, *result.raw(), int(pointers.size()), pointers.data());

        switch (row.answer) {
        case Answer::Zero:
            EXPECT_EQ(result.kind(), uint32_t(VALUE_REAL));
            EXPECT_EQ(result.real(), 0.0);
            break;
        case Answer::NoOne:
            EXPECT_EQ(result.kind(), uint32_t(VALUE_REAL));
            EXPECT_EQ(result.real(), -4.0);
            break;
        case Answer::Nearest:
            EXPECT_EQ(result.kind(), uint32_t(VALUE_REAL));
            EXPECT_EQ(result.real(), double(player->id));
            break;
        case Answer::TheArray:
            ASSERT_EQ(result.kind(), uint32_t(VALUE_ARRAY));
            EXPECT_EQ(result.at(0, 2).real(), 7.0);
            EXPECT_EQ(args[0].at(0, 2).real(), 7.0);  // the caller's own array grew
            break;
        }
    }
}

}  // namespace
