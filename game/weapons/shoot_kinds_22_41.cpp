// Branches of scr_shoot for weapon kinds 22 to 41: baseball bat, bowling
// ball, water balloon, mortar launcher, pillow, cymbal, snowball, fastball,
// toaster, frisbee, pinwheel, laser pointer, light-up shoes, gumball
// machine, narf gun, potato cannon, magnifying glass, football pads,
// trumpet and kite.
#include "game/weapons/weapon_shot.h"

#include "engine/world/instance.h"

using namespace kwl;

namespace Weapons {

namespace {

constexpr int32_t DreamDoubleDash = 1;

// A melee swing of the player's own object(s) of `object`: gogogo = 1 and
// the swing sound on the owner's emitter; `extra` runs on each first.
template <typename Extra>
void Swing(Ctx& c, int32_t object, Extra extra)
{
    for (With w(c, object); w; w.Next()) {
        if (!OwnedByShooter(c)) continue;
        Set(c, V::gogogo, 1);
        extra();
        OwnerSwingSound(c, 0.7, 0.4);
    }
}

}  // namespace

// 22: swings the player's own bat, then lunges; the bat's hits wear it out.
void Shoot_BaseballBat(Ctx& c)
{
    if (!CanShoot(c)) return;
    Cooldown(c, 28);
    Set(c, V::kickback, 12);
    Swing(c, Obj::obj_bat, [] {});
    Recoil(c, -120);
}

// 23: one bowling ball, marked fast.
void Shoot_BowlingBall(Ctx& c)
{
    ThrowOne(c, {23, 25, 120, 0.9, 0.2, Snd::snd_bowlingball_roll, 0.7, 5, Obj::obj_bowlingball, 40}, [&] {
        Launch(c, Val(0), Pitched(7500, 9000));
        Set(c, V::fast, 1);
    });
}

// 24: one water balloon.
void Shoot_WaterBalloon(Ctx& c)
{
    ThrowOne(c, {24, 18, 120, 0.9, 0.2, Snd::snd_fist_swing, 0.7, 5, Obj::obj_waterballoon, 40},
             [&] { Launch(c, Val(0), Pitched(1000, 1300)); });
}

// 25: one mortar shell; no superpower changes it.
void Shoot_MortarLauncher(Ctx& c)
{
    ThrowOne(c, {25, 40, 120, 0.9, 0.2, Snd::snd_mortar_shoot, 0.7, 5, Obj::obj_mortarshell, 30},
             [&] { Launch(c, Val(0), 460); });
}

// 26: swings the player's own pillow to the other side, then lunges.
void Shoot_Pillow(Ctx& c)
{
    if (!CanShoot(c)) return;
    Cooldown(c, 12);
    Set(c, V::kickback, 12);
    Swing(c, Obj::obj_pillow, [&] { Set(c, V::which_side, Get(c, V::which_side) * Val(-1)); });
    Recoil(c, -120);
}

// 27: a crash ring that deals its blast at once, a flash and music notes.
void Shoot_Cymbal(Ctx& c)
{
    if (!Ready(c, 27)) return;
    Cooldown(c, 15);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::kickback_cymbal, 100);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 0.9, 0.2, Snd::snd_cymbal_crash);
    Rumble(c, 0.7, 5);
    double sx = 0, sy = 0;
    ShotPoint(c, 28, 0, &sx, &sy);
    const Val ring = InstanceCreate(c, sx, sy, Obj::obj_cymbal_circle);
    WithInstance(c, ring, [&] { CallScript(c, Scr::scr_explode_dmg_nofire, {3.5, 100, 90}); });
    ShotPoint(c, 28, 0, &sx, &sy);
    const Val flash = InstanceCreate(c, sx, sy, Obj::obj_explosion_special);
    WithInstance(c, flash, [&] {
        Set(c, V::size, 6);
        Set(c, V::rate, 20);
        Set(c, V::z, 32);
    });
    ShotPoint(c, 20, 0, &sx, &sy);
    InstanceCreate(c, sx, sy, Obj::obj_musicfx);
    UseAmmo(c, 27, 1);
}

// 28: one snowball and three snow splats flying off the thrower.
void Shoot_Snowball(Ctx& c)
{
    if (!Ready(c, 28)) return;
    Cooldown(c, 15);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 0.9, 0.2, Snd::snd_fist_swing);
    Rumble(c, 0.7, 5);
    const Val ball = Spawn(c, Obj::obj_snowball, 40, 10);
    WithInstance(c, ball, [&] { Launch(c, Val(0), Pitched(850, 1150)); });
    for (int32_t i = 0; i < 3; ++i) {
        const Val splat = InstanceCreate(c, SelfX(c), SelfY(c), Obj::obj_snowspatter);
        WithInstance(c, splat, [&] {
            Set(c, V::z, GetOther(c, V::z) + Val(32));
            const Val spread = Random(c, 180);
            Set(c, V::dir, GetOther(c, V::shoot_rot) + Val(180) - Val(90) + spread);
            const double speed = GetReal(c, V::spd), direction = GetReal(c, V::dir);
            Set(c, V::xgo, LengthdirX(speed, direction));
            Set(c, V::ygo, LengthdirY(speed, direction));
        });
    }
    UseAmmo(c, 28, 1);
}

