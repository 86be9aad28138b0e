#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/runtime/constants.h"

namespace {

class ConstantTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes fall back to standard error without a display.
        setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
        Code_Constant_FreeAll();
    }
    void TearDown() override
    {
        Code_Constant_FreeAll();
        for (int kind = 0; kind < int(ConstantAssetKind::Count); ++kind)
            Code_Constant_SetAssetLookup(ConstantAssetKind(kind), nullptr);
    }

    static double RealOf(const char* name)
    {
        RValue* v = Code_Constant_ValueOf(name);
        EXPECT_NE(v, nullptr) << name;
        if (!v) return -12345;
        EXPECT_EQ(Value_Kind(v), VALUE_REAL) << name;
        EXPECT_EQ(v->flags, 0u) << name;
        return v->real;
    }
};

TEST_F(ConstantTableTest, BuiltInValues)
{
    Code_Constant_RegisterAll(false, false);
    struct Case {
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"self", -1}, {"local", -7}, {"pi", 3.1415927410125732}, {"pr_trianglefan", 6},
        {"c_orange", 4235519}, {"c_silver", 12632256}, {"bm_subtract", 3}, {"bm_src_alpha_sat", 11},
        {"se_equalizer", 64}, {"fa_bottom", 2}, {"mb_any", -1}, {"vk_return", 13}, {"vk_f1", 112},
        {"vk_f12", 123}, {"vk_numpad9", 105}, {"vk_ralt", 165}, {"gp_face1", 32769}, {"gp_axisrv", 32788},
        {"ev_clean_up", 12}, {"ev_global_release", 13}, {"ev_joystick1_button1", 21},
        {"ev_joystick2_down", 34}, {"ev_joystick2_button8", 43}, {"ev_global_middle_release", 58},
        {"ev_mouse_wheel_down", 61}, {"ev_no_more_health", 9}, {"ev_user0", 10}, {"ev_user15", 25},
        {"ev_close_button", 30}, {"ev_step_end", 2}, {"ev_system_event", 75}, {"dll_stdcall", 1},
        {"fa_archive", 32}, {"cr_size_nesw", -6}, {"cr_size_all", -22}, {"pt_shape_snow", 13},
        {"ef_snow", 11}, {"display_portrait_flipped", 3}, {"phy_joint_reaction_torque", 6},
        {"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7}, {"phy_joint_frequency", 18},
        {"phy_debug_render_collision_pairs", 64}, {"audio_falloff_exponent_distance_clamped", 6},
        {"audio_3d", 2}, {"ov_achievements", 5}, {"lb_disp_time_ms", 3}, {"ugc_query_RankedByTextSearch", 11},
        {"ugc_sortorder_ForModeration", 6}, {"ugc_list_Followed", 8}, {"ugc_match_ControllerBindings", 11},
        {"timezone_utc", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RealOf(c.name), c.value) << c.name;
}

// Every built-in constant in registration order, written down from the
// documented list alone (not from the registering code), with the header
// switch a row depends on.
constexpr int kLayers = 1;     // only in layers mode
constexpr int kExternal = 2;   // only while external calls are enabled
struct ListedConstant {
    const char* name;
    double value;
    int only;
};
const ListedConstant kListedConstants[] = {
        {"self", -1, 0},
        {"other", -2, 0},
        {"all", -3, 0},
        {"noone", -4, 0},
        {"global", -5, 0},
        {"local", -7, 0},
        {"true", 1, 0},
        {"false", 0, 0},
        {"pi", 3.1415927410125732, 0},
        {"pr_pointlist", 1, 0},
        {"pr_linelist", 2, 0},
        {"pr_linestrip", 3, 0},
        {"pr_trianglelist", 4, 0},
        {"pr_trianglestrip", 5, 0},
        {"pr_trianglefan", 6, 0},
        {"c_aqua", 16776960, 0},
        {"c_black", 0, 0},
        {"c_blue", 16711680, 0},
        {"c_dkgray", 4210752, 0},
        {"c_fuchsia", 16711935, 0},
        {"c_gray", 8421504, 0},
        {"c_green", 32768, 0},
        {"c_lime", 65280, 0},
        {"c_ltgray", 12632256, 0},
        {"c_maroon", 128, 0},
        {"c_navy", 8388608, 0},
        {"c_olive", 32896, 0},
        {"c_purple", 8388736, 0},
        {"c_red", 255, 0},
        {"c_silver", 12632256, 0},
        {"c_teal", 8421376, 0},
        {"c_white", 16777215, 0},
        {"c_yellow", 65535, 0},
        {"c_orange", 4235519, 0},
        {"bm_normal", 0, 0},
        {"bm_add", 1, 0},
        {"bm_max", 2, 0},
        {"bm_subtract", 3, 0},
        {"bm_zero", 1, 0},
        {"bm_one", 2, 0},
        {"bm_src_color", 3, 0},
        {"bm_src_colour", 3, 0},
        {"bm_inv_src_color", 4, 0},
        {"bm_inv_src_colour", 4, 0},
        {"bm_src_alpha", 5, 0},
        {"bm_inv_src_alpha", 6, 0},
        {"bm_dest_alpha", 7, 0},
        {"bm_inv_dest_alpha", 8, 0},
        {"bm_dest_color", 9, 0},
        {"bm_dest_colour", 9, 0},
        {"bm_inv_dest_colour", 10, 0},
        {"bm_src_alpha_sat", 11, 0},
        {"tf_point", 0, kLayers},
        {"tf_linear", 1, kLayers},
        {"tf_anisotropic", 2, kLayers},
        {"mip_off", 0, kLayers},
        {"mip_on", 1, kLayers},
        {"mip_markedonly", 2, kLayers},
        {"se_none", 0, 0},
        {"se_chorus", 1, 0},
        {"se_echo", 2, 0},
        {"se_flanger", 4, 0},
        {"se_gargle", 8, 0},
        {"se_reverb", 16, 0},
        {"se_compressor", 32, 0},
        {"se_equalizer", 64, 0},
        {"fa_left", 0, 0},
        {"fa_center", 1, 0},
        {"fa_right", 2, 0},
        {"fa_top", 0, 0},
        {"fa_middle", 1, 0},
        {"fa_bottom", 2, 0},
        {"mb_any", -1, 0},
        {"mb_none", 0, 0},
        {"mb_left", 1, 0},
        {"mb_right", 2, 0},
        {"mb_middle", 3, 0},
        {"vk_nokey", 0, 0},
        {"vk_anykey", 1, 0},
        {"vk_enter", 13, 0},
        {"vk_return", 13, 0},
        {"vk_shift", 16, 0},
        {"vk_control", 17, 0},
        {"vk_alt", 18, 0},
        {"vk_escape", 27, 0},
        {"vk_space", 32, 0},
        {"vk_backspace", 8, 0},
        {"vk_tab", 9, 0},
        {"vk_pause", 19, 0},
        {"vk_printscreen", 44, 0},
        {"vk_left", 37, 0},
        {"vk_right", 39, 0},
        {"vk_up", 38, 0},
        {"vk_down", 40, 0},
        {"vk_home", 36, 0},
        {"vk_end", 35, 0},
        {"vk_delete", 46, 0},
        {"vk_insert", 45, 0},
        {"vk_pageup", 33, 0},
        {"vk_pagedown", 34, 0},
        {"vk_f1", 112, 0},
        {"vk_f2", 113, 0},
        {"vk_f3", 114, 0},
        {"vk_f4", 115, 0},
        {"vk_f5", 116, 0},
        {"vk_f6", 117, 0},
        {"vk_f7", 118, 0},
        {"vk_f8", 119, 0},
        {"vk_f9", 120, 0},
        {"vk_f10", 121, 0},
        {"vk_f11", 122, 0},
        {"vk_f12", 123, 0},
        {"vk_numpad0", 96, 0},
        {"vk_numpad1", 97, 0},
        {"vk_numpad2", 98, 0},
        {"vk_numpad3", 99, 0},
        {"vk_numpad4", 100, 0},
        {"vk_numpad5", 101, 0},
        {"vk_numpad6", 102, 0},
        {"vk_numpad7", 103, 0},
        {"vk_numpad8", 104, 0},
        {"vk_numpad9", 105, 0},
        {"vk_divide", 111, 0},
        {"vk_multiply", 106, 0},
        {"vk_subtract", 109, 0},
        {"vk_add", 107, 0},
        {"vk_decimal", 110, 0},
        {"vk_lshift", 160, 0},
        {"vk_lcontrol", 162, 0},
        {"vk_lalt", 164, 0},
        {"vk_rshift", 161, 0},
        {"vk_rcontrol", 163, 0},
        {"vk_ralt", 165, 0},
        {"gp_face1", 32769, 0},
        {"gp_face2", 32770, 0},
        {"gp_face3", 32771, 0},
        {"gp_face4", 32772, 0},
        {"gp_shoulderl", 32773, 0},
        {"gp_shoulderr", 32774, 0},
        {"gp_shoulderlb", 32775, 0},
        {"gp_shoulderrb", 32776, 0},
        {"gp_select", 32777, 0},
        {"gp_start", 32778, 0},
        {"gp_stickl", 32779, 0},
        {"gp_stickr", 32780, 0},
        {"gp_padu", 32781, 0},
        {"gp_padd", 32782, 0},
        {"gp_padl", 32783, 0},
        {"gp_padr", 32784, 0},
        {"gp_axislh", 32785, 0},
        {"gp_axislv", 32786, 0},
        {"gp_axisrh", 32787, 0},
        {"gp_axisrv", 32788, 0},
        {"ev_create", 0, 0},
        {"ev_destroy", 1, 0},
        {"ev_clean_up", 12, 0},
        {"ev_step", 3, 0},
        {"ev_alarm", 2, 0},
        {"ev_keyboard", 5, 0},
        {"ev_mouse", 6, 0},
        {"ev_collision", 4, 0},
        {"ev_other", 7, 0},
        {"ev_draw", 8, 0},
        {"ev_keypress", 9, 0},
        {"ev_keyrelease", 10, 0},
        {"ev_cleanup", 12, kLayers},
        {"ev_gesture", 13, kLayers},
        {"ev_left_button", 0, 0},
        {"ev_right_button", 1, 0},
        {"ev_middle_button", 2, 0},
        {"ev_no_button", 3, 0},
        {"ev_left_press", 4, 0},
        {"ev_right_press", 5, 0},
        {"ev_middle_press", 6, 0},
        {"ev_left_release", 7, 0},
        {"ev_right_release", 8, 0},
        {"ev_middle_release", 9, 0},
        {"ev_mouse_enter", 10, 0},
        {"ev_mouse_leave", 11, 0},
        {"ev_global_press", 12, 0},
        {"ev_global_release", 13, 0},
        {"ev_joystick1_left", 16, 0},
        {"ev_joystick1_right", 17, 0},
        {"ev_joystick1_up", 18, 0},
        {"ev_joystick1_down", 19, 0},
        {"ev_joystick1_button1", 21, 0},
        {"ev_joystick1_button2", 22, 0},
        {"ev_joystick1_button3", 23, 0},
        {"ev_joystick1_button4", 24, 0},
        {"ev_joystick1_button5", 25, 0},
        {"ev_joystick1_button6", 26, 0},
        {"ev_joystick1_button7", 27, 0},
        {"ev_joystick1_button8", 28, 0},
        {"ev_joystick2_left", 31, 0},
        {"ev_joystick2_right", 32, 0},
        {"ev_joystick2_up", 33, 0},
        {"ev_joystick2_down", 34, 0},
        {"ev_joystick2_button1", 36, 0},
        {"ev_joystick2_button2", 37, 0},
        {"ev_joystick2_button3", 38, 0},
        {"ev_joystick2_button4", 39, 0},
        {"ev_joystick2_button5", 40, 0},
        {"ev_joystick2_button6", 41, 0},
        {"ev_joystick2_button7", 42, 0},
        {"ev_joystick2_button8", 43, 0},
        {"ev_global_left_button", 50, 0},
        {"ev_global_right_button", 51, 0},
        {"ev_global_middle_button", 52, 0},
        {"ev_global_left_press", 53, 0},
        {"ev_global_right_press", 54, 0},
        {"ev_global_middle_press", 55, 0},
        {"ev_global_left_release", 56, 0},
        {"ev_global_right_release", 57, 0},
        {"ev_global_middle_release", 58, 0},
        {"ev_mouse_wheel_up", 60, 0},
        {"ev_mouse_wheel_down", 61, 0},
        {"ev_outside", 0, 0},
        {"ev_boundary", 1, 0},
        {"ev_game_start", 2, 0},
        {"ev_game_end", 3, 0},
        {"ev_room_start", 4, 0},
        {"ev_room_end", 5, 0},
        {"ev_no_more_lives", 6, 0},
        {"ev_animation_end", 7, 0},
        {"ev_end_of_path", 8, 0},
        {"ev_no_more_health", 9, 0},
        {"ev_user0", 10, 0},
        {"ev_user1", 11, 0},
        {"ev_user2", 12, 0},
        {"ev_user3", 13, 0},
        {"ev_user4", 14, 0},
        {"ev_user5", 15, 0},
        {"ev_user6", 16, 0},
        {"ev_user7", 17, 0},
        {"ev_user8", 18, 0},
        {"ev_user9", 19, 0},
        {"ev_user10", 20, 0},
        {"ev_user11", 21, 0},
        {"ev_user12", 22, 0},
        {"ev_user13", 23, 0},
        {"ev_user14", 24, 0},
        {"ev_user15", 25, 0},
        {"ev_close_button", 30, 0},
        {"ev_step_normal", 0, 0},
        {"ev_step_begin", 1, 0},
        {"ev_step_end", 2, 0},
        {"ev_gesture_tap", 0, kLayers},
        {"ev_gesture_double_tap", 1, kLayers},
        {"ev_gesture_drag_start", 2, kLayers},
        {"ev_gesture_dragging", 3, kLayers},
        {"ev_gesture_drag_end", 4, kLayers},
        {"ev_gesture_flick", 5, kLayers},
        {"ev_gesture_pinch_start", 6, kLayers},
        {"ev_gesture_pinch_in", 7, kLayers},
        {"ev_gesture_pinch_out", 8, kLayers},
        {"ev_gesture_pinch_end", 9, kLayers},
        {"ev_gesture_rotate_start", 10, kLayers},
        {"ev_gesture_rotating", 11, kLayers},
        {"ev_gesture_rotate_end", 12, kLayers},
        {"ev_global_gesture_tap", 64, kLayers},
        {"ev_global_gesture_double_tap", 65, kLayers},
        {"ev_global_gesture_drag_start", 66, kLayers},
        {"ev_global_gesture_dragging", 67, kLayers},
        {"ev_global_gesture_drag_end", 68, kLayers},
        {"ev_global_gesture_flick", 69, kLayers},
        {"ev_global_gesture_pinch_start", 70, kLayers},
        {"ev_global_gesture_pinch_in", 71, kLayers},
        {"ev_global_gesture_pinch_out", 72, kLayers},
        {"ev_global_gesture_pinch_end", 73, kLayers},
        {"ev_global_gesture_rotate_start", 74, kLayers},
        {"ev_global_gesture_rotating", 75, kLayers},
        {"ev_global_gesture_rotate_end", 76, kLayers},
        {"ev_async", 62, 0},
        {"ev_dialog", 63, 0},
        {"ev_gui", 64, 0},
        {"ev_cloud", 67, 0},
        {"ev_networking", 68, 0},
        {"ev_steam", 69, 0},
        {"ev_social", 70, 0},
        {"ev_push_notification", 71, 0},
        {"ev_save_load", 72, 0},
        {"ev_audio_recording", 73, 0},
        {"ev_audio_playback", 74, 0},
        {"ev_system_event", 75, 0},
        {"ty_real", 0, 0},
        {"ty_string", 1, 0},
        {"dll_cdecl", 0, kExternal},
        {"dll_stdcall", 1, kExternal},
        {"fa_readonly", 1, 0},
        {"fa_hidden", 2, 0},
        {"fa_sysfile", 4, 0},
        {"fa_volumeid", 8, 0},
        {"fa_directory", 16, 0},
        {"fa_archive", 32, 0},
        {"cr_default", 0, 0},
        {"cr_none", -1, 0},
        {"cr_arrow", -2, 0},
        {"cr_cross", -3, 0},
        {"cr_beam", -4, 0},
        {"cr_size_nesw", -6, 0},
        {"cr_size_ns", -7, 0},
        {"cr_size_nwse", -8, 0},
        {"cr_size_we", -9, 0},
        {"cr_uparrow", -10, 0},
        {"cr_hourglass", -11, 0},
        {"cr_drag", -12, 0},
        {"cr_nodrop", -13, 0},
        {"cr_hsplit", -14, 0},
        {"cr_vsplit", -15, 0},
        {"cr_multidrag", -16, 0},
        {"cr_sqlwait", -17, 0},
        {"cr_no", -18, 0},
        {"cr_appstart", -19, 0},
        {"cr_help", -20, 0},
        {"cr_handpoint", -21, 0},
        {"cr_size_all", -22, 0},
        {"pt_shape_pixel", 0, 0},
        {"pt_shape_disk", 1, 0},
        {"pt_shape_square", 2, 0},
        {"pt_shape_line", 3, 0},
        {"pt_shape_star", 4, 0},
        {"pt_shape_circle", 5, 0},
        {"pt_shape_ring", 6, 0},
        {"pt_shape_sphere", 7, 0},
        {"pt_shape_flare", 8, 0},
        {"pt_shape_spark", 9, 0},
        {"pt_shape_explosion", 10, 0},
        {"pt_shape_cloud", 11, 0},
        {"pt_shape_smoke", 12, 0},
        {"pt_shape_snow", 13, 0},
        {"ps_distr_linear", 0, 0},
        {"ps_distr_gaussian", 1, 0},
        {"ps_distr_invgaussian", 2, 0},
        {"ps_shape_rectangle", 0, 0},
        {"ps_shape_ellipse", 1, 0},
        {"ps_shape_diamond", 2, 0},
        {"ps_shape_line", 3, 0},
        {"ps_force_constant", 0, 0},
        {"ps_force_linear", 1, 0},
        {"ps_force_quadratic", 2, 0},
        {"ps_deflect_vertical", 0, 0},
        {"ps_deflect_horizontal", 1, 0},
        {"ps_change_all", 0, 0},
        {"ps_change_shape", 1, 0},
        {"ps_change_motion", 2, 0},
        {"ef_explosion", 0, 0},
        {"ef_ring", 1, 0},
        {"ef_ellipse", 2, 0},
        {"ef_firework", 3, 0},
        {"ef_smoke", 4, 0},
        {"ef_smokeup", 5, 0},
        {"ef_star", 6, 0},
        {"ef_spark", 7, 0},
        {"ef_flare", 8, 0},
        {"ef_cloud", 9, 0},
        {"ef_rain", 10, 0},
        {"ef_snow", 11, 0},
        {"display_landscape", 0, 0},
        {"display_portrait", 1, 0},
        {"display_landscape_flipped", 2, 0},
        {"display_portrait_flipped", 3, 0},
        {"phy_joint_anchor_1_x", 0, 0},
        {"phy_joint_anchor_1_y", 1, 0},
        {"phy_joint_anchor_2_x", 2, 0},
        {"phy_joint_anchor_2_y", 3, 0},
        {"phy_joint_reaction_force_x", 4, 0},
        {"phy_joint_reaction_force_y", 5, 0},
        {"phy_joint_reaction_torque", 6, 0},
        {"phy_joint_angle", 8, 0},
        {"phy_joint_motor_speed", 7, 0},
        {"phy_joint_motor_torque", 9, 0},
        {"phy_joint_max_motor_torque", 10, 0},
        {"phy_joint_translation", 11, 0},
        {"phy_joint_speed", 12, 0},
        {"phy_joint_motor_force", 13, 0},
        {"phy_joint_max_motor_force", 14, 0},
        {"phy_joint_length_1", 15, 0},
        {"phy_joint_length_2", 16, 0},
        {"phy_joint_damping_ratio", 17, 0},
        {"phy_joint_frequency", 18, 0},
        {"phy_debug_render_shapes", 1, 0},
        {"phy_debug_render_joints", 2, 0},
        {"phy_debug_render_coms", 4, 0},
        {"phy_debug_render_aabb", 8, 0},
        {"phy_debug_render_obb", 16, 0},
        {"phy_debug_render_core_shapes", 32, 0},
        {"phy_debug_render_collision_pairs", 64, 0},
        {"audio_falloff_none", 0, 0},
        {"audio_falloff_inverse_distance", 1, 0},
        {"audio_falloff_inverse_distance_clamped", 2, 0},
        {"audio_falloff_linear_distance", 3, 0},
        {"audio_falloff_linear_distance_clamped", 4, 0},
        {"audio_falloff_exponent_distance", 5, 0},
        {"audio_falloff_exponent_distance_clamped", 6, 0},
        {"audio_old_system", 0, 0},
        {"audio_new_system", 1, 0},
        {"audio_mono", 0, 0},
        {"audio_stereo", 1, 0},
        {"audio_3d", 2, 0},
        {"ov_friends", 0, 0},
        {"ov_community", 1, 0},
        {"ov_players", 2, 0},
        {"ov_settings", 3, 0},
        {"ov_gamegroup", 4, 0},
        {"ov_achievements", 5, 0},
        {"lb_sort_none", 0, 0},
        {"lb_sort_ascending", 1, 0},
        {"lb_sort_descending", 2, 0},
        {"lb_disp_none", 0, 0},
        {"lb_disp_numeric", 1, 0},
        {"lb_disp_time_sec", 2, 0},
        {"lb_disp_time_ms", 3, 0},
        {"ugc_result_success", 1, 0},
        {"ugc_filetype_community", 0, 0},
        {"ugc_filetype_microtrans", 1, 0},
        {"ugc_visibility_public", 0, 0},
        {"ugc_visibility_friends_only", 1, 0},
        {"ugc_visibility_private", 2, 0},
        {"ugc_query_RankedByVote", 0, 0},
        {"ugc_query_RankedByPublicationDate", 1, 0},
        {"ugc_query_AcceptedForGameRankedByAcceptanceDate", 2, 0},
        {"ugc_query_RankedByTrend", 3, 0},
        {"ugc_query_FavoritedByFriendsRankedByPublicationDate", 4, 0},
        {"ugc_query_CreatedByFriendsRankedByPublicationDate", 5, 0},
        {"ugc_query_RankedByNumTimesReported", 6, 0},
        {"ugc_query_CreatedByFollowedUsersRankedByPublicationDate", 7, 0},
        {"ugc_query_NotYetRated", 8, 0},
        {"ugc_query_RankedByTotalVotesAsc", 9, 0},
        {"ugc_query_RankedByVotesUp", 10, 0},
        {"ugc_query_RankedByTextSearch", 11, 0},
        {"ugc_sortorder_CreationOrderDesc", 0, 0},
        {"ugc_sortorder_CreationOrderAsc", 1, 0},
        {"ugc_sortorder_TitleAsc", 2, 0},
        {"ugc_sortorder_LastUpdatedDesc", 3, 0},
        {"ugc_sortorder_SubscriptionDateDesc", 4, 0},
        {"ugc_sortorder_VoteScoreDesc", 5, 0},
        {"ugc_sortorder_ForModeration", 6, 0},
        {"ugc_list_Published", 0, 0},
        {"ugc_list_VotedOn", 1, 0},
        {"ugc_list_VotedUp", 2, 0},
        {"ugc_list_VotedDown", 3, 0},
        {"ugc_list_WillVoteLater", 4, 0},
        {"ugc_list_Favorited", 5, 0},
        {"ugc_list_Subscribed", 6, 0},
        {"ugc_list_UsedOrPlayed", 7, 0},
        {"ugc_list_Followed", 8, 0},
        {"ugc_match_Items", 0, 0},
        {"ugc_match_Items_Mtx", 1, 0},
        {"ugc_match_Items_ReadyToUse", 2, 0},
        {"ugc_match_Collections", 3, 0},
        {"ugc_match_Artwork", 4, 0},
        {"ugc_match_Videos", 5, 0},
        {"ugc_match_Screenshots", 6, 0},
        {"ugc_match_AllGuides", 7, 0},
        {"ugc_match_WebGuides", 8, 0},
        {"ugc_match_IntegratedGuides", 9, 0},
        {"ugc_match_UsableInGame", 10, 0},
        {"ugc_match_ControllerBindings", 11, 0},
        {"timezone_local", 0, 0},
        {"timezone_utc", 1, 0},
};

TEST_F(ConstantTableTest, EveryListedConstantInOrderUnderEachHeaderSwitch)
{
    for (bool layers : {false, true})
        for (bool externalOff : {false, true}) {
            Code_Constant_FreeAll();
            Code_Constant_RegisterAll(layers, externalOff);
            int32_t at = 0;
            for (const ListedConstant& c : kListedConstants) {
                if ((c.only == kLayers && !layers) || (c.only == kExternal && externalOff)) continue;
                ASSERT_LT(at, Constants.count) << c.name;
                EXPECT_STREQ(Constants.names[at], c.name) << "entry " << at;
                EXPECT_EQ(Value_Kind(&Constants.values[at]), VALUE_REAL) << c.name;
                EXPECT_EQ(Constants.values[at].real, c.value) << c.name;
                ++at;
            }
            EXPECT_EQ(at, Constants.count) << layers << externalOff;   // nothing unlisted
        }
}

TEST_F(ConstantTableTest, HeaderSwitchesChooseOptionalConstants)
{
    Code_Constant_RegisterAll(false, false);
    for (const char* name : {"ev_gesture", "tf_linear", "mip_on", "ev_cleanup", "ev_gesture_tap"})
        EXPECT_EQ(Code_Constant_ValueOf(name), nullptr) << name;
    int withoutLayers = Constants.count;

    Code_Constant_FreeAll();
    Code_Constant_RegisterAll(true, true);
    EXPECT_EQ(RealOf("tf_linear"), 1);
    EXPECT_EQ(RealOf("ev_gesture"), 13);
    EXPECT_EQ(RealOf("ev_gesture_rotate_end"), 12);
    EXPECT_EQ(RealOf("ev_global_gesture_tap"), 64);
    EXPECT_EQ(RealOf("ev_global_gesture_rotate_end"), 76);
    EXPECT_EQ(Code_Constant_ValueOf("dll_cdecl"), nullptr);
    EXPECT_EQ(Constants.count, withoutLayers + 6 + 2 + 26 - 2);
}

TEST_F(ConstantTableTest, ValueOfIgnoresCaseLookupNameDoesNot)
{
    Code_Constant_RegisterAll(false, false);
    EXPECT_EQ(RealOf("VK_LEFT"), 37);

    RValue result = Value_Undefined();
    EXPECT_FALSE(Code_Constant_LookupName("VK_LEFT", &result));
    EXPECT_EQ(Value_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.real, -1);
    EXPECT_TRUE(Code_Constant_LookupName("vk_left", &result));
    EXPECT_EQ(result.real, 37);
}

TEST_F(ConstantTableTest, AssetNamesWinOverConstantsInOrder)
{
    Code_Constant_RegisterAll(false, false);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Room, [](const char* name) {
        return std::string(name) == "c_red" ? 2 : -1;
    });
    Code_Constant_SetAssetLookup(ConstantAssetKind::Sprite, [](const char* name) {
        return std::string(name) == "c_red" || std::string(name) == "spr_a" ? 7 : -1;
    });
    RValue result = Value_Undefined();
    Value_SetString(&result, "released first");
    EXPECT_TRUE(Code_Constant_LookupName("c_red", &result));
    EXPECT_EQ(Value_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.real, 7);  // the sprite comes before the room
    EXPECT_TRUE(Code_Constant_LookupName("c_blue", &result));
    EXPECT_EQ(result.real, 16711680);
}

