// obj_mm Draw GUI: the flat layer over the menu's room: the vignette and
// sun-ray glow, the how-to sheet sliding in over a dark backdrop, the flash
// while a match starts, and on the wall page the selected achievement's
// caption. Nothing is drawn until the persistent controller has loaded the
// models.
#include "game/hud/gui_draw.h"
#include "game/match/match_support.h"

using namespace kwl;
using hud::Above;
using match::EqN;

namespace {

struct Layer : hud::DrawState {
    Val sw = GetGlobal(V::sw);
    Val sh = GetGlobal(V::sh);
    Val scaley = GetGlobal(V::scaley);

    void Call(Builtin& b, Args args) { CallBuiltin(c, b, args); }
    Val Hsv(const Val& h, double s, double v) { return CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {h, s, v}); }

    // bg_vig and bg_sunray are 512 square: each covers a square of side sw
    // centred on the layer.
    void Glow(const Val& colour, const Val& vigAlpha, const Val& rayAlpha)
    {
        const Val top = (sh - sw) / Val(2);
        const Val k = sw * Val(0.001953125);
        Call(KWL_BUILTIN("draw_background_ext"), {Bg::bg_vig, 0, top, k, k, 0, colour, vigAlpha});
        Call(KWL_BUILTIN("draw_background_ext"), {Bg::bg_sunray, 0, top, k, k, 0, colour, rayAlpha});
    }
    void Sprite(const Val& sprite, const Val& x, const Val& y, const Val& xs, const Val& ys, const Val& alpha)
    {
        Call(KWL_BUILTIN("draw_sprite_ext"), {sprite, 0, x, y, xs, ys, 0, hud::White, alpha});
    }
    void Text(const Val& x, const Val& y, const Val& text, const Val& scale)
    {
        Call(KWL_BUILTIN("draw_text_transformed"), {x, y, text, scale, scale, 0});
    }
};

void Vignette(Layer& g)
{
    if (!EqN(GetOf(Obj::obj_ctrlp, V::use_vig), 1)) return;
    g.Blend(hud::BmAdd);
    const Val colour = g.Hsv(Get(g.c, V::huey) + Val(54), 245, 250);
    g.Glow(colour, 0.6, 0.42);
    g.Blend(hud::BmNormal);
}

void HowToSheet(Layer& g)
{
    Ctx& c = g.c;
    if (!EqN(Get(c, V::howto_triggered), 1) || !Above(Get(c, V::howto_fd2), 0)) return;
    g.Alpha(Val(0.9) * Get(c, V::howto_fd3));
    g.Colour(CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {10, 10, 10}));
    g.Call(KWL_BUILTIN("draw_rectangle"), {0, 0, g.sw, g.sh, 0});
    g.Alpha(1);
    g.Colour(hud::White);
    const int32_t sheet =
        EqN(GetOf(Obj::obj_ctrlp, V::mouseandkeys), 0) ? Spr::spr_howtopaper : Spr::spr_howtopaper_kb;
    g.Sprite(sheet, g.sw * Get(c, V::howto_fd2) - Val(0.5) * g.sw, 0, g.scaley, g.scaley, 1);
    g.Lighting(false);
    g.Sprite(GetOf(Obj::obj_ctrlp, V::icon_spr_back), Val(0.15) * g.sw, Val(0.4) * g.sh + Val(490) * g.scaley, 1, 1,
             Val(0.8) * Get(c, V::howto_fd3));
}

void StartFlash(Layer& g)
{
    Ctx& c = g.c;
    if (!Above(Get(c, V::cam_start_game_now_2), 0)) return;
    g.Call(KWL_BUILTIN("texture_set_interpolation"), {0});
    g.Blend(hud::BmNormal);
    g.Lighting(false);
    g.Blend(hud::BmAdd);
    const Val colour = g.Hsv(149, 245, 250);
    const Val flash = Get(c, V::cam_start_game_now_2);
    g.Glow(colour, Val(0.75) * flash, Val(0.6) * flash);
    g.Blend(hud::BmNormal);
    g.Lighting(true);
    g.Alpha(1);
    g.Colour(hud::White);
}

// The selected achievement's title and description; a locked one keeps its
// title hidden behind "???" but shows its description.
void AchievementCaption(Layer& g)
{
    Ctx& c = g.c;
    if (!EqN(Get(c, V::go_in), 40)) return;
    g.Colour(hud::White);
    g.HAlign(hud::FaCenter);
    g.VAlign(hud::FaBottom);
    g.Lighting(false);
    const int32_t w = Get(c, V::which_ach_item_selected).i32();
    auto cell = [&](int32_t column) { return GetOf(Obj::obj_ctrlp, V::ach_pool, ArrayIndex_Make(w, column)); };
    const Val fade = Get(c, V::ach_fd2);
    const Val x = Val(0.5) * g.sw;
    const Val titleY = Val(0.85) * g.sh;
    const Val textY = titleY + Val(60) * g.scaley;
    const bool locked = EqN(cell(2), 0);
    g.Alpha(locked ? Val(0.8) * fade : fade);
    g.Font(Fnt::fnt_essay_80);
    g.Text(x, titleY, locked ? Val("???") : cell(1), g.scaley);
    g.Alpha((locked ? Val(0.7) : Val(0.9)) * fade);
    g.Font(Fnt::fnt_dialouge);
    g.Text(x, textY, cell(4), Val(0.7) * g.scaley);
    g.Sprite(GetOf(Obj::obj_ctrlp, V::icon_spr_back), Val(0.1) * g.sw, Val(0.9) * g.sh, 1, 1, Val(0.8) * fade);
}

}  // namespace

void kwl_Object_obj_mm_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(GetOf(Obj::obj_ctrlp, V::done_loading), 1)) return;
    c.At(2);
    Layer g{{c}};
    c.At(3);
    g.Lighting(false);
    c.At(4);
    Vignette(g);
    c.At(5);
    g.Colour(hud::White);
    c.At(6);
    g.Font(Fnt::fnt_essay_80);
    c.At(7);
    g.HAlign(hud::FaLeft);
    c.At(8);
    g.VAlign(hud::FaMiddle);
    c.At(9);
    g.Alpha(1);
    c.At(10);
    HowToSheet(g);
    c.At(11);
    StartFlash(g);
    c.At(12);
    AchievementCaption(g);
    c.At(13);
    g.Colour(hud::White);
    c.At(14);
    g.Alpha(1);
    c.At(15);
    g.Lighting(true);
}
