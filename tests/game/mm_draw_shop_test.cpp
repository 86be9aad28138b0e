// The menu's shop page: the ticket balance, the grid with the cursor's cell,
// the locks over what is not bought, the panel of the selected item in each
// purchase state, and a golden log of the page open.
#include "tests/game/mm_draw_fixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> ShopBuiltins = {
    "d3d_transform_set_identity", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_x",
    "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_transform_add_translation",
    "draw_set_alpha", "d3d_set_lighting", "draw_set_alpha_test", "draw_enable_alphablend", "draw_set_colour",
    "draw_set_halign", "texture_set_interpolation", "make_colour_hsv", "draw_text_transformed", "draw_sprite_ext"};

class ShopPageTest : public MenuPageTest {
protected:
    ShopPageTest() : MenuPageTest(ShopBuiltins) {}
    void Owned(int32_t item, Val flag) { SetOn(Obj::obj_ctrlp, V::shop_item, flag, ArrayIndex_Make(item, 2)); }
    void Cursor(int32_t column, int32_t row)
    {
        Write(menu, V::shop_column, column);
        Write(menu, V::shop_row, row);
        Write(menu, V::which_shop_item_selected, column + (row - 1) * 5);
    }
    void DrawShop() { DrawPage(mm_draw::Shop); }
    // The calls from the panel's first alpha on: those after the grid's last
    // cell, which ends with its frame put back and the interpolation on.
    std::string PanelLog() const
    {
        const std::string log = rec->Log();
        const std::string lastCell = "d3d_transform_add_translation 0 -2 0\ntexture_set_interpolation 1\n";
        return log.substr(log.rfind(lastCell) + lastCell.size());
    }
    std::vector<BuiltinRecorder::Call> Sprites(int32_t sprite) const
    {
        std::vector<BuiltinRecorder::Call> out;
        for (const auto& call : rec->Of("draw_sprite_ext"))
            if (call.args[0] == sprite) out.push_back(call);
        return out;
    }
    std::string Back() const { return std::to_string(GameHarness::Read(ctrlp, "icon_spr_back").i32()); }
    std::string Confirm() const { return std::to_string(GameHarness::Read(ctrlp, "icon_spr_a").i32()); }
};

