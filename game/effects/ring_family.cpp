// The ring family's shared Create, Step and wall drawing.
#include "game/effects/ring_family.h"

namespace kwl {

const RingKind RingCymbal{12, Bg::bg_blue, 0.2, 16};
const RingKind RingLightUpShoe{12, Bg::bg_red2, 0.125, 16};
const RingKind RingLaunchPad{6, Bg::bg_blue, 0.08, 16};
const RingKind RingRipple{12, -1, 0.018, 4};

void Ring_Create(Ctx& c, const RingKind& kind)
{
    if (kind.background >= 0) Set(c, V::tex, Effect_Texture(c, kind.background));
    SetB(c, KWL_BVAR("image_xscale"), kind.scale);
    SetB(c, KWL_BVAR("image_yscale"), kind.scale);
    for (VariableId v : {V::born_fd, V::x1, V::x2, V::y1, V::y2}) Set(c, v, 0);
    if (kind.background < 0) return;
    Set(c, V::z1, 0);
    Set(c, V::z2, 6);
    Set(c, V::z, 30);
}

void Ring_Step(Ctx& c, const RingKind& kind)
{
    if (Effect_Paused()) return;
    if (Lt(Get(c, V::born_fd).real(), 1))
        Set(c, V::born_fd, Get(c, V::born_fd) + Val(kind.increment));
    else
        InstanceDestroy(c);
    const double x = X(c), y = Y(c), fd = Get(c, V::born_fd).real(), k = kind.extent;
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real(), ys = GetB(c, KWL_BVAR("image_yscale")).real();
    Set(c, V::x1, x - k * xs * fd);
    Set(c, V::x2, x + k * xs * fd);
    Set(c, V::y1, y - k * ys * fd);
    Set(c, V::y2, y + k * ys * fd);
}

void Ring_DrawWall(Ctx& c)
{
    Effect_TurnAbout(c, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), GetB(c, KWL_BVAR("image_angle")));
    Effect_BeginFlat(c, 1);
    const Val z = Get(c, V::z);
    const Val top = z + Get(c, V::z2) * (Val(1) - Get(c, V::born_fd)) * GetB(c, KWL_BVAR("image_xscale")) * Val(0.3);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"), {Get(c, V::x1), Get(c, V::y1), z + Get(c, V::z1), Get(c, V::x2),
                                                      Get(c, V::y2), top, Get(c, V::tex), 1, 1, 0, 16});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace kwl
