// Menu draw section: the shop page. The title and the ticket balance, the
// 5 x 3 grid of the fifteen items (the cursor's cell larger and brighter, a
// lock over what is not bought), and the panel of the item under the cursor
// with the prompt that says what a confirm press does. The page's fade scales
// every alpha and the height of the grid and of most panel elements.
//
// Names, prices and categories come from the menu's own copy of the shop
// table; the owned flags only from the persistent controller's, the one that
// purchases change.
#include "game/menu/draw/mm_draw.h"
#include "game/menu/menu_step.h"

namespace mm_draw {

namespace {

using menu::Menu_Is;

constexpr int32_t Silver = 12632256;
constexpr int32_t Green = 32768;
constexpr int32_t Grey = 8421504;
constexpr int32_t DarkGrey = 4210752;

void Text(Ctx& c, const Val& x, const Val& y, const Val& text, const Val& xs, const Val& ys)
{
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y, text, xs, ys, 0});
}

// An item number as a table row: the number truncated toward zero (an unset
// number reports as a REAL argument).
int32_t Row(const Val& n) { return Real_TruncateToInt32(n.real()); }

// The owned flag of item n in the controller's table: not bought only when it
// is a number equal to 0 (anything else, or no controller, counts as bought).
bool NotBought(const Val& n)
{
    return Menu_Is(GetOf(Obj::obj_ctrlp, V::shop_item, ArrayIndex_Make(Row(n), 2)), 0);
}

void Header(Ctx& c, const Val& x, const Val& y, const Val& fade)
{
    Colour(c, White);
    HAlign(c, 0);
    Text(c, x - Val(500), y - Val(410), "shop", 1.5, 1.5);
    // The balance ends where the ticket picture begins.
    c.At(1730);
    HAlign(c, 2);
    Colour(c, GetOf(Obj::obj_ctrlp, V::col_ticketyellow));
    Text(c, x + Val(500) - Val(78), y - Val(410), String(GetGlobal(V::tickets_total)) + Val(" x "), 1, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {Spr::spr_ticket_lofi, 0, x + Val(500), y - Val(410) + Val(30), 0.5, 0.5, 0, White, Val(0.9) * fade});
    c.At(1735);
    Colour(c, White);
}

// One cell: the hexagon, the item's picture one world unit in front of it and
// the lock one unit further; the three translations cancel out with the menu
// at the room's origin.
void Cell(Ctx& c, const Val& x, const Val& y)
{
    const Val i = Get(c, V::i);
    const Val ii = Get(c, V::ii);
    c.At(1741);
    if (Eq(Get(c, V::shop_column), i) && Eq(Get(c, V::shop_row), ii)) {
        c.At(1742);
        Set(c, V::shop_this, 1);
    } else {
        c.At(1744);
        Set(c, V::shop_this, 0);
    }
    c.At(1747);
    Set(c, V::which_shop_item, i + (ii - Val(1)) * Val(5));

    const Val s = Get(c, V::shop_this);
    const Val n = Get(c, V::which_shop_item);
    const Val fade = Get(c, V::fd_shop);
    const Val cx = x - Val(320) + Val(160) * (i - Val(1));
    const Val cy = y - Val(430) + Val(160) * ii;
    const Val pictureScale = Val(3) + s;

    c.At(1755);
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {0});
    c.At(1759);
    const Val hexScale = Val(4) + Val(1.5) * s;
    const Val hexColour =
        CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {0, Val(40) + Val(110) * s, Val(30) + Val(20) * s});
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {Spr::spr_hexbg, 0, cx, cy, hexScale, hexScale * fade, 0, hexColour, fade});
    c.At(1761);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(-x.real()), Val(1) - y, 0});
    c.At(1764);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {Spr::spr_shop_item, n, cx, cy, pictureScale, pictureScale * fade, 0, White,
                 (Val(0.5) + Val(0.5) * s) * fade});
    c.At(1766);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(-x.real()), Val(1) - y, 0});
    c.At(1768);
    if (NotBought(n)) {
        c.At(1770);
        CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                    {Spr::spr_shop_lock, 0, cx, cy, pictureScale, pictureScale * fade, 0, DarkGrey,
                     (Val(0.9) + Val(0.1) * s) * fade});
    }
    c.At(1773);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, Val(-2) - y, 0});
    c.At(1775);
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});
}

// Columns outside, rows inside, with the menu's own i and ii as the counters
// (other sections use them too and set them before reading).
void Grid(Ctx& c, const Val& x, const Val& y)
{
    c.At(1737);
    for (Set(c, V::i, 1); Get(c, V::i).real() - 5 <= Tolerance; Set(c, V::i, Get(c, V::i) + Val(1))) {
        c.At(1739);
        for (Set(c, V::ii, 1); Get(c, V::ii).real() - 3 <= Tolerance; Set(c, V::ii, Get(c, V::ii) + Val(1))) {
            Cell(c, x, y);
            c.At(1739);
        }
        c.At(1737);
    }
}

