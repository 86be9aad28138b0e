// obj_player Create: every variable of the player's contract with the rest of
// the game, at its starting value. The match set-up overwrites the slot, pad,
// control kind, character and wearable afterwards in a `with` on the player.
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

namespace {

void SetAll(Ctx& c, std::initializer_list<VariableId> ids, double value)
{
    for (VariableId id : ids) Set(c, id, value);
}

Val BackgroundTexture(Ctx& c, int32_t background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(background)});
}

}  // namespace

void kwl_Object_obj_player_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val difficulty = GetGlobal(V::difficulty_level);
    const Val ownId = GetB(c, KWL_BVAR("id"));

    c.At(2);
    Set(c, V::waypoint_id, -1);
    Set(c, V::controller, 1);
    Set(c, V::controller_id, -1);
    Set(c, V::player_id, -1);
    Set(c, V::ai_on, 0);
    Set(c, V::ai_mode, 1);
    Set(c, V::ai_goto_target, ownId);
    Set(c, V::ai_firstcrate_id, -1);
    Set(c, V::ai_player_target, ownId);
    Set(c, V::ai_trytorevive, 0);
    Set(c, V::target_enem, ownId);
    Set(c, V::ai_slowfortoolong, 0);
    Set(c, V::ai_ihitthis, ownId);
    Set(c, V::ai_strafe, 0);
    Set(c, V::ai_mag_hold, 0);

    c.At(3);
    Set(c, V::tex_white, BackgroundTexture(c, Bg::bg_white));
    SetAll(c, {V::draw_xpandammo, V::mc_dir, V::mc_power}, 0);

    c.At(4);
    Set(c, V::animal_choose, 1);
    Set(c, V::animal_choose_goto, Get(c, V::animal_choose));
    Set(c, V::customization, 0);
    Set(c, V::z, 0);

    c.At(5);
    // Only EASY and NORMAL are offered, so max_hp has no other value.
    if (Eq(difficulty, Val(1)))
        Set(c, V::max_hp, 235);
    else if (Eq(difficulty, Val(2)))
        Set(c, V::max_hp, 90);
    Set(c, V::my_timer, 0);
    Set(c, V::hp, Get(c, V::max_hp));

    c.At(6);
    SetAll(c, {V::dead, V::dead_fd, V::hurt, V::hphealfd, V::heal_timer, V::onfire, V::revive, V::revive_fd,
               V::reviving, V::revive_me},
           0);
    SetAlarm(c, 4, 20);
    SetAll(c, {V::just_revived, V::just_revived_fd, V::just_revived_fd2, V::ultraed, V::stat_downs, V::stat_revives},
           0);

    c.At(7);
    SetAll(c, {V::sk8ing, V::sk8_flipping, V::sk8_flip, V::sk8_flip_delay, V::chest_bump_cooldown, V::dropspd}, 0);
    Set(c, V::highlighttex, BackgroundTexture(c, Bg::bg_red2));
    SetB(c, KWL_BVAR("phy_fixed_rotation"), Val(1));

    c.At(8);
    Set(c, V::turnspd, 0);
    Set(c, V::walk_spd, 56);
    Set(c, V::sprint_spd, 96);
    Set(c, V::movespd, Get(c, V::walk_spd));
    SetAll(c, {V::movekey_pressed, V::sprinting, V::sprint_timer}, 0);

    c.At(9);
    Set(c, V::weapon, 0);
    Set(c, V::weapon_timer, 0);
    Set(c, V::weapon_timer_max, 900);
    Set(c, V::current_ammo, 0);
    Set(c, V::current_ammo_max, 1);
    for (int32_t kind = 1; kind <= 41; ++kind) {
        Set(c, AmmoIds[kind], 0);
        if (kind == 4) Set(c, V::ammo_4_charge, 0);
        if (kind == 10) Set(c, V::ammo_10_charge, 0);
        if (kind == 14) Set(c, V::ammo_14_charge, 0);
        if (kind == 19) Set(c, V::ammo_19_charge, 0);
    }

    c.At(10);
    SetAll(c, {V::ammo_out_fd, V::ammo_out_fd2, V::help_me_fd, V::help_me_fd2, V::just_pickuped_fd, V::just_healed_fd,
               V::super, V::super_2},
           0);
    Set(c, V::can_shoot, 1);
    SetAll(c, {V::gun_cheat, V::stayclose, V::pickup_id, V::fisted, V::sworded, V::boxinged, V::hammered, V::batted,
               V::pillowed},
           0);
    Set(c, V::which_fist, 1);
    Set(c, V::which_boxing, 1);
    SetAll(c, {V::supersoaking, V::laserbursting, V::footballcharging, V::footballcharge_delay, V::kited,
               V::swordisspinning, V::carrying, V::shoottime, V::shoottime_f, V::shoottime_g, V::shoottime_pinwheel,
               V::shoottime_gbmg, V::shoottime_narf, V::mag_distance, V::kickback, V::kickback_cymbal,
               V::muzzle_flash, V::hotfeet_delay},
           0);

    c.At(11);
    SetAll(c, {V::shoot_rot, V::move_rot, V::head_rot, V::body_rot}, 0);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);

    c.At(12);
    Set(c, V::sfx_p_1, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    Set(c, V::sfx_p_2, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    Set(c, V::anticlip5, 0);

    c.At(13);
    Set(c, V::var_key_up, 87);
    Set(c, V::var_key_down, 83);
    Set(c, V::var_key_left, 65);
    Set(c, V::var_key_right, 68);
    Set(c, V::var_key_sprint, 160);

    c.At(14);
    SetAll(c, {V::whichdev, V::start_x, V::dif_x, V::start_y, V::dif_y, V::b_z}, 0);
    Set(c, V::b_r, 15);
    Set(c, V::b_r2, 15);
    Set(c, V::b_spd, 0);
    Set(c, V::pulsedir_a, 1);
    SetAll(c, {V::pulse_a, V::just_joined_fd, V::hp_ht, V::shooty_flash, V::shooty_flash_rot, V::shooty_flash_delay},
           0);
}
