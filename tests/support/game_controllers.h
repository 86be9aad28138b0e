// The game's two controllers as the session's start-up leaves them, for the
// tests of what the player chooses and collects: the game loaded once per
// suite, a temporary save area (a choice saves the collection), obj_ctrlp and
// obj_ctrl made with their shop, achievement, weapon and superpower tables,
// the options and records the save writes, and the play room's physics world.
#pragma once

#include <gtest/gtest.h>

#include "engine/services/async_requests.h"
#include "engine/services/async_save_load.h"
#include "engine/world/room.h"
#include "tests/services/io_test_support.h"
#include "tests/support/game_harness_suite.h"

class GameControllersTest : public GameHarnessSuiteOn<SaveAreaTest> {
protected:
    // A derived SetUp calls this one first and stops when it failed.
    void SetUp() override
    {
        GameHarnessSuiteOn::SetUp();
        if (HasFatalFailure()) return;
        kwl::SetGlobal(V::saving, 0);
        kwl::SetGlobal(V::loading, 0);
        for (VariableId option : {V::option_mastervolume, V::option_musictog, V::show_ighud, V::gp_type})
            kwl::SetGlobal(option, 1);
        for (VariableId value : {V::option_skiptut, V::tickets_total, V::stat_fastest_win_e, V::stat_fastest_win_n})
            kwl::SetGlobal(value, 0);
        kwl::SetGlobal(V::scaley, 1);  // the GUI scale start-up sets
        ctrlp = harness->Create(Obj::obj_ctrlp);
        ctrl = harness->Create(Obj::obj_ctrl);
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_shop, ctrlp));
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
        ASSERT_TRUE(harness->RunScript(Scr::scr_ach_tracker_init, ctrlp));
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_weapons, ctrl));
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_dreams, ctrl));
        kwl::Ctx c(ctrl, ctrl, "test");
        kwl::Set(c, V::sfx10, kwl::CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        kwl::Set(c, V::tutorial_over, 1);
        // A play room has its physics world: the choices resume it.
        kwl::CallBuiltin(c, KWL_BUILTIN("physics_world_create"), {0.1});
    }
    void TearDown() override
    {
        // Every instance a test made or a script created.
        Room_DeleteAllInstances(ActiveRoom);
        // Requests a test left unfinished must not write into the next test's save area.
        AsyncRequest_ForgetAll();
        AsyncSaveLoad_Reset();
        SaveAreaTest::TearDown();
    }

    CInstance* ctrlp = nullptr;
    CInstance* ctrl = nullptr;
};
