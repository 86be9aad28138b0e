// obj_mm Create: the main menu's whole state (pages, cursors, player slots,
// availability of characters, maps and wearables, fades, latches) and its
// scene (emitters and music, textures, 3D state, fog and light, camera
// rails, the opening static). Runs at every entry into rm_mm.
#include "game/kwl/kwl.h"
#include "game/menu/menu_support.h"

using namespace kwl;

namespace {

struct CharacterRow {
    int32_t head;
    int32_t body;
    double sgX, sgZ, phX, phZ;
};
// Index 0 is the TV-head figure (no wearable offsets); 5 to 9 are bought.
const CharacterRow Characters[10] = {
    {Bg::bg_TVheadBody_Tex, Bg::bg_TVheadBody_Tex, 0, 0, 0, 0},
    {Bg::bg_deerhead_tex, Bg::bg_deerhead_tex, -11, 12, 2, 24},
    {Bg::bg_rabbit_tex, Bg::bg_rabbit_tex, -11, 14, 5, 28},
    {Bg::bg_bear_tex, Bg::bg_bear_tex, -12, 15, 0, 30},
    {Bg::bg_ram_tex, Bg::bg_ram_tex, -12, 12, 2, 24},
    {Bg::bg_duck_tex, Bg::bg_duck_tex, -13, 19, 1, 31},
    {Bg::bg_lion_tex, Bg::bg_lion_tex, -16, 14, 2, 34},
    {Bg::bg_turtle_tex, Bg::bg_turtle_tex, -18, 19, -1, 28},
    {Bg::bg_shark_tex, Bg::bg_shark_tex, -23, 17, -2, 24},
    {Bg::bg_dragon_tex, Bg::bg_turtle_red_tex, -18, 14, -2, 22},
};

Val Texture(Ctx& c, int32_t background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(background)});
}

void Sound(Ctx& c)
{
    Builtin& create = KWL_BUILTIN("audio_emitter_create");
    Builtin& gain = KWL_BUILTIN("audio_emitter_gain");
    Builtin& pitch = KWL_BUILTIN("audio_emitter_pitch");
    Builtin& playOn = KWL_BUILTIN("audio_play_sound_on");
    Set(c, V::sfx_mm, CallBuiltin(c, create, {}));
    CallBuiltin(c, gain, {Get(c, V::sfx_mm), 1});
    CallBuiltin(c, pitch, {Get(c, V::sfx_mm), 1});
    Set(c, V::sfx_mm_music, CallBuiltin(c, create, {}));
    Set(c, V::sfx_mm_music2, CallBuiltin(c, create, {}));
    CallBuiltin(c, gain, {Get(c, V::sfx_mm_music), 1});
    CallBuiltin(c, gain, {Get(c, V::sfx_mm_music2), 0});
    CallBuiltin(c, pitch, {Get(c, V::sfx_mm_music), 1});
    CallBuiltin(c, pitch, {Get(c, V::sfx_mm_music2), 1});
    CallBuiltin(c, playOn, {Get(c, V::sfx_mm_music), Snd::snd_menu_music, 1, 0});
    CallBuiltin(c, playOn, {Get(c, V::sfx_mm_music2), Snd::snd_menu_music_2, 1, 0});
}

void CharacterTable(Ctx& c)
{
    const int32_t tvHeads[4] = {Bg::bg_TVheadBody_Tex, Bg::bg_TVheadBody_Tex2, Bg::bg_TVheadBody_Tex3,
                                Bg::bg_TVheadBody_Tex4};
    for (int32_t i = 0; i <= 9; ++i) {
        const CharacterRow& row = Characters[i];
        Set(c, V::tex_h, i, Texture(c, row.head));
        if (i == 0)
            for (int32_t s = 1; s <= 4; ++s) {
                c.At(71 + s);
                Set(c, V::tex_h_tv, s, Texture(c, tvHeads[s - 1]));
            }
        Set(c, V::tex, i, Texture(c, row.body));
        Set(c, V::char_on, i, i < 5 ? Val(1) : GetOf(Obj::obj_ctrlp, V::shop_item, ArrayIndex_Make(i - 4, 2)));
        if (i == 0) continue;
        Set(c, V::sg_offset_x, i, row.sgX);
        Set(c, V::sg_offset_z, i, row.sgZ);
        Set(c, V::ph_offset_x, i, row.phX);
        Set(c, V::ph_offset_z, i, row.phZ);
    }
    const int32_t shoes[4] = {Bg::bg_shoes_tex, Bg::bg_shoes_tex2, Bg::bg_shoes_tex3, Bg::bg_shoes_tex4};
    for (int32_t k = 1; k <= 4; ++k) {
        Set(c, V::tex_foot, k, Texture(c, shoes[k - 1]));
        Set(c, V::tex_foot2, k, Texture(c, shoes[k - 1]));
    }
}

