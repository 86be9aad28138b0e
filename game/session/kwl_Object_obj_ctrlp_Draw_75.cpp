// obj_ctrlp Draw GUI End: over everything, the achievement unlock banner,
// the lost-pad banner and the loading screen, each driven by one fade value
// the Step event eases. Laid out for 1080 lines and scaled by scaley.
#include "game/hud/gui_draw.h"
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/ctrlp_common.h"

using namespace kwl;
using namespace ctrlp;

namespace {

constexpr int32_t DarkGrey = 4210752, LightGrey = 15790320;

// The GUI's size and scale kept as the values they are, so that the layout
// takes the runtime's arithmetic.
struct Gui : hud::DrawState {
    Val w, h, s;
    Val S(double n) const { return Val(n) * s; }
    void Text(const Val& x, const Val& y, const Val& text, const Val& scale)
    {
        CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y, text, scale, scale, 0});
    }
    void Sprite(int32_t sprite, const Val& frame, const Val& x, const Val& y, const Val& xs, const Val& ys,
                const Val& angle, int32_t colour, const Val& alpha)
    {
        CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"), {sprite, frame, x, y, xs, ys, angle, colour, alpha});
    }
};

void UnlockBanner(Gui& g, const Val& u)
{
    const Val offset = g.S(-200) * (Val(1) - u);
    const Val row = Get(g.c, V::unlock_which);
    const int32_t r = row.i32();
    const Val centre = g.w / Val(2);
    g.Colour(White);
    g.Lighting(false);
    g.Blend(0);
    g.Interpolation(true);
    g.Sprite(Spr::spr_circbg, 0, centre, offset, g.S(8) * u, g.S(8) * u, 0, White, 0.7);
    CallBuiltin(g.c, KWL_BUILTIN("draw_background_ext"),
                {Get(g.c, V::ach_pool, r, 3), centre - g.S(75), g.S(100) - g.S(470) * (Val(1) - u), g.S(0.375),
                 g.S(0.375), 0, White, 1});
    g.VAlign(0);
    g.HAlign(1);
    g.Font(Fnt::fnt_upheaval);
    const Val title = Get(g.c, V::ach_pool, r, 1);
    g.Alpha(0.6);
    g.Colour(DarkGrey);
    g.Text(centre + g.S(3), g.S(9) + offset, title, g.S(0.5));
    g.Alpha(1);
    g.Colour(White);
    g.Text(centre, g.S(6) + offset, title, g.S(0.5));
    g.Font(Fnt::fnt_dialouge);
    const Val description = Get(g.c, V::ach_pool, r, 4);
    g.Alpha(0.6);
    g.Colour(DarkGrey);
    g.Text(centre + g.S(2), g.S(64) + offset, description, g.S(0.75));
    g.Alpha(1);
    g.Colour(White);
    g.Text(centre, g.S(62) + offset, description, g.S(0.75));
    g.Alpha(1);
    g.Interpolation(false);
    g.Lighting(true);
    g.VAlign(1);
}

void PadLostBanner(Gui& g, const Val& d)
{
    const Val offset = g.S(200) * (Val(1) - d);
    const Val centre = g.w / Val(2);
    g.Colour(White);
    g.Lighting(false);
    g.Blend(0);
    g.Interpolation(true);
    g.Mirrored([&] {
        g.Sprite(Spr::spr_circbg, 0, centre, g.h + offset, g.S(14) * d, g.S(-8) * d, 0, White, Val(0.7) * d);
    });
    g.VAlign(2);
    g.HAlign(1);
    g.Font(Fnt::fnt_dialouge);
    const Val text = Get(g.c, V::gp_lost_string);
    g.Alpha(Val(0.6) * d);
    g.Colour(DarkGrey);
    g.Text(centre + g.S(3), g.h - g.S(87) + offset, text, g.S(0.75));
    g.Text(centre + g.S(3), g.h - g.S(49) + offset, "RECONNECT TO RESUME", g.S(0.75));
    g.Alpha(d);
    g.Colour(White);
    g.Text(centre, g.h - g.S(90) + offset, text, g.S(0.75));
    g.Text(centre, g.h - g.S(52) + offset, "RECONNECT TO RESUME", g.S(0.75));
    g.Alpha(d);
    g.Font(Fnt::fnt_upheaval);
    g.Colour(Val(double(Get(g.c, V::col_sketch_red).i32())));
    Builtin& random = KWL_BUILTIN("random");
    const Val r1 = CallBuiltin(g.c, random, {4});
    const Val r2 = CallBuiltin(g.c, random, {4});
    g.Text(centre + (r1 - Val(2)) * g.s, g.h + (r2 - Val(2)) * g.s - g.S(125) + offset, "!", g.S(1));
    g.Alpha(1);
    g.Interpolation(false);
    g.Lighting(true);
    g.VAlign(1);
    g.Colour(White);
}

