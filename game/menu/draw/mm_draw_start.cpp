// Menu draw section: the title page's splash logo, the "press" [button]
// "to start" prompt (with the console's profile line) and the game's title
// logo. Everything fades with 1 - fd_any; the prompt also waits for
// show_pressany_delay and rises 62 units into place as it comes in.
#include "game/menu/draw/mm_draw_front.h"

namespace mm_draw {

namespace {

using namespace front;

// "press" right-aligned 85 units left of the icon, the icon, and the closing
// text left-aligned 85 units right of it; the whole line shifted by `offset`.
// Its five calls are the statements from `first` on.
void PromptLine(Ctx& c, double offset, VariableId icon, const char* closing, const Val& alpha, int32_t first)
{
    const Val x = X(c);
    const Val y = Y(c);
    c.At(first);
    HAlign(c, FaRight);
    c.At(first + 1);
    CallBuiltin(c, KWL_BUILTIN("draw_text"), {x - Val(85) + Val(offset), y, "press"});
    c.At(first + 2);
    Sprite(c, IconOf(icon), 0, x + Val(offset), y, 1.75, 1.75, White, alpha);
    c.At(first + 3);
    HAlign(c, FaLeft);
    c.At(first + 4);
    CallBuiltin(c, KWL_BUILTIN("draw_text"), {x + Val(85) + Val(offset), y, closing});
}

}  // namespace

void StartPrompts(Ctx& c)
{
    const Val x = X(c);
    const Val y = Y(c);

    // Whatever the props left behind, the title page starts from this state.
    c.At(1027);
    Alpha(c, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    Lighting(c, 1);
    Alpha(c, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    HAlign(c, FaCenter);
    c.At(1037);
    Colour(c, White);

    // The splash fades in over the first visit's countdown while it grows, and
    // out with cam_splash; alphas above 1 draw opaque.
    c.At(1040);
    Upright(c, 90, 0.13, x, y + Val(130), 500, 1049);
    c.At(1051);
    const Val delay = Get(c, V::cam_splash_delay);
    const Val splashScale = Val(0.36) + (Val(20) - delay) * Val(0.001);
    const Val splashAlpha = (Val(80) - delay) * Val(0.02) * Get(c, V::cam_splash);
    Sprite(c, Spr::spr_quilllogo, 0, x, y, splashScale, splashScale, White, splashAlpha);

    c.At(1054);
    const Val held = Get(c, V::show_pressany_delay);
    const Val promptAlpha = (Val(1) - Get(c, V::fd_any)) * (Val(1) - held);
    Alpha(c, promptAlpha);

    c.At(1056);
    Upright(c, 90, 0.07, x, y + Val(130), held * Val(-62) + Val(56), 1062);
    c.At(1064);
    Font(c, Fnt::fnt_upheaval);
    // A console that has set up its profile continues; every other start.
    c.At(1066);
    if (Eq(GetGlobal(V::is_xbone), Val(1))) {
        c.At(1067);
        if (Eq(GetGlobal(V::xbone_inited), Val(0)))
            PromptLine(c, -75, V::icon_spr_a, "to start", promptAlpha, 1069);
        else
            PromptLine(c, -170, V::icon_spr_a, "to continue", promptAlpha, 1075);
    } else {
        PromptLine(c, -75, V::icon_spr_a, "to start", promptAlpha, 1082);
    }

    // The profile line's frame is built on every platform; the line only once
    // a console profile is set up.
    c.At(1089);
    Upright(c, 90, 0.07, x, y + Val(130), held * Val(-62) + Val(46), 1095);
    c.At(1097);
    if (Eq(GetGlobal(V::is_xbone), Val(1))) {
        c.At(1098);
        if (Eq(GetGlobal(V::xbone_inited), Val(1)))
            PromptLine(c, -415, V::icon_spr_x, "to switch profile", promptAlpha, 1099);
    }

    c.At(1108);
    HAlign(c, FaCenter);
    c.At(1111);
    const Val titleAlpha = Val(1) - Get(c, V::fd_any);
    Alpha(c, titleAlpha);
    // The turn and the scaling are 1114 to 1117, the placing 1122.
    c.At(1113);
    Upright(c, 90, 0.13, x, y + Val(180), 124, 1122, 1114);
    c.At(1124);
    const Val titleScale = Val(0.36) + Get(c, V::pulse_sz) * Val(0.01);
    Sprite(c, Spr::spr_logo1424, 0, x, y, titleScale, titleScale, White, titleAlpha);

    c.At(1126);
    Identity(c);
    c.At(1131);
    Font(c, Fnt::fnt_upg);
}

}  // namespace mm_draw
