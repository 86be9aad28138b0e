// scr_shoot: fires the held weapon of the calling player. The shot-flash
// request comes first on every call, then the bare fists, then one branch
// per weapon kind (the group files). Callers: the weapon input, the bots'
// control and the player's collision with breakable scenery.
#include "game/weapons/weapon_shot.h"

#include "engine/runtime/variable_table.h"
#include "engine/world/instance.h"

using namespace kwl;
using namespace Weapons;

namespace {

// The punch of one fist (self) for the player (other).
void Punch(Ctx& c)
{
    Set(c, V::gogogo, 1);
    const Val owner = Get(c, V::player_id);
    const Val draw = Random(c, 0.4);
    EmitterPitch(c, GetOf(owner.i32(), V::sfx_p_1), Val(0.7) + draw);
    PlayOn(c, GetOf(owner.i32(), V::sfx_p_1), Snd::snd_fist_swing);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_crate}))) {
        const double fx = SelfX(c), fy = SelfY(c);
        const Val crate = CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {fx, fy, Obj::obj_crate});
        const Val cx = GetOf(crate.i32(), BuiltinVariable_Find("x"));
        const Val cy = GetOf(crate.i32(), BuiltinVariable_Find("y"));
        if (NumEq(GetOf(crate.i32(), V::born), 1)) {
            const Val distance = CallBuiltin(c, KWL_BUILTIN("point_distance"), {fx, fy, cx, cy});
            if (NumGt(Val(50) - distance, 0)) {
                const double px = double(c.other->x), py = double(c.other->y);
                const Val direction = CallBuiltin(c, KWL_BUILTIN("point_direction"), {px, py, cx, cy});
                const Val off = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                            {Val(0) - direction, GetOther(c, V::shoot_rot)});
                const Val size = CallBuiltin(c, KWL_BUILTIN("abs"), {off});
                if (NumGt(Val(70) - size, 0)) {
                    for (With w(c, crate.i32()); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
                }
            }
        }
    }
    LocalImpulse(c, 10000, 0);
}

// weapon == 0 with can_shoot == 1.
void Fists(Ctx& c)
{
    Cooldown(c, 15);
    Set(c, V::kickback, 12);
    Val side = Get(c, V::which_fist);
    Set(c, V::which_fist, side * Val(-1));
    const int32_t fist = NumEq(Get(c, V::which_fist), 1) ? Obj::obj_fist_r : Obj::obj_fist_l;
    for (With w(c, fist); w; w.Next())
        if (Eq(Get(c, V::player_id), Val(OtherId(c)))) Punch(c);
    Recoil(c, -140);
}

}  // namespace

namespace Weapons {

Branch BranchOf(int32_t kind)
{
    static const Branch branches[42] = {
        nullptr,
        Shoot_FlashCamera, Shoot_MarshmallowGun, Shoot_WoodenSword, Shoot_BowNArrow, Shoot_HairDryer,
        Shoot_BottleRocket, Shoot_Boombox, Shoot_ElectricGuitar, Shoot_Boomerang, Shoot_Slingshot,
        Shoot_SqueakyHammer, Shoot_BubbleGum, Shoot_WaterPistol, Shoot_MegaSoaker, Shoot_DogDoo,
        Shoot_BoxingGloves, Shoot_PaperAirplane, Shoot_ConfettiPopper, Shoot_SodaCan, Shoot_MomsPie,
        Shoot_Firecrackers, Shoot_BaseballBat, Shoot_BowlingBall, Shoot_WaterBalloon, Shoot_MortarLauncher,
        Shoot_Pillow, Shoot_Cymbal, Shoot_Snowball, Shoot_Fastball, Shoot_Toaster,
        Shoot_Frisbee, Shoot_Pinwheel, Shoot_LaserPointer, Shoot_LightUpShoes, Shoot_GumballMachine,
        Shoot_NarfGun, Shoot_PotatoCannon, Shoot_MagnifyingGlass, Shoot_FootballPads, Shoot_Trumpet,
        Shoot_Kite,
    };
    return kind >= 1 && kind <= 41 ? branches[kind] : nullptr;
}

}  // namespace Weapons

RValue& kwl_Script_scr_shoot(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_shoot");
    result = Value_Real(0);
    c.At(1);
    if (NumEq(Get(c, V::can_shoot), 1) && NumLe(Get(c, V::shooty_flash_delay), 0)) {
        Set(c, V::shooty_flash, 1);
        Set(c, V::shooty_flash_rot, Get(c, V::shoot_rot));
        Set(c, V::shooty_flash_delay, 1);
    }
    c.At(2);
    // Chain A: fists and kinds 1..15; a fists call that may not punch ends it.
    const Val weapon = Get(c, V::weapon);
    if (NumEq(weapon, 0)) {
        if (NumEq(Get(c, V::can_shoot), 1)) Fists(c);
    } else {
        for (int32_t kind = 1; kind <= 15; ++kind)
            if (NumEq(weapon, kind)) {
                if (Branch b = BranchOf(kind)) b(c);
                break;
            }
    }
    c.At(3);
    // Chain B: kinds 16..41, tested again after chain A.
    const Val after = Get(c, V::weapon);
    for (int32_t kind = 16; kind <= 41; ++kind)
        if (NumEq(after, kind)) {
            if (Branch b = BranchOf(kind)) b(c);
            break;
        }
    return result;
}
