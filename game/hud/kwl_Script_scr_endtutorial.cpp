// scr_endtutorial (self obj_tutorial): ends the tutorial, by finishing it or
// by a skip, and hands the match to the waves: the controller enters the
// pause before the first wave. A skip also settles what the lessons left
// open: the first weapon choice, the HUD and bots switches, the lesson's
// portals, enemies and the players' obstacle waypoints.
#include "game/hud/tutorial_support.h"
#include "game/match/match_support.h"

using namespace kwl;
using match::EqN;
using match::Num;

namespace {

void DestroyAll(Ctx& c, int32_t object)
{
    if (!match::Exists(c, object)) return;
    for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

void SettleSkip(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"skip tut"});
    const double lesson = Num(Get(c, V::tut_pt));
    if (Gt(lesson, 1) && match::LeN(lesson, 4) && !match::Exists(c, Obj::obj_upgrade_screen)) {
        CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_upgrade_screen});
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"skip tut upgrade"});
    }
    SetOn(Obj::obj_ctrl, V::tut_show_hud, 1);
    SetOn(Obj::obj_ctrl, V::portal_schedule_timer, 301);
    Set(c, V::tut_pickup_complete, 1);
    Set(c, V::tut_killed_complete, 1);
    SetOn(Obj::obj_ctrl, V::tutorial_ai_on, 1);
    DestroyAll(c, Obj::obj_portal);
    DestroyAll(c, Obj::obj_enemy);
    for (With p(c, Obj::obj_player); p; p.Next()) {
        const Val waypoint = Get(c, V::waypoint_id);
        if (match::Exists(c, waypoint.i32()) &&
            EqN(GetOfB(waypoint.i32(), KWL_BVAR("object_index")), Obj::obj_waypoint)) {
            for (With w(c, waypoint.i32()); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
        Set(c, V::waypoint_id, -1);
        Set(c, V::ai_slowfortoolong, 0);
    }
}

}  // namespace

RValue& kwl_Script_scr_endtutorial(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tut_on, 0);
    c.At(2);
    if (EqN(Get(c, V::tut_skipped), 1)) SettleSkip(c);
    c.At(3);
    tutorial::Sound(c, Snd::snd_menublip2, true);
    c.At(4);
    const Val talk = tutorial::TalkSound(c);
    c.At(5);
    tutorial::Sound(c, talk, true);
    c.At(6);
    tutorial::SparkBurst(c);
    c.At(7);
    SetOn(Obj::obj_ctrl, V::portal_schedule_timer, 301);
    c.At(8);
    SetOn(Obj::obj_ctrl, V::game_started, 1);
    c.At(9);
    SetOn(Obj::obj_ctrl, V::portal_schedule_period, 0);
    c.At(10);
    SetOn(Obj::obj_ctrl, V::in_between_waves, 1);
    c.At(11);
    SetOn(Obj::obj_ctrl, V::waveend_delay, 1);
    c.At(12);
    SetOn(Obj::obj_ctrl, V::portal_period_timer, 0);
    c.At(13);
    SetOn(Obj::obj_ctrl, V::has_upgraded, Gt(Num(Get(c, V::tut_pt)), 4) ? 1 : 0);
    c.At(14);
    SetOn(Obj::obj_ctrl, V::tutorial_over, 1);
    c.At(15);
    SetGlobal(V::show_hp, 1);
    c.At(16);
    for (With p(c, Obj::obj_player); p; p.Next()) Set(c, V::hp, Get(c, V::max_hp));
    c.At(17);
    if (EqN(GetGlobal(V::option_skiptut), 0)) SetGlobal(V::option_skiptut, 1);
    c.At(18);
    Value_Clear(&result);
    c.At(19);
    result = Value_Real(0);
    return result;
}
