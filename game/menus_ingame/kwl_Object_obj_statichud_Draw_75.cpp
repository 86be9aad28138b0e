// obj_statichud Draw GUI End: the current static frame added over the whole
// display, after every menu's GUI drawing.
#include "game/hud/gui_draw.h"

using namespace kwl;

void kwl_Object_obj_statichud_Draw_75(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    hud::Gui g(c);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Blend(hud::BmAdd);
    g.Lighting(false);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_stretched"),
                {Spr::spr_staticgif, GetB(c, KWL_BVAR("image_index")), 0, 0, GetGlobal(V::sw), GetGlobal(V::sh)});
    g.Blend(hud::BmNormal);
    g.Lighting(true);
}
