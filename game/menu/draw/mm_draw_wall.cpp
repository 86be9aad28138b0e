// Menu draw section: Wall. The fourteen achievement plaques on the back wall,
// seven columns by two rows, then the render state every later section starts
// from, the couch and a flush. On the wall page the plaque under the cursor is
// drawn unlit, and a completed one slides out to a spot in front of column 4.
#include <functional>

#include "game/match/match_support.h"
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

namespace {

using match::EqN;

// The plaque's achievement number: column i + 7 x (row ii - 1).
Val PlaqueNumber(Ctx& c) { return Get(c, V::i) + (Get(c, V::ii) - Val(1)) * Val(7); }

Val Achievement(const Val& n, int32_t column)
{
    return GetOf(Obj::obj_ctrlp, V::ach_pool, ArrayIndex_Make(n.i32(), column));
}

// Shown as not completed: its flag is 0, or the console's user set-up is not
// done yet. A flag that is no number counts as completed.
bool Locked(Ctx& c)
{
    if (EqN(Achievement(PlaqueNumber(c), 2), 0)) return true;
    return EqN(GetGlobal(V::is_xbone), 1) && EqN(GetGlobal(V::xbone_inited), 0);
}

bool Selected(Ctx& c)
{
    if (!Eq(Get(c, V::which_ach_item_selected), PlaqueNumber(c))) return false;
    return EqN(Get(c, V::go_in), 40);
}

// this_ach, the draw alpha and lighting, in that order: three statements
// from `first` on.
void Style(Ctx& c, int32_t first, bool pulledOut, const std::function<double()>& alpha, bool lit)
{
    c.At(first);
    Set(c, V::this_ach, pulledOut ? 1.0 : 0.0);
    c.At(first + 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha()});
    c.At(first + 2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {lit});
}

// One plaque as an upright 35 x 45 quad, its picture's top along the upper
// edge. The pull-out factor f moves it on a straight line from its place on
// the wall to the common spot in front of column 4, 98 units out.
void Plaque(Ctx& c, const std::function<Val()>& texture)
{
    auto f = [&] { return (Get(c, V::this_ach) * Get(c, V::ach_fd2)) * (Val(1) - Get(c, V::uxa_fd)); };
    auto column = [&] { return Get(c, V::i) - Val(1); };
    auto row = [&] { return Get(c, V::ii) - Val(1); };
    auto left = [&](double edge) {
        return ((Val(50) + column() * Val(40)) + Val(edge)) + f() * (Val(120) + column() * Val(-40));
    };
    auto depth = [&] { return (Val(-145) + Get(c, V::fd_player) * Val(-100)) + f() * Val(98); };
    auto height = [&](double top) {
        return (Val(top) + Val(-50) * row()) + f() * (Val(-45) + row() * Val(50));
    };
    const Val x1 = left(-17.5);
    const Val y1 = depth();
    const Val z1 = height(150);
    const Val x2 = left(17.5);
    const Val y2 = depth();
    const Val z2 = height(105);
    const Val tex = texture();
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x1, y1, z1, x2, y2, z2, tex, 1, 1});
}

void DrawPlaqueOfCell(Ctx& c)
{
    c.At(87);
    const bool locked = Locked(c);
    auto fade = [&] { return Get(c, V::ach_fd2).real(); };
    if (locked) {
        c.At(89);
        if (Selected(c)) Style(c, 90, false, [] { return 0.85; }, false);
        else Style(c, 94, false, [&] { return 0.5 - 0.3 * fade(); }, true);
    } else {
        c.At(101);
        if (Selected(c)) Style(c, 102, true, [] { return 1.0; }, false);
        else Style(c, 106, false, [&] { return 1 - 0.5 * fade(); }, true);
    }

    // The face: the test is made again, as the plaque's look and its face
    // are two steps.
    c.At(118);
    if (Locked(c)) {
        c.At(119);
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        int32_t blank = Bg::bg_poster00;
        int32_t statement = 127;
        c.At(120);
        if (EqN(Get(c, V::ach_fd), 1)) {
            c.At(121);
            const bool selected = Selected(c);
            blank = selected ? Bg::bg_poster0_sel : Bg::bg_poster0;
            statement = selected ? 122 : 124;
        }
        c.At(statement);
        Plaque(c, [&] { return BackgroundTexture(c, Val(blank)); });
    } else {
        // The pictures' soft edges are cut rather than blended over the wall.
        c.At(130);
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test_ref_value"), {60});
        c.At(131);
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        c.At(132);
        Plaque(c, [&] { return BackgroundTexture(c, Achievement(PlaqueNumber(c), 3)); });
        c.At(133);
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test_ref_value"), {0});
    }
}

}  // namespace

void Wall(Ctx& c)
{
    // Columns outer, rows inner: plaques 1, 8, 2, 9, ... 7, 14. The counters
    // are the instance's i and ii, left at 8 and 3.
    c.At(83);
    for (Set(c, V::i, 1); Get(c, V::i).real() - 7.0 <= Tolerance; c.At(83), Set(c, V::i, Get(c, V::i) + Val(1))) {
        c.At(84);
        for (Set(c, V::ii, 1); Get(c, V::ii).real() - 2.0 <= Tolerance; c.At(84), Set(c, V::ii, Get(c, V::ii) + Val(1)))
            DrawPlaqueOfCell(c);
        c.At(83);
    }

    c.At(138);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test_ref_value"), {0});
    c.At(176);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(178);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(180);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(183);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(186);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(187);
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    const Val sofaY = (y + Val(40)) + Get(c, V::cam_start_game_now) * Val(500);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {GetOf(Obj::obj_ctrlp, V::mdl_sofa), x, sofaY, 0, Get(c, V::tex_sofa)});
    // Everything so far is drawn before the figures change the transform.
    c.At(194);
    CallBuiltin(c, KWL_BUILTIN("draw_flush"), {});
}

}  // namespace mm_draw
