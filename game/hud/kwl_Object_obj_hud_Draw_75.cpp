// obj_hud Draw GUI End: over every menu and screen, the ticket counter in
// the bottom-right corner (NORMAL only, after a rewarded wave and in the
// pause menu) and the yellow additive layer of the start flash.
#include <cmath>

#include "game/hud/gui_draw.h"

using namespace kwl;
using hud::Above;
using hud::CtrlN;
using hud::EqN;
using hud::Gui;
using hud::Num;
using match::Ctrl;
using match::Ctrlp;

namespace {

void TicketCounter(Gui& g)
{
    const double w = g.w, h = g.h, s = g.s;
    const double combo = CtrlN(V::tix_show_fd_combo), f3 = CtrlN(V::challenge_justcompleted_fd3),
                 f4 = CtrlN(V::challenge_justcompleted_fd4);
    g.Lighting(false);
    g.Colour(hud::White);
    g.Blend(hud::BmNormal);
    g.Interpolation(true);
    g.Mirrored([&] {
        g.Sprite(Spr::sprite39, 0, w + 60 * s + 100 * s * (1 - combo), 0.98 * h, 9 * s * combo, -6 * s * combo,
                 hud::White, 0.4);
    });
    g.Interpolation(false);
    g.Colour(hud::White);
    g.Font(Fnt::fnt_upg);
    g.VAlign(hud::FaBottom);
    g.HAlign(hud::FaRight);
    g.Colour(hud::White);

    const double strength = 0.85 + 0.15 * f4;
    g.Alpha(strength * combo * f4);
    const double award = (1.8 + 0.6 * f4) * s;
    g.Text(0.98 * w - 156 * s, 0.88 * h - 100 * s + 70 * s * (1 - f3) + 20 * s * (1 - combo),
           Val("+") + String(Ctrl(V::tix_add_value)), award);

    g.Alpha(strength * combo);
    g.Colour(Ctrlp(V::col_ticketyellow));
    const double balance = (2.1 + 0.3 * f4) * s;
    g.Text(0.98 * w - 156 * s, 0.88 * h + 60 * s + 10 * s + 20 * s * (1 - combo),
           String(Val(std::ceil(CtrlN(V::tickets_display)))) + Val(" x "), balance);

    const double icon = (1 + 0.1 * f4) * s;
    g.Sprite(Spr::spr_ticket_lofi, 0, 0.98 * w, 0.86 * h + 60 * s + 51 * s + 20 * s * (1 - combo), icon, icon,
             hud::White, strength * combo);

    g.Interpolation(false);
    g.HAlign(hud::FaCenter);
    g.Alpha(1);
    g.Font(Fnt::fnt_upg);
    g.Colour(hud::White);
    g.VAlign(hud::FaTop);
    g.Lighting(true);
}

}  // namespace

void kwl_Object_obj_hud_Draw_75(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g(c);
    c.At(2);
    if (EqN(GetGlobal(V::show_ighud), 1) &&
        (Above(Ctrl(V::challenge_justcompleted_fd2), 0) || Above(Ctrl(V::tix_fd2), 0)) &&
        EqN(GetGlobal(V::difficulty_level), 2))
        TicketCounter(g);

    c.At(3);
    const Val flash = Get(c, V::start_game_fd);
    c.At(4);
    if (Above(flash, 0)) {
        g.Alpha(flash);
        g.Lighting(false);
        g.Blend(hud::BmAdd);
        g.Colour(g.Hsv(40, 100 - 100 * flash.real(), 255));
        g.Rect(0, 0, g.w, g.h);
        g.Blend(hud::BmNormal);
        g.Lighting(true);
        g.Alpha(1);
    }
}
