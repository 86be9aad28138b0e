// The walk cycle: footmove swings between -1 and 1 with the distance walked,
// and each footfall sounds a step, stomps with the light-up shoes, kicks up
// sand in the sandbox and splashes in the river.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t LightUpShoes = 34;

bool PointIn(Ctx& c, int32_t object, bool precise)
{
    const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_point"),
                                {Val(X(c)), Val(Y(c)), Val(object), Val(precise ? 1 : 0), Val(0)});
    return !Eq(hit, Val(-4));
}

void Scatter(Ctx& c, int32_t object, int count, bool setZ, double z)
{
    for (int k = 0; k < count; ++k) {
        const Val dx = Random(c, 32);
        const Val dy = Random(c, 32);
        const int32_t made = InstanceCreate(c, X(c) - 16 + dx.real(), Y(c) - 16 + dy.real(), object);
        if (setZ) SetOn(made, V::z, z);
    }
}

void Footfall(Ctx& c)
{
    const Val sfx3 = GetOf(Obj::obj_ctrl, V::sfx3);
    PlayOn(c, sfx3, Snd::snd_footstep, 0);
    if (Is(c, V::weapon, LightUpShoes)) {
        Set(c, V::ammo_34, Get(c, V::ammo_34) - Val(1));
        if (!Gt(Num(c, V::ammo_34), 0)) {
            Set(c, V::weapon, 0);
            CallScript(c, Scr::scr_weapon_end, {});
        }
        const Val spread = Random(c, 0.2);
        EmitterPitch(c, sfx3, Val(0.9) + spread);
        PlayOn(c, sfx3, Snd::snd_footstomp, 0);
        const int32_t ring = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion);
        SetOn(ring, V::size, 20);
        SetOn(ring, V::rate, 3);
        const int32_t circle = InstanceCreate(c, X(c), Y(c), Obj::obj_lightupshoe_circle);
        for (With w(c, circle); w; w.Next()) {
            Set(c, V::z, 0);
            CallScript(c, Scr::scr_explode_dmg_nofire, {Val(4), Val(60), Val(10)});
        }
    }
    // The same point is tested in every pass.
    const int32_t passes = Int(CallBuiltin(c, KWL_BUILTIN("round"), {GetB(c, KWL_BVAR("phy_speed")) / Val(3)}));
    for (int32_t n = 0; n < passes; ++n)
        if (PointIn(c, Obj::obj_sandbox, false)) Scatter(c, Obj::obj_sand_dust, 4, false, 0);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Val(Obj::obj_river)})) &&
        PointIn(c, Obj::obj_river, true)) {
        Scatter(c, Obj::obj_waterspatter, 4, true, 6);
        const int32_t ripple = InstanceCreate(c, X(c), Y(c), Obj::obj_waterripple);
        SetOn(ripple, V::z, 0);
    }
}

}  // namespace

void Footsteps(Ctx& c)
{
    c.At(208);
    const Val foot = Get(c, V::footstep);
    const Val move = Get(c, V::footmove);
    const Val stride = GetB(c, KWL_BVAR("phy_speed")) / Val(10);
    if (Is(foot, 1)) {
        if (Below(move, 1)) {
            Set(c, V::footmove, move + stride);
        } else {
            Set(c, V::footstep, -1);
            Footfall(c);
        }
    } else if (Is(foot, -1)) {
        if (Above(move, -1)) {
            Set(c, V::footmove, move - stride);
        } else {
            Set(c, V::footstep, 1);
            Footfall(c);
        }
    }
}

}  // namespace player::step
