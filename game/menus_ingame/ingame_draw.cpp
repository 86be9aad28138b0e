#include "game/menus_ingame/ingame_draw.h"

using namespace kwl;

namespace ingame {

void DrawSetUp(hud::Gui& g)
{
    g.Lighting(false);
    g.Font(Fnt::fnt_upg);
    g.HAlign(hud::FaCenter);
}

void DrawStatic(hud::Gui& g, double alpha)
{
    const Val frame = CallBuiltin(g.c, KWL_BUILTIN("choose"), {Bg::bg_static1, Bg::bg_static2, Bg::bg_static3});
    CallBuiltin(g.c, KWL_BUILTIN("draw_background_tiled_ext"), {frame, 0, 0, 2, 2, hud::White, alpha});
}

void DrawVeilAndStatic(hud::Gui& g, double veil, double noise)
{
    g.Alpha(veil);
    g.Colour(g.Rgb(15, 15, 15));
    g.Rect(0, 0, g.w, g.h);
    g.Blend(hud::BmAdd);
    DrawStatic(g, noise);
}

void DrawClosingCover(hud::Gui& g, double fd)
{
    g.Blend(hud::BmNormal);
    DrawVeilAndStatic(g, fd, 0.125 * fd);
}

void DrawTintedVignette(hud::Gui& g, double alpha)
{
    const double dv = match::Num(GetOf(Obj::obj_ctrl, V::day_var));
    g.Blend(hud::BmAdd);
    const Val tint = g.Hsv(match::Num(GetOf(Obj::obj_ctrl, V::huey)) + 54 - 114 * dv, 245 - 100 * dv, 160 + 90 * dv);
    g.Background(Bg::bg_vig, 0, -(g.w - g.h) * 0.5, g.w * 0.001953125, g.w * 0.001953125, tint, alpha);
}

void RestoreDrawState(hud::Gui& g)
{
    g.Blend(hud::BmNormal);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Lighting(true);
}

void DrawProgressRow(hud::Gui& g, const ProgressRowLayout& at, double grow, double alpha)
{
    Ctx& c = g.c;
    const double period = match::Num(GetOf(Obj::obj_ctrl, V::portal_schedule_period));
    g.Interpolation(true);
    for (Set(c, V::i, 1); match::LeN(match::Num(Get(c, V::i)), 21); Set(c, V::i, match::Num(Get(c, V::i)) + 1)) {
        const double i = match::Num(Get(c, V::i));
        int32_t sprite = Spr::spr_circind;
        double scale = at.circle;
        if (Eq(i, 6) || Eq(i, 11) || Eq(i, 16)) {
            sprite = Spr::spr_simpleskull;
            scale = at.skull;
        } else if (Eq(i, 21)) {
            sprite = Spr::spr_endskull;
            scale = at.skull;
        }
        const double x = g.w * at.centre - at.half * g.s - at.offset * g.s + (i / 21 * at.span) * g.s;
        g.Sprite(sprite, 0, x, at.y, scale, scale, hud::Black, 0.7 * alpha);
        if (!match::LeN(i, period)) continue;
        if (Eq(i, period))
            g.Sprite(sprite, 0, x, at.y, scale * grow, scale * grow, g.Rgb(255 * grow, 189 * grow, 46 * grow),
                     0.9 * alpha);
        else
            g.Sprite(sprite, 0, x, at.y, scale, scale, hud::White, 0.9 * alpha);
    }
    g.Interpolation(false);
}

}  // namespace ingame
