// obj_enemy_boss_wizard Draw: shadow, mouth and body under one transform that
// flickers in flat while materialising, breathes, sways, jitters in a stomp
// and leans back as the big bolt charges; once born the hurt flash, the ice
// shell and the health heart.
#include <cmath>

#include "game/bosses/boss_common.h"

using namespace kwl;

namespace {

void Transform(Ctx& c)
{
    const double bornFd = Get(c, V::born_fd).real();
    const double p = GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real();
    Enemy_ModelTransform(c, -GetB(c, KWL_BVAR("phy_rotation")).real() + 5 * Get(c, V::footmove).real(), 4 * bornFd,
                        4 * bornFd, (3.95 + 0.1 * p) * bornFd * Get(c, V::dead_fd).real());
}

void DrawModel(Ctx& c, const Val& model, const Val& texture)
{
    const double foot = Get(c, V::footmove).real();
    const double stomping = Get(c, V::stomping).real();
    const double mx = X(c) + 1 - 0.03 * Get(c, V::shoot_now2).real() + std::fabs(0.2 * foot);
    const double r = Random(c, 4 * stomping).real();
    const double my = Y(c) - 2 * stomping + r;
    Boss_Model(c, model, mx, my, Get(c, V::z).real() - 30 + 0.4 * foot, texture);
}

}  // namespace

void kwl_Object_obj_enemy_boss_wizard_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_Shadow(c, Get(c, V::size).real());
    c.At(3);
    Enemy_ModelState(c);
    c.At(4);
    Transform(c);
    if (Boss_Shown(c)) DrawModel(c, Get(c, V::my_mdl_2), Get(c, V::bg_2));
    c.At(6);
    Transform(c);
    if (Boss_Shown(c)) DrawModel(c, Get(c, V::my_mdl), Get(c, V::bg));
    c.At(8);
    if (Is(Get(c, V::born), 1)) {
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
        CallScript(c, Scr::scr_enemy_draw_hurt, {});
        CallScript(c, Scr::scr_enemy_draw_frozen_bosswiz, {});
    }
    Boss_DrawEnds(c, {-50, 50, 262, 194, 230, 31, 32.8});
}
