// obj_crate Step: the fall on balloons, the landing (thump, dust and the
// physics body) and, once landed, following the body, the balloons' fade,
// the MAGNETIC pull and a river's drag.
#include "game/pickups/pickup_common.h"

using namespace kwl;

static void Fall(Ctx& c)
{
    BuiltinVar& xscale = KWL_BVAR("image_xscale");
    BuiltinVar& alpha = KWL_BVAR("image_alpha");
    if (Lt(GetB(c, xscale).real(), 1)) SetB(c, xscale, GetB(c, xscale) + Val(0.02));
    if (Lt(GetB(c, alpha).real(), 1)) SetB(c, alpha, GetB(c, alpha) + Val(0.02));
    c.At(3);
    if (Gt(GetReal(c, V::z), 0)) {
        Set(c, V::z, GetReal(c, V::z) - GetReal(c, V::drop));
        Set(c, V::drop, GetReal(c, V::drop) + 0.01 + GetReal(c, V::drop) * 0.01);
        Set(c, V::drop, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::drop), 0, 100}));
        Set(c, V::dir, GetReal(c, V::dir) + GetReal(c, V::rot_spd));
        return;
    }
    // The landing.
    c.At(4);
    Set(c, V::z, 0);
    Set(c, V::born, 1);
    const double x = X(c);
    const double y = Y(c);
    if (Lt(PointDistance(c, x, y, AliveX(), AliveY()), 500)) {
        const Val sfx7 = GetOf(Obj::obj_ctrl, V::sfx7);
        const Val pitch = Random(c, 0.1);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx7, Val(0.95) + pitch});
        PlayOn(c, sfx7, Snd::snd_boxland, 0);
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t dust = InstanceCreate(c, x, y, Obj::obj_sand_dust).i32();
            const Val speed = Random(c, 1);
            SetOn(dust, V::spd, (speed + Val(1)) * Val(0.6));
            const Val sink = Random(c, 1);
            SetOn(dust, V::drop, sink * Val(0.25));
            const double spd = GetOf(dust, V::spd).real();
            const double dir = GetOf(dust, V::dir).real();
            SetOn(dust, V::xgo, LengthdirX(spd, dir));
            SetOn(dust, V::ygo, LengthdirY(spd, dir));
        }
    }
    c.At(12);
    Set(c, V::fix, CallBuiltin(c, KWL_BUILTIN("physics_fixture_create"), {}));
    const Val fix = Get(c, V::fix);
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_box_shape"), {fix, 15, 15});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_density"), {fix, 20});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_restitution"), {fix, 0.1});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_linear_damping"), {fix, 6});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_angular_damping"), {fix, 10});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_friction"), {fix, 0.2});
    Set(c, V::my_fix, CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {fix, SelfId(c)}));
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {fix});
    c.At(20);
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::dir));
}

static void Landed(Ctx& c)
{
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    c.At(22);
    const double fade = GetReal(c, V::balloon_fd);
    if (Gt(fade, 0)) Set(c, V::balloon_fd, fade - 1 / fade);
    c.At(23);
    const double x = X(c);
    const double y = Y(c);
    const double ax = AliveX();
    const double ay = AliveY();
    if (SuperpowerActive(5) && PlayersTogether()) {
        const double d = PointDistance(c, x, y, ax, ay);
        if (Lt(d, 650) && Gt(d, 200)) ApplyImpulse(c, x, y, -(x - ax), -(y - ay));
    }
    c.At(24);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {x, y, Obj::obj_river})))
        ApplyImpulse(c, x, y, -50 + (x - ax) * -0.3, 50 + (y - ay) * -0.3);
}

void kwl_Object_obj_crate_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(1);
    if (Is(Get(c, V::born), 0))
        Fall(c);
    else
        Landed(c);
}