TEST_F(ShopPageTest, GoldenLogWithThePageOpen)
{
    Write(menu, V::fd_shop, 1);
    Write(menu, V::fd_player, 0);
    Write(menu, V::uxb_fd2, 0);
    SetGlobal(V::tickets_total, 120);
    Owned(1, 1);
    Owned(9, 1);
    Cursor(3, 2);
    DrawShop();
    // The world transform is reset twice before the page's frame is built.
    EXPECT_EQ(rec->Log(), std::string("d3d_transform_set_identity\n") + PageOpening +
              "d3d_set_lighting 0\n"
              "draw_set_alpha_test 1\n"
              "draw_enable_alphablend 1\n"
              "draw_set_colour 16777215\n"
              "draw_set_halign 0\n"
              "draw_text_transformed -500 -410 \"shop\" 1.5 1.5 0\n"
              "draw_set_halign 2\n"
              "draw_set_colour 3987967\n"
              "draw_text_transformed 422 -410 \"120 x \" 1 1 0\n"
              "draw_sprite_ext 90 0 500 -380 0.5 0.5 0 16777215 0.9\n"
              "draw_set_colour 16777215\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 -320 -270 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 1 -320 -270 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 -320 -110 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 6 -320 -110 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 -320 -110 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 -320 50 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 11 -320 50 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 -320 50 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 -160 -270 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 2 -160 -270 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 -160 -270 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 -160 -110 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 7 -160 -110 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 -160 -110 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 -160 50 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 12 -160 50 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 -160 50 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 0 -270 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 3 0 -270 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 0 -270 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 150 50\n"
              "draw_sprite_ext 29 0 0 -110 5.5 5.5 0 1381682 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 8 0 -110 4 4 0 16777215 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 0 -110 4 4 0 4210752 1\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 0 50 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 13 0 50 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 0 50 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 160 -270 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 4 160 -270 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 160 -270 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 160 -110 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 9 160 -110 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 160 50 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 14 160 50 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 160 50 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 320 -270 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 5 320 -270 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 320 -270 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 320 -110 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 10 320 -110 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 320 -110 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "texture_set_interpolation 0\n"
              "make_colour_hsv 0 40 30\n"
              "draw_sprite_ext 29 0 320 50 4 4 0 1644830 1\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 91 15 320 50 3 3 0 16777215 0.5\n"
              "d3d_transform_add_translation 0 1 0\n"
              "draw_sprite_ext 92 0 320 50 3 3 0 4210752 0.9\n"
              "d3d_transform_add_translation 0 -2 0\n"
              "texture_set_interpolation 1\n"
              "draw_set_alpha 1\n"
              "draw_set_halign 1\n"
              "draw_set_colour 16777215\n"
              "draw_text_transformed 0 200 \"Rud Uzez\" 1.5 1.5 0\n"
              "draw_set_colour 12632256\n"
              "draw_text_transformed 0 250 \"map\" 0.8 0.8 0\n"
              "draw_set_colour 3987967\n"
              "draw_text_transformed 0 300 \"1000 tickets\" 0.8 0.8 0\n"
              "draw_set_colour 16777215\n"
              "draw_sprite_ext " + Confirm() + " 0 0 420 1 1 0 8421504 0.2\n"
              "draw_set_alpha 0.2\n"
              "draw_text_transformed 0 490 \"not enough tickets\" 1 1 0\n"
              "draw_set_alpha 1\n"
              "draw_sprite_ext " + Back() + " 0 -450 490 1 1 0 16777215 0.8\n"
              // The join panels that follow start from these.
              "d3d_transform_set_identity\n"
              "draw_set_halign 1\n"
              "texture_set_interpolation 1\n");
}

TEST_F(ShopPageTest, BalanceIsTheTicketCountFollowedByX)
{
    const struct {
        Val tickets;
        const char* text;
    } cases[] = {{Val(120), "120 x "}, {Val(0), "0 x "}, {Val(9001), "9001 x "}, {Val(12.5), "12.50 x "}};
    Write(menu, V::fd_shop, 1);
    for (const auto& k : cases) {
        SetGlobal(V::tickets_total, k.tickets);
        DrawShop();
        const auto texts = rec->Of("draw_text_transformed");
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[1].texts[2], k.text);
        EXPECT_EQ(texts[1].args[0], 422);
        EXPECT_EQ(texts[1].args[1], -410);
    }
}

