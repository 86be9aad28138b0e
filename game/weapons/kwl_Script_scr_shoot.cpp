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

// The statement numbers of one fist's body: the right fist's loop and the
// left fist's repeat the same statements under numbers of their own.
struct PunchLines {
    int32_t owner, gogogo, pitch, sound, exists, nearest, born, distance, angle, with, destroy, impulse;
};
constexpr PunchLines RightFist{22, 23, 24, 25, 32, 34, 35, 36, 37, 39, 40, 46};
constexpr PunchLines LeftFist{51, 52, 53, 54, 55, 57, 58, 59, 60, 62, 63, 69};

// The punch of one fist (self) for the player (other).
void Punch(Ctx& c, const PunchLines& l)
{
    c.At(l.gogogo);
    Set(c, V::gogogo, 1);
    c.At(l.pitch);
    const Val owner = Get(c, V::player_id);
    const Val draw = Random(c, 0.4);
    EmitterPitch(c, GetOf(owner.i32(), V::sfx_p_1), Val(0.7) + draw);
    c.At(l.sound);
    PlayOn(c, GetOf(owner.i32(), V::sfx_p_1), Snd::snd_fist_swing);
    c.At(l.exists);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_crate}))) {
        c.At(l.nearest);
        const double fx = SelfX(c), fy = SelfY(c);
        const Val crate = CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {fx, fy, Obj::obj_crate});
        c.At(l.born);
        const Val cx = GetOfB(crate.i32(), BuiltinVariable_Find("x"));
        const Val cy = GetOfB(crate.i32(), BuiltinVariable_Find("y"));
        if (NumEq(GetOf(crate.i32(), V::born), 1)) {
            c.At(l.distance);
            const Val distance = CallBuiltin(c, KWL_BUILTIN("point_distance"), {fx, fy, cx, cy});
            if (NumGt(Val(50) - distance, 0)) {
                c.At(l.angle);
                const double px = double(c.other->x), py = double(c.other->y);
                const Val direction = CallBuiltin(c, KWL_BUILTIN("point_direction"), {px, py, cx, cy});
                const Val off = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                            {Val(0) - direction, GetOther(c, V::shoot_rot)});
                const Val size = CallBuiltin(c, KWL_BUILTIN("abs"), {off});
                if (NumGt(Val(70) - size, 0)) {
                    c.At(l.with);
                    for (With w(c, crate.i32()); w; w.Next()) {
                        c.At(l.destroy);
                        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
                    }
                }
            }
        }
    }
    c.At(l.impulse);
    LocalImpulse(c, 10000, 0);
}

// weapon == 0 with can_shoot == 1.
void Fists(Ctx& c)
{
    c.At(14);
    Cooldown(c, 15);
    c.At(16);
    Set(c, V::kickback, 12);
    c.At(17);
    Val side = Get(c, V::which_fist);
    Set(c, V::which_fist, side * Val(-1));
    c.At(20);
    const bool right = NumEq(Get(c, V::which_fist), 1);
    const PunchLines& lines = right ? RightFist : LeftFist;
    c.At(right ? 21 : 50);
    for (With w(c, right ? Obj::obj_fist_r : Obj::obj_fist_l); w; w.Next()) {
        c.At(lines.owner);
        if (Eq(Get(c, V::player_id), Val(OtherId(c)))) Punch(c, lines);
    }
    c.At(74);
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
    c.At(2);
    if (NumEq(Get(c, V::can_shoot), 1)) {
        c.At(3);
        if (NumLe(Get(c, V::shooty_flash_delay), 0)) {
            c.At(4);
            Set(c, V::shooty_flash, 1);
            c.At(5);
            Set(c, V::shooty_flash_rot, Get(c, V::shoot_rot));
            c.At(6);
            Set(c, V::shooty_flash_delay, 1);
        }
    }
    c.At(12);
    // Chain A: fists and kinds 1..15; a fists call that may not punch ends it.
    const Val weapon = Get(c, V::weapon);
    if (NumEq(weapon, 0)) {
        c.At(13);
        if (NumEq(Get(c, V::can_shoot), 1)) Fists(c);
    } else {
        for (int32_t kind = 1; kind <= 15; ++kind)
            if (NumEq(weapon, kind)) {
                if (kind == 11) c.At(465);
                if (Branch b = BranchOf(kind)) b(c);
                break;
            }
    }
    c.At(665);
    // Chain B: kinds 16..41, tested again after chain A.
    const Val after = Get(c, V::weapon);
    for (int32_t kind = 16; kind <= 41; ++kind)
        if (NumEq(after, kind)) {
            if (Branch b = BranchOf(kind)) b(c);
            break;
        }
    return result;
}
