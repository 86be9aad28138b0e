// The helicopter follows the living players and shoots at the enemy that was
// nearest at its last firing moment; the kite hangs ahead of its player and
// strikes the ground under itself when its player fires.
#include "game/melee/helpers.h"

namespace kwl {

namespace {

// The angle of travel from the body's velocity (0 at rest).
double TravelDirection(Ctx& c)
{
    return PointDirection(c, 0, 0, GetB(c, KWL_BVAR("phy_speed_x")).real(), GetB(c, KWL_BVAR("phy_speed_y")).real());
}

// Turns the body until 180 - phy_rotation is its direction of travel.
void Yaw(Ctx& c, double strength)
{
    const double d = TravelDirection(c);
    const double turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                    {180 - GetB(c, KWL_BVAR("phy_rotation")).real(), d})
                            .real();
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {strength * turn});
}

Val NearestEnemy(Ctx& c)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_enemy});
}

void ChopperFire(Ctx& c, int32_t target)
{
    const Val sfx = GetOf(Obj::obj_ctrl, V::sfx1);
    const Val pitch = Val(0.9) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx, pitch});
    PlayOn(c, sfx, Snd::snd_Ak_shoot);
    Set(c, V::muzzleflash, 1);
    const double tx = GetOfB(target, KWL_BVAR("x")).real();
    const double ty = GetOfB(target, KWL_BVAR("y")).real();
    const double z = Get(c, V::z).real();
    const int32_t bullet = InstanceCreate(c, X(c), Y(c), Obj::obj_chopperbullet).i32();
    for (With w(c, bullet); w; w.Next()) {
        const double d = PointDistance(c, X(c), Y(c), tx, ty);
        SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), tx, ty));
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 240, 0});
        // A target right under the helicopter gives an endless sink: the
        // bullet reaches the ground and ends on its first step.
        Set(c, V::drop, Val(-360) * (Val(1) / Val(d)));
        Set(c, V::z, z - 14);
    }
}

void ChopperStepOne(Ctx& c)
{
    if (!Eq(GetGlobalReal(V::game_pause), 0)) return;
    Set(c, V::chopper_rot, Get(c, V::chopper_rot) + Val(34));
    c.At(3);
    Yaw(c, 0.25);
    c.At(4);
    const double x = X(c);
    const double y = Y(c);
    const double ax = GetOf(Obj::obj_ctrl, V::xaliveAVG).real();
    const double ay = GetOf(Obj::obj_ctrl, V::yaliveAVG).real();
    ApplyImpulse(c, x, y, (ax - x) * 0.4, (ay - y) * 0.4);
    c.At(5);
    if (Gt(GetGlobalReal(V::players_alive), 0)) {
        if (Lt(Get(c, V::shootnow).real(), Get(c, V::shootrate).real())) {
            Set(c, V::shootnow, Get(c, V::shootnow) + Val(1));
        } else {
            Set(c, V::shootnow, 0);
            const Val target = Get(c, V::target_id);
            if (!Is(target, -1) && InstanceExists(c, target.i32()) &&
                Lt(PointDistance(c, x, y, GetOfB(target.i32(), KWL_BVAR("x")).real(),
                                 GetOfB(target.i32(), KWL_BVAR("y")).real()),
                   800))
                ChopperFire(c, target.i32());
            if (InstanceExists(c, Obj::obj_enemy)) Set(c, V::target_id, NearestEnemy(c));
        }
    }
    c.At(6);
    if (Gt(Get(c, V::muzzleflash).real(), 0)) Set(c, V::muzzleflash, Get(c, V::muzzleflash) - Val(0.2));
}

void Call(Ctx& c, Builtin& b, Args args) { CallBuiltin(c, b, args); }

// The round shadow every flyer casts on the ground.
void Shadow(Ctx& c, double x, double y)
{
    Call(c, KWL_BUILTIN("d3d_set_culling"), {0});
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_draw_floor"), {x - 14, y - 14, 1, x + 14, y + 14, 1, Texture(c, Bg::bg_shadow), 1, 1});
    Call(c, KWL_BUILTIN("d3d_set_culling"), {1});
}

