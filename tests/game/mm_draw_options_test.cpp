// The menu's options page: the volume bar, the yes/no and controller rows, the
// delete-save stages, the unlit selected row with its arrows, the console
// layout, and a golden log of the page open.
#include "tests/game/mm_draw_fixture.h"

#include <map>
#include <string>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> OptionsBuiltins = {
    "d3d_transform_set_identity", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_x",
    "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_transform_add_translation",
    "draw_set_alpha", "texture_set_interpolation", "d3d_set_lighting", "draw_text_transformed", "draw_sprite_ext"};

class OptionsPageTest : public MenuPageTest {
protected:
    OptionsPageTest() : MenuPageTest(OptionsBuiltins) {}
    void DrawOptions() { DrawPage(mm_draw::Options); }
    // The texts of the rows by their height on the page (the heading and the
    // arrows left out).
    std::map<double, std::string> Rows() const
    {
        std::map<double, std::string> rows;
        for (const auto& call : rec->Of("draw_text_transformed"))
            if (call.texts[2] != "options" && call.texts[2].front() != '>') rows[call.args[1]] = call.texts[2];
        return rows;
    }
    // The lighting switch made just before each text, by the text's height.
    std::map<double, double> LightingOfRows() const
    {
        std::map<double, double> lighting;
        double last = -1;
        for (const auto& call : rec->Calls()) {
            if (call.name == "d3d_set_lighting") last = call.args[0];
            if (call.name == "draw_text_transformed" && call.texts[2] != "options" && call.texts[2].front() != '>')
                lighting[call.args[1]] = last;
        }
        return lighting;
    }
};

TEST_F(OptionsPageTest, GoldenLogWithThePageOpen)
{
    Write(menu, V::fd_options, 1);
    Write(menu, V::sel_which_3, 2);
    Write(menu, V::uxb_fd, 0.75);
    SetGlobal(V::option_mastervolume, 0.7);
    SetGlobal(V::option_musictog, 1);
    SetGlobal(V::option_skiptut, 0);
    SetGlobal(V::show_ighud, 1);
    SetGlobal(V::gp_type, 2);
    SetGlobal(V::is_console, 0);
    Write(ctrlp, V::mouseandkeys, 1);
    Write(menu, V::delete_save_safe, 2);
    DrawOptions();
    const std::string back = std::to_string(GameHarness::Read(ctrlp, "icon_spr_back").i32());
    EXPECT_EQ(rec->Log(), std::string(PageOpening) +
              "texture_set_interpolation 0\n"
              "draw_text_transformed 0 -340 \"options\" 3 3 0\n"
              "texture_set_interpolation 1\n"
              "d3d_set_lighting 1\n"
              "draw_text_transformed 0 -140 \"master volume: <......|...>\" 0.75 0.75 0\n"
              "d3d_set_lighting 1\n"
              "draw_text_transformed 0 -70 \"music: yes\" 0.75 0.75 0\n"
              "d3d_set_lighting 0\n"
              "draw_text_transformed 0 0 \"tutorial: yes\" 0.75 0.75 0\n"
              "d3d_set_lighting 1\n"
              "draw_text_transformed 0 70 \"show extra hud: yes\" 0.75 0.75 0\n"
              "d3d_set_lighting 1\n"
              "draw_text_transformed 0 140 \"controller type: X/O/TRI/SQU\" 0.75 0.75 0\n"
              "d3d_set_lighting 1\n"
              "draw_text_transformed 0 210 \"p1 use mouse+kb: yes\" 0.75 0.75 0\n"
              "d3d_set_lighting 1\n"
              "draw_text_transformed 0 280 \"delete save data, really?! like srsly???\" 0.75 0.75 0\n"
              "d3d_set_lighting 0\n"
              "draw_text_transformed 0 0 \">                                                <\" 0.84375 0.75 0\n"
              "d3d_set_lighting 0\n"
              "draw_sprite_ext " + back + " 0 -450 490 1 1 0 16777215 0.8\n"
              "d3d_transform_set_identity\n");
}

