// scr_pickup_do: the player takes the weapon of the pick-up named by its
// `pickup_id`: the kind, its full ammunition, feedback, "TOY LOVE" healing,
// and the pick-up is removed. While the tutorial runs, only an unarmed
// player may take one.
#include "game/weapons/weapon_shot.h"

using namespace kwl;
using namespace Weapons;

namespace {
constexpr int32_t DreamToyLove = 15;
}

RValue& kwl_Script_scr_pickup_do(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_pickup_do");
    result = Value_Real(0);
    c.At(1);
    if (!NumEq(Get(c, V::dead), 0)) return result;
    if (!NumEq(GetOf(Obj::obj_ctrl, V::tutorial_over), 1) && !NumLe(Get(c, V::weapon), 0)) return result;
    const Val pickup = Get(c, V::pickup_id);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {pickup}))) return result;
    c.At(2);
    Set(c, V::weapon, GetOf(pickup.i32(), V::wep_numb));
    Set(c, V::just_pickuped_fd, 1);
    c.At(4);
    WeaponChangeSound(c, Snd::snd_weapon_pickup);
    c.At(5);
    Rumble(c, 0.5, 12);
    c.At(6);
    const Val weapon = Get(c, V::weapon);
    for (int32_t kind = 1; kind <= 41; ++kind)
        if (NumEq(weapon, kind)) {
            Set(c, AmmoVar(kind), GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4)));
            Set(c, V::current_ammo_max, GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4)));
            break;
        }
    c.At(7);
    if (DreamActive(DreamToyLove)) Heal(c);
    c.At(8);
    for (With w(c, pickup.i32()); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    return result;
}