// 29: one fastball.
void Shoot_Fastball(Ctx& c)
{
    ThrowOne(c, {29, 15, 120, 0.9, 0.2, Snd::snd_fist_swing, 0.7, 5, Obj::obj_fastball, 40},
             [&] { Launch(c, Val(0), Pitched(4000, 5500)); });
}

// 30: two toast slices, four flames and three short-lived bolts.
void Shoot_Toaster(Ctx& c)
{
    if (!Ready(c, 30)) return;
    Cooldown(c, 24);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 0.9, 0.2, Snd::snd_toastershoot);
    Rumble(c, 0.7, 5);
    const struct {
        double side, turn;
    } slices[] = {{8, -8}, {22, 8}};
    for (const auto& s : slices) {
        const Val toast = Spawn(c, Obj::obj_toast, 30, s.side);
        WithInstance(c, toast, [&] { Launch(c, Val(s.turn), 1200); });
    }
    for (int32_t i = 0; i < 4; ++i) {
        const Val flame = Spawn(c, Obj::obj_flame_bullet, 6, 10);
        WithInstance(c, flame, [&] {
            const Val spread = Random(c, 60);
            Launch(c, Val(-30) + spread, 370);
        });
    }
    for (int32_t i = 0; i < 3; ++i) {
        const Val bolt = Spawn(c, Obj::obj_lightning, 6, 10);
        WithInstance(c, bolt, [&] {
            const Val spread = Random(c, 60);
            Launch(c, Val(-30) + spread, 200);
            SetBuiltin(c, WEAPON_BUILTIN_VAR("image_alpha"), 1.75);
        });
    }
    UseAmmo(c, 30, 1);
}

// 31: one frisbee.
void Shoot_Frisbee(Ctx& c)
{
    ThrowOne(c, {31, 20, 120, 0.9, 0.2, Snd::snd_fist_swing, 0.7, 5, Obj::obj_frisbee, 40},
             [&] { Launch(c, Val(0), Pitched(1000, 1400)); });
}

// 32: automatic; an implosion ahead that splinters, may freeze and pulls
// enemies in, and the player is drawn forward spinning.
void Shoot_Pinwheel(Ctx& c)
{
    if (RateReady(c, V::shoottime_pinwheel, V::shootrate_pinwheel) && Ready(c, 32)) {
        Recoil(c, -600);
        Set(c, V::kickback, 12);
        Set(c, V::muzzle_flash, 18);
        Sound(c, 0.8, 0.4, Snd::snd_pinwheelspin);
        Rumble(c, 0.6, 10);
        Set(c, V::shoottime_pinwheel, 0);
        double px = 0, py = 0;
        ShotPoint(c, 46, 0, &px, &py);
        const Val implosion = InstanceCreate(c, px, py, Obj::obj_implosion);
        WithInstance(c, implosion, [&] {
            Set(c, V::size, 10);
            Set(c, V::rate, 0.25);
            Set(c, V::z, 32);
            CallScript(c, Scr::scr_pinwheelstuff, {30});
            CallScript(c, Scr::scr_explode_dmg_nofire, {8, 35, -10});
        });
        Set(c, V::swordisspinning, 1);
        UseAmmo(c, 32, 1);
    }
    RateAdvance(c, V::shoottime_pinwheel);
}

// 33: one beam per call while a burst runs; the ammunition goes on every
// call that passes the gate.
void Shoot_LaserPointer(Ctx& c)
{
    if (!Ready(c, 33)) return;
    Cooldown(c, 6);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 0.9, 0.2, Snd::snd_alien_shoot);
    Rumble(c, 0.7, 5);
    const Val burst = Get(c, V::laserbursting);
    if (IsNumber(burst) && !Lt(burst.real(), 1)) {
        const Val beam = Spawn(c, Obj::obj_bulletlaser, 40, 10);
        WithInstance(c, beam, [&] { Launch(c, Val(0), 7000); });
        Set(c, V::laserbursting, Get(c, V::laserbursting) - Val(1));
    }
    UseAmmo(c, 33, 1);
}

