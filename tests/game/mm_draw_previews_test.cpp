// The menu's character figures on the sofa: which slots are drawn, how each is
// lit, where its parts stand, and the TV figures of empty slots.
#include "tests/game/mm_draw_fixture.h"

#include <string>
#include <vector>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

// One figure as the golden logs show it: its light and colour, the parts
// drawn under the seat transform (head, boots, gamepad, any wearable; each
// "model x y z texture"), the torso's squash and the torso.
struct FigureLog {
    const char* lighting;
    const char* colour;
    std::vector<std::string> parts;
    const char* squash;
    std::string torso;
};

// A drawn part "model x y z texture" with its model counted from `base`, the
// first model the fixture made (models made earlier in the process move it).
std::string FromBase(const std::string& part, int32_t base)
{
    const size_t end = part.find(' ');
    return std::to_string(std::stoi(part.substr(0, end)) + base) + part.substr(end);
}

// The whole section's log for the four slots' figures: each under the seat
// transform and white again after it; slots 1 and 4 put the transform back.
std::string GoldenLog(const std::vector<FigureLog>& figures, int32_t base)
{
    std::string out;
    for (size_t k = 0; k < figures.size(); ++k) {
        const FigureLog& f = figures[k];
        out += "d3d_transform_set_identity\n"
               "d3d_transform_add_translation 0 0 0\n"
               "d3d_transform_add_rotation_z -90\n"
               "d3d_transform_add_translation 0 0 0\n"
               "draw_set_alpha_test 1\n";
        out += std::string("d3d_set_lighting ") + f.lighting + "\n";
        out += std::string("draw_set_colour ") + f.colour + "\n";
        out += "draw_set_alpha 1\n"
               "draw_set_alpha_test 1\n";
        for (const std::string& part : f.parts)
            out += "texture_set_repeat 1\nd3d_model_draw " + FromBase(part, base) + "\n";
        out += "d3d_transform_add_translation 0 0 0\n"
               "d3d_transform_add_rotation_x 30\n"
               "d3d_transform_add_translation 0 0 0\n";
        out += std::string("d3d_transform_add_scaling 1 1 ") + f.squash + "\n";
        out += "texture_set_repeat 1\nd3d_model_draw " + FromBase(f.torso, base) + "\n";
        out += "draw_set_colour 16777215\n";
        if (k == 0 || k == 3) out += "d3d_transform_set_identity\n";
    }
    return out;
}

const char* const White = "16777215";

// Slot 1 joined in a party hat; the others TV figures, slot 2 with a hair bow.
const std::vector<FigureLog> GoldenOne = {
    {"1", White, {"3 49 -80 57.5 1003", "21 30 -74 2.5 1022", "22 30 -86 2.5 1023", "23 16 -80 41 1024",
                  "25 51 -80 81.5 1038"}, "0.995", "4 18 -80 75 1004"},
    {"0", "0", {"1 49 -40 57.5 1025", "21 30 -34 2.5 1026", "22 30 -46 2.5 1027", "23 16 -40 41 1028",
                "24 41 -40 81.5 1037"}, "0.995", "2 18 -40 75 1025"},
    {"0", "0", {"1 49 40 57.5 1029", "21 30 46 2.5 1030", "22 30 34 2.5 1031", "23 16 40 41 1032"}, "0.995",
     "2 18 40 75 1029"},
    {"0", "0", {"1 49 80 57.5 1033", "21 30 86 2.5 1034", "22 30 74 2.5 1035", "23 16 80 41 1036"}, "0.995",
     "2 18 80 75 1033"},
};
// All four joined, slot 3 confirmed in sunglasses, slot 2 the ram with its bow, slot 4 nudged.
const std::vector<FigureLog> GoldenFour = {
    {"1", White, {"3 49 -80 57.5 1003", "21 30 -74 2.5 1022", "22 30 -86 2.5 1023", "23 16 -80 41 1024"}, "1.005",
     "4 18 -80 75 1004"},
    {"1", White, {"9 49 -40 57.5 1009", "21 30 -34 2.5 1026", "22 30 -46 2.5 1027", "23 16 -40 41 1028",
                  "24 41 -40 81.5 1037"}, "1.005", "10 18 -40 75 1010"},
    {"0", White, {"5 49 40 57 1005", "21 30 46 1 1030", "22 30 34 1 1031", "23 16 40 40 1032",
                  "27 38 40 71 1040"}, "1.005", "6 18 40 75 1006"},
    {"1", White, {"7 49 75 57.5 1007", "21 30 81 2.5 1034", "22 30 69 2.5 1035", "23 16 75 41 1036"}, "1.005",
     "8 18 75 75 1008"},
};

class PreviewsTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        // A still menu: no nudge, no start, a known pulse.
        Write(menu, V::go_in, 6);
        Write(menu, V::pulse_sz, 0.5);
        Write(menu, V::pulse_bounce_sz, 0);
        Write(menu, V::cam_start_game_now, 0);
        Write(menu, V::start_game_now, 0);
        for (int n = 1; n <= 4; ++n) {
            WriteAt(menu, V::plyr_joined, n, 0);
            WriteAt(menu, V::plyr_done, n, 0);
            WriteAt(menu, V::plyr_wearable, n, 0);
            WriteAt(menu, V::plyrsel_ux_fd, n - 1, 0);
        }
        Write(ctrlp, V::fps_mode, 0);
        LoadModelsAndTextures();
    }
    void TearDown() override
    {
        for (const ErrorCapture::Report& r : quiet->All()) ADD_FAILURE() << r.message;
        MenuDrawTest::TearDown();
    }

    // Every model the figures use is a model of its own, as the loaders leave
    // them (none is model 0, so a part drawn with the wrong one shows), and
    // every texture its own value (numbers that name no texture page: the
    // parts draw untextured, and the log shows which value each one took).
    void LoadModelsAndTextures()
    {
        Ctx p(ctrlp, ctrlp, "test");
        Builtin& create = KWL_BUILTIN("d3d_model_create");
        modelBase = CallBuiltin(p, create, {}).i32();  // the base (model 0 in a fresh process), which no part uses
        for (int32_t i = 0; i <= 9; ++i) {
            WriteAt(ctrlp, V::mdl, i, CallBuiltin(p, create, {}));
            WriteAt(ctrlp, V::mdl_body, i, CallBuiltin(p, create, {}));
        }
        for (VariableId m : {V::mdl_foot_l, V::mdl_foot_r, V::mdl_controller, V::mdl_hairbow, V::mdl_partyhat,
                             V::mdl_nerdglasses, V::mdl_sunglasses, V::mdl_mohawk, V::mdl_crown})
            Write(ctrlp, m, CallBuiltin(p, create, {}));
        double texture = 1000;
        for (int32_t i = 0; i <= 9; ++i) {
            WriteAt(menu, V::tex_h, i, texture += 1);
            WriteAt(menu, V::tex, i, texture += 1);
        }
        for (int32_t n = 1; n <= 4; ++n)
            for (VariableId t : {V::tex_h_tv, V::tex_foot, V::tex_foot2, V::tex_controller})
                WriteAt(menu, t, n, texture += 1);
        for (VariableId t : {V::tex_hairbow, V::tex_partyhat, V::tex_nerdglasses, V::tex_sunglasses, V::tex_mohawk,
                             V::tex_crown})
            Write(menu, t, texture += 1);
    }

    std::string Run(const std::vector<std::string>& names)
    {
        BuiltinRecorder rec(names);
        Ctx c(menu, menu, "test");
        mm_draw::Previews(c);
        calls = rec.Calls();
        return rec.Log();
    }
    std::vector<BuiltinRecorder::Call> Models()
    {
        Run({"d3d_model_draw"});
        return calls;
    }
    double Ctrl(const char* name, int index = -1)
    {
        return (index < 0 ? GameHarness::Read(ctrlp, name) : GameHarness::Read(ctrlp, name, ArrayIndex_Make(0, index)))
            .real();
    }
    double Mine(const char* name, int index) { return GameHarness::Read(menu, name, ArrayIndex_Make(0, index)).real(); }

    static inline const std::vector<std::string> All = {
        "d3d_transform_set_identity", "d3d_transform_add_translation", "d3d_transform_add_rotation_z",
        "d3d_transform_add_rotation_x", "d3d_transform_add_scaling", "d3d_set_lighting", "draw_set_colour",
        "draw_set_alpha", "draw_set_alpha_test", "texture_set_repeat", "d3d_model_draw"};
    std::vector<BuiltinRecorder::Call> calls;
    int32_t modelBase = 0;
};

