// The trails' shared fade and flat-quad drawing.
#include "game/effects/trail_family.h"

namespace kwl {

void Trail_Step(Ctx& c, double fade)
{
    if (Effect_Paused()) return;
    SetB(c, KWL_BVAR("image_alpha"), GetB(c, KWL_BVAR("image_alpha")) - Val(fade));
    if (!Gt(GetB(c, KWL_BVAR("image_alpha")).real(), 0)) InstanceDestroy(c);
}

void Trail_DrawQuad(Ctx& c, VariableId texture, double ax, double ay, double az, double bx, double by, double bz)
{
    Trail_Draw(c, TrailLook{0, false, true, TrailAlpha::Own}, Trail_NoScaling, [&] {
        const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x + Val(ax), y + Val(ay), z + Val(az), x + Val(bx),
                                                       y + Val(by), z + Val(bz), GetOf(Obj::obj_ctrlp, texture), 1, 1});
    });
}

}  // namespace kwl