TEST_F(ConstantTableTest, NewerEntriesShadowOlderOnes)
{
    Code_Constant_AppendReal("limit", 1);
    Code_Constant_AppendReal("LIMIT", 2);
    Code_Constant_AppendReal("limit", 3);
    EXPECT_EQ(RealOf("Limit"), 3);
    RValue result = Value_Undefined();
    ASSERT_TRUE(Code_Constant_LookupName("LIMIT", &result));
    EXPECT_EQ(result.real, 2);
}

TEST_F(ConstantTableTest, StringAndArrayValuesAreReferenced)
{
    RValue text = Value_Undefined();
    Value_SetString(&text, "shared");
    Code_Constant_Append("greeting", &text);
    EXPECT_EQ(text.str->refCount, 2);

    // An array whose owner went away: the table slot becomes its owner and
    // stays the owner while the table grows.
    RValue owner = Value_Undefined();
    *Value_ArrayElementForWrite(&owner, ArrayIndex_Make(0, 0)) = Value_Real(5);
    RValue holder = Value_Undefined();
    Value_Assign(&holder, &owner);
    Value_Free(&owner);
    ASSERT_EQ(holder.arr->owner, nullptr);
    Code_Constant_Append("table", &holder);
    int slot = Constants.count - 1;
    for (int i = 0; i < 200; ++i) Code_Constant_AppendReal("filler", i);
    EXPECT_EQ(Constants.values[slot].arr->owner, &Constants.values[slot]);
    EXPECT_EQ(holder.arr->refCount, 2);

    RValue copy = Value_Undefined();
    ASSERT_TRUE(Code_Constant_LookupName("greeting", &copy));
    EXPECT_STREQ(Value_StringText(&copy), "shared");
    EXPECT_EQ(text.str->refCount, 3);
    Value_Free(&copy);

    Code_Constant_FreeAll();
    EXPECT_EQ(Constants.count, 0);
    EXPECT_EQ(text.str->refCount, 1);
    EXPECT_EQ(holder.arr->refCount, 1);
    Value_Free(&text);
    Value_Free(&holder);
}

