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
