// Menu draw section: PromptsAndTv. The character page's prompt and back icon
// under the join panels, then the big TV head with its crown and its screen
// (black backing, flickering portrait, three layers of static), and the
// render state the event leaves for the rest of the frame.
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

namespace {

// The prompts' upright frame: turned like the join panels, at 0.03 of size;
// five statements from `first`.
void PromptTransform(Ctx& c, int32_t first)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    c.At(first);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    c.At(first + 1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    c.At(first + 2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-90});
    c.At(first + 3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {0.03, 0.03, 0.03});
    c.At(first + 4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y - Val(40), 10});
}

Val Icon(VariableId icon) { return Val(GetOf(Obj::obj_ctrlp, icon).i32()); }

// A joined slot that has not confirmed keeps the page waiting.
bool SomeoneChoosing(Ctx& c)
{
    for (int32_t k = 1; k <= 4; ++k)
        if (Eq(Get(c, V::plyr_joined, 0, k), Val(1)) && Eq(Get(c, V::plyr_done, 0, k), Val(0))) return true;
    return false;
}

void Prompts(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    c.At(1958);
    if (!SomeoneChoosing(c)) {
        // Drawn once per ready slot, all at one place: the copies add up
        // while the page fades.
        c.At(1959);
        Set(c, V::i, 0);
        while (!Gt(Get(c, V::i).real(), 3)) {
            c.At(1960);
            const int32_t slot = (Get(c, V::i) + Val(1)).i32();
            if (Eq(Get(c, V::plyr_done, 0, slot), Val(1))) {
                PromptTransform(c, 1963);
                c.At(1969);
                CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::fd_player) * Val(1)});
                // The confirm icon does not fade with the page.
                c.At(1971);
                const Val scale = Val(2.25) + Val(1) * Get(c, V::uxb_fd2);
                CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                            {Icon(V::icon_spr_a), 0, x, y - Val(130), scale, scale, 0, 16777215, 1});
                c.At(1972);
                CallBuiltin(c, KWL_BUILTIN("draw_text"), {x, y, "to continue"});
                c.At(1975);
                Identity(c);
            }
            c.At(1959);
            Set(c, V::i, Get(c, V::i) + Val(1));
        }
    } else {
        PromptTransform(c, 1979);
        c.At(1985);
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::fd_player) * Val(1)});
        c.At(1987);
        CallBuiltin(c, KWL_BUILTIN("draw_text"), {x, y, "select your character with 'left stick'"});
        c.At(1989);
        Identity(c);
    }
    c.At(1992);
    if (Gt(Get(c, V::fd_player).real(), 0)) {
        PromptTransform(c, 1993);
        c.At(2001);
        CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                    {Icon(V::icon_spr_back), 0, x - Val(2200), y, 2.5, 2.5, 0, 16777215, Get(c, V::fd_player) * Val(1)});
        c.At(2003);
        Identity(c);
    }
}

// A screen layer: the 40 by 37 rectangle at depth dx in front of the head,
// slid with the character page.
void ScreenWall(Ctx& c, double dx, double z1, double z2, const Val& texture)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    const Val at = x + Val(dx) + Get(c, V::fd_player) * Val(110);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {at, y - Val(19), z1, at, y + Val(21), z2, texture, 1, 1});
}

Val StaticTexture(Ctx& c)
{
    const Val pick = CallBuiltin(c, KWL_BUILTIN("choose"), {Bg::bg_static1_3, Bg::bg_static2_3, Bg::bg_static3_3});
    return BackgroundTexture(c, pick);
}

void Blend(Ctx& c, int mode) { CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {mode}); }

Val PageHidden(Ctx& c) { return Val(1) - Get(c, V::fd_player); }