TEST_F(ConstantTableTest, NameRulesAndTrimming)
{
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"my_const", true}, {"_x9", true}, {"A", true}, {"", false},  {"2x", false},
                 {"a-b", false},     {"a b", false}, {"\xC3\xA9t\xC3\xA9", false}};
    for (const Case& c : cases) EXPECT_EQ(Code_Constant_IsValidName(c.name), c.valid) << c.name;

    char* text = nullptr;
    String_TrimCopy(&text, " \t\x01my_const\r\n");
    EXPECT_STREQ(text, "my_const");
    String_TrimCopy(&text, "\xC3\xA9" "abc \xE2\x80\x83");  // bytes from 128 up count as blank
    EXPECT_STREQ(text, "abc");
    String_TrimCopy(&text, " \t ");
    EXPECT_STREQ(text, "");
    Mem_Free(text);
}

TEST_F(ConstantTableTest, GameConstantsAreZeroAndBadNamesStopPreparation)
{
    EXPECT_TRUE(Code_Constant_DefineFromText("  my_const ", "42"));
    EXPECT_EQ(RealOf("my_const"), 0);

    const char* names[] = {"first", " 2x ", "third"};
    const char* values[] = {"1", "2", "3"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Code_Constant_Prepare(names, values, 3));
    EXPECT_FALSE(Code_Constant_DefineFromText("a-b", ""));
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Constant name 2x  is not valid."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Constant name a-b  is not valid."), std::string::npos) << shown;
    EXPECT_NE(Code_Constant_ValueOf("first"), nullptr);
    EXPECT_EQ(Code_Constant_ValueOf("third"), nullptr);
}

}  // namespace