TEST_F(ShopPageTest, GridDrawsColumnByColumnWithTheCursorCellLargerAndLocksOverWhatIsNotBought)
{
    Write(menu, V::fd_shop, 0.5);
    Owned(1, 1);
    Owned(8, 1);
    Owned(2, Val("0"));  // not a number: counts as bought
    Owned(3, 5e-11);     // within the tolerance of 0: not bought
    Cursor(3, 2);
    DrawShop();

    const auto pictures = Sprites(Spr::spr_shop_item);
    ASSERT_EQ(pictures.size(), 15u);
    const int order[] = {1, 6, 11, 2, 7, 12, 3, 8, 13, 4, 9, 14, 5, 10, 15};
    for (size_t k = 0; k < 15; ++k) {
        const int n = order[k];
        const double cx = -320 + 160 * ((n - 1) % 5), cy = -430 + 160 * ((n - 1) / 5 + 1);
        const bool cursor = n == 8;
        EXPECT_EQ(pictures[k].args[1], n);
        EXPECT_EQ(pictures[k].args[2], cx) << n;
        EXPECT_EQ(pictures[k].args[3], cy) << n;
        EXPECT_EQ(pictures[k].args[4], cursor ? 4 : 3) << n;
        EXPECT_EQ(pictures[k].args[5], cursor ? 2 : 1.5) << n;
        EXPECT_EQ(pictures[k].args[8], cursor ? 0.5 : 0.25) << n;
    }
    const auto plates = Sprites(Spr::spr_hexbg);
    ASSERT_EQ(plates.size(), 15u);
    EXPECT_EQ(plates[7].args[4], 5.5);
    EXPECT_EQ(plates[7].args[5], 2.75);
    EXPECT_EQ(plates[0].args[4], 4);
    EXPECT_EQ(plates[0].args[8], 0.5);
    const auto hsv = rec->Of("make_colour_hsv");
    ASSERT_EQ(hsv.size(), 15u);
    EXPECT_EQ(hsv[7].args, (std::vector<double>{0, 150, 50}));
    EXPECT_EQ(hsv[0].args, (std::vector<double>{0, 40, 30}));

    // Locks over the twelve items whose flag equals 0, in drawing order.
    const auto locks = Sprites(Spr::spr_shop_lock);
    std::vector<double> locked;
    for (const auto& call : locks) {
        locked.push_back(call.args[2] * 1000 + call.args[3]);
        EXPECT_EQ(call.args[7], 4210752);
        EXPECT_EQ(call.args[8], 0.45);
    }
    std::vector<double> expected;
    for (int n : order)
        if (n != 1 && n != 8 && n != 2)
            expected.push_back((-320 + 160 * ((n - 1) % 5)) * 1000 + (-430 + 160 * ((n - 1) / 5 + 1)));
    EXPECT_EQ(locked, expected);

    // Each cell leaves the page frame as it found it.
    double sy = 0;
    for (const auto& t : rec->Of("d3d_transform_add_translation"))
        if (t.args[2] == 0) sy += t.args[1];
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(GameHarness::Read(menu, "i").real(), 6);
    EXPECT_EQ(GameHarness::Read(menu, "ii").real(), 4);
    EXPECT_EQ(GameHarness::Read(menu, "which_shop_item").real(), 15);
    EXPECT_EQ(GameHarness::Read(menu, "shop_this").real(), 0);
}

