// obj_goop Step: grows in, slows, hurts and pushes the players standing in
// it, shrinks, and ends when its scale is used up.
#include "game/effects/effects_common.h"

using namespace kwl;

namespace {

// Self is the player, other the puddle.
void Touch(Ctx& c)
{
    Effect_SlowPlayer(c, 0.92);
    if (Effect_CountContact(c)) CallScript(c, Scr::scr_player_hurt, {15});
    if (!Is(Get(c, V::hurt), 0) || !Is(Get(c, V::dead), 0) || !Is(Get(c, V::ai_on), 1)) return;
    const double px = X(c), py = Y(c);
    const double gx = GetOtherB(c, KWL_BVAR("x")).real(), gy = GetOtherB(c, KWL_BVAR("y")).real();
    ApplyImpulse(c, px, py, (px - gx) * 8, (py - gy) * 8);
    if (!Gt(Random(c, 1).real(), 0.9)) return;
    Set(c, V::move_rot, 180 - PointDirection(c, px, py, gx, gy));
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
    CallScript(c, Scr::scr_player_sprint, {});
}

}  // namespace

void kwl_Object_obj_goop_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    if (Lt(Get(c, V::born_fd).real(), 1)) Set(c, V::born_fd, Get(c, V::born_fd) + Val(0.1));
    c.At(3);
    for (With w(c, Obj::obj_player); w; w.Next())
        if (Effect_PlayerInZone(c)) Touch(c);
    c.At(4);
    SetB(c, KWL_BVAR("image_xscale"), GetB(c, KWL_BVAR("image_xscale")) - Val(0.02));
    c.At(5);
    SetB(c, KWL_BVAR("image_yscale"), GetB(c, KWL_BVAR("image_yscale")) - Val(0.02));
    c.At(6);
    if (!Gt(GetB(c, KWL_BVAR("image_xscale")).real(), 0)) InstanceDestroy(c);
    c.At(7);
    const double x = X(c), y = Y(c), fd = Get(c, V::born_fd).real();
    c.At(8);
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real(), ys = GetB(c, KWL_BVAR("image_yscale")).real();
    c.At(9);
    Set(c, V::x1, x - 16 * xs * fd);
    c.At(10);
    Set(c, V::x2, x + 16 * xs * fd);
    c.At(11);
    Set(c, V::y1, y - 16 * ys * fd);
    c.At(12);
    Set(c, V::y2, y + 16 * ys * fd);
}
