// obj_tutorial Create: lesson 1 with input held for 240 steps, the players'
// health hidden; with the skip option saved the tutorial ends at once.
#include "game/hud/tutorial_support.h"
#include "game/match/match_support.h"

using namespace kwl;
using tutorial::RandomColourTexture;

void kwl_Object_obj_tutorial_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tut_on, 1);
    c.At(2);
    Set(c, V::tut_delay, 240);
    c.At(3);
    for (VariableId v : {V::tut_fd, V::tut_fd2, V::tut_fd3, V::tut_fd4}) Set(c, v, 0);
    c.At(4);
    Set(c, V::proceed_delay, 60);
    c.At(5);
    Set(c, V::tut_weapon_count, 0);
    c.At(6);
    Set(c, V::tut_pt, 1);
    c.At(7);
    Set(c, V::tut_string, Val("tutorial!"));
    c.At(8);
    Set(c, V::made_fairy, 0);
    c.At(9);
    for (int32_t n = 1; n <= 4; ++n) Set(c, V::tut_sprinted, n, Val(0));
    c.At(10);
    for (VariableId v : {V::tut_sprinted_complete, V::tut_pickup_complete, V::tut_killed_complete, V::tut_portaled,
                         V::tut_2_canproceed, V::tut_5_canproceed, V::tut_7_canproceed})
        Set(c, v, 0);
    c.At(11);
    Set(c, V::pulse, 1);
    c.At(12);
    Set(c, V::sz, 1);
    c.At(13);
    Set(c, V::boop_fd, -1);
    c.At(14);
    Set(c, V::held_end, 0);
    c.At(15);
    Set(c, V::holding_skip, 0);
    c.At(16);
    SetGlobal(V::show_hp, 0);
    c.At(17);
    if (match::EqN(GetGlobal(V::option_skiptut), 1)) {
        Set(c, V::tut_skipped, 1);
        CallScript(c, Scr::scr_endtutorial, {});
    } else {
        Set(c, V::tut_skipped, 0);
    }
    c.At(18);
    Set(c, V::keypressed, 0);
    c.At(19);
    Set(c, V::spin, 0);
    c.At(20);
    Set(c, V::tut_tex, RandomColourTexture(c));
    c.At(21);
    Set(c, V::tut_tex2, RandomColourTexture(c));
}
