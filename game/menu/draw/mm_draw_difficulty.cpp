// Menu draw section: the difficulty page. EASY at x - 200 and NORMAL at
// x + 200, each a picture, a label and a caption ("(no tickets)" under EASY
// too); the highlighted one large and bright with the confirm icon under it,
// the other small and dim; then "< select >" and the back icon. Everything
// but those two folds to zero height with fd_diff.
#include "game/menu/draw/mm_draw_front.h"

namespace mm_draw {

namespace {

using namespace front;

struct Column {
    double centre;  // from x
    int32_t picture;
    const char* label;
    const char* caption;
    const char* note;  // nullptr: none
};
constexpr Column Easy{-200, 0, "easy", "(for babies)", "(no tickets)"};
constexpr Column Normal{200, 1, "normal", "(for cool kids)", nullptr};

void DrawColumn(Ctx& c, const Column& col, bool lit, const Val& x, const Val& y, const Val& fade)
{
    const Val at = x + Val(col.centre);
    const Val base = y - Val(1);
    Alpha(c, Val(lit ? 0.9 : 0.4) * fade);
    Interpolation(c, 0);
    if (lit) {
        const Val scale = Val(1.7) + Val(0.5) * Get(c, V::uxb_fd2);
        Sprite(c, Spr::spr_mm_difficulty, col.picture, at, y - Val(150), scale, scale * fade, White, fade);
    } else {
        Sprite(c, Spr::spr_mm_difficulty, col.picture, at, y - Val(128), 1.3, Val(1.3) * fade, White,
               Val(0.4) * fade);
    }
    Interpolation(c, 1);
    if (lit) {
        const Val scale = Val(2) + Val(0.4) * Get(c, V::uxb_fd);
        Text(c, at, base, col.label, scale, scale * fade);
    } else {
        Text(c, at, base, col.label, 1.5, Val(1.5) * fade);
    }
    Alpha(c, Val(lit ? 0.66 : 0.3) * fade);
    Text(c, at, base + Val(60), col.caption, 0.8, Val(0.8) * fade);
    if (col.note) {
        Alpha(c, Val(lit ? 0.4 : 0.2) * fade);
        Text(c, at, base + Val(95), col.note, 0.5, Val(0.5) * fade);
    }
}

}  // namespace

void Difficulty(Ctx& c)
{
    const Val x = X(c);
    const Val y = Y(c);

    c.At(1388);
    Font(c, Fnt::fnt_upg);
    PageTransform(c, 1390, 1397);
    c.At(1399);
    const Val fade = Get(c, V::fd_diff);
    Alpha(c, fade * Val(1));
    Colour(c, White);
    Interpolation(c, 0);
    Text(c, x, y - Val(340), "difficulty select", 1.65, Val(1.65) * fade);
    Interpolation(c, 1);

    const Val selected = Get(c, V::sel_which_4);
    const bool easy = Eq(selected, Val(1));
    if (easy || Eq(selected, Val(2))) {
        DrawColumn(c, Easy, easy, x, y, fade);
        DrawColumn(c, Normal, !easy, x, y, fade);
        Alpha(c, fade);
        const Val scale = Val(0.8) + Val(0.5) * Get(c, V::uxb_fd2);
        Sprite(c, IconOf(V::icon_spr_a), 0, x + Val((easy ? Easy : Normal).centre), y - Val(1) + Val(150), scale,
               scale * fade, White, fade);
    }

    Text(c, x + Get(c, V::sel_ux_fd) * Val(10), y + Val(350), "< select >", 1, 1);
    BackIcon(c, fade);
}

}  // namespace mm_draw
