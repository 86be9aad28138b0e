// The HUD drawn for real on the offscreen GL device with the game's data: a
// match between waves (panel, caption, loadout, ticket counter, a join
// notice) over a plain backdrop standing in for the 3D scene, saved with
// screen_save as the game saves its screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/transforms.h"
#include "engine/input/io_state.h"
#include "engine/services/file_io.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"
#include "tests/support/offscreen_gl.h"

void kwl_Object_obj_hud_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_hud_Draw_75(CInstance*, CInstance*);

using namespace kwl;

TEST(HudOnGL, SavesAFrameOfAMatchBetweenWaves)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ErrorCapture quiet;
    constexpr int32_t W = 960, H = 540;
    const ClientSizeKept keptWindow;
    ASSERT_TRUE(OffscreenGL_StartInWindow(W, H));
    {
        GameHarness harness(KW_GAME_DATA);
        ASSERT_EQ(harness.Error(), "");
        Frame_Begin();
        DrawWidth = W;
        DrawHeight = H;
        Device_SetViewport(0, 0, W, H);
        View_SetProjection2D(0, 0, W, H, 0);
        Draw_Clear(0xFF2F6B3Au);

        SetGlobal(V::sw, W);
        SetGlobal(V::sh, H);
        SetGlobal(V::scaley, H / 1080.0);
        SetGlobal(V::capturemode, 0);
        SetGlobal(V::show_ighud, 1);
        SetGlobal(V::difficulty_level, 2);
        CInstance* ctrl = harness.Create(Obj::obj_ctrl);
        harness.Create(Obj::obj_ctrlp);
        SetOn(Obj::obj_ctrlp, V::use_vig, 1);
        SetOn(Obj::obj_ctrlp, V::show_debug_hud, 0);
        SetOn(Obj::obj_ctrlp, V::col_ticketyellow, 255 + 217 * 256 + 60 * 65536);
        SetOn(Obj::obj_ctrl, V::day_var, 0.6);
        SetOn(Obj::obj_ctrl, V::huey, 95);
        SetOn(Obj::obj_ctrl, V::fd_h, 1);
        SetOn(Obj::obj_ctrl, V::cam_fpsmode, 0);
        SetOn(Obj::obj_ctrl, V::tutorial_over, 1);
        SetOn(Obj::obj_ctrl, V::inbetween_fd, 1);
        SetOn(Obj::obj_ctrl, V::inbetween_fd2, 1);
        SetOn(Obj::obj_ctrl, V::inbetween_fd3, 1);
        SetOn(Obj::obj_ctrl, V::portal_schedule_period, 7);
        SetOn(Obj::obj_ctrl, V::portal_schedule_timer, 250);
        SetOn(Obj::obj_ctrl, V::game_farthestwave_string, "NIGHT 4");
        SetOn(Obj::obj_ctrl, V::in_between_waves, 0);
        SetOn(Obj::obj_ctrl, V::wep_pool_amount, 3);
        SetOn(Obj::obj_ctrl, V::dream_pool_amount, 2);
        for (int32_t n = 1; n <= 3; ++n) SetOn(Obj::obj_ctrl, V::loadout, Val(n * 5), ArrayIndex_Make(n, 0));
        for (int32_t n = 1; n <= 2; ++n) SetOn(Obj::obj_ctrl, V::dreamloadout, Val(n * 7), ArrayIndex_Make(n, 0));
        SetOn(Obj::obj_ctrl, V::just_joined_fd2, 1);
        SetOn(Obj::obj_ctrl, V::just_joined_plyr, 2);
        SetOn(Obj::obj_ctrl, V::tix_fd2, 1);
        SetOn(Obj::obj_ctrl, V::tix_show_fd_combo, 1);
        SetOn(Obj::obj_ctrl, V::challenge_justcompleted_fd3, 0.8);
        SetOn(Obj::obj_ctrl, V::challenge_justcompleted_fd4, 0.9);
        SetOn(Obj::obj_ctrl, V::tix_add_value, 5);
        SetOn(Obj::obj_ctrl, V::tickets_display, 42);
        Ctx c(ctrl, ctrl, "test");
        CInstance* hud = InstanceIdMap_Get().Find(CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_hud}).i32());
        ASSERT_NE(hud, nullptr);
        {
            Ctx h(hud, hud, "test");
            Set(h, V::start_game_fd, 0.08);  // the start flash nearly gone
        }
        kwl_Object_obj_hud_Draw_64(hud, hud);
        kwl_Object_obj_hud_Draw_75(hud, hud);

        const std::string path = testing::TempDir() + "hud_frame.png";
        std::remove(path.c_str());
        Path_AddToWhitelist(&WriteWhitelist, path.c_str(), false);
        CallBuiltin(c, KWL_BUILTIN("screen_save"), {path.c_str()});
        std::ifstream in(path, std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        if (const char* keep = std::getenv("LAWNSIEGE_KEEP_HUD_FRAME")) {
            std::ofstream out(keep, std::ios::binary);
            out << png;
        }
    }
    OffscreenGL_Stop();
}