// The models of one figure in drawing order: head, left boot, right boot,
// gamepad, [wearable,] torso.
constexpr int Head = 0, LeftBoot = 1, RightBoot = 2, Pad = 3;

TEST_F(PreviewsTest, SlotOnePartsStandWhereTheirFormulasPutThem)
{
    struct Case {
        double cam, nudge, pulse, done;
        double headX, headY, headZ, leftZ, rightZ, padZ, bodyX, bodyY;
    };
    const Case cases[] = {
        // at rest, bobbing at mid pulse
        {0, 0, 0.5, 0, 49, -80, 57.5, 2.5, 2.5, 41, 18, -80},
        // low and high pulse: the boots trade places, head and pad rise with the right boot
        {0, 0, 0, 0, 49, -80, 57, 4, 1, 40, 18, -80},
        {0, 0, 1, 0, 49, -80, 58, 1, 4, 42, 18, -80},
        // confirmed: everything but the torso stands still
        {0, 0, 0.7, 1, 49, -80, 57, 1, 1, 40, 18, -80},
        // start slide: 500 along the drawing x, the torso only 1 (its transform carries it)
        {1, 0, 0.5, 0, 549, -80, 57.5, 2.5, 2.5, 41, 19, -80},
        // nudge after a character change
        {0, -1, 0.5, 0, 49, -75, 57.5, 2.5, 2.5, 41, 18, -75},
        {0, 1, 0.5, 0, 49, -85, 57.5, 2.5, 2.5, 41, 18, -85},
    };
    Write(ctrlp, V::fps_mode, 1);
    for (const Case& k : cases) {
        Write(menu, V::cam_start_game_now, k.cam);
        WriteAt(menu, V::plyrsel_ux_fd, 0, k.nudge);
        Write(menu, V::pulse_sz, k.pulse);
        WriteAt(menu, V::plyr_done, 1, k.done);
        const auto m = Models();
        ASSERT_EQ(m.size(), 5u);
        SCOPED_TRACE(testing::Message() << "cam " << k.cam << " nudge " << k.nudge << " pulse " << k.pulse);
        EXPECT_EQ(m[Head].args[1], k.headX);
        EXPECT_EQ(m[Head].args[2], k.headY);
        EXPECT_DOUBLE_EQ(m[Head].args[3], k.headZ);
        // left boot: X = x + 30 + 500 cam, Y = y + 6 - 80 - 5 nudge, Z = 1 + (1 - done)(3 - 3 pulse)
        EXPECT_EQ(m[LeftBoot].args[1], k.headX - 19);
        EXPECT_EQ(m[LeftBoot].args[2], k.headY + 6);
        EXPECT_DOUBLE_EQ(m[LeftBoot].args[3], k.leftZ);
        EXPECT_EQ(m[RightBoot].args[1], k.headX - 19);
        EXPECT_EQ(m[RightBoot].args[2], k.headY - 6);
        EXPECT_DOUBLE_EQ(m[RightBoot].args[3], k.rightZ);
        EXPECT_EQ(m[Pad].args[1], k.headX - 33);
        EXPECT_EQ(m[Pad].args[2], k.headY);
        EXPECT_DOUBLE_EQ(m[Pad].args[3], k.padZ);
        EXPECT_EQ(m[4].args[1], k.bodyX);
        EXPECT_EQ(m[4].args[2], k.bodyY);
        EXPECT_EQ(m[4].args[3], 75);
    }
}

TEST_F(PreviewsTest, NeighbouringSlotsStepInOppositePhase)
{
    Write(menu, V::pulse_sz, 0);
    const auto m = Models();
    ASSERT_EQ(m.size(), 20u);
    const double rows[] = {-80, -40, 40, 80};
    const double leftZ[] = {4, 1, 4, 1};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(testing::Message() << "slot " << s + 1);
        const auto* f = &m[5 * s];
        EXPECT_EQ(f[Head].args[2], rows[s]);
        EXPECT_EQ(f[LeftBoot].args[2], rows[s] + 6);
        EXPECT_EQ(f[RightBoot].args[2], rows[s] - 6);
        EXPECT_EQ(f[LeftBoot].args[3], leftZ[s]);
        EXPECT_EQ(f[RightBoot].args[3], 5 - leftZ[s]);
        EXPECT_EQ(f[4].args[2], rows[s]);
    }
}