void LoadingScreen(Gui& g, const Val& d)
{
    const Val f = Get(g.c, V::progress_fd) / Get(g.c, V::numb_of_models);
    const Val centre = g.w / Val(2);
    const Val middle = g.h / Val(2);
    g.Interpolation(false);
    g.Lighting(false);
    CallBuiltin(g.c, KWL_BUILTIN("draw_background_stretched_ext"),
                {Bg::bg_loadingscreen_1, 0, 0, g.w, g.h, White, d});
    g.Colour(DarkGrey);
    g.Font(Fnt::fnt_upheaval);
    g.HAlign(1);
    g.VAlign(1);
    g.Alpha(Val(4) * d - Val(3.5));
    g.Text(centre, middle - g.S(75), "PLEASE STAND BY", g.S(1.5));
    g.Colour(White);
    g.Alpha(Val(8) * d - Val(2));
    g.Text(centre, middle - g.S(85), "PLEASE STAND BY", g.S(1.5));
    if (Above(d, 0.01)) {
        Builtin& roundrect = KWL_BUILTIN("draw_roundrect_ext");
        g.Alpha(Val(0.8) * d);
        g.Colour(DarkGrey);
        CallBuiltin(g.c, roundrect,
                    {centre - g.S(555), middle + g.S(70), centre + g.S(555), middle + g.S(118), g.S(48), g.S(48), 0});
        if (Above(Get(g.c, V::progress), 0.01)) {
            g.Alpha(d);
            g.Colour(LightGrey);
            CallBuiltin(g.c, roundrect,
                        {centre - g.S(555), middle + g.S(70), centre - g.S(507) + g.S(1062) * f, middle + g.S(118),
                         g.S(48), g.S(48), 0});
        }
    }
    Builtin& floor = KWL_BUILTIN("floor");
    g.Sprite(Spr::spr_weps, CallBuiltin(g.c, floor, {Val(42) * f}), centre, Val(0.15) * g.h, g.S(0.5), g.S(0.5), 0,
             Black, 0.5);
    g.Sprite(Spr::spr_deerheadsill, 0, Val(0.14) * g.w, Val(0.244) * g.h, g.S(1.8), g.S(1.8),
             CallBuiltin(g.c, floor, {Val(360) * f}), Black, 0.5);
    Val badge(0);
    if (Gt(CallBuiltin(g.c, KWL_BUILTIN("random"), {1}).real(), 0.92))
        badge = CallBuiltin(g.c, KWL_BUILTIN("choose"), {1, 2, 3});
    g.Sprite(Spr::spr_ls_badge, badge, Val(0.86) * g.w, Val(0.756) * g.h, g.S(0.8), g.S(0.8), 0, Black, 0.5);

    g.Blend(1);
    const Val statics = CallBuiltin(g.c, KWL_BUILTIN("choose"), {Bg::bg_static1, Bg::bg_static2, Bg::bg_static3});
    CallBuiltin(g.c, KWL_BUILTIN("draw_background_tiled_ext"), {statics, 0, 0, 2, 2, White, Val(0.04) * d});
    const Val tint = CallBuiltin(g.c, KWL_BUILTIN("make_colour_hsv"), {149, 245, 250});
    const Val top = Val(0) - (g.w - g.h) / Val(2);
    const Val scale = g.w / Val(512);
    Builtin& background = KWL_BUILTIN("draw_background_ext");
    CallBuiltin(g.c, background, {Bg::bg_vig, 0, top, scale, scale, 0, tint, 0.6});
    CallBuiltin(g.c, background, {Bg::bg_sunray, 0, top, scale, scale, 0, tint, 0.42});
    g.Blend(0);
    g.Lighting(true);
    g.Alpha(1);
    g.Colour(White);
}

}  // namespace

void kwl_Object_obj_ctrlp_Draw_75(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g{{c}, GetGlobal(V::sw), GetGlobal(V::sh), GetGlobal(V::scaley)};
    c.At(2);
    const bool capture = !Eq(GetGlobal(V::capturemode), Val(0));
    c.At(3);
    const Val u = Get(c, V::unlock_fd2);
    c.At(4);
    if (Above(u, 0) && !capture) UnlockBanner(g, u);
    c.At(5);
    const Val lost = Get(c, V::gp_lost_fd);
    c.At(6);
    if (Above(lost, 0) && !capture) PadLostBanner(g, lost);
    c.At(7);
    const Val d = Get(c, V::done_loading_fd);
    c.At(8);
    if (Above(d, 0)) LoadingScreen(g, d);
}
