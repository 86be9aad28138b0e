// Menu draw section: the character page's heading, then the map page: the
// four map pictures in a row with the highlighted one enlarged, its name (and
// "-locked-" while it is not owned), padlocks on the maps not owned, the
// confirm icon under the highlight, "< select >", the back icon and, while
// the highlighted map is locked, the shop icon.
#include "game/menu/draw/mm_draw_front.h"

namespace mm_draw {

namespace {

using namespace front;

constexpr int32_t LockGrey = 12632256;

struct Map {
    const char* name;
    double column;  // picture centre, from x
};
constexpr Map Maps[] = {{"zuzozoror", -360}, {"Viva Dezoz", -120}, {"Zuzi Vuvavi", 120}, {"Rud Uzez", 360}};

Val MapOn(Ctx& c, int32_t map) { return Get(c, V::map_on, 0, map); }
Val MapCol(Ctx& c, int32_t map) { return Get(c, V::map_col, 0, map); }

// The statement numbers: each map's block is a run of 15 from its test on;
// the padlocks are a test and a draw per map, three apart.
constexpr int32_t MapTest(int32_t k) { return 1279 + 15 * (k - 1); }
constexpr int32_t LockTest(int32_t m) { return 1344 + 3 * (m - 1); }

void Highlighted(Ctx& c, int32_t k, const Val& x, const Val& y, const Val& fade)
{
    const Map& map = Maps[k - 1];
    const int32_t first = MapTest(k);
    c.At(first + 2);
    Colour(c, MapCol(c, k));
    c.At(first + 3);
    Text(c, x, y + Val(150), map.name, 1.7, 1.7);
    c.At(first + 4);
    if (Eq(MapOn(c, k), Val(0))) Text(c, x, y + Val(200), "-locked-", 0.8, 0.8);
    c.At(first + 6);
    Interpolation(c, 0);
    c.At(first + 7);
    const Val bump = Get(c, V::uxb_fd);
    for (int32_t m = 1; m <= 4; ++m) {
        c.At(first + 6 + m);
        const Val at = x + Val(Maps[m - 1].column);
        if (m == k) {
            const Val scale = Val(3) + Val(0.5) * bump;
            Sprite(c, Spr::spr_maps, m - 1, at, y - Val(100), scale, scale * fade, MapCol(c, m), fade);
        } else {
            Sprite(c, Spr::spr_maps, m - 1, at, y - Val(100), 2.4, Val(2.4) * fade, MapCol(c, m), Val(0.5) * fade);
        }
    }
    c.At(first + 11);
    Interpolation(c, 1);
    c.At(first + 13);
    const Val iconScale = Val(0.8) + Val(0.25) * bump;
    Sprite(c, IconOf(V::icon_spr_a), 0, x + Val(map.column), y + Val(40), iconScale, iconScale, MapCol(c, k), fade);
}

}  // namespace

void MapSelect(Ctx& c)
{
    const Val x = X(c);
    const Val y = Y(c);

    // The heading faces the other way (-90 about z) and hangs higher, larger.
    c.At(1244);
    Upright(c, -90, 0.1, x + Val(1), y + Val(30), 140, 1251);
    c.At(1253);
    Alpha(c, Get(c, V::fd_player) * Val(1));
    c.At(1255);
    Font(c, Fnt::fnt_upheaval);
    c.At(1256);
    Text(c, x, y, "character select", 2, 2);
    c.At(1261);
    Font(c, Fnt::fnt_upg);

    PageTransform(c, 1263, 1270);
    c.At(1272);
    const Val fade = Get(c, V::fd_level);
    Alpha(c, fade * Val(1));
    c.At(1274);
    Interpolation(c, 0);
    c.At(1275);
    Text(c, x, y - Val(340), "map select", 2, 2);
    c.At(1276);
    Interpolation(c, 1);

    const Val selected = Get(c, V::sel_which_2);
    for (int32_t k = 1; k <= 4; ++k) {
        c.At(MapTest(k));
        if (Eq(selected, Val(k))) {
            Highlighted(c, k, x, y, fade);
            break;
        }
    }

    // The padlocks lie one unit in front of the pictures they cover.
    c.At(1341);
    Translate(c, Val(-1) * x, Val(1) - y, 0);
    c.At(1342);
    Interpolation(c, 0);
    for (int32_t m = 1; m <= 4; ++m) {
        c.At(LockTest(m));
        if (!Eq(MapOn(c, m), Val(0))) continue;
        c.At(LockTest(m) + 1);
        Sprite(c, Spr::spr_shop_lock, 0, x + Val(Maps[m - 1].column), y - Val(100), 3.5, Val(3.5) * fade, LockGrey,
               Val(0.5) * fade);
    }
    c.At(1356);
    Interpolation(c, 1);
    c.At(1358);
    Translate(c, 0, -1, 0);

    c.At(1362);
    Colour(c, White);
    c.At(1375);
    Text(c, x + Val(10) * Get(c, V::sel_ux_fd), y + Val(350), "< select >", 1, 1);
    BackIcon(c, fade, 1377);
    // A locked map can be bought: the shop button is offered. The cursor stays
    // on the four maps; any other value offers nothing.
    c.At(1381);
    const int32_t at = selected.i32();
    if (at >= 1 && at <= 4 && !Eq(MapOn(c, at), Val(1))) {
        c.At(1382);
        CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"), {IconOf(V::icon_spr_shop), 0, x + Val(450), y + Val(490), 1, 1,
                                                        0, White, Val(0.8) * fade});
    }
}

}  // namespace mm_draw
