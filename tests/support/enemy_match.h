// The match as the tests of the enemies and the bosses start it: the match
// controller's emitters and its wave state at rest with the enemy and boss
// pools, and four bots at full health in the player slots. A derived SetUp
// calls these steps in the game's order, around what its own tests need.
#pragma once

#include "tests/support/match_controllers.h"

class EnemyMatchTest : public MatchControllersTest {
protected:
    // The emitters the enemies sound on, the wave counters at rest, the
    // controller at (640, 640), then the enemy and boss pools.
    void MakeEnemyPools()
    {
        MakeEmitters({V::sfx1, V::sfx4, V::sfx6, V::sfx10});
        kwl::Ctx c(ctrl, ctrl, "test");
        for (VariableId zero : {V::anticlip, V::anticlip2, V::battlecried, V::boss_waves_beat, V::ticket_base_reward,
                                V::pulse_bounce_sz})
            kwl::Set(c, zero, 0);
        kwl::Set(c, V::xx_p, 640);
        kwl::Set(c, V::yy_p, 640);
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies, ctrl));
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies_boss, ctrl));
    }

    // A match under way on normal difficulty, then four bots at x 100, 300,
    // 500 and 700 (y 100), alive at 100 of 100, each in its player slot and
    // sounding on the controller's first emitter.
    void MakeFourBots()
    {
        kwl::SetOn(ctrlp->id, V::cheats_enable, 0);
        kwl::SetOn(ctrlp->id, V::stat_timelasted, 0);
        kwl::SetGlobal(V::game_pause, 0);
        kwl::SetGlobal(V::difficulty_level, 2);
        kwl::SetGlobal(V::players_alive, 4);
        kwl::SetGlobal(V::enemies_killed, 0);
        kwl::SetGlobal(V::is_ps4, 0);
        kwl::SetGlobal(V::tickets_total, 0);
        const VariableId slots[] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
        for (int32_t i = 0; i < 4; ++i) {
            players[i] = harness->Create(Obj::obj_player, 100.0f + 200.0f * float(i), 100);
            kwl::SetOn(players[i]->id, V::dead, 0);
            kwl::SetOn(players[i]->id, V::stat_downs, 0);
            kwl::SetOn(players[i]->id, V::ai_on, 1);
            kwl::SetOn(players[i]->id, V::hp, 100);
            kwl::SetOn(players[i]->id, V::max_hp, 100);
            kwl::SetOn(players[i]->id, V::hurt, 0);
            kwl::SetOn(players[i]->id, V::sfx_p_2, kwl::GetOf(ctrl->id, V::sfx1));
            kwl::SetGlobal(slots[i], players[i]->id);
        }
    }

    CInstance* players[4] = {};
};
