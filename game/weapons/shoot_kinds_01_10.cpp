// Branches of scr_shoot for weapon kinds 1 to 10: flash camera, marshmallow
// gun, wooden sword, bow n arrow, hair dryer, bottle rocket, boombox,
// electric guitar, boomerang and slingshot.
#include "game/weapons/weapon_shot.h"

using namespace kwl;

namespace Weapons {

// 1: a fixed fan of 17 freezing shots, 6 degrees apart.
void Shoot_FlashCamera(Ctx& c)
{
    if (!Ready(c, 1)) return;
    Cooldown(c, 20);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    // Sound 37 has three names; the shot's own name is the flash camera's.
    Sound(c, 0.9, 0.2, Snd::snd_photoflash_shoot);
    Rumble(c, 1, 8);
    for (int32_t i = 0; i <= 16; ++i) {
        const Val shot = Spawn(c, Obj::obj_freeze_bullet, 40, 10);
        WithInstance(c, shot, [&] {
            Launch(c, Val(-48 + 6 * i), 400);
            Set(c, V::freeze, 1);
        });
    }
    UseAmmo(c, 1, 1);
}

// 2: automatic, one marshmallow every `shootrate` calls.
void Shoot_MarshmallowGun(Ctx& c)
{
    if (RateReady(c, V::shoottime, V::shootrate) && Ready(c, 2)) {
        Recoil(c, 4);
        Set(c, V::kickback, 12);
        Set(c, V::muzzle_flash, 18);
        Sound(c, 0.8, 0.4, Snd::snd_Ak_shoot);
        Rumble(c, 0.4, 4);
        Set(c, V::shoottime, 0);
        const Val bullet = Spawn(c, Obj::obj_bullet, 32, 10);
        WithInstance(c, bullet, [&] {
            const Val spread = Random(c, 2);
            Launch(c, Val(-1) + spread, 1500);
            Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_cylbullet));
        });
        UseAmmo(c, 2, 1);
    }
    RateAdvance(c, V::shoottime);
}

// 3: swings the player's own sword and lunges; no ammunition here (the
// sword's hits wear it out).
void Shoot_WoodenSword(Ctx& c)
{
    if (!CanShoot(c)) return;
    Cooldown(c, 10);
    for (With w(c, Obj::obj_sword); w; w.Next()) {
        if (!OwnedByShooter(c)) continue;
        Set(c, V::gogogo, 1);
        OwnerSwingSound(c, 0.7, 0.4);
        LocalImpulse(c, 30000, 0);
    }
    Recoil(c, -250);
}

// 4: floor(charge) arrows (at least one) spread by the charge.
void Shoot_BowNArrow(Ctx& c)
{
    if (!Ready(c, 4)) return;
    Cooldown(c, 15);
    Recoil(c, 4);
    Set(c, V::kickback, 12);
    Sound(c, 0.9, 0.2, Snd::snd_crossbow_shoot);
    Rumble(c, 0.4, 4);
    const Val whole = CallBuiltin(c, KWL_BUILTIN("floor"), {Get(c, V::ammo_4_charge)});
    const Val count = CallBuiltin(c, KWL_BUILTIN("clamp"), {whole, 1, 99});
    for (int32_t i = 0; Lt(double(i), count.real()); ++i) {
        const Val arrow = Spawn(c, Obj::obj_arrow, 0, 10);
        WithInstance(c, arrow, [&] {
            const Val charge = CallBuiltin(c, KWL_BUILTIN("floor"), {GetOther(c, V::ammo_4_charge)});
            const Val spread = Random(c, (Val(4) * charge).real());
            Launch(c, Val(0) - Val(2) * charge + spread, 15000);
        });
    }
    const Val used = CallBuiltin(c, KWL_BUILTIN("clamp"),
                                 {CallBuiltin(c, KWL_BUILTIN("floor"), {Get(c, V::ammo_4_charge)}), 1, 99});
    Set(c, V::ammo_4, Get(c, V::ammo_4) - used);
    Set(c, V::ammo_4_charge, 0);
    EndIfEmpty(c, 4);
}

// 5: automatic, a burst of three flames every `shootrate_f` calls.
void Shoot_HairDryer(Ctx& c)
{
    if (RateReady(c, V::shoottime_f, V::shootrate_f) && Ready(c, 5)) {
        Recoil(c, 4);
        Set(c, V::kickback, 12);
        Set(c, V::muzzle_flash, 18);
        Sound(c, 0.5, 0.2, Snd::snd_hairdryer_shoot);
        Rumble(c, 0.4, 4);
        Set(c, V::shoottime_f, 0);
        for (int32_t i = 0; i < 3; ++i) {
            const Val flame = Spawn(c, Obj::obj_flame_bullet, 6, 10);
            WithInstance(c, flame, [&] {
                const Val spread = Random(c, 30);
                Launch(c, Val(-15) + spread, 750);
            });
        }
        UseAmmo(c, 5, 1);
    }
    RateAdvance(c, V::shoottime_f);
}

