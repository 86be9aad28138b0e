// obj_statichud Draw GUI End: the current static frame added over the whole
// display, after every menu's GUI drawing.
#include "game/hud/gui_draw.h"

using namespace kwl;

void kwl_Object_obj_statichud_Draw_75(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    hud::Gui g(c);
    c.At(2);
    g.Alpha(1);
    c.At(3);
    g.Colour(hud::White);
    c.At(4);
    g.Blend(hud::BmAdd);
    c.At(5);
    g.Lighting(false);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_stretched"),
                {Spr::spr_staticgif, GetB(c, KWL_BVAR("image_index")), 0, 0, GetGlobal(V::sw), GetGlobal(V::sh)});
    c.At(7);
    g.Blend(hud::BmNormal);
    c.At(8);
    g.Lighting(true);
}