TEST_F(OptionsPageTest, VolumeBarShowsTheTenthItEquals)
{
    // Volumes reached by steps of 0.1 carry rounding and still match.
    double upThree = 0, downTen = 1, upTen = 0;
    for (int k = 0; k < 3; ++k) upThree += 0.1;
    for (int k = 0; k < 10; ++k) downTen -= 0.1, upTen += 0.1;
    const struct {
        Val volume;
        const char* text;  // nullptr: the row draws nothing
    } cases[] = {
        {Val(0), "master volume: <..........>"},   {Val(upThree), "master volume: <..|.......>"},
        {Val(downTen), "master volume: <..........>"}, {Val(upTen), "master volume: <.........|>"},
        {Val(0.1), "master volume: <|.........>"}, {Val(0.5), "master volume: <....|.....>"},
        {Val(0.9), "master volume: <........|.>"}, {Val(1), "master volume: <.........|>"},
        {Val(0.25), nullptr},                      {Val(1.2), nullptr},
        {Val(-0.1), nullptr},                      {Val("0.5"), nullptr},
    };
    Write(menu, V::fd_options, 1);
    Write(menu, V::sel_which_3, 0);
    for (const auto& k : cases) {
        SetGlobal(V::option_mastervolume, k.volume);
        DrawOptions();
        const auto rows = Rows();
        const auto at = rows.find(-140);
        if (k.text) {
            ASSERT_NE(at, rows.end()) << k.volume.real();
            EXPECT_EQ(at->second, k.text) << k.volume.real();
        } else {
            EXPECT_EQ(at, rows.end()) << at->second;
        }
        // The row's lighting is set whether or not it draws, and the arrows
        // still bracket it.
        EXPECT_EQ(rec->Of("d3d_set_lighting")[0].args[0], 0);
        EXPECT_EQ(rec->Of("draw_text_transformed").back().args[1], -140);
    }
}

TEST_F(OptionsPageTest, SettingRowsReadOnlyTheValuesTheyName)
{
    const struct {
        VariableId global;  // -1: mouseandkeys of the controller
        Val value;
        double row;
        const char* text;  // nullptr: the row draws nothing
    } cases[] = {
        {V::option_musictog, Val(1), -70, "music: yes"},
        {V::option_musictog, Val(0), -70, "music: no"},
        {V::option_musictog, Val(2), -70, "music: no"},
        {V::option_musictog, Val("1"), -70, "music: no"},
        {V::option_skiptut, Val(1), 0, "tutorial: no"},
        {V::option_skiptut, Val(0), 0, "tutorial: yes"},
        {V::show_ighud, Val(1), 70, "show extra hud: yes"},
        {V::show_ighud, Val(), 70, "show extra hud: no"},
        {V::gp_type, Val(1), 140, "controller type: A/B/Y/X"},
        {V::gp_type, Val(2), 140, "controller type: X/O/TRI/SQU"},
        {V::gp_type, Val(3), 140, nullptr},
        {V::gp_type, Val("2"), 140, nullptr},
        {-1, Val(1), 210, "p1 use mouse+kb: yes"},
        {-1, Val(0), 210, "p1 use mouse+kb: no"},
        {-1, Val(2), 210, nullptr},
    };
    Write(menu, V::fd_options, 0.5);
    SetGlobal(V::is_console, 0);
    for (const auto& k : cases) {
        const VariableId id = k.global;
        if (id < 0) {
            Write(ctrlp, V::mouseandkeys, k.value);
        } else {
            SetGlobal(id, k.value);
        }
        DrawOptions();
        const auto rows = Rows();
        const auto at = rows.find(k.row);
        if (k.text) {
            ASSERT_NE(at, rows.end()) << k.text;
            EXPECT_EQ(at->second, k.text);
        } else {
            EXPECT_EQ(at, rows.end()) << at->second;
        }
        // Rows unfold with the fade; the heading keeps its size.
        for (const auto& call : rec->Of("draw_text_transformed"))
            EXPECT_EQ(call.args[4], call.texts[2] == "options" ? 3 : 0.375) << call.texts[2];
        SetGlobal(V::gp_type, 1);
        Write(ctrlp, V::mouseandkeys, 0);
    }
}

