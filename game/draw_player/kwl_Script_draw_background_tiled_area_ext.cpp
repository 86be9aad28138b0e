// draw_background_tiled_area_ext: fills the area (x1, y1)-(x2, y2), both
// edges included, with copies of a background on the grid through an origin,
// cutting the copies at the edges, in a colour and alpha.
#include <cmath>

#include "game/player/player_common.h"

using namespace kwl;
using player::Argument;
using player::Num;

namespace {

// The first grid line at or before `edge` of the grid through `origin`.
double FirstLine(double edge, double origin, double size)
{
    const double e = std::fmod(edge, size), o = std::fmod(origin, size);
    double line = edge - (e - o);
    if (Lt(e, o)) line -= size;
    return line;
}

}  // namespace

RValue& kwl_Script_draw_background_tiled_area_ext(CInstance* self, CInstance* other, RValue& result, int argc,
                                                   RValue** args)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    c.At(1);
    const Val background = Argument(argc, args, 0);
    c.At(2);
    const double bw = Num(CallBuiltin(c, KWL_BUILTIN("background_get_width"), {background}));
    c.At(3);
    const double bh = Num(CallBuiltin(c, KWL_BUILTIN("background_get_height"), {background}));
    c.At(4);
    // A background that does not exist reports -1: there is no grid to walk.
    if (!(bw > 0 && bh > 0)) return result;
    c.At(5);
    const double x1 = Num(Argument(argc, args, 3)), y1 = Num(Argument(argc, args, 4));
    c.At(6);
    const double x2 = Num(Argument(argc, args, 5)), y2 = Num(Argument(argc, args, 6));
    c.At(7);
    const Val colour = Argument(argc, args, 7), alpha = Argument(argc, args, 8);
    c.At(8);
    const double i0 = FirstLine(x1, Num(Argument(argc, args, 1)), bw);
    c.At(9);
    const double j0 = FirstLine(y1, Num(Argument(argc, args, 2)), bh);
    c.At(10);
    for (double i = i0; !Gt(i, x2); i += bw) {
        for (double j = j0; !Gt(j, y2); j += bh) {
            const double left = !Gt(i, x1) ? x1 - i : 0;
            const double top = !Gt(j, y1) ? y1 - j : 0;
            const double width = Lt(x2, i + bw) ? x2 - i + 1 - left : bw - left;
            const double height = Lt(y2, j + bh) ? y2 - j + 1 - top : bh - top;
            CallBuiltin(c, KWL_BUILTIN("draw_background_part_ext"),
                        {background, Val(left), Val(top), Val(width), Val(height), Val(i + left), Val(j + top),
                         Val(1), Val(1), colour, alpha});
        }
    }
    return result;
}