// A turn about the vertical line through (x, y), appended to the world.
void TurnAbout(Ctx& c, double x, double y, double angle, double shiftX = 0)
{
    Call(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    Call(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    Call(c, KWL_BUILTIN("d3d_transform_add_translation"), {x + shiftX, y, 0});
}

// The flyers' Draw opening: unlit, identity, alpha 1, the shadow, then the
// body turned with its physics angle.
void BeginFlyerDraw(Ctx& c, double x, double y)
{
    Call(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    Call(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Call(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(2);
    Shadow(c, x, y);
    c.At(3);
    TurnAbout(c, x, y, -GetB(c, KWL_BVAR("phy_rotation")).real());
}

}  // namespace

void Chopper_Step(Ctx& c)
{
    for (With w(c, Obj::obj_chopper); w; w.Next()) ChopperStepOne(c);
}

void Chopper_Draw(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    const double m = Get(c, V::muzzleflash).real();
    BeginFlyerDraw(c, x, y);
    c.At(4);
    Call(c, KWL_BUILTIN("draw_set_alpha"), {0.4});
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z - 10, Get(c, V::my_tex)});
    c.At(5);
    Call(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - 8 * m, y - 8 * m, z - 9 - 8 * m, x + 8 * m, y + 8 * m, z - 9 + 8 * m,
                                               Texture(c, Bg::bg_red2), 1, 1, 12});
    Call(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(6);
    TurnAbout(c, x, y, Get(c, V::chopper_rot).real(), -2.5);
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_helicopterblade), x, y, z - 10, Get(c, V::my_tex)});
    c.At(7);
    Call(c, KWL_BUILTIN("draw_set_alpha"), {1});
    Call(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    Call(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Call(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    Call(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
}

namespace {

void KiteStrike(Ctx& c)
{
    Set(c, V::strike, 0);
    Set(c, V::z, 110);
    Set(c, V::muzzleflash, 1);
    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    CallScript(c, Scr::scr_explode_dmg, {13, 30, 50});
    c.At(3);
    const int32_t expl = InstanceCreate(c, x, y, Obj::obj_explosion).i32();
    SetOn(expl, V::z, 0);
    SetOn(expl, V::size, 30);
    SetOn(expl, V::rate, 3);
    const int32_t crack = InstanceCreate(c, x, y, Obj::obj_groundcrack).i32();
    SetOn(crack, V::size, 25);
    c.At(5);
    for (int n = 0; n < 3; ++n) {
        const int32_t bolt = InstanceCreate(c, x, y, Obj::obj_lightning).i32();
        for (With w(c, bolt); w; w.Next()) {
            Set(c, V::seeker, 0);
            SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 150, 0});
            SetB(c, KWL_BVAR("image_alpha"), 3);
        }
    }
    c.At(6);
    for (Set(c, V::i, 0); Lt(Get(c, V::i).real(), 6); Set(c, V::i, Get(c, V::i) + Val(1))) {
        const double heading = Get(c, V::i).real() * 72;
        const int32_t flame = InstanceCreate(c, x, y, Obj::obj_flame_bullet).i32();
        for (With w(c, flame); w; w.Next()) {
            SetB(c, KWL_BVAR("phy_rotation"), heading);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 170, 0});
            Set(c, V::z, 10);
        }
        const int32_t smoke = InstanceCreate(c, x, y, Obj::obj_smoke_expl).i32();
        SetOn(smoke, V::z, 10);
    }
}

}  // namespace

void Kite_Step(Ctx& c)
{
    if (!Eq(GetGlobalReal(V::game_pause), 0)) return;
    Set(c, V::z, CallBuiltin(c, KWL_BUILTIN("lerp"), {Get(c, V::z), 130, 0.05}));
    Set(c, V::spinny, Get(c, V::spinny) + Val(11));
    c.At(4);
    const int32_t owner = Owner(c);
    if (!InstanceExists(c, owner)) return;
    c.At(5);
    if (!Is(GetOf(owner, V::weapon), 41)) {
        SetOn(owner, V::kited, 0);
        InstanceDestroy(c);
    }
    c.At(6);
    if (!Gt(GetOf(owner, V::ammo_41).real(), 0)) SetOn(owner, V::kited, 0);
    c.At(7);
    if (Is(GetOf(owner, V::dead), 1)) InstanceDestroy(c);
    c.At(8);
    const double x = X(c);
    const double y = Y(c);
    SetB(c, KWL_BVAR("phy_position_x"), x);
    SetB(c, KWL_BVAR("phy_position_y"), y);
    c.At(9);
    Yaw(c, 0.1);
    c.At(10);
    const double a = GetOf(owner, V::shoot_rot).real() + 180;
    const double anchorX = GetOfB(owner, KWL_BVAR("x")).real() + LengthdirX(130, a);
    const double anchorY = GetOfB(owner, KWL_BVAR("y")).real() + LengthdirY(130, a);
    ApplyImpulse(c, x, y, (anchorX - x) * 0.17, (anchorY - y) * 0.17);
    c.At(11);
    if (Gt(Get(c, V::strike).real(), 0)) KiteStrike(c);
    c.At(12);
    if (Gt(Get(c, V::muzzleflash).real(), 0)) Set(c, V::muzzleflash, Get(c, V::muzzleflash) - Val(0.125));
}

void Kite_Draw(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    const double m = Get(c, V::muzzleflash).real();
    Call(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    BeginFlyerDraw(c, x, y);
    c.At(4);
    Call(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    Call(c, KWL_BUILTIN("draw_set_alpha"), {0.7});
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_kite_flyer), x, y, z - 5, GetOf(Obj::obj_ctrlp, V::tex_kite)});
    c.At(5);
    Call(c, KWL_BUILTIN("draw_set_alpha"), {1});
    Call(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(6);
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_draw_cylinder"), {x - 11 * m, y - 11 * m, z, x + 11 * m, y + 11 * m, z - z * (1 - m),
                                              Texture(c, Bg::bg_blue), 1, 1, 1, 12});
    c.At(7);
    TurnAbout(c, x, y, Get(c, V::spinny).real());
    c.At(8);
    Call(c, KWL_BUILTIN("d3d_set_culling"), {0});
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_draw_cylinder"), {x - 3, y - 3, 1, x + 3, y + 3, 5, Texture(c, Bg::bg_red2), 1, 1, 1, 6});
    const double r = 18 + 8 * m;
    Call(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Call(c, KWL_BUILTIN("d3d_draw_cylinder"), {x - r, y - r, 1, x + r, y + r, 5, Texture(c, Bg::bg_red2), 1, 1, 0, 12});
    Call(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(9);
    Call(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    Call(c, KWL_BUILTIN("draw_set_alpha"), {1});
    Call(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Call(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    Call(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
}

}  // namespace kwl
