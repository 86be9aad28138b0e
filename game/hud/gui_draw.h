// The GUI-pass drawing the HUD, the tutorial panel and the in-match menus
// share: one short call per drawing built-in, the GUI's size and scale, and
// the tolerant tests of values that may not be numbers.
#pragma once

#include "game/kwl/kwl.h"
#include "game/match/match_support.h"

namespace hud {

using namespace kwl;

inline constexpr int32_t White = 16777215;
inline constexpr int32_t Black = 0;
inline constexpr int32_t Red = 255;
inline constexpr int32_t ShadowGrey = 4210752;
inline constexpr int32_t FaLeft = 0, FaCenter = 1, FaRight = 2;
inline constexpr int32_t FaTop = 0, FaMiddle = 1, FaBottom = 2;
inline constexpr int32_t BmNormal = 0, BmAdd = 1;

using match::EqN;
using match::Num;

// "v > k" of the script: false for a value that is no number.
inline bool Above(const Val& v, double k) { return v.isReal() && Gt(v.real(), k); }

// A number of the match controller.
inline double CtrlN(VariableId id) { return Num(match::Ctrl(id)); }

// The draw state's setters, one built-in call each.
struct DrawState {
    Ctx& c;

    void Colour(const Val& v) { CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {v}); }
    void Alpha(const Val& v) { CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {v}); }
    void Lighting(bool on) { CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {on}); }
    void Interpolation(bool on) { CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {on}); }
    void Blend(int32_t mode) { CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {mode}); }
    void Font(int32_t font) { CallBuiltin(c, KWL_BUILTIN("draw_set_font"), {font}); }
    void HAlign(int32_t a) { CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {a}); }
    void VAlign(int32_t a) { CallBuiltin(c, KWL_BUILTIN("draw_set_valign"), {a}); }

    // A picture drawn mirrored (one of its scales below 0) has its triangles
    // wound the other way round: with culling on, as a match's world pass
    // leaves it for the GUI pass, they are culled and the picture never
    // shows. Its draw runs with culling off, and culling is left off after
    // it (no built-in reads the state back): off is what the menu and the
    // tutorial panel draw with, a match's world pass sets culling itself
    // before it draws, and nothing the GUI draws after it is wound the
    // other way, so every frame is the one the state put back would give.
    // Switched on after it, the menu's room would lose its walls in the
    // frames after the lost pad's banner.
    template <class Draw>
    void Mirrored(Draw draw)
    {
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {false});
        draw();
    }
};

// The GUI's size and scale as numbers, and the drawing calls on them.
struct Gui : DrawState {
    explicit Gui(Ctx& ctx)
        : DrawState{ctx},
          w(Num(GetGlobal(V::sw))),
          h(Num(GetGlobal(V::sh))),
          s(Num(GetGlobal(V::scaley)))
    {
    }
    double w, h, s;

    void Text(double x, double y, const Val& text, double xs, double ys)
    {
        CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y, text, xs, ys, 0});
    }
    void Text(double x, double y, const Val& text, double scale) { Text(x, y, text, scale, scale); }
    void Sprite(int32_t sprite, const Val& frame, double x, double y, double xs, double ys, const Val& colour,
                double alpha)
    {
        CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"), {sprite, frame, x, y, xs, ys, 0, colour, alpha});
    }
    void Background(int32_t bg, double x, double y, double xs, double ys, const Val& colour, double alpha)
    {
        CallBuiltin(c, KWL_BUILTIN("draw_background_ext"), {bg, x, y, xs, ys, 0, colour, alpha});
    }
    void Rect(double x1, double y1, double x2, double y2, bool outline = false)
    {
        CallBuiltin(c, KWL_BUILTIN("draw_rectangle"), {x1, y1, x2, y2, outline});
    }
    Val Hsv(double hue, double sat, double val)
    {
        return CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {hue, sat, val});
    }
    Val Rgb(double r, double g, double b) { return CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {r, g, b}); }
    int32_t Count(int32_t object) { return CallBuiltin(c, KWL_BUILTIN("instance_number"), {object}).i32(); }
};

}  // namespace hud
