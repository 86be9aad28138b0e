// obj_flagpole Draw: the pole, then the flag under the pole's transform,
// stretched and swung about the pole and lowered by flag_rise; both sides show.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_flagpole_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    static constexpr PropSwitch kCullOff[] = {PropSwitch::CullOff};
    PropDraw pole;
    pole.model = GetOf(Obj::obj_ctrlp, V::mdl_flagpole);
    pole.texture = GetOf(Obj::obj_ctrlp, V::tex_flagpole);
    pole.scaled = true;
    pole.sx = pole.sy = pole.sz = 1.7;
    pole.turn = -45 - GetB(c, KWL_BVAR("phy_rotation")).real();
    pole.switches = kCullOff;
    pole.end = PropEnd::Keep;
    Prop_Draw(c, pole);
    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    const double rise = GetReal(c, V::flag_rise);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1 + 0.1 * GetReal(c, V::sz2), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {10 * GetReal(c, V::sz)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x + 5, y, 210 - 90 * rise, x + 67, y, 166 - 90 * rise,
                                                  Texture(c, Bg::bg_flag2_tex), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