TEST_F(ShopPageTest, PanelShowsEachPurchaseState)
{
    const std::string tail = "draw_set_alpha 0.5\ndraw_sprite_ext " + Back() + " 0 -450 490 1 1 0 16777215 0.4\n" +
                             "d3d_transform_set_identity\ndraw_set_halign 1\ntexture_set_interpolation 1\n";
    const auto head = [](const char* name, const char* category) {
        return std::string("draw_set_alpha 0.5\ndraw_set_halign 1\ndraw_set_colour 16777215\n") +
               "draw_text_transformed 0 200 \"" + name + "\" 1.5 0.75 0\n" +
               "draw_set_colour 12632256\n" + "draw_text_transformed 0 250 \"" + category + "\" 0.8 0.4 0\n";
    };
    char colour[32];
    std::snprintf(colour, sizeof colour, "%.0f", GameHarness::Read(ctrlp, "col_ticketyellow").real());
    const std::string yellow = std::string("draw_set_colour ") + colour + "\n";
    const struct {
        int32_t column, row;
        Val flag;
        double tickets;
        std::string log;
    } cases[] = {
        // A balance equal to the price buys.
        {2, 1, Val(0), 100,
         head("lion", "character") + yellow + "draw_text_transformed 0 300 \"100 tickets\" 0.8 0.4 0\n" +
             "draw_set_colour 16777215\n" + "draw_sprite_ext " + Confirm() +
             " 0 0 420 1.5 0.75 0 16777215 0.5\n" + "draw_text_transformed 0 490 \"to purchase\" 1 1 0\n" + tail},
        {2, 1, Val(0), 99,
         head("lion", "character") + yellow + "draw_text_transformed 0 300 \"100 tickets\" 0.8 0.4 0\n" +
             "draw_set_colour 16777215\n" + "draw_sprite_ext " + Confirm() +
             " 0 0 420 1.5 0.75 0 8421504 0.1\n" + "draw_set_alpha 0.1\n" +
             "draw_text_transformed 0 490 \"not enough tickets\" 1 0.5 0\n" + tail},
        {5, 3, Val(1), 0,
         head("3D glasses", "Special") + "draw_set_colour 32768\n" +
             "draw_text_transformed 0 300 \"already purchased\" 0.8 0.4 0\n" + "draw_set_colour 16777215\n" +
             "draw_sprite_ext " + Confirm() + " 0 0 420 1.5 0.75 0 16777215 0.5\n" + "draw_set_alpha 0.5\n" +
             "draw_text_transformed 0 490 \"activate fps mode?!\" 1 0.5 0\n" +
             "draw_text_transformed 0 532 \"(single player only)\" 0.5 0.25 0\n" + tail},
        // A flag that is no number counts as bought.
        {3, 2, Val("0"), 5000,
         head("Rud Uzez", "map") + "draw_set_colour 32768\n" +
             "draw_text_transformed 0 300 \"already purchased\" 0.8 0.4 0\n" + "draw_set_colour 16777215\n" +
             "draw_sprite_ext " + Confirm() + " 0 0 420 1.5 0.75 0 8421504 0.1\n" + "draw_set_alpha 0.1\n" +
             "draw_text_transformed 0 490 \"owned\" 1 0.5 0\n" + tail},
        // Item 15 not bought is sold like any other.
        {5, 3, Val(0), 9001,
         head("3D glasses", "Special") + yellow + "draw_text_transformed 0 300 \"9001 tickets\" 0.8 0.4 0\n" +
             "draw_set_colour 16777215\n" + "draw_sprite_ext " + Confirm() +
             " 0 0 420 1.5 0.75 0 16777215 0.5\n" + "draw_text_transformed 0 490 \"to purchase\" 1 1 0\n" + tail},
    };
    Write(menu, V::fd_shop, 0.5);
    Write(menu, V::uxb_fd2, 1);
    for (const auto& k : cases) {
        Cursor(k.column, k.row);
        Owned(k.column + (k.row - 1) * 5, k.flag);
        SetGlobal(V::tickets_total, k.tickets);
        DrawShop();
        EXPECT_EQ(PanelLog(), k.log) << k.column << "," << k.row;
    }
}

// The statement each of the panel's calls runs under (what an error report
// names), in each purchase state: the name and category lines, the price or
// "already purchased", the white colour, the state's icon and texts, the
// alpha reset and the back icon.
TEST_F(ShopPageTest, PanelCallsRunUnderTheirStatementNumbers)
{
    using Steps = std::vector<std::pair<int32_t, std::string>>;
    const Steps head = {{1783, "draw_set_alpha"}, {1784, "draw_set_halign"}, {1785, "draw_set_colour"},
                        {1786, "draw_text_transformed"}, {1787, "draw_set_colour"}, {1788, "draw_text_transformed"}};
    const Steps price = {{1790, "draw_set_colour"}, {1791, "draw_text_transformed"}};
    const Steps bought = {{1793, "draw_set_colour"}, {1794, "draw_text_transformed"}};
    const Steps tail = {{1835, "draw_set_alpha"}, {1837, "draw_sprite_ext"}, {1840, "d3d_transform_set_identity"},
                        {1844, "draw_set_halign"}, {1845, "texture_set_interpolation"}};
    const auto join = [](std::initializer_list<Steps> parts) {
        Steps out;
        for (const Steps& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        const char* state;
        int32_t item;
        int32_t owned;
        double tickets;
        Steps steps;
    } cases[] = {
        {"buyable", 2, 0, 100,
         join({head, price, {{1797, "draw_set_colour"}, {1801, "draw_sprite_ext"}, {1802, "draw_text_transformed"}},
               tail})},
        {"too expensive", 2, 0, 99,
         join({head, price,
               {{1797, "draw_set_colour"}, {1804, "draw_sprite_ext"}, {1805, "draw_set_alpha"},
                {1806, "draw_text_transformed"}},
               tail})},
        {"first-person mode", 15, 1, 0,
         join({head, bought,
               {{1797, "draw_set_colour"}, {1822, "draw_sprite_ext"}, {1823, "draw_set_alpha"},
                {1824, "draw_text_transformed"}, {1825, "draw_text_transformed"}},
               tail})},
        {"owned", 8, 1, 0,
         join({head, bought,
               {{1797, "draw_set_colour"}, {1827, "draw_sprite_ext"}, {1828, "draw_set_alpha"},
                {1829, "draw_text_transformed"}},
               tail})},
    };
    Write(menu, V::fd_shop, 1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.state);
        Cursor((k.item - 1) % 5 + 1, (k.item - 1) / 5 + 1);
        Owned(k.item, k.owned);
        SetGlobal(V::tickets_total, k.tickets);
        DrawShop();
        // The panel's calls: those after the grid's last cell (its frame put
        // back, then the interpolation switched on).
        const std::vector<BuiltinRecorder::Call>& calls = rec->Calls();
        size_t from = calls.size();
        while (from > 0 && calls[from - 1].name != "d3d_transform_add_translation") --from;
        ++from;
        Steps steps;
        for (size_t i = from; i < calls.size(); ++i) steps.emplace_back(calls[i].statement, calls[i].name);
        EXPECT_EQ(steps, k.steps);
    }
}

