#include "game/projectiles/enemy_bolts.h"

namespace kwl {

namespace {

void Pitched(Ctx& c, const Val& emitter, double base, double spread, int32_t sound)
{
    const Val pitch = Val(base) + Random(c, spread);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    PlayOn(c, emitter, sound);
}

void Dust(Ctx& c, int n)
{
    for (int i = 0; i < n; ++i) InstanceCreate(c, X(c), Y(c), Obj::obj_portal_dust);
}

void Redden(Ctx& c)
{
    Set(c, V::hit, 1);
    Set(c, V::tex, Texture(c, Bg::bg_red2));
}

void Stop(Ctx& c)
{
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
}

// The player (self) hit by the bolt (other).
void HurtPlayer(Ctx& c, const BoltPlayerHit& h)
{
    if (!Is(Get(c, V::dead), 0) || !Is(Get(c, V::hurt), 0)) return;
    Set(c, V::hurt, 1);
    Set(c, V::hp, Get(c, V::hp) - Val(h.damage));
    const double x = X(c);
    const double y = Y(c);
    const double bx = GetOtherB(c, KWL_BVAR("x")).real();
    const double by = GetOtherB(c, KWL_BVAR("y")).real();
    if (h.knockFirst) ApplyImpulse(c, x, y, (x - bx) * h.knock, (y - by) * h.knock);
    Pitched(c, GetOf(Obj::obj_ctrl, V::sfx1), 1, 0.1, Snd::snd_lazer_hit);
    if (!h.knockFirst) ApplyImpulse(c, x, y, (x - bx) * h.knock, (y - by) * h.knock);
    if (Is(Get(c, V::sk8ing), 1)) {
        Set(c, V::sk8ing, 0);
        const Val rot = GetB(c, KWL_BVAR("phy_rotation"));
        const Val vx = GetB(c, KWL_BVAR("phy_linear_velocity_x"));
        const Val vy = GetB(c, KWL_BVAR("phy_linear_velocity_y"));
        const int32_t board = InstanceCreate(c, x, y, Obj::obj_skateboard).i32();
        SetOnB(board, KWL_BVAR("phy_rotation"), rot);
        SetOnB(board, KWL_BVAR("phy_linear_velocity_x"), vx);
        SetOnB(board, KWL_BVAR("phy_linear_velocity_y"), vy);
    }
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
    if (!Gt(Get(c, V::hp).real(), 0)) {
        CallScript(c, Scr::scr_player_die, {});
        return;
    }
    const Val pitch = Get(c, V::hp) / Get(c, V::max_hp) * Val(0.55) + Val(0.45);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {Get(c, V::sfx_p_2), pitch});
    PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_hurt);
    if (Is(Get(c, V::ai_on), 0)) {
        CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {Get(c, V::controller_id), 0.5, 0.5});
        SetAlarm(c, 0, 8);
    } else if (h.strafe) {
        Set(c, V::ai_strafe, 1);
    }
}

}  // namespace

void Bolt_Create(Ctx& c, double life, double z)
{
    Projectile_Fresh(c, life, z);
    Set(c, V::dead, 0);
    Set(c, V::tex, Texture(c, Bg::bg_white));
}

void Bolt_Step(Ctx& c, bool homing)
{
    if (Projectile_Paused()) return;
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    if (homing) {
        const int32_t target = Get(c, V::target).i32();
        if (InstanceExists(c, target)) {
            const double d = PointDirection(c, X(c), Y(c), GetOfB(target, KWL_BVAR("x")).real(),
                                            GetOfB(target, KWL_BVAR("y")).real());
            Set(c, V::target_rot, -d);
        }
        // Until a target has been seen there is no heading to steer to: the
        // bolt keeps its launch heading.
        const Val targetRot = Get(c, V::target_rot);
        if (targetRot.isReal()) {
            const double turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                            {GetB(c, KWL_BVAR("phy_rotation")), targetRot + Val(180)})
                                    .real();
            CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {20 * turn});
        }
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 600, 0});
        Set(c, V::rot, Get(c, V::rot) + Val(20) * GetB(c, KWL_BVAR("phy_speed")));
    } else {
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 15, 0});
    }
    SetAlpha(c, Alpha(c) - 0.05);
    if (Is(Get(c, V::hit), 1)) SetAlpha(c, Alpha(c) - 0.125);
    if (Is(Get(c, V::dead), 1)) {
        Stop(c);
        SetAlpha(c, Alpha(c) - 0.25);
    }
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}

void Bolt_Impact(Ctx& c, double boomboxDamage)
{
    if (Is(Get(c, V::hit), 0)) {
        if (Is(GetOf(Obj::obj_ctrl, V::anticlip), 0)) {
            Pitched(c, GetOf(Obj::obj_ctrl, V::sfx3), 0.9, 0.2, Snd::snd_hit);
            SetOn(Obj::obj_ctrl, V::anticlip, 1);
            SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 1);
        }
        if (boomboxDamage > 0) {
            const int32_t box = GetOtherB(c, KWL_BVAR("id")).i32();
            for (With w(c, box); w; w.Next()) {
                Set(c, V::timer, Get(c, V::timer) - Val(boomboxDamage));
                if (!Gt(Get(c, V::timer).real(), 0)) InstanceDestroy(c);
            }
        }
    }
    Projectile_Spend(c, 0.5);
}

void Bolt_Shield(Ctx& c)
{
    if (!Gt(Get(c, V::timey).real(), 5)) return;
    Redden(c);
    Dust(c, 5);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.1);
}

void Bolt_Break(Ctx& c)
{
    if (!Gt(Get(c, V::timey).real(), 5)) return;
    Redden(c);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.1);
}

void Bolt_Player(Ctx& c, const BoltPlayerHit& hit)
{
    if (!Gt(Get(c, V::timey).real(), 5)) return;
    Redden(c);
    Dust(c, 3);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.5);
    const int32_t player = GetOtherB(c, KWL_BVAR("id")).i32();
    for (With w(c, player); w; w.Next()) HurtPlayer(c, hit);
}

void Bolt_Sword(Ctx& c, bool breaks)
{
    const int32_t owner = GetOther(c, V::player_id).i32();
    const bool spinning = Gt(std::fabs(GetOtherB(c, KWL_BVAR("phy_angular_velocity")).real()), 600);
    if (!spinning && !Gt(GetOfB(owner, KWL_BVAR("phy_speed")).real(), 2)) return;
    if (!Is(Get(c, V::dead), 0)) return;
    if (breaks) Bolt_Break(c);
    Set(c, V::dead, 1);
    Pitched(c, GetOf(Obj::obj_ctrl, V::sfx4), 0.7, 0.4, Snd::snd_monster_die_sword);
    Enemy_TimedHit(c, V::sworddmgtimer, V::ammo_3, 0.05);
    const double x = X(c);
    const double y = Y(c);
    ApplyImpulse(c, x, y, (x - GetOtherB(c, KWL_BVAR("x")).real()) * 10, (y - GetOtherB(c, KWL_BVAR("y")).real()) * 10);
}

void Bolt_DrawGlowState(Ctx& c, double base, double range, double (&sizes)[6])
{
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(15);
    for (double& v : sizes) v = base + Random(c, range).real();
}

void Bolt_DrawEnd(Ctx& c)
{
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace kwl