// 6: one rocket straight ahead.
void Shoot_BottleRocket(Ctx& c)
{
    ThrowOne(c, {6, 25, 120, 0.9, 0.2, Snd::snd_mortar_shoot, 1, 8, Obj::obj_rocket, 40},
             [&] { Launch(c, Val(0), 130); });
}

// 7: places one boombox facing the player and spends the whole weapon.
void Shoot_Boombox(Ctx& c)
{
    if (!Ready(c, 7)) return;
    Cooldown(c, 20);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    const Val box = Spawn(c, Obj::obj_boombox, 40, 10);
    WithInstance(c, box, [&] {
        SetPhyRotation(c, Val(0) - GetOther(c, V::shoot_rot));
        LocalImpulse(c, 30, 0);
    });
    Rumble(c, 1, 8);
    Set(c, V::ammo_7, 0);
    EndIfEmpty(c, 7);
}

// 8: automatic, three bolts and a notes effect every `shootrate_g` calls.
void Shoot_ElectricGuitar(Ctx& c)
{
    if (RateReady(c, V::shoottime_g, V::shootrate_g) && Ready(c, 8)) {
        Recoil(c, 4);
        Set(c, V::kickback, 12);
        Set(c, V::muzzle_flash, 18);
        {
            // One of eleven pitches, not a base plus a spread.
            const Val step = Irandom(c, 10);
            const Val emitter = Get(c, V::sfx_p_1);
            EmitterPitch(c, emitter, Val(0.6) + Val(0.1) * step);
            PlayOn(c, emitter, Snd::snd_elec_note);
        }
        Rumble(c, 0.6, 10);
        Set(c, V::shoottime_g, 0);
        for (int32_t left = 3; left >= 1; --left) {
            const Val bolt = Spawn(c, Obj::obj_lightning, 37, 13);
            WithInstance(c, bolt, [&] {
                const Val spread = Random(c, 60);
                Launch(c, Val(-30) + spread, 500);
            });
        }
        Spawn(c, Obj::obj_musicfx, 20, 0);
        UseAmmo(c, 8, 1);
    }
    RateAdvance(c, V::shoottime_g);
}

// 9: one boomerang that knows its thrower and where it was thrown from; no
// push on the player.
void Shoot_Boomerang(Ctx& c)
{
    if (!Ready(c, 9)) return;
    Cooldown(c, 15);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    {
        const Val draw = Random(c, 0.2);
        const Val emitter = Get(c, V::sfx_p_1);
        EmitterPitch(c, emitter, Val(0.9) + draw);
        PlayOn(c, emitter, Snd::snd_boomeranging);
        PlayOn(c, emitter, Snd::snd_fist_swing);
    }
    Rumble(c, 1, 8);
    const Val boomerang = Spawn(c, Obj::obj_boomerang, 40, 10);
    WithInstance(c, boomerang, [&] {
        Launch(c, Val(0), 2000);
        Set(c, V::tgt_plyr, OtherId(c));
        Set(c, V::tgt_x, GetOtherB(c, KWL_BVAR("x")));
        Set(c, V::tgt_y, GetOtherB(c, KWL_BVAR("y")));
    });
    UseAmmo(c, 9, 1);
}

// 10: floor(charge) rocks (at least one); the ammunition used is the whole
// charge itself, so a weak shot costs nothing.
void Shoot_Slingshot(Ctx& c)
{
    if (!Ready(c, 10)) return;
    Cooldown(c, 15);
    Recoil(c, 4);
    Set(c, V::kickback, 12);
    Sound(c, 0.9, 0.2, Snd::snd_slingshot_shoot);
    Rumble(c, 0.4, 4);
    const Val whole = CallBuiltin(c, KWL_BUILTIN("floor"), {Get(c, V::ammo_10_charge)});
    const Val count = CallBuiltin(c, KWL_BUILTIN("clamp"), {whole, 1, 99});
    for (int32_t i = 0; Lt(double(i), count.real()); ++i) {
        const Val rock = Spawn(c, Obj::obj_slingrock, 0, 10);
        WithInstance(c, rock, [&] {
            const Val n = CallBuiltin(c, KWL_BUILTIN("floor"), {GetOther(c, V::ammo_10_charge)});
            const Val spread = Random(c, (Val(6) * n).real());
            Launch(c, Val(0) - Val(3) * n + spread, 1200);
        });
    }
    Set(c, V::muzzle_flash, 24);
    const Val used = CallBuiltin(c, KWL_BUILTIN("floor"), {Get(c, V::ammo_10_charge)});
    Set(c, V::ammo_10, Get(c, V::ammo_10) - used);
    Set(c, V::ammo_10_charge, 0);
    EndIfEmpty(c, 10);
}

}  // namespace Weapons