TEST_F(OptionsPageTest, DeleteRowShowsEachStage)
{
    const struct {
        Val stage;
        const char* text;
    } cases[] = {
        {Val(0), "delete save data"},
        {Val(1), "delete save data, really?"},
        {Val(2), "delete save data, really?! like srsly???"},
        {Val(3), "delete save data, really?! like srsly??? i'm warning yooooooou..."},
        {Val(4), "delete save data, really?! like srsly??? i'm warning yooooooou... LAST CHANCE 4 realz!!"},
        {Val(-1), "deleted"},
        {Val(5), nullptr},
        {Val(0.5), nullptr},
        {Val(-2), nullptr},
    };
    Write(menu, V::fd_options, 1);
    SetGlobal(V::is_console, 0);
    for (const auto& k : cases) {
        Write(menu, V::delete_save_safe, k.stage);
        DrawOptions();
        const auto rows = Rows();
        const auto at = rows.find(280);
        if (k.text) {
            ASSERT_NE(at, rows.end()) << k.text;
            EXPECT_EQ(at->second, k.text);
        } else {
            EXPECT_EQ(at, rows.end()) << at->second;
            // The arrows and the back icon are still drawn.
            EXPECT_EQ(rec->Of("draw_sprite_ext").size(), 1u);
        }
    }
}

TEST_F(OptionsPageTest, SelectedRowIsUnlitAndBracketedOnPcAndConsole)
{
    const struct {
        int isConsole;
        Val selected;
        std::map<double, double> lighting;  // row height -> lighting just before it
        double arrows;
    } cases[] = {
        {0, Val(2), {{-140, 1}, {-70, 1}, {0, 0}, {70, 1}, {140, 1}, {210, 1}, {280, 1}}, 0},
        {0, Val(6), {{-140, 1}, {-70, 1}, {0, 1}, {70, 1}, {140, 1}, {210, 1}, {280, 0}}, 280},
        // On a console the delete row is row 4, at the controller row's place.
        {1, Val(4), {{-140, 1}, {-70, 1}, {0, 1}, {70, 1}, {140, 0}}, 140},
        {1, Val(3), {{-140, 1}, {-70, 1}, {0, 1}, {70, 0}, {140, 1}}, 70},
        // No row's index: every row lit, the arrows where the cursor says.
        {0, Val(7), {{-140, 1}, {-70, 1}, {0, 1}, {70, 1}, {140, 1}, {210, 1}, {280, 1}}, 350},
        {0, Val(2.5), {{-140, 1}, {-70, 1}, {0, 1}, {70, 1}, {140, 1}, {210, 1}, {280, 1}}, 35},
    };
    Write(menu, V::fd_options, 1);
    Write(menu, V::uxb_fd, 1);
    for (const auto& k : cases) {
        SetGlobal(V::is_console, k.isConsole);
        Write(menu, V::sel_which_3, k.selected);
        DrawOptions();
        EXPECT_EQ(LightingOfRows(), k.lighting) << k.selected.real();
        const auto arrows = rec->Of("draw_text_transformed").back();
        EXPECT_EQ(arrows.texts[2], ">" + std::string(48, ' ') + "<");
        EXPECT_EQ(arrows.args[1], k.arrows);
        EXPECT_EQ(arrows.args[3], 0.875);
        // On a console only the lighting switches of the rows drawn are made.
        EXPECT_EQ(rec->Of("d3d_set_lighting").size(), k.isConsole ? 7u : 9u);
    }
}

TEST_F(OptionsPageTest, ClosedPageIsInvisibleAndSlidesWithTheCharacterPage)
{
    Write(menu, V::fd_options, -0.016);
    Write(menu, V::fd_player, 1);
    DrawOptions();
    EXPECT_EQ(rec->Of("d3d_transform_add_translation")[0].args[1], -129);
    EXPECT_FLOAT_EQ(rec->Of("draw_set_alpha")[0].args[0], -0.016);
    const auto back = rec->Of("draw_sprite_ext");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FLOAT_EQ(back[0].args[8], 0.8 * -0.016);
    for (const auto& call : rec->Of("draw_text_transformed"))
        if (call.texts[2] != "options") {
            EXPECT_FLOAT_EQ(call.args[4], 0.75 * -0.016) << call.texts[2];
        }
}

}  // namespace
