// Branches of scr_shoot for weapon kinds 11 to 21: squeaky hammer, bubble
// gum, water pistol, mega soaker, dog doo, boxing gloves, paper airplane,
// confetti popper, soda can, mom's pie and firecrackers.
#include "game/weapons/weapon_shot.h"

using namespace kwl;

namespace Weapons {

// 11: starts a swing of the player's resting hammer; the hammer itself
// spends the ammunition and ends the weapon.
void Shoot_SqueakyHammer(Ctx& c)
{
    c.At(466);
    if (!CanShoot(c)) return;
    c.At(467);
    Cooldown(c, 10);
    c.At(469);
    Set(c, V::kickback, 12);
    c.At(470);
    for (With w(c, Obj::obj_hammer); w; w.Next()) {
        c.At(471);
        if (!OwnedByShooter(c)) continue;
        c.At(472);
        if (!NumEq(Get(c, V::hammer_swing), 0)) continue;
        c.At(473);
        if (!NumLe(Get(c, V::hammer_swing_rot), 0)) continue;
        c.At(474);
        Set(c, V::hammer_swing, 1);
        c.At(475);
        Set(c, V::gogogo, 1);
        c.At(476);
        const int32_t owner = Get(c, V::player_id).i32();
        for (With p(c, owner); p; p.Next()) {
            c.At(477);
            Recoil(c, -120);
        }
        // The rest of the body runs on the hammer after the lunge's `with`,
        // whether or not that visited the owner: the owner is reached
        // through its id, whose reads and writes take it deactivated too.
        c.At(480);
        if (NumEq(GetOf(owner, V::ai_on), 0)) {
            c.At(481);
            Vibrate(c, GetOf(owner, V::controller_id), 0.6);
            c.At(482);
            SetOnB(owner, KWL_BVAR("alarm"), 14, ArrayIndex_Make(0, 0));
        }
        c.At(484);
        const Val draw = Random(c, 0.4);
        EmitterPitch(c, GetOf(owner, V::sfx_p_1), Val(0.7) + draw);
        c.At(485);
        PlayOn(c, GetOf(owner, V::sfx_p_1), Snd::snd_fist_swing);
        c.At(486);
        LocalImpulse(c, 300, 0);
    }
}

// 12: a bubble shield in front of the player, turned back towards it.
void Shoot_BubbleGum(Ctx& c)
{
    if (!Ready(c, 12)) return;
    Cooldown(c, 60);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Sound(c, 1, 0.1, Snd::snd_bubbleblow);
    const Val shield = Spawn(c, Obj::obj_bubbleshield, 40, 10);
    WithInstance(c, shield, [&] { SetPhyRotation(c, Val(0) - GetOther(c, V::shoot_rot)); });
    Rumble(c, 1, 8);
    UseAmmo(c, 12, 1);
}

// 13: a jet of four bullets of rising strength, then a fan of four.
void Shoot_WaterPistol(Ctx& c)
{
    if (!Ready(c, 13)) return;
    Cooldown(c, 15);
    Recoil(c, 4);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 18);
    Sound(c, 0.9, 0.2, Snd::snd_megasoaker_shoot);
    Rumble(c, 0.4, 4);
    for (int32_t k = 0; k < 4; ++k) {
        const Val drop = Spawn(c, Obj::obj_water_bullet, 6, 10);
        WithInstance(c, drop, [&] {
            const Val jitter = Random(c, 0.2);
            Launch(c, Val(-0.1) + jitter, 75 + 10 * k);
        });
    }
    for (int32_t k = 0; k < 4; ++k) {
        const Val drop = Spawn(c, Obj::obj_water_bullet, 6, 10);
        WithInstance(c, drop, [&] {
            Launch(c, Val(-18 + 12 * k), 35);
        });
    }
    UseAmmo(c, 13, 1);
}

// 14: the stream: while `supersoaking`, two bullets a call pushed by the
// whole charge left, one unit of charge spent; can_shoot stays 1.
void Shoot_MegaSoaker(Ctx& c)
{
    if (!Ready(c, 14)) return;
    SetAlarm(c, 1, 15);
    Recoil(c, 4);
    Set(c, V::kickback, 12);
    Sound(c, 0.9, 0.2, Snd::snd_megasoaker_shoot);
    Rumble(c, 0.4, 4);
    if (NumEq(Get(c, V::supersoaking), 1)) {
        for (int32_t k = 0; k < 2; ++k) {
            const Val drop = Spawn(c, Obj::obj_water_bullet, 0, 10);
            WithInstance(c, drop, [&] {
                const Val spread = Random(c, 6);
                SetPhyRotation(c, Facing(c, Val(-3) + spread));
                const Val extra = Random(c, 15);
                const Val whole = CallBuiltin(c, KWL_BUILTIN("floor"), {GetOther(c, V::ammo_14_charge)});
                LocalImpulse(c, Val(40) + extra + Val(15) * whole, 0);
            });
        }
        Set(c, V::ammo_14_charge, Get(c, V::ammo_14_charge) - Val(1));
        if (NumLe(Get(c, V::ammo_14_charge), 0)) Set(c, V::supersoaking, 0);
    }
    UseAmmo(c, 14, 1);
}