TEST_F(PreviewsTest, LightColourAndTvFigureFollowThePageAndTheSlot)
{
    struct Case {
        double page;
        Val joined, done;
        double lighting, colour;
        bool tv;
    };
    const Case cases[] = {
        {0, Val(0), Val(0), 1, 16777215, false},  // title page: every slot its character, lit
        {2, Val(0), Val(0), 1, 16777215, false},
        {2 + 1e-11, Val(0), Val(0), 1, 16777215, false},
        {3, Val(0), Val(0), 0, 0, true},  // past the main list, nobody there
        {6, Val(1), Val(0), 1, 16777215, false},  // choosing
        {6, Val(1), Val(1), 0, 16777215, false},  // confirmed
        {6, Val(1), Val(2), 1, 16777215, false},
        {6, Val("1"), Val(0), 0, 0, false},  // not a number: black, but not a TV figure
        {6, Val(), Val(0), 0, 0, false},
    };
    Write(ctrlp, V::fps_mode, 1);
    WriteAt(menu, V::plyr_head, 1, 4);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "page " << k.page << " joined " << k.joined.real());
        Write(menu, V::go_in, k.page);
        WriteAt(menu, V::plyr_joined, 1, k.joined);
        WriteAt(menu, V::plyr_done, 1, k.done);
        Run({"d3d_set_lighting", "draw_set_colour", "d3d_model_draw"});
        ASSERT_EQ(calls.size(), 8u);
        EXPECT_EQ(calls[0].args[0], k.lighting);
        EXPECT_EQ(calls[1].args[0], k.colour);
        EXPECT_EQ(calls[7].args[0], 16777215);  // white again after the figure
        const auto& head = calls[2];
        const auto& body = calls[6];
        if (k.tv) {
            EXPECT_EQ(head.args[0], Ctrl("mdl", 0));
            EXPECT_EQ(body.args[0], Ctrl("mdl_body", 0));
            EXPECT_EQ(head.args[4], Mine("tex_h_tv", 1));
            EXPECT_EQ(body.args[4], Mine("tex_h_tv", 1));
        } else {
            EXPECT_EQ(head.args[0], Ctrl("mdl", 4));
            EXPECT_EQ(body.args[0], Ctrl("mdl_body", 4));
            EXPECT_EQ(head.args[4], Mine("tex_h", 4));
            EXPECT_EQ(body.args[4], Mine("tex", 4));
        }
    }
}

TEST_F(PreviewsTest, WhichSlotsAreDrawn)
{
    struct Case {
        Val fps;
        double start;
        double done[5];
        std::vector<double> rows;  // head rows of the figures drawn
    };
    const Case cases[] = {
        {Val(0), 0, {0, 0, 0, 0, 0}, {-80, -40, 40, 80}},
        {Val(1), 0, {0, 0, 0, 0, 0}, {-80}},
        {Val("0"), 0, {0, 0, 0, 0, 0}, {-80}},  // not a number: one player
        {Val(0), 1, {0, 0, 0, 1, 0}, {-80, 40}},  // the game starts: confirmed players only
        {Val(0), 1, {0, 0, 1, 0, 1}, {-80, -40, 80}},
    };
    for (const Case& k : cases) {
        Write(ctrlp, V::fps_mode, k.fps);
        Write(menu, V::start_game_now, k.start);
        for (int n = 1; n <= 4; ++n) WriteAt(menu, V::plyr_done, n, k.done[n]);
        const auto m = Models();
        std::vector<double> rows;
        for (size_t i = 0; i < m.size(); i += 5) rows.push_back(m[i].args[2]);
        EXPECT_EQ(rows, k.rows) << "case with start " << k.start;
    }
}