// 34: the shoes have no shot; the player's footsteps spend them.
void Shoot_LightUpShoes(Ctx&) {}

// 35: automatic; every call slows the player, a gumball every
// `shootrate_gbmg` calls.
void Shoot_GumballMachine(Ctx& c)
{
    const VariableId vx = WEAPON_BUILTIN_VAR("phy_linear_velocity_x");
    const VariableId vy = WEAPON_BUILTIN_VAR("phy_linear_velocity_y");
    SetBuiltin(c, vx, GetBuiltin(c, vx) * Val(0.7));
    SetBuiltin(c, vy, GetBuiltin(c, vy) * Val(0.7));
    if (RateReady(c, V::shoottime_gbmg, V::shootrate_gbmg) && Ready(c, 35)) {
        Recoil(c, 25);
        Set(c, V::kickback, 15);
        Set(c, V::muzzle_flash, 18);
        Sound(c, 0.7, 0.2, Snd::snd_Ak_shoot);
        Rumble(c, 0.4, 4);
        Set(c, V::shoottime_gbmg, 0);
        const Val gumball = Spawn(c, Obj::obj_gumball, 32, 10);
        WithInstance(c, gumball, [&] {
            const Val spread = Random(c, 16);
            Launch(c, Val(-8) + spread, 4000);
        });
        UseAmmo(c, 35, 1);
    }
    RateAdvance(c, V::shoottime_gbmg);
}

// 36: automatic; a fan of three foam darts every `shootrate_narf` calls,
// with the shot flash of its own.
void Shoot_NarfGun(Ctx& c)
{
    if (!RateReady(c, V::shoottime_narf, V::shootrate_narf)) {
        Set(c, V::shooty_flash_delay, 1);
    } else if (Ready(c, 36)) {
        Set(c, V::shooty_flash, 1);
        Set(c, V::shooty_flash_rot, Get(c, V::shoot_rot));
        Recoil(c, 8);
        Set(c, V::kickback, 12);
        Set(c, V::muzzle_flash, 18);
        Sound(c, 0.7, 0.3, Snd::snd_Ak_shoot);
        Rumble(c, 0.4, 4);
        Set(c, V::shoottime_narf, 0);
        // The flash request is made once more with the counter's reset.
        Set(c, V::shooty_flash, 1);
        Set(c, V::shooty_flash_rot, Get(c, V::shoot_rot));
        for (int32_t i = 0; i < 3; ++i) {
            const Val dart = Spawn(c, Obj::obj_bullet, 32, 10);
            WithInstance(c, dart, [&] {
                Set(c, V::dmg_amt, 3);
                Set(c, V::var_bm, 0);
                Set(c, V::sz, 1);
                SetBuiltin(c, WEAPON_BUILTIN_VAR("image_alpha"), 2.5);
                Set(c, V::tex, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {54}));
                Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_narfbullet));
                Launch(c, Val(-35 + 35 * i), 750);
            });
        }
        UseAmmo(c, 36, 1);
    }
    RateAdvance(c, V::shoottime_narf);
}

// 37: one potato with a heavy recoil.
void Shoot_PotatoCannon(Ctx& c)
{
    ThrowOne(c, {37, 50, 8000, 0.9, 0.2, Snd::snd_potatoshoot, 0.7, 5, Obj::obj_potato, 30},
             [&] { Launch(c, Val(0), 4600); });
}