void SceneTextures(Ctx& c)
{
    const struct {
        VariableId var;
        int32_t background;
    } props[] = {
        {V::tex_hairbow, Bg::bg_hairbow_tex},     {V::tex_partyhat, Bg::bg_partyhat_tex},
        {V::tex_crown, Bg::bg_crown_tex},         {V::tex_mohawk, Bg::bg_mohawk_tex},
        {V::tex_nerdglasses, Bg::bg_nerdglasses_tex}, {V::tex_sunglasses, Bg::bg_sunglasses_tex},
        {V::tex_sofa, Bg::bg_couch_tex},          {V::tex_boombox, Bg::bg_boombox_tex},
        {V::tex_skateboard, Bg::bg_skateboard_tex}, {V::tex_dresser, Bg::bg_dresser_tex},
        {V::tex_marshmallow_gun, Bg::bg_marshmallow_gun_tex}, {V::tex_basketball, Bg::bg_bball_tex},
        {V::tex_lantern, Bg::bg_lantern_tex},     {V::tex_helicopter, Bg::bg_helicopter_tex},
    };
    for (const auto& p : props) {
        if (p.var == V::tex_boombox) c.At(269);
        if (p.var == V::tex_dresser) c.At(279);
        Set(c, p.var, Texture(c, p.background));
    }
    const int32_t controllers[4] = {Bg::bg_controller_tex, Bg::bg_controller_tex2, Bg::bg_controller_tex3,
                                    Bg::bg_controller_tex4};
    for (int32_t k = 1; k <= 4; ++k) Set(c, V::tex_controller, k, Texture(c, controllers[k - 1]));
    Set(c, V::tex_doorknob, Texture(c, Bg::bg_doorknob_tex));
}

void PlayerSlotsAndTables(Ctx& c)
{
    c.At(577);
    for (Set(c, V::i, 1); GetReal(c, V::i) <= 4 + Tolerance; c.At(577), Set(c, V::i, GetReal(c, V::i) + 1)) {
        const int32_t i = Get(c, V::i).i32();
        Set(c, V::plyr_head, i, i);
        if (i == 2) Set(c, V::plyr_head, i, 4);
        if (i == 3) Set(c, V::plyr_head, i, 2);
        if (i == 4) Set(c, V::plyr_head, i, 3);
        c.At(589);
        Set(c, V::plyr_joined, i, 0);
        c.At(590);
        Set(c, V::plyr_done, i, 0);
        Set(c, V::plyr_wearable, i, 0);
    }
    Set(c, V::numb_chars, 9);
    Set(c, V::numb_maps, 4);
    Set(c, V::map_on, 1, 1);
    for (int32_t k = 2; k <= 4; ++k) Set(c, V::map_on, k, 0);
    for (Set(c, V::i, 1); GetReal(c, V::i) <= 4 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        const int32_t i = Get(c, V::i).i32();
        Set(c, V::map_col, i, Eq(Get(c, V::map_on, 0, i), Val(1)) ? 16777215 : 4210752);
    }
    Set(c, V::wearable_on, 0, 1);
    for (int32_t k = 1; k <= 6; ++k) Set(c, V::wearable_on, k, 0);
    Set(c, V::numb_wearables, 6);
}