TEST_F(PreviewsTest, WearablesSitByTheCharactersOffsets)
{
    Write(ctrlp, V::fps_mode, 1);
    Write(menu, V::pulse_sz, 1);
    WriteAt(menu, V::plyr_joined, 1, 1);
    struct Case {
        double head;
        Val worn;
        const char* model;  // nullptr: no wearable
        const char* ox;
        const char* oz;
        const char* texture;
        double extraX;
    };
    const Case cases[] = {
        {1, Val(1), "mdl_hairbow", "ph_offset_x", "ph_offset_z", "tex_hairbow", 0},
        {4, Val(1), "mdl_hairbow", "ph_offset_x", "ph_offset_z", "tex_hairbow", -10},  // the ram's bow sits back
        {4.5, Val(1), "mdl_hairbow", "ph_offset_x", "ph_offset_z", "tex_hairbow", 0},
        {4, Val(3), "mdl_partyhat", "ph_offset_x", "ph_offset_z", "tex_partyhat", 0},
        {2, Val(2), "mdl_nerdglasses", "sg_offset_x", "sg_offset_z", "tex_nerdglasses", 0},
        {7, Val(4), "mdl_sunglasses", "sg_offset_x", "sg_offset_z", "tex_sunglasses", 0},
        {5, Val(5), "mdl_mohawk", "ph_offset_x", "ph_offset_z", "tex_mohawk", 0},
        {9, Val(6 + 5e-11), "mdl_crown", "ph_offset_x", "ph_offset_z", "tex_crown", 0},
        {1, Val(0), nullptr, nullptr, nullptr, nullptr, 0},
        {1, Val(7), nullptr, nullptr, nullptr, nullptr, 0},
        {1, Val("1"), nullptr, nullptr, nullptr, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "head " << k.head << " wearable " << k.worn.real());
        WriteAt(menu, V::plyr_head, 1, k.head);
        WriteAt(menu, V::plyr_wearable, 1, k.worn);
        const auto m = Models();
        if (!k.model) {
            EXPECT_EQ(m.size(), 5u);
            continue;
        }
        ASSERT_EQ(m.size(), 6u);
        const int h = int(k.head);
        EXPECT_EQ(m[4].args[0], Ctrl(k.model));
        EXPECT_EQ(m[4].args[1], 49 + Mine(k.ox, h) + k.extraX);
        EXPECT_EQ(m[4].args[2], -80);
        EXPECT_EQ(m[4].args[3], 58 + Mine(k.oz, h));
        EXPECT_EQ(m[4].args[4], GameHarness::Read(menu, k.texture).real());
    }
    // The ram's values stated for the menu: offsets (2, 24), so the bow of a confirmed ram stands at (41, 81).
    WriteAt(menu, V::plyr_head, 1, 4);
    WriteAt(menu, V::plyr_wearable, 1, 1);
    WriteAt(menu, V::plyr_done, 1, 1);
    const auto m = Models();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[4].args[1], 41);
    EXPECT_EQ(m[4].args[3], 81);
}

// Golden logs of the whole section on the character page, reviewed once by eye.
// Models and textures are the indices the controller and the menu hold.
TEST_F(PreviewsTest, GoldenOnePlayerJoinedTheOthersAreTvFigures)
{
    WriteAt(menu, V::plyr_joined, 1, 1);
    WriteAt(menu, V::plyr_wearable, 1, 3);
    WriteAt(menu, V::plyr_wearable, 2, 1);  // an empty slot wears its wearable too
    EXPECT_EQ(Run(All), GoldenLog(GoldenOne, modelBase));
}

TEST_F(PreviewsTest, GoldenFourPlayersJoinedOneDone)
{
    for (int n = 1; n <= 4; ++n) WriteAt(menu, V::plyr_joined, n, 1);
    WriteAt(menu, V::plyr_done, 3, 1);
    WriteAt(menu, V::plyr_wearable, 2, 1);  // the ram's hair bow
    WriteAt(menu, V::plyr_wearable, 3, 4);
    WriteAt(menu, V::plyrsel_ux_fd, 3, 1);
    Write(menu, V::pulse_bounce_sz, 1);
    EXPECT_EQ(Run(All), GoldenLog(GoldenFour, modelBase));
}

}  // namespace