TEST_F(ShopPageTest, ClosedPageIsInvisibleAndFlatButForTheTextsThatOnlyFade)
{
    Write(menu, V::fd_shop, 0);
    SetGlobal(V::tickets_total, 50);
    Cursor(1, 1);
    DrawShop();
    for (const auto& call : rec->Of("draw_sprite_ext")) EXPECT_EQ(call.args[8], 0);
    for (const auto& call : rec->Of("draw_set_alpha")) EXPECT_EQ(call.args[0], 0);
    for (const auto& call : rec->Of("draw_text_transformed")) {
        const std::string& t = call.texts[2];
        const bool keepsHeight = t == "shop" || t == "to purchase" || t.find(" x ") != std::string::npos;
        EXPECT_EQ(call.args[4] != 0, keepsHeight) << t;
    }
    for (const auto& call : rec->Of("draw_sprite_ext")) {
        const bool keepsHeight = call.args[0] == Spr::spr_ticket_lofi ||
                                 call.args[0] == GameHarness::Read(ctrlp, "icon_spr_back").real();
        EXPECT_EQ(call.args[5] != 0, keepsHeight) << call.args[0];
    }
}

}  // namespace

namespace {

// Reports with the statement number current when each was raised.
struct LineReport {
    std::string message;
    int32_t line;
};
std::vector<LineReport>& LineReports()
{
    static std::vector<LineReport> reports;
    return reports;
}
void RecordWithLine(const char* message, bool)
{
    int32_t line = -1;
    for (const CallStackRecord* r = *CallStackHead; r && line < 0; r = r->previous)
        if (r->statement >= 0) line = r->statement;
    LineReports().push_back({message, line});
}

}  // namespace

// The panel reads the selection as a REAL at the name line, so an unset one
// is reported there, not under the grid's loop.
TEST_F(ShopPageTest, AnUnsetSelectionIsReportedAtTheNameLine)
{
    Write(menu, V::fd_shop, 1);
    Cursor(3, 2);
    Write(menu, V::which_shop_item_selected, Val(Value_Unset()));
    LineReports().clear();
    const ErrorReportHook previous = Error_SetReportHook(&RecordWithLine);
    DrawShop();
    Error_SetReportHook(previous);
    ASSERT_FALSE(LineReports().empty());
    EXPECT_EQ(LineReports()[0].message, "REAL argument is unset");
    EXPECT_EQ(LineReports()[0].line, 1786);
}