// 15: one dog doo.
void Shoot_DogDoo(Ctx& c)
{
    ThrowOne(c, {15, 30, 120, 0.9, 0.2, Snd::snd_dogdoo, 1, 8, Obj::obj_dogdoo, 40},
             [&] { Launch(c, Val(0), 300); });
}

// 16: a punch of the glove on the alternating side, then a lunge; the
// gloves' hits spend the ammunition.
void Shoot_BoxingGloves(Ctx& c)
{
    if (!CanShoot(c)) return;
    Cooldown(c, 18);
    Set(c, V::kickback, 12);
    Set(c, V::which_boxing, Get(c, V::which_boxing) * Val(-1));
    const int32_t glove = NumEq(Get(c, V::which_boxing), 1) ? Obj::obj_boxingglove_r : Obj::obj_boxingglove_l;
    for (With w(c, glove); w; w.Next()) {
        if (!OwnedByShooter(c)) continue;
        Set(c, V::gogogo, 1);
        OwnerSwingSound(c, 0.6, 0.3);
        LocalImpulse(c, 20000, 0);
    }
    Recoil(c, -200);
}

// 17: one paper airplane, thrown harder with "PITCHER".
void Shoot_PaperAirplane(Ctx& c)
{
    ThrowOne(c, {17, 15, 20, 1.2, 0.2, Snd::snd_fist_swing, 0.4, 8, Obj::obj_paperairplane, 40},
             [&] { Launch(c, Val(0), Pitched(500, 800)); });
}

// 18: a fixed fan of 17 confetti pieces.
void Shoot_ConfettiPopper(Ctx& c)
{
    if (!Ready(c, 18)) return;
    Cooldown(c, 20);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 1, 0.1, Snd::snd_confetti_shoot);
    Rumble(c, 0.8, 12);
    for (int32_t i = 0; i <= 16; ++i) {
        const Val piece = Spawn(c, Obj::obj_confetti, 40, 10);
        WithInstance(c, piece, [&] { Launch(c, Val(-48 + 6 * i), 400); });
    }
    UseAmmo(c, 18, 1);
}

// 19: one can rolled along its own y axis, its strength and spin set by
// the charge, which the shot spends.
void Shoot_SodaCan(Ctx& c)
{
    const Val charge = Get(c, V::ammo_19_charge);
    if (!IsNumber(charge) || Lt(charge.real(), 0.1)) return;
    if (!Ready(c, 19)) return;
    Cooldown(c, 30);
    Recoil(c, 4);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 0.9, 0.2, Snd::snd_fist_swing);
    Rumble(c, 0.4, 4);
    const Val can = Spawn(c, Obj::obj_sodacan, 40, 10);
    WithInstance(c, can, [&] {
        SetPhyRotation(c, Facing(c, Val(-90)));
        LocalImpulse(c, 0, Val(170) * GetOther(c, V::ammo_19_charge));
        Set(c, V::charge,
            CallBuiltin(c, KWL_BUILTIN("clamp"), {Val(4) * GetOther(c, V::ammo_19_charge), 1, 999}));
        AngularImpulse(c, Val(-3) * Get(c, V::charge));
    });
    Set(c, V::ammo_19, Get(c, V::ammo_19) - Val(1));
    Set(c, V::ammo_19_charge, 0);
    EndIfEmpty(c, 19);
}

// 20: one pie, thrown harder with "PITCHER".
void Shoot_MomsPie(Ctx& c)
{
    ThrowOne(c, {20, 10, 120, 0.9, 0.2, Snd::snd_fist_swing, 0.7, 5, Obj::obj_pie, 40},
             [&] { Launch(c, Val(0), Pitched(1800, 2400)); });
}

// 21: one firecracker pushed along its own y axis, harder with "PITCHER".
void Shoot_Firecrackers(Ctx& c)
{
    ThrowOne(c, {21, 25, 120, 0.9, 0.2, Snd::snd_fist_swing, 0.7, 5, Obj::obj_firecracker, 40}, [&] {
        SetPhyRotation(c, Facing(c, Val(-90)));
        LocalImpulse(c, 0, Pitched(420, 640));
    });
}

}  // namespace Weapons