void PagesAndLatches(Ctx& c)
{
    c.At(631);
    Set(c, V::start_game_now, 0);
    for (VariableId v : {V::go_in, V::fd_any, V::fd_main, V::fd_shop, V::fd_options, V::fd_cred, V::fd_player,
                         V::fd_level, V::fd_diff, V::fd_ready, V::fd_static}) {
        c.At(v == V::fd_player ? 638 : 632);
        Set(c, v, 0);
    }
    Set(c, V::sel_which_1, 0);
    Set(c, V::sel_which_2, 1);
    Set(c, V::sel_which_3, 0);
    Set(c, V::sel_which_4, 2);
    Set(c, V::level_selected, 0);
    Set(c, V::diff_selected, 0);
    for (int32_t p = 0; p <= 3; ++p) {
        Set(c, V::gp_can_choose, p, 1);
        Set(c, V::gp_can_choose_2, p, 1);
        Set(c, V::gp_can_press, p, 1);
    }
    Set(c, V::keyed, 0);
    Set(c, V::logo_rot, 0);
    Set(c, V::huey, 95);
    Set(c, V::zoomy, 100);
    Set(c, V::fishy, -22);
    Set(c, V::cam_dist_test, -50);
    for (VariableId v : {V::cam_rot, V::cam_rot2, V::cam_go_in}) Set(c, v, 0);
    c.At(671);
    Set(c, V::cam_start_game_now, 0);
    Set(c, V::cam_start_game_now_2, 0);
}

// Only the first menu since start-up flies the camera in and announces the title.
void FirstEntry(Ctx& c)
{
    if (Eq(GetOf(Obj::obj_ctrlp, V::splashscreened), Val(0))) {
        SetOn(Obj::obj_ctrlp, V::splashscreened, 1);
        Set(c, V::cam_splash, 1);
        Set(c, V::cam_splash_delay, 80);
        Set(c, V::announced, 0);
        Set(c, V::announced_delay, 60);
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {Get(c, V::sfx_mm), Snd::snd_boomoo, 0, 0});
    } else {
        Set(c, V::cam_splash, 0);
        Set(c, V::cam_splash_delay, 0);
        Set(c, V::announced, 1);
        Set(c, V::announced_delay, 0);
    }
}

void Presentation(Ctx& c)
{
    Set(c, V::show_pressany_delay_2, 1);
    Set(c, V::show_pressany_delay, 1);
    Set(c, V::show_pressany_shown, 0);
    for (VariableId v : {V::pulse, V::pulse_sz, V::pulse_rt}) Set(c, v, 1);
    c.At(696);
    Set(c, V::pulse_bounce, 1);
    c.At(697);
    Set(c, V::pulse_bounce_sz, 0);
    for (VariableId v : {V::howto_fd, V::howto_fd2, V::howto_fd3, V::ach_fd, V::ach_fd2, V::ach_fd3,
                         V::howto_triggered})
        Set(c, v, 0);
    Set(c, V::uxb_fd, 1);
    for (VariableId v : {V::uxb_fd2, V::uxz_fd, V::uxz_fd2, V::uxa_fd, V::uxa_fd2, V::sel_ux_fd}) Set(c, v, 0);
    for (int32_t p = 0; p <= 3; ++p) {
        c.At(719 + p);
        Set(c, V::plyrsel_ux_fd, p, 0);
    }
}

