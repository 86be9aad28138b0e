#include "engine/runtime/constants.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/runtime/runtime_hooks.h"

ConstantTable Constants = {nullptr, nullptr, 0};

namespace {

ConstantAssetLookup assetLookups[static_cast<int>(ConstantAssetKind::Count)] = {};

int LookUpAsset(ConstantAssetKind kind, const char* name)
{
    ConstantAssetLookup lookup = assetLookups[static_cast<int>(kind)];
    return lookup ? lookup(name) : -1;
}

char* CopyText(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(Mem_Alloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Grows both arrays by one entry and answers the new slot, which holds nothing.
RValue* AppendSlot(const char* name)
{
    int32_t count = Constants.count;
    RValue* oldValues = Constants.values;
    Constants.names = static_cast<char**>(Mem_Realloc(Constants.names, sizeof(char*) * (count + 1)));
    Constants.values = static_cast<RValue*>(Mem_Realloc(Constants.values, sizeof(RValue) * (count + 1)));
    // Arrays owned by a table slot follow the slot to its new address.
    if (Constants.values != oldValues) {
        for (int32_t i = 0; i < count; ++i) {
            RValue& v = Constants.values[i];
            if (Value_Kind(&v) == VALUE_ARRAY && v.arr && v.arr->owner == oldValues + i) v.arr->owner = &v;
        }
    }
    Constants.names[count] = CopyText(name ? name : "");
    Constants.values[count] = Value_Undefined();
    Constants.count = count + 1;
    return &Constants.values[count];
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Names given one after another take consecutive values from `first`.
void AppendRun(double first, std::initializer_list<const char*> names)
{
    for (const char* name : names) Code_Constant_AppendReal(name, first++);
}

// prefix + n + suffix for n in [from, to], valued from `first` on.
void AppendNumbered(const char* prefix, int from, int to, const char* suffix, double first)
{
    char name[64];
    for (int n = from; n <= to; ++n) {
        std::snprintf(name, sizeof name, "%s%d%s", prefix, n, suffix);
        Code_Constant_AppendReal(name, first++);
    }
}

void AppendEach(std::initializer_list<std::pair<const char*, double>> entries)
{
    for (const auto& [name, value] : entries) Code_Constant_AppendReal(name, value);
}

}  // namespace

void Code_Constant_SetAssetLookup(ConstantAssetKind kind, ConstantAssetLookup lookup)
{
    if (kind >= ConstantAssetKind::Sprite && kind < ConstantAssetKind::Count) assetLookups[static_cast<int>(kind)] = lookup;
}

void Code_Constant_Append(const char* name, const RValue* value)
{
    RValue* slot = AppendSlot(name);
    if (value) Value_Assign(slot, value);
}

void Code_Constant_AppendReal(const char* name, double value)
{
    *AppendSlot(name) = Value_Real(value);
}

RValue* Code_Constant_ValueOf(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = Constants.count - 1; i >= 0; --i)
        if (EqualsIgnoringAsciiCase(Constants.names[i], name)) return &Constants.values[i];
    return nullptr;
}

bool Code_Constant_LookupName(const char* name, RValue* result)
{
    Value_Clear(result);
    *result = Value_Real(-1);
    if (!name) return false;

    for (int kind = 0; kind < static_cast<int>(ConstantAssetKind::Count); ++kind) {
        int index = LookUpAsset(static_cast<ConstantAssetKind>(kind), name);
        if (index >= 0) {
            *result = Value_Real(index);
            return true;
        }
    }

    for (int32_t i = Constants.count - 1; i >= 0; --i) {
        if (std::strcmp(Constants.names[i], name) == 0) {
            Value_Assign(result, &Constants.values[i]);
            return true;
        }
    }
    return false;
}

bool Code_Constant_IsValidName(const char* name)
{
    if (!name || !*name) return false;
    if (!IsAsciiLetter(name[0]) && name[0] != '_') return false;
    for (const char* p = name + 1; *p; ++p)
        if (!IsAsciiLetter(*p) && !IsAsciiDigit(*p) && *p != '_') return false;
    return true;
}

void String_TrimCopy(char** destination, const char* text)
{
    if (*destination) Mem_Free(*destination);
    *destination = nullptr;
    if (!text) text = "";
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && static_cast<signed char>(*begin) <= 32) ++begin;
    while (end > begin && static_cast<signed char>(end[-1]) <= 32) --end;
    size_t length = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(Mem_Alloc(length + 1));
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    *destination = copy;
}

bool Code_Constant_DefineFromText(const char* nameText, const char*)
{
    char* name = nullptr;
    String_TrimCopy(&name, nameText);
    bool valid = Code_Constant_IsValidName(name);
    if (valid) {
        // The value text is not evaluated: every game constant is 0 here.
        Code_Constant_AppendReal(name, 0.0);
    } else {
        char message[1024];
        std::snprintf(message, sizeof message, "Constant name %s  is not valid.", name);
        Runtime_ShowMessage(message);
    }
    Mem_Free(name);
    return valid;
}

bool Code_Constant_Prepare(const char* const* names, const char* const* valueTexts, int count)
{
    for (int i = 0; i < count; ++i)
        if (!Code_Constant_DefineFromText(names[i], valueTexts ? valueTexts[i] : nullptr)) return false;
    return true;
}

void Code_Constant_FreeAll()
{
    for (int32_t i = 0; i < Constants.count; ++i) {
        Mem_Free(Constants.names[i]);
        if (Value_IsReleasable(&Constants.values[i])) Value_Free(&Constants.values[i]);
    }
    if (Constants.names) Mem_Free(Constants.names);
    if (Constants.values) Mem_Free(Constants.values);
    Constants = {nullptr, nullptr, 0};
}

void Code_Constant_RegisterAll(bool layersMode, bool externalCallsDisabled)
{
    // Instances and logic; pi is the single-precision value.
    AppendEach({{"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
                {"true", 1}, {"false", 0}, {"pi", static_cast<double>(3.14159265358979f)}});
    AppendRun(1, {"pr_pointlist", "pr_linelist", "pr_linestrip", "pr_trianglelist", "pr_trianglestrip",
                  "pr_trianglefan"});
    AppendEach({{"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752},
                {"c_fuchsia", 16711935}, {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280},
                {"c_ltgray", 12632256}, {"c_maroon", 128}, {"c_navy", 8388608}, {"c_olive", 32896},
                {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256}, {"c_teal", 8421376},
                {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519}});
    AppendRun(0, {"bm_normal", "bm_add", "bm_max", "bm_subtract"});
    AppendEach({{"bm_zero", 1}, {"bm_one", 2}, {"bm_src_color", 3}, {"bm_src_colour", 3},
                {"bm_inv_src_color", 4}, {"bm_inv_src_colour", 4}, {"bm_src_alpha", 5}, {"bm_inv_src_alpha", 6},
                {"bm_dest_alpha", 7}, {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9}, {"bm_dest_colour", 9},
                {"bm_inv_dest_colour", 10}, {"bm_src_alpha_sat", 11}});
    if (layersMode) {
        AppendRun(0, {"tf_point", "tf_linear", "tf_anisotropic"});
        AppendRun(0, {"mip_off", "mip_on", "mip_markedonly"});
    }
    AppendEach({{"se_none", 0}, {"se_chorus", 1}, {"se_echo", 2}, {"se_flanger", 4}, {"se_gargle", 8},
                {"se_reverb", 16}, {"se_compressor", 32}, {"se_equalizer", 64}});
    AppendRun(0, {"fa_left", "fa_center", "fa_right"});
    AppendRun(0, {"fa_top", "fa_middle", "fa_bottom"});
    AppendEach({{"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3}});

    // Keys: Windows virtual-key codes.
    AppendEach({{"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 13}, {"vk_return", 13}, {"vk_shift", 16},
                {"vk_control", 17}, {"vk_alt", 18}, {"vk_escape", 27}, {"vk_space", 32}, {"vk_backspace", 8},
                {"vk_tab", 9}, {"vk_pause", 19}, {"vk_printscreen", 44}, {"vk_left", 37}, {"vk_right", 39},
                {"vk_up", 38}, {"vk_down", 40}, {"vk_home", 36}, {"vk_end", 35}, {"vk_delete", 46},
                {"vk_insert", 45}, {"vk_pageup", 33}, {"vk_pagedown", 34}});
    AppendNumbered("vk_f", 1, 12, "", 112);
    AppendNumbered("vk_numpad", 0, 9, "", 96);
    AppendEach({{"vk_divide", 111}, {"vk_multiply", 106}, {"vk_subtract", 109}, {"vk_add", 107},
                {"vk_decimal", 110}, {"vk_lshift", 160}, {"vk_lcontrol", 162}, {"vk_lalt", 164},
                {"vk_rshift", 161}, {"vk_rcontrol", 163}, {"vk_ralt", 165}});
    AppendRun(32769, {"gp_face1", "gp_face2", "gp_face3", "gp_face4", "gp_shoulderl", "gp_shoulderr",
                      "gp_shoulderlb", "gp_shoulderrb", "gp_select", "gp_start", "gp_stickl", "gp_stickr",
                      "gp_padu", "gp_padd", "gp_padl", "gp_padr", "gp_axislh", "gp_axislv", "gp_axisrh",
                      "gp_axisrv"});

    // Event types and subtypes.
    AppendEach({{"ev_create", 0}, {"ev_destroy", 1}, {"ev_clean_up", 12}, {"ev_step", 3}, {"ev_alarm", 2},
                {"ev_keyboard", 5}, {"ev_mouse", 6}, {"ev_collision", 4}, {"ev_other", 7}, {"ev_draw", 8},
                {"ev_keypress", 9}, {"ev_keyrelease", 10}});
    if (layersMode) AppendEach({{"ev_cleanup", 12}, {"ev_gesture", 13}});
    AppendRun(0, {"ev_left_button", "ev_right_button", "ev_middle_button", "ev_no_button", "ev_left_press",
                  "ev_right_press", "ev_middle_press", "ev_left_release", "ev_right_release", "ev_middle_release",
                  "ev_mouse_enter", "ev_mouse_leave", "ev_global_press", "ev_global_release"});
    AppendRun(16, {"ev_joystick1_left", "ev_joystick1_right", "ev_joystick1_up", "ev_joystick1_down"});
    AppendNumbered("ev_joystick1_button", 1, 8, "", 21);
    AppendRun(31, {"ev_joystick2_left", "ev_joystick2_right", "ev_joystick2_up", "ev_joystick2_down"});
    AppendNumbered("ev_joystick2_button", 1, 8, "", 36);
    AppendRun(50, {"ev_global_left_button", "ev_global_right_button", "ev_global_middle_button",
                   "ev_global_left_press", "ev_global_right_press", "ev_global_middle_press",
                   "ev_global_left_release", "ev_global_right_release", "ev_global_middle_release"});
    AppendEach({{"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61}});
    AppendRun(0, {"ev_outside", "ev_boundary", "ev_game_start", "ev_game_end", "ev_room_start", "ev_room_end",
                  "ev_no_more_lives", "ev_animation_end", "ev_end_of_path", "ev_no_more_health"});
    AppendNumbered("ev_user", 0, 15, "", 10);
    AppendEach({{"ev_close_button", 30}});
    AppendRun(0, {"ev_step_normal", "ev_step_begin", "ev_step_end"});
    if (layersMode) {
        static const char* const gestures[] = {"tap", "double_tap", "drag_start", "dragging", "drag_end",
                                               "flick", "pinch_start", "pinch_in", "pinch_out", "pinch_end",
                                               "rotate_start", "rotating", "rotate_end"};
        char name[64];
        for (int i = 0; i < 13; ++i) {
            std::snprintf(name, sizeof name, "ev_gesture_%s", gestures[i]);
            Code_Constant_AppendReal(name, i);
        }
        for (int i = 0; i < 13; ++i) {
            std::snprintf(name, sizeof name, "ev_global_gesture_%s", gestures[i]);
            Code_Constant_AppendReal(name, 64 + i);
        }
    }
    AppendEach({{"ev_async", 62}, {"ev_dialog", 63}, {"ev_gui", 64}, {"ev_cloud", 67}, {"ev_networking", 68},
                {"ev_steam", 69}, {"ev_social", 70}, {"ev_push_notification", 71}, {"ev_save_load", 72},
                {"ev_audio_recording", 73}, {"ev_audio_playback", 74}, {"ev_system_event", 75}});

    AppendEach({{"ty_real", 0}, {"ty_string", 1}});
    if (!externalCallsDisabled) AppendEach({{"dll_cdecl", 0}, {"dll_stdcall", 1}});
    AppendEach({{"fa_readonly", 1}, {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8}, {"fa_directory", 16},
                {"fa_archive", 32}});
    AppendEach({{"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_cross", -3}, {"cr_beam", -4},
                {"cr_size_nesw", -6}, {"cr_size_ns", -7}, {"cr_size_nwse", -8}, {"cr_size_we", -9},
                {"cr_uparrow", -10}, {"cr_hourglass", -11}, {"cr_drag", -12}, {"cr_nodrop", -13},
                {"cr_hsplit", -14}, {"cr_vsplit", -15}, {"cr_multidrag", -16}, {"cr_sqlwait", -17}, {"cr_no", -18},
                {"cr_appstart", -19}, {"cr_help", -20}, {"cr_handpoint", -21}, {"cr_size_all", -22}});

    // Particles.
    AppendRun(0, {"pt_shape_pixel", "pt_shape_disk", "pt_shape_square", "pt_shape_line", "pt_shape_star",
                  "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
                  "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"});
    AppendRun(0, {"ps_distr_linear", "ps_distr_gaussian", "ps_distr_invgaussian"});
    AppendRun(0, {"ps_shape_rectangle", "ps_shape_ellipse", "ps_shape_diamond", "ps_shape_line"});
    AppendRun(0, {"ps_force_constant", "ps_force_linear", "ps_force_quadratic"});
    AppendEach({{"ps_deflect_vertical", 0}, {"ps_deflect_horizontal", 1}});
    AppendRun(0, {"ps_change_all", "ps_change_shape", "ps_change_motion"});
    AppendRun(0, {"ef_explosion", "ef_ring", "ef_ellipse", "ef_firework", "ef_smoke", "ef_smokeup", "ef_star",
                  "ef_spark", "ef_flare", "ef_cloud", "ef_rain", "ef_snow"});

    AppendRun(0, {"display_landscape", "display_portrait", "display_landscape_flipped", "display_portrait_flipped"});

    // Physics joints and debug drawing.
    AppendRun(0, {"phy_joint_anchor_1_x", "phy_joint_anchor_1_y", "phy_joint_anchor_2_x", "phy_joint_anchor_2_y",
                  "phy_joint_reaction_force_x", "phy_joint_reaction_force_y", "phy_joint_reaction_torque"});
    AppendEach({{"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7}});
    AppendRun(9, {"phy_joint_motor_torque", "phy_joint_max_motor_torque", "phy_joint_translation", "phy_joint_speed",
                  "phy_joint_motor_force", "phy_joint_max_motor_force", "phy_joint_length_1", "phy_joint_length_2",
                  "phy_joint_damping_ratio", "phy_joint_frequency"});
    AppendEach({{"phy_debug_render_shapes", 1}, {"phy_debug_render_joints", 2}, {"phy_debug_render_coms", 4},
                {"phy_debug_render_aabb", 8}, {"phy_debug_render_obb", 16}, {"phy_debug_render_core_shapes", 32},
                {"phy_debug_render_collision_pairs", 64}});

    // Audio.
    AppendRun(0, {"audio_falloff_none", "audio_falloff_inverse_distance", "audio_falloff_inverse_distance_clamped",
                  "audio_falloff_linear_distance", "audio_falloff_linear_distance_clamped",
                  "audio_falloff_exponent_distance", "audio_falloff_exponent_distance_clamped"});
    AppendEach({{"audio_old_system", 0}, {"audio_new_system", 1}});
    AppendRun(0, {"audio_mono", "audio_stereo", "audio_3d"});

    // Store platform overlay, leaderboards and user-generated content.
    AppendRun(0, {"ov_friends", "ov_community", "ov_players", "ov_settings", "ov_gamegroup", "ov_achievements"});
    AppendRun(0, {"lb_sort_none", "lb_sort_ascending", "lb_sort_descending"});
    AppendRun(0, {"lb_disp_none", "lb_disp_numeric", "lb_disp_time_sec", "lb_disp_time_ms"});
    AppendEach({{"ugc_result_success", 1}, {"ugc_filetype_community", 0}, {"ugc_filetype_microtrans", 1}});
    AppendRun(0, {"ugc_visibility_public", "ugc_visibility_friends_only", "ugc_visibility_private"});
    AppendRun(0, {"ugc_query_RankedByVote", "ugc_query_RankedByPublicationDate",
                  "ugc_query_AcceptedForGameRankedByAcceptanceDate", "ugc_query_RankedByTrend",
                  "ugc_query_FavoritedByFriendsRankedByPublicationDate",
                  "ugc_query_CreatedByFriendsRankedByPublicationDate", "ugc_query_RankedByNumTimesReported",
                  "ugc_query_CreatedByFollowedUsersRankedByPublicationDate", "ugc_query_NotYetRated",
                  "ugc_query_RankedByTotalVotesAsc", "ugc_query_RankedByVotesUp", "ugc_query_RankedByTextSearch"});
    AppendRun(0, {"ugc_sortorder_CreationOrderDesc", "ugc_sortorder_CreationOrderAsc", "ugc_sortorder_TitleAsc",
                  "ugc_sortorder_LastUpdatedDesc", "ugc_sortorder_SubscriptionDateDesc",
                  "ugc_sortorder_VoteScoreDesc", "ugc_sortorder_ForModeration"});
    AppendRun(0, {"ugc_list_Published", "ugc_list_VotedOn", "ugc_list_VotedUp", "ugc_list_VotedDown",
                  "ugc_list_WillVoteLater", "ugc_list_Favorited", "ugc_list_Subscribed", "ugc_list_UsedOrPlayed",
                  "ugc_list_Followed"});
    AppendRun(0, {"ugc_match_Items", "ugc_match_Items_Mtx", "ugc_match_Items_ReadyToUse", "ugc_match_Collections",
                  "ugc_match_Artwork", "ugc_match_Videos", "ugc_match_Screenshots", "ugc_match_AllGuides",
                  "ugc_match_WebGuides", "ugc_match_IntegratedGuides", "ugc_match_UsableInGame",
                  "ugc_match_ControllerBindings"});
    AppendEach({{"timezone_local", 0}, {"timezone_utc", 1}});
}
