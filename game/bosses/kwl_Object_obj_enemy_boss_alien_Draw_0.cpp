// obj_enemy_boss_alien Draw: shadow, six body parts swaying with the walk
// and breathing with the match's pulse, the right hand drawn back as a bolt
// charges; once born the hurt flash, the ice shell and the health heart.
#include <cmath>

#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_alien_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_Shadow(c, Get(c, V::size).real());
    c.At(3);
    Enemy_ModelState(c);
    c.At(5);
    const double foot = Get(c, V::footmove).real();
    const double bornFd = Get(c, V::born_fd).real();
    const double p = GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real();
    Enemy_ModelTransform(c, 180 - GetB(c, KWL_BVAR("phy_rotation")).real() + 4 * foot, 2 * bornFd, 2 * bornFd,
                        (1.95 + 0.1 * p) * bornFd * Get(c, V::dead_fd).real());
    c.At(6);
    if (Boss_Shown(c)) {
        const double x = X(c);
        const double y = Y(c);
        const double z = Get(c, V::z).real();
        const double shot = Get(c, V::shoot_now).real();
        const Val texture = Get(c, V::bg);
        const struct {
            VariableId model;
            double x, y, z;
        } parts[] = {
            {V::mdl_enemy_alien_body, x, y + 0.5 * std::fabs(foot), z},
            {V::mdl_enemy_alien_head, x + foot, y, z + 2.5 * foot},
            {V::mdl_enemy_alien_lefthand, x - 0.75 * foot, y, z - 2 * foot},
            {V::mdl_enemy_alien_righthand, x + 0.75 * foot + 0.4 * shot, y, z - 19 + 2 * foot},
            {V::mdl_enemy_alien_leftfoot, x + 4 * foot, y, z},
            {V::mdl_enemy_alien_rightfoot, x - 4 * foot, y, z},
        };
        for (const auto& part : parts) Boss_Model(c, Model(part.model), part.x, part.y, part.z, texture);
    }
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    if (Is(Get(c, V::born), 1)) {
        CallScript(c, Scr::scr_enemy_draw_hurt, {});
        CallScript(c, Scr::scr_enemy_draw_frozen_bosswiz, {});
    }
    c.At(9);
    Boss_DrawEnds(c, {-50, 50, 312, 244, 280, 31, 32.8});
}