// The confirm icon, the same element in every case but for its tint and alpha.
void ConfirmIcon(Ctx& c, const Val& x, const Val& y, const Val& fade, int32_t colour, double share)
{
    const Val scale = Val(1) + Val(0.5) * Get(c, V::uxb_fd2);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {GetOf(Obj::obj_ctrlp, V::icon_spr_a), 0, x, y + Val(420), scale, scale * fade, 0, colour,
                 fade * Val(share)});
}

void Panel(Ctx& c, const Val& x, const Val& y)
{
    // Each statement reads the selection afresh, so an error names its own line.
    const auto selected = [&] { return Get(c, V::which_shop_item_selected); };
    const auto row = [&] { return Row(selected()); };

    c.At(1783);
    const Val fade = Get(c, V::fd_shop);
    Alpha(c, fade * Val(1));
    c.At(1784);
    HAlign(c, 1);
    c.At(1785);
    Colour(c, White);
    c.At(1786);
    Text(c, x, y + Val(200), Get(c, V::shop_item, row(), 1), 1.5, Val(1.5) * fade);
    c.At(1787);
    Colour(c, Silver);
    c.At(1788);
    Text(c, x, y + Val(250), String(Get(c, V::shop_item, row(), 4)), 0.8, Val(0.8) * fade);

    c.At(1789);
    if (NotBought(selected())) {
        c.At(1790);
        Colour(c, GetOf(Obj::obj_ctrlp, V::col_ticketyellow));
        c.At(1791);
        Text(c, x, y + Val(300), String(Get(c, V::shop_item, row(), 3)) + Val(" tickets"), 0.8, Val(0.8) * fade);
    } else {
        c.At(1793);
        Colour(c, Green);
        c.At(1794);
        Text(c, x, y + Val(300), "already purchased", 0.8, Val(0.8) * fade);
    }
    c.At(1797);
    Colour(c, White);

    // The prompt tells what a confirm press does, by the same tests the menu's
    // Step buys with.
    c.At(1799);
    if (NotBought(selected())) {
        c.At(1800);
        const Val price = Get(c, V::shop_item, row(), 3);
        if (Value_Compare(GetGlobal(V::tickets_total).raw(), price.raw(), Tolerance) >= 0) {
            c.At(1801);
            ConfirmIcon(c, x, y, fade, White, 1);
            // The one prompt that keeps its height while the page fades.
            c.At(1802);
            Text(c, x, y + Val(490), "to purchase", 1, 1);
        } else {
            c.At(1804);
            ConfirmIcon(c, x, y, fade, Grey, 0.2);
            c.At(1805);
            Alpha(c, fade * Val(0.2));
            c.At(1806);
            Text(c, x, y + Val(490), "not enough tickets", 1, Val(1) * fade);
        }
    } else {
        c.At(1821);
        if (Menu_Is(Get(c, V::which_shop_item_selected), 15)) {
            c.At(1822);
            ConfirmIcon(c, x, y, fade, White, 1);
            c.At(1823);
            Alpha(c, fade * Val(1));
            c.At(1824);
            Text(c, x, y + Val(490), "activate fps mode?!", 1, Val(1) * fade);
            c.At(1825);
            Text(c, x, y + Val(532), "(single player only)", 0.5, Val(0.5) * fade);
        } else {
            c.At(1827);
            ConfirmIcon(c, x, y, fade, Grey, 0.2);
            c.At(1828);
            Alpha(c, fade * Val(0.2));
            c.At(1829);
            Text(c, x, y + Val(490), "owned", 1, Val(1) * fade);
        }
    }

    // The back icon is drawn with the lighting the page set up (off).
    c.At(1835);
    Alpha(c, fade * Val(1));
    c.At(1837);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {GetOf(Obj::obj_ctrlp, V::icon_spr_back), 0, x - Val(450), y + Val(490), 1, 1, 0, White,
                 fade * Val(0.8)});
}

}  // namespace

void Shop(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    const Val fade = Get(c, V::fd_shop);

    c.At(1712);
    Identity(c);
    PageTransform(c);
    c.At(1721);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fade});
    c.At(1722);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(1723);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(1724);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});

    Header(c, x, y, fade);
    Grid(c, x, y);
    Panel(c, x, y);
    // The page hands the join panels a reset frame, centred text and smooth textures.
    c.At(1840);
    Identity(c);
    c.At(1844);
    HAlign(c, 1);
    c.At(1845);
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});
}

}  // namespace mm_draw