void InputViewAnd3D(Ctx& c)
{
    for (int32_t p = 0; p <= 3; ++p) CallBuiltin(c, KWL_BUILTIN("gamepad_set_axis_deadzone"), {p, 0.14});
    const ArrayIndex view0 = ArrayIndex_Make(0, 0);
    SetB(c, KWL_BVAR("view_surface_id"), GetB(c, KWL_BVAR("application_surface")), view0);
    SetB(c, KWL_BVAR("view_visible"), 1, view0);
    SetB(c, KWL_BVAR("view_wview"), GetGlobal(V::sw), view0);
    SetB(c, KWL_BVAR("view_hview"), GetGlobal(V::sh), view0);
    CallBuiltin(c, KWL_BUILTIN("surface_resize"),
                {GetB(c, KWL_BVAR("application_surface")), GetGlobal(V::sw), GetGlobal(V::sh)});
    c.At(741);
    CallBuiltin(c, KWL_BUILTIN("d3d_start"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_hidden"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_shading"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    Builtin& hsv = KWL_BUILTIN("make_color_hsv");
    c.At(753);
    const Val fogColour = CallBuiltin(c, hsv, {Get(c, V::huey) + Val(15), 185, 100});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_fog"), {1, fogColour, -100, 4000});
    const Val ambient = CallBuiltin(c, hsv, {Get(c, V::huey) + Val(64), 105, 255});
    CallBuiltin(c, KWL_BUILTIN("d3d_light_define_ambient"), {ambient});
}

// A debug path: obj_ctrlp's quick start joins slot 1 and starts the match at once.
void QuickStart(Ctx& c)
{
    if (!Eq(GetGlobal(V::quick_start), Val(1))) return;
    Set(c, V::plyr_joined, 1, 1);
    Set(c, V::plyr_head, 1, 1);
    Set(c, V::plyr_done, 1, 1);
    Set(c, V::level_selected, GetGlobal(V::quick_start_lvl));
    SetGlobal(V::numberofrealplayers, 1);
    SetGlobal(V::difficulty_level, 2);
    SetGlobal(V::p1_char, Get(c, V::plyr_head, 0, 1));
    if (Eq(GetGlobal(V::capturemode), Val(1))) {
        SetGlobal(V::p1_char, Get(c, V::plyr_head, 0, 1));
        SetGlobal(V::p2_char, Get(c, V::plyr_head, 0, 2));
        SetGlobal(V::p3_char, Get(c, V::plyr_head, 0, 3));
        SetGlobal(V::p4_char, Get(c, V::plyr_head, 0, 4));
    }
    Set(c, V::start_game_now, 1);
}

void ShopAndWallCursors(Ctx& c)
{
    Set(c, V::delete_save_safe, 0);
    Set(c, V::exit_confirm, 0);
    for (VariableId v : {V::shop_page, V::shop_column, V::shop_row, V::which_shop_item, V::which_shop_item_selected})
        Set(c, v, 1);
    Set(c, V::which_shop_item_color, 16777215);
    Set(c, V::shop_first_unlock, 1);
}

void PlaceCameraOnRail1(Ctx& c)
{
    menu::Menu_ComputeRails(c);
    const VariableId rail[7] = {V::cam_xfrom1, V::cam_yfrom1, V::cam_zfrom1, V::cam_xto1,
                                V::cam_yto1,   V::cam_zto1,   V::cam_angle1};
    const VariableId target[7] = {V::cam_xfrom_target, V::cam_yfrom_target, V::cam_zfrom_target, V::cam_xto_target,
                                  V::cam_yto_target,   V::cam_zto_target,   V::cam_angle_target};
    const VariableId current[7] = {V::cam_xfrom, V::cam_yfrom, V::cam_zfrom, V::cam_xto,
                                   V::cam_yto,   V::cam_zto,   V::cam_angle};
    for (int32_t k = 0; k < 7; ++k) Set(c, target[k], Get(c, rail[k]));
    for (int32_t k = 0; k < 7; ++k) Set(c, current[k], Get(c, target[k]));
}

void ColourTextures(Ctx& c)
{
    Builtin& choose = KWL_BUILTIN("choose");
    const Val first = CallBuiltin(c, choose, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    Set(c, V::tut_tex, Texture(c, first.i32()));
    const Val second = CallBuiltin(c, choose, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    Set(c, V::tut_tex2, Texture(c, second.i32()));
}

}  // namespace

void kwl_Object_obj_mm_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetGlobal(V::option_musictog, 1);
    Set(c, V::timey, 0);
    Set(c, V::port_timey, 0);
    c.At(17);
    CallScript(c, Scr::scr_init_shop, {});
    SetGlobal(V::numberofrealplayers, 1);
    Sound(c);
    CharacterTable(c);
    SceneTextures(c);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"),
                {Val("LOADED models ") + String(GetB(c, KWL_BVAR("current_time")))});
    PlayerSlotsAndTables(c);
    PagesAndLatches(c);
    FirstEntry(c);
    Presentation(c);
    InputViewAnd3D(c);
    QuickStart(c);
    ShopAndWallCursors(c);
    CallScript(c, Scr::scr_shop_unlockstuff, {});
    PlaceCameraOnRail1(c);
    Set(c, V::ach_column, 1);
    Set(c, V::ach_row, 1);
    Set(c, V::which_ach_item_selected, 1);
    Set(c, V::z, 0);
    Set(c, V::spin, 0);
    ColourTextures(c);
    Set(c, V::sz, 1);
    SetOn(Obj::obj_ctrlp, V::fps_mode, 0);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {Get(c, V::sfx_mm), Snd::snd_staticwoosh, 0, 0});
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    Set(c, V::ach_cheat, 0);
}