// 38: the focus moves out 10 a shot up to 400; a flame with a small
// explosion at the focus, and the enemy on the line to it catches fire.
// Every call inside the range spends a unit, shot or not.
void Shoot_MagnifyingGlass(Ctx& c)
{
    const Val distance = Get(c, V::mag_distance);
    if (!(IsNumber(distance) && Lt(distance.real(), 400))) {
        Set(c, V::shooty_flash_delay, 1);
        return;
    }
    if (!NumGt(Get(c, V::ammo_38), 0)) return;
    if (CanShoot(c)) {
        Cooldown(c, 4);
        Recoil(c, 3);
        Set(c, V::kickback, 12);
        Set(c, V::muzzle_flash, 24);
        {
            const Val emitter = Get(c, V::sfx_p_1);
            EmitterPitch(c, emitter, Val(1) + Get(c, V::mag_distance) / Val(400));
            PlayOn(c, emitter, Snd::snd_magshoot);
        }
        Rumble(c, 0.7, 5);
        Set(c, V::mag_distance, Get(c, V::mag_distance) + Val(10));
        // The focus point of the player `p`, with its raised mag_distance.
        const auto focus = [](CInstance* p, double* fx, double* fy) {
            const double rot = GetOf(p->id, V::shoot_rot).real();
            const double reach = 30 + GetOf(p->id, V::mag_distance).real();
            *fx = double(p->x) + LengthdirX(-10, rot + 90) + LengthdirX(-reach, rot);
            *fy = double(p->y) + LengthdirY(-10, rot + 90) + LengthdirY(-reach, rot);
        };
        double fx = 0, fy = 0;
        focus(c.self, &fx, &fy);
        const Val flame = InstanceCreate(c, fx, fy, Obj::obj_flame);
        WithInstance(c, flame, [&] {
            Set(c, V::z, 0);
            const Val falloff = Val(1) - GetOther(c, V::mag_distance) / Val(400);
            CallScript(c, Scr::scr_explode_dmg, {Val(7) + Val(8) * falloff, Val(6) + Val(6) * falloff, 5});
        });
        for (With w(c, Obj::obj_enemy); w; w.Next()) {
            if (!NumEq(Get(c, V::onfire), 0)) continue;
            double lx = 0, ly = 0;
            focus(c.other, &lx, &ly);
            const double px = double(c.other->x), py = double(c.other->y);
            const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_line"), {px, py, lx, ly, Obj::obj_enemy, 0, 0});
            if (!Eq(hit, Val(SelfId(c)))) continue;
            Set(c, V::onfire, 0.5);
            Set(c, V::hp, Get(c, V::hp) - Val(2));
            Set(c, V::hitflash, 1);
            CallScript(c, Scr::scr_enem_kill, {});
        }
    }
    UseAmmo(c, 38, 1);
}

// 39: one step of a charge run: a dash forward with a blast ahead.
void Shoot_FootballPads(Ctx& c)
{
    if (!Ready(c, 39)) return;
    Cooldown(c, 3);
    const Val dash = GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(DreamDoubleDash, 2));
    Set(c, V::sprint_timer, Val(30) * (Val(1) + Val(-0.5) * dash));
    Recoil(c, -1000);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 18);
    Sound(c, 0.8, 0.2, Snd::snd_pinwheelspin);
    Rumble(c, 0.6, 10);
    double px = 0, py = 0;
    ShotPoint(c, 46, 0, &px, &py);
    const Val implosion = InstanceCreate(c, px, py, Obj::obj_implosion);
    WithInstance(c, implosion, [&] {
        Set(c, V::size, 15);
        Set(c, V::rate, 0.5);
        Set(c, V::z, 32);
        CallScript(c, Scr::scr_explode_dmg_nofire, {10, 36, 50});
    });
    Set(c, V::swordisspinning, 1);
    Set(c, V::footballcharging, Get(c, V::footballcharging) - Val(1));
    UseAmmo(c, 39, 1);
}

// 40: a travelling sound ring whose random strength sets its note, speed,
// size and a small blast where it starts.
void Shoot_Trumpet(Ctx& c)
{
    if (!Ready(c, 40)) return;
    Cooldown(c, 10);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Rumble(c, 0.7, 5);
    double bx = 0, by = 0;
    ShotPoint(c, 20, 0, &bx, &by);
    const Val ring = InstanceCreate(c, bx, by, Obj::obj_trumpetcircle);
    WithInstance(c, ring, [&] {
        const Val draw = Random(c, 1);
        Set(c, V::dmg, (draw + Val(1)) * Val(6));
        const Val emitter = GetOther(c, V::sfx_p_1);
        EmitterPitch(c, emitter, Val(0.7) + Get(c, V::dmg) * Val(0.18));
        PlayOn(c, emitter, Snd::snd_trumpet);
        Set(c, V::spd, Get(c, V::dmg) - Val(3));
        Set(c, V::rad, Val(3) + (Val(12) - Get(c, V::dmg)) * Val(0.75));
        CallScript(c, Scr::scr_explode_dmg_nofire, {Get(c, V::dmg) * Val(0.3), 20, 30});
        Set(c, V::dir, GetOther(c, V::shoot_rot) + Val(180));
        Set(c, V::z, GetOther(c, V::z) + Val(32));
    });
    InstanceCreate(c, bx, by, Obj::obj_musicfx);
    UseAmmo(c, 40, 1);
}

// 41: orders the player's own kite to strike; the kite's Step does the rest.
void Shoot_Kite(Ctx& c)
{
    if (!Ready(c, 41)) return;
    Cooldown(c, 40);
    Recoil(c, 120);
    Set(c, V::kickback, 12);
    Set(c, V::muzzle_flash, 24);
    Sound(c, 0.9, 0.2, Snd::snd_kite_lightning);
    Rumble(c, 0.7, 5);
    for (With w(c, Obj::obj_kite); w; w.Next())
        if (OwnedByShooter(c)) Set(c, V::strike, 1);
    UseAmmo(c, 41, 1);
}

}  // namespace Weapons
