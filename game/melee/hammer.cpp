// The squeaky hammer: pinned to its owner, it rises on a swing and slams the
// ground, hurting everything in a circle around its handle end.
#include "game/melee/hammer.h"

namespace kwl {

namespace {

constexpr double kSlamRadius = 160;

// Props of these kinds are hurt by the slam; other breakables are not.
const int32_t kSlamProps[] = {Obj::obj_fence, Obj::obj_bush, Obj::obj_mailbox};

void Slam(Ctx& c, int32_t owner)
{
    SetOn(owner, V::ammo_11, GetOf(owner, V::ammo_11) - Val(1));
    Set(c, V::hammer_swing, 0);
    c.At(3);
    const double hx = X(c);
    const double hy = Y(c);
    const double heading = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double headX = hx + LengthdirX(56, heading);
    const double headY = hy + LengthdirY(56, heading);
    const int32_t expl = InstanceCreate(c, headX, headY, Obj::obj_explosion).i32();
    SetOn(expl, V::size, 32);
    const int32_t impl = InstanceCreate(c, headX, headY, Obj::obj_implosion).i32();
    SetOn(impl, V::size, 32);
    InstanceCreate(c, headX, headY, Obj::obj_groundcrack);
    c.At(5);
    const Val sfx = GetOf(Obj::obj_ctrl, V::sfx4);
    const Val pitch = Val(1) + Random(c, 0.1);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx, pitch});
    PlayOn(c, sfx, Snd::snd_hammersqueak);
    c.At(6);
    for (With w(c, Obj::obj_enemy); w; w.Next()) {
        if (!Lt(PointDistance(c, X(c), Y(c), hx, hy), kSlamRadius)) continue;
        ApplyImpulse(c, X(c), Y(c), LengthdirX(8000, heading), LengthdirY(8000, heading));
        if (!Is(Get(c, V::dead), 0)) continue;
        Set(c, V::hp, Get(c, V::hp) - Val(18));
        Set(c, V::hitflash, 1);
        CallScript(c, Scr::scr_enem_kill, {});
    }
    c.At(7);
    for (With w(c, Obj::obj_crate); w; w.Next()) {
        if (!Is(Get(c, V::born), 1)) continue;
        if (!Lt(PointDistance(c, X(c), Y(c), hx, hy), kSlamRadius)) continue;
        ApplyImpulse(c, X(c), Y(c), (hx - X(c)) * -50, (hy - Y(c)) * -50);
        Set(c, V::hp, Get(c, V::hp) - Val(10));
        if (!Gt(Get(c, V::hp).real(), 0)) InstanceDestroy(c);
    }
    c.At(8);
    for (int32_t kind : kSlamProps) {
        for (With w(c, kind); w; w.Next()) {
            if (!Lt(PointDistance(c, X(c), Y(c), hx, hy), kSlamRadius)) continue;
            Set(c, V::hp, Get(c, V::hp) - Val(10));
            if (!Gt(Get(c, V::hp).real(), 0)) InstanceDestroy(c);
        }
    }
}

}  // namespace

void Hammer_Step(Ctx& c)
{
    if (Melee_Idle(c)) return;
    const int32_t owner = Owner(c);
    c.At(1);
    if (!Is(GetOf(owner, V::weapon), 11)) {
        SetOn(owner, V::hammered, 0);
        InstanceDestroy(c);
    }
    c.At(2);
    const Val swing = Get(c, V::hammer_swing);
    const double rot = Get(c, V::hammer_swing_rot).real();
    if (Is(swing, 0)) {
        if (Gt(rot, 0)) Set(c, V::hammer_swing_rot, Get(c, V::hammer_swing_rot) - Val(0.02));
    } else if (Is(swing, 1)) {
        if (Lt(rot, 1))
            Set(c, V::hammer_swing_rot, Get(c, V::hammer_swing_rot) + Val(0.334));
        else
            Slam(c, owner);
    }
    c.At(3);
    if (!Gt(GetOf(owner, V::ammo_11).real(), 0)) SetOn(owner, V::weapon, 0);
    c.At(4);
    if (Is(GetOf(owner, V::dead), 1)) InstanceDestroy(c);
    c.At(5);
    const bool hurts = Gt(std::fabs(GetB(c, KWL_BVAR("phy_angular_velocity")).real()), 640) ||
                       Gt(GetOfB(owner, KWL_BVAR("phy_speed")).real(), 2.5) || Gt(Get(c, V::gogogo).real(), 0);
    Set(c, V::hurtstuff, hurts ? 1 : 0);
    c.At(6);
    const double ox = GetOfB(owner, KWL_BVAR("x")).real();
    const double oy = GetOfB(owner, KWL_BVAR("y")).real();
    SetB(c, KWL_BVAR("phy_position_x"), ox);
    SetB(c, KWL_BVAR("phy_position_y"), oy);
    c.At(7);
    const double turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                    {-GetB(c, KWL_BVAR("phy_rotation")).real(), GetOf(owner, V::shoot_rot).real() + 180})
                            .real();
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {turn * 500});
    c.At(8);
    const double x = X(c);
    const double y = Y(c);
    ApplyImpulse(c, x, y, (ox - x) * 150, (oy - y) * 150);
    c.At(9);
    if (Gt(Get(c, V::gogogo).real(), 0)) Set(c, V::gogogo, Get(c, V::gogogo) - Val(0.05));
}

void Hammer_Draw(Ctx& c)
{
    const int32_t owner = Owner(c);
    const double x = X(c);
    const double y = Y(c);
    const double tilt = Get(c, V::hammer_swing_rot).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -30});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {tilt * -90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 30});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(9);
    const Val model = GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(11, 5));
    const double h = GetOf(owner, V::z).real() + 32 - 2 * GetOf(owner, V::footmove).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x + 34 - tilt * 26, y, h, Get(c, V::my_tex)});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace kwl
