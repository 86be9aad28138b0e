// scr_weapon_end: the feedback of a weapon whose ammunition ran out (the
// caller has already set `weapon` to 0): sound, rumble, dust and a flash at
// the weapon, the indicator, the charge states cleared, then the superpowers
// that act on an emptied weapon. Runs on the player.
#include "game/weapons/weapon_shot.h"

using namespace kwl;
using namespace Weapons;

namespace {

constexpr int32_t DreamNext = 18;
constexpr int32_t DreamExplosiveRecall = 19;
constexpr int32_t DreamRecycler = 28;

// The weapon point: 25 ahead, 10 to the side, computed afresh each time.
void WeaponPoint(Ctx& c, double* x, double* y)
{
    const double rot = GetReal(c, V::shoot_rot);
    *x = SelfX(c) + LengthdirX(-25, rot) + LengthdirX(-10, rot + 90);
    *y = SelfY(c) + LengthdirY(-25, rot) + LengthdirY(-10, rot + 90);
}

}  // namespace

RValue& kwl_Script_scr_weapon_end(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_weapon_end");
    result = Value_Real(0);
    c.At(1);
    WeaponChangeSound(c, Snd::snd_weapon_end);
    c.At(2);
    Rumble(c, 0.5, 12);
    c.At(3);
    for (int i = 0; i < 5; ++i) {
        double px = 0, py = 0;
        WeaponPoint(c, &px, &py);
        const Val dust = InstanceCreate(c, px, py, Obj::obj_sand_dust);
        WithInstance(c, dust, [&] {
            Set(c, V::z, GetOther(c, V::z) + Val(30));
            const Val size = Random(c, 3);
            Set(c, V::sz, Val(3) + size);
            SetBuiltin(c, WEAPON_BUILTIN_VAR("image_alpha"), 1);
            const Val drop = Random(c, 0.4);
            Set(c, V::drop, Val(0.25) + drop);
            Set(c, V::tex, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_white}));
        });
    }
    c.At(4);
    {
        double px = 0, py = 0;
        WeaponPoint(c, &px, &py);
        InstanceCreate(c, px, py, Obj::obj_arrowflash);
    }
    c.At(5);
    Set(c, V::ammo_out_fd, 1);
    Set(c, V::laserbursting, 0);
    Set(c, V::footballcharging, 0);
    Set(c, V::footballcharge_delay, 0);
    c.At(6);
    if (DreamActive(DreamNext)) {
        const double x = SelfX(c), y = SelfY(c);
        InstanceCreate(c, x, y + 30, Obj::obj_crate);
        InstanceCreate(c, x - 20, y, Obj::obj_crate);
        InstanceCreate(c, x + 20, y, Obj::obj_crate);
    }
    c.At(7);
    if (DreamActive(DreamExplosiveRecall)) {
        const Val blast = InstanceCreate(c, SelfX(c), SelfY(c), Obj::obj_explosion);
        WithInstance(c, blast, [&] {
            Set(c, V::z, GetOther(c, V::z));
            Set(c, V::size, 85);
            Set(c, V::rate, 4);
        });
        const Val implosion = InstanceCreate(c, SelfX(c), SelfY(c), Obj::obj_implosion);
        WithInstance(c, implosion, [&] {
            Set(c, V::z, GetOther(c, V::z));
            Set(c, V::size, 70);
            Set(c, V::rate, 4);
        });
        CallScript(c, Scr::scr_explode_dmg, {18, 95, 38});
        const Val draw = Random(c, 0.1);
        const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
        EmitterPitch(c, emitter, Val(0.9) + draw);
        const Val sound = CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_grenade_explode, Snd::snd_grenade_explode2});
        PlayOn(c, emitter, sound.i32());
    }
    c.At(8);
    if (DreamActive(DreamRecycler)) Heal(c);
    return result;
}
