// obj_footstomp Step: hover (nearby bots flee), fall, stomp once (players
// close by are knocked away and hurt, the foot becomes a solid box), rest,
// rise and vanish. A pause freezes every timer; only the warning column
// keeps growing.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

// The last hover steps: bots that are up and near the spot are pushed away
// and now and then dash away from it.
void BotsFlee(Ctx& c, double fx, double fy)
{
    for (With w(c, Obj::obj_player); w; w.Next()) {
        const double px = X(c);
        const double py = Y(c);
        if (!Is(Get(c, V::ai_on), 1) || !(PointDistance(c, px, py, fx, fy) < 110 - Tolerance) ||
            !Is(Get(c, V::hurt), 0) || !Is(Get(c, V::dead), 0))
            continue;
        ApplyImpulse(c, px, py, (px - fx) * 10, (py - fy) * 10);
        const bool dash = Gt(Random(c, 1).real(), 0.9);
        if (!dash) continue;
        Set(c, V::move_rot, 180 - PointDirection(c, px, py, fx, fy));
        SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
        CallScript(c, Scr::scr_player_sprint, {});
    }
}

void Stomp(Ctx& c, double fx, double fy)
{
    Set(c, V::stomped, 1);
    Enemy_Sfx4(c, Snd::snd_shotgun_shoot_old, Val(0.8) + Random(c, 0.2));
    for (With w(c, Obj::obj_bubbleshield); w; w.Next())
        if (PointDistance(c, X(c), Y(c), fx, fy) < 140 - Tolerance) InstanceDestroy(c);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        const double px = X(c);
        const double py = Y(c);
        if (!(PointDistance(c, px, py, fx, fy) < 140 - Tolerance)) continue;
        const double d = PointDirection(c, px, py, fx, fy);
        ApplyImpulse(c, px, py, LengthdirX(16000, d + 180), LengthdirY(16000, d + 180));
        Enemy_HurtPlayer(c, 36);
    }
    // A density of 0 makes the body static: the landed foot is a wall.
    Enemy_MakeBody(c, {true, 110, 0, 0.1, 6, 10, 0.2, false, 55});
    SetB(c, KWL_BVAR("phy_rotation"), Val(0) - Get(c, V::dir));
}

}  // namespace

void kwl_Object_obj_footstomp_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) {
        const double fx = X(c);
        const double fy = Y(c);
        if (Above(Get(c, V::delay_stomp), 0)) {
            c.At(1);
            Set(c, V::delay_stomp, Get(c, V::delay_stomp) - Val(1));
            if (Below(Get(c, V::delay_stomp), 35)) BotsFlee(c, fx, fy);
        } else if (Is(Get(c, V::goup), 0)) {
            c.At(2);
            if (Above(Get(c, V::z), 0)) {
                Set(c, V::drop, Get(c, V::drop) + Val(1));
                Set(c, V::z, Get(c, V::z) - Get(c, V::drop));
            } else {
                if (Is(Get(c, V::stomped), 0)) Stomp(c, fx, fy);
                Set(c, V::drop, 0);
                Set(c, V::z, 0);
                if (Above(Get(c, V::delay_goup), 0))
                    Set(c, V::delay_goup, Get(c, V::delay_goup) - Val(1));
                else
                    Set(c, V::goup, 1);
            }
        } else {
            c.At(3);
            if (Below(Get(c, V::z), 1000)) {
                if (Above(Get(c, V::z), 50))
                    CallBuiltin(c, KWL_BUILTIN("physics_remove_fixture"), {SelfId(c), Get(c, V::my_fix)});
                Set(c, V::drop, Get(c, V::drop) + Val(0.1));
                Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
            } else {
                InstanceDestroy(c);
            }
        }
    }
    c.At(4);
    if (Is(Get(c, V::stomped), 0))
        Set(c, V::born_fd, CallBuiltin(c, KWL_BUILTIN("lerp"), {Get(c, V::born_fd), 1, 0.15}));
}