void Television(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    // A quarter turn about the vertical line through the menu object.
    c.At(2014);
    Identity(c);
    c.At(2016);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, 0});
    c.At(2017);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {90});
    c.At(2018);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});

    // The head and crown fade and slide aside as the character page opens.
    c.At(2020);
    Alpha(c, PageHidden(c));
    c.At(2022);
    Repeat(c);
    {
        c.At(2023);
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_head_tvbig);
        const Val slide = Get(c, V::fd_player) * Val(110);
        const Val tex = BackgroundTexture(c, Bg::bg_TVheadBody_Tex);
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x + Val(20) + slide, y - Val(8), 4, tex});
    }
    c.At(2026);
    if (Eq(GetGlobal(V::is_xbone), Val(0)) || Eq(GetGlobal(V::xbone_inited), Val(1))) {
        c.At(2028);
        if (Eq(Get(c, V::wearable_on, 0, 6), Val(1))) {
            c.At(2029);
            Repeat(c);
            c.At(2030);
            const Val model = GetOf(Obj::obj_ctrlp, V::mdl_crown);
            const Val slide = Get(c, V::fd_player) * Val(110);
            CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                        {model, x + Val(40) + slide, y - Val(8), 52, Get(c, V::tex_crown)});
        }
    }

    // The screen. The black backing first.
    c.At(2037);
    Blend(c, 0);
    c.At(2039);
    Alpha(c, PageHidden(c));
    c.At(2040);
    Repeat(c);
    c.At(2041);
    ScreenWall(c, 24, 9.5, 46.5, BackgroundTexture(c, Bg::bg_black));

    // The portrait once past the title page, flickering; its wall runs top
    // down so the picture stands upright.
    {
        c.At(2043);
        const Val flicker = CallBuiltin(c, KWL_BUILTIN("random"), {0.1});
        Alpha(c, Get(c, V::fd_any) * PageHidden(c) * (Val(0.9) + flicker));
    }
    c.At(2044);
    Interpolation(c, 0);
    c.At(2045);
    Repeat(c);
    {
        c.At(2052);
        const Val tex =
            CallBuiltin(c, KWL_BUILTIN("sprite_get_texture"), {Spr::spr_tvport, Get(c, V::port_timey)});
        ScreenWall(c, 23.5, 46.5, 9.5, tex);
    }
    c.At(2053);
    Interpolation(c, 1);

    // The title page's static, added over an additive black wash.
    c.At(2055);
    Blend(c, 1);
    {
        c.At(2056);
        const Val flicker = CallBuiltin(c, KWL_BUILTIN("random"), {0.25});
        Alpha(c, (Val(1) - Get(c, V::fd_any)) * PageHidden(c) * (Val(0.75) + flicker));
    }
    c.At(2058);
    Repeat(c);
    c.At(2059);
    ScreenWall(c, 24, 9.5, 46.5, BackgroundTexture(c, Bg::bg_black));
    c.At(2062);
    Repeat(c);
    c.At(2063);
    ScreenWall(c, 23.5, 9.5, 46.5, StaticTexture(c));

    // The burst of the menu's opening, whatever the page.
    c.At(2066);
    Blend(c, 1);
    c.At(2067);
    Alpha(c, Val(1) - Get(c, V::fd_static));
    c.At(2068);
    Repeat(c);
    c.At(2069);
    ScreenWall(c, 23.5, 9.5, 46.5, StaticTexture(c));

    // The flare of a match being started.
    c.At(2072);
    Interpolation(c, 0);
    c.At(2073);
    Alpha(c, Get(c, V::cam_start_game_now));
    c.At(2074);
    Repeat(c);
    c.At(2075);
    ScreenWall(c, 23.5, 9.5, 46.5, StaticTexture(c));
    c.At(2077);
    Interpolation(c, 1);

    c.At(2083);
    Blend(c, 0);
    c.At(2084);
    Alpha(c, Val(1));
    c.At(2086);
    Identity(c);
}

}  // namespace

void PromptsAndTv(Ctx& c)
{
    Prompts(c);
    c.At(2007);
    Interpolation(c, 0);
    c.At(2009);
    Alpha(c, Val(1));
    Television(c);
    // The state the event leaves for what draws after it.
    c.At(2176);
    Interpolation(c, 0);
    c.At(2178);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(2180);
    Alpha(c, Val(1));
}

}  // namespace mm_draw
