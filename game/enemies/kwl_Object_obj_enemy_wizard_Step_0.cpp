// obj_enemy_wizard Step: faces its target, sidesteps after a hit, walks in
// from afar and backs off when close, and casts a bolt whenever its charge is
// full and the target stands in clear sight within reach.
#include "game/enemies/ranged_common.h"

using namespace kwl;

namespace {

// It sidesteps at right angles after a hit, walks in from beyond 150 and
// backs off slowly inside it.
constexpr RangedGait WizardGait{0.02, 90, 0.18, 0.5, 150, 0.5, 0.04, 0.2};

// A bolt only with the target in clear sight (state 2); no sound.
void Bolt(Ctx& c)
{
    if (!Is(Get(c, V::state), 2)) return;
    const Val bolt = InstanceCreate(c, X(c), Y(c), Obj::obj_bullet_wiz);
    for (With w(c, bolt.i32()); w; w.Next()) {
        SetB(c, KWL_BVAR("phy_rotation"), GetOtherB(c, KWL_BVAR("phy_rotation")));
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 800, 0});
    }
    Set(c, V::shoot_now, 0);
}

}  // namespace

void kwl_Object_obj_enemy_wizard_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    RangedEnemy_Step(c, WizardGait, 450, Bolt);
}
