// The controllers as a match leaves them for the tests of the held weapons
// and the bolts they fire: the sound emitters, the achievement, enemy and
// boss tables, the match's counters at their start, the session
// controller's weapon models and textures, and empty weapon and superpower
// tables (no model, no superpower chosen). A derived SetUp calls this one
// first and stops when it failed.
#pragma once

#include "tests/support/match_controllers.h"

class HeldWeaponsMatchTest : public MatchControllersTest {
protected:
    void SetUp() override
    {
        MatchControllersTest::SetUp();
        if (HasFatalFailure()) return;
        using namespace kwl;
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::anticlip2, 0);
        MakeEmitters({V::sfx1, V::sfx2, V::sfx3, V::sfx4, V::sfx5, V::sfx6, V::sfx10});
        // What the enemies' own events need of the controllers, as in a match.
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
        SetGlobal(V::scaley, 1);  // the GUI scale start-up sets
        for (VariableId zero : {V::anticlip, V::battlecried, V::xaliveAVG, V::yaliveAVG, V::boss_waves_beat,
                                V::ticket_base_reward, V::pulse_bounce_sz})
            Set(c, zero, 0);
        Set(c, V::xx_p, 640);
        Set(c, V::yy_p, 640);
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies, ctrl));
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies_boss, ctrl));
        SetOn(ctrlp->id, V::cheats_enable, 0);
        for (VariableId v : {V::stat_timelasted, V::stat_timelasted_seconds, V::stat_timelasted_minutes})
            SetOn(ctrlp->id, v, 0);
        SetGlobal(V::difficulty_level, 2);
        SetGlobal(V::players_alive, 4);
        SetGlobal(V::enemies_killed, 0);
        SetGlobal(V::is_ps4, 0);
        SetGlobal(V::tickets_total, 0);
        // The session controller's models and textures, as the loader leaves them.
        Ctx p(ctrlp, ctrlp, "test");
        for (VariableId m : {V::mdl_sword, V::mdl_bat, V::mdl_pillow, V::mdl_fist_l, V::mdl_fist_r, V::mdl_boxingglove_l,
                             V::mdl_boxingglove_r, V::mdl_helicopter, V::mdl_helicopterblade, V::mdl_kite_flyer,
                             V::mdl_slingrock, V::mdl_wiz_bullet, V::mdl_enemy_robo_bottom, V::mdl_enemy_robo_top})
            Set(p, m, CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {}));
        for (VariableId t : {V::tex_sword, V::tex_bat, V::tex_pillow, V::tex_boxingglove, V::tex_helicopter, V::tex_kite,
                             V::tex_enemy_robo})
            Set(p, t, CallBuiltin(p, KWL_BUILTIN("background_get_texture"), {Bg::bg_white}));
        for (int32_t row = 41; row >= 0; --row) {
            for (int32_t column = 9; column >= 0; --column) Set(c, V::wep_pool, row, column, 0);
            Set(c, V::dream_pool, row, 2, 0);
        }
        SetGlobal(V::game_pause, 0);
    }

    // A robot enemy made by its Create event, at full health.
    CInstance* Enemy(float x, float y)
    {
        CInstance* e = Spawn(Obj::obj_enemy_robo, x, y);
        kwl::SetOn(e->id, V::hp, 100);
        kwl::SetOn(e->id, V::dead, 0);
        return e;
    }
};
