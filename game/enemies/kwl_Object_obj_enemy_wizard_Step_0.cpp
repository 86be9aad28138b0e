// obj_enemy_wizard Step: faces its target, sidesteps after a hit, walks in
// from afar and backs off when close, and casts a bolt whenever its charge is
// full and the target stands in clear sight within reach.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

// It sidesteps at right angles after a hit, walks in from beyond 150 and
// backs off slowly inside it.
constexpr RangedGait WizardGait{0.02, 90, 0.18, 0.5, 150, 0.5, 0.04, 0.2};

}  // namespace

void kwl_Object_obj_enemy_wizard_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    if (Get(c, V::hitflash).real() >= 0.5 - Tolerance) Set(c, V::runaway, 1);
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) Enemy_KeepDistance(c, WizardGait);
        c.At(5);
        Enemy_Charge(c);
        if (Enemy_Charged(c) && Below(Get(c, V::target_distance), 450) && Is(Get(c, V::state), 2)) {
            const Val bolt = InstanceCreate(c, X(c), Y(c), Obj::obj_bullet_wiz);
            for (With w(c, bolt.i32()); w; w.Next()) {
                SetB(c, KWL_BVAR("phy_rotation"), GetOtherB(c, KWL_BVAR("phy_rotation")));
                CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 800, 0});
            }
            Set(c, V::shoot_now, 0);
        }
        CallScript(c, Scr::scr_enemy_footstep, {});
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(6);
        Enemy_DyingBurn(c);
    }
    c.At(7);
    Enemy_GivePhysicsPosition(c);
}
