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
void PromptLine(Ctx& c, double offset, VariableId icon, const char* closing, const Val& alpha)
{
    const Val x = X(c);
    const Val y = Y(c);
    HAlign(c, FaRight);
    CallBuiltin(c, KWL_BUILTIN("draw_text"), {x - Val(85) + Val(offset), y, "press"});
    Sprite(c, IconOf(icon), 0, x + Val(offset), y, 1.75, 1.75, White, alpha);
    HAlign(c, FaLeft);
    CallBuiltin(c, KWL_BUILTIN("draw_text"), {x + Val(85) + Val(offset), y, closing});
}

}  // namespace

void StartPrompts(Ctx& c)
{
    const Val x = X(c);
    const Val y = Y(c);

    // Whatever the props left behind, the title page starts from this state.
    Alpha(c, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    Lighting(c, 1);
    Alpha(c, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    HAlign(c, FaCenter);
    Colour(c, White);

    // The splash fades in over the first visit's countdown while it grows, and
    // out with cam_splash; alphas above 1 draw opaque.
    const Val delay = Get(c, V::cam_splash_delay);
    Upright(c, 90, 0.13, x, y + Val(130), 500);
    const Val splashScale = Val(0.36) + (Val(20) - delay) * Val(0.001);
    const Val splashAlpha = (Val(80) - delay) * Val(0.02) * Get(c, V::cam_splash);
    Sprite(c, Spr::spr_quilllogo, 0, x, y, splashScale, splashScale, White, splashAlpha);

    const Val held = Get(c, V::show_pressany_delay);
    const Val promptAlpha = (Val(1) - Get(c, V::fd_any)) * (Val(1) - held);
    Alpha(c, promptAlpha);

    Upright(c, 90, 0.07, x, y + Val(130), held * Val(-62) + Val(56));
    Font(c, Fnt::fnt_upheaval);
    const Val xbone = GetGlobal(V::is_xbone);
    const Val inited = GetGlobal(V::xbone_inited);
    if (Eq(xbone, Val(1)) && !Eq(inited, Val(0)))
        PromptLine(c, -170, V::icon_spr_a, "to continue", promptAlpha);
    else
        PromptLine(c, -75, V::icon_spr_a, "to start", promptAlpha);

    // The profile line's frame is built on every platform; the line only once
    // a console profile is set up.
    Upright(c, 90, 0.07, x, y + Val(130), held * Val(-62) + Val(46));
    if (Eq(xbone, Val(1)) && Eq(inited, Val(1)))
        PromptLine(c, -415, V::icon_spr_x, "to switch profile", promptAlpha);

    HAlign(c, FaCenter);
    const Val titleAlpha = Val(1) - Get(c, V::fd_any);
    Alpha(c, titleAlpha);
    Upright(c, 90, 0.13, x, y + Val(180), 124);
    const Val titleScale = Val(0.36) + Get(c, V::pulse_sz) * Val(0.01);
    Sprite(c, Spr::spr_logo1424, 0, x, y, titleScale, titleScale, White, titleAlpha);

    Identity(c);
    Font(c, Fnt::fnt_upg);
}

}  // namespace mm_draw
