// obj_virtjoy Draw GUI: the stick's base, knob and four arrows in fixed
// pixels around player 1's centre.
#include "game/hud/gui_draw.h"

using namespace kwl;

void kwl_Object_obj_virtjoy_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With p(c, Obj::obj_player); p; p.Next()) {
        if (!match::EqN(Get(c, V::player_id), 1)) continue;
        hud::Gui g(c);
        const double sx = match::Num(GetOf(Obj::obj_player, V::start_x)), sy = match::Num(GetOf(Obj::obj_player, V::start_y));
        const double dx = match::Num(GetOf(Obj::obj_player, V::dif_x)), dy = match::Num(GetOf(Obj::obj_player, V::dif_y));
        auto square = [&](double x1, double y1, double x2, double y2) {
            CallBuiltin(c, KWL_BUILTIN("draw_roundrect"), {x1, y1, x2, y2, false});
        };
        g.Colour(hud::ShadowGrey);
        g.Alpha(0.2);
        square(sx - 120, sy - 120, sx + 120, sy + 120);
        square(sx - 130, sy - 130, sx + 130, sy + 130);
        g.Alpha(0.4);
        square(sx + dx - 60, sy + dy - 60, sx + dx + 60, sy + dy + 60);
        const struct {
            double x, y, angle;
        } arrows[] = {{sx - 100, sy, 180}, {sx + 100, sy, 0}, {sx, sy + 100, -90}, {sx, sy - 100, 90}};
        for (const auto& a : arrows)
            CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                        {Spr::spr_playbutton, 0, a.x, a.y, 0.4, 0.4, a.angle, hud::ShadowGrey, 0.4});
        g.Colour(hud::White);
        g.Alpha(1);
    }
}
