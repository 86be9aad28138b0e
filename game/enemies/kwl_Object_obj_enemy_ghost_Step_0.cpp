// obj_enemy_ghost Step: the pulse, the moan that follows it, turning and
// flying straight at the target through anything, keeping apart from other
// ghosts, and biting the players it overlaps in the upper half of a pulse.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void Bite(Ctx& c, int32_t ghostId)
{
    // Self is the bitten player, other the ghost.
    const Val moan = GetOf(int32_t(GetOtherB(c, KWL_BVAR("id")).real()), V::sfx_ghosty);
    PlayOn(c, moan, Snd::snd_ghost_bite);
    SetOn(ghostId, V::hurt_now, 0);
    SetOn(ghostId, V::hurt_fd, 1);
    for (int32_t i = 0; i < 4; ++i) InstanceCreate(c, X(c), Y(c), Obj::obj_portal_dust);
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), GetB(c, KWL_BVAR("phy_linear_velocity_x")) * Val(0.93));
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), GetB(c, KWL_BVAR("phy_linear_velocity_y")) * Val(0.93));
    Enemy_HurtPlayer(c, 20);
}

}  // namespace

void kwl_Object_obj_enemy_ghost_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    Enemy_Pulse(c);
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        const Val moan = Get(c, V::sfx_ghosty);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {moan, Get(c, V::pulse_sz)});
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {moan, Val(1) + Val(0.4) * Get(c, V::pulse_sz)});
        if (!Above(Get(c, V::frozen), 0)) {
            SetB(c, KWL_BVAR("phy_fixed_rotation"), 0);
            Set(c, V::godir, PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
            Set(c, V::gospd, Val(0.8) * Get(c, V::spd));
            const Val facing = Val(0) - GetB(c, KWL_BVAR("phy_rotation"));
            const Val turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"), {facing, Get(c, V::godir)});
            CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {turn * Val(12)});
            if (Above(Get(c, V::target_distance), 32)) {
                const double go = Get(c, V::gospd).real() * std::fabs(Get(c, V::pulse_sz).real());
                const double dir = Get(c, V::godir).real();
                SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(go, dir));
                SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(go, dir));
            }
            c.At(5);
            if (InstanceNumber(c, Obj::obj_enemy_ghost) >= 2 - Tolerance) {
                const Val near = CallScript(c, Scr::instance_nth_nearest, {X(c), Y(c), Obj::obj_enemy_ghost, 2});
                const Val gap = CallBuiltin(c, KWL_BUILTIN("distance_to_object"), {near});
                if (Below(gap, 40)) {
                    const double nx = GetOfB(near.i32(), KWL_BVAR("x")).real();
                    const double ny = GetOfB(near.i32(), KWL_BVAR("y")).real();
                    SetB(c, KWL_BVAR("x"), X(c) + (X(c) - nx) * 0.02);
                    SetB(c, KWL_BVAR("y"), Y(c) + (Y(c) - ny) * 0.02);
                }
            }
            c.At(6);
            Set(c, V::hurt_now, Get(c, V::hurt_now) + Val(1));
            if (Above(Get(c, V::hurt_fd), 0)) Set(c, V::hurt_fd, Get(c, V::hurt_fd) - Val(0.1));
            c.At(7);
            if (Get(c, V::hurt_now).real() >= Get(c, V::hurt_rt).real() - Tolerance && Above(Get(c, V::pulse_sz), 0.5)) {
                const int32_t ghost = int32_t(SelfId(c));
                for (With w(c, Obj::obj_player); w; w.Next()) {
                    const bool touching = IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {X(c), Y(c), ghost}));
                    if (touching) Bite(c, ghost);
                }
            }
        }
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(8);
        Enemy_DyingBurn(c);
    }
    c.At(9);
    Enemy_GivePhysicsPosition(c);
}
