// obj_rejoinmenu Draw GUI: backdrop; the lost user's headline, name and
// picture; "rejoin" and the quit item (asking once more, with a warning);
// the brackets; the closing cover once quitting.
#include "game/menus_ingame/ingame_draw.h"

using namespace kwl;
using hud::EqN;
using hud::Gui;
using hud::Num;

void kwl_Object_obj_rejoinmenu_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g(c);
    c.At(2);
    const double sw = g.w, sh = g.h, s = g.s, fd1 = Num(Get(c, V::fd_1));
    c.At(3);
    ingame::DrawSetUp(g);
    c.At(4);
    g.Colour(g.Rgb(15, 15, 15));
    c.At(5);
    g.Alpha(0.94 * fd1);
    c.At(6);
    g.Rect(0, 0, sw, sh);
    c.At(7);
    if (EqN(Get(c, V::go_in), 1)) {
        g.Colour(hud::White);
        g.Interpolation(false);
        g.Alpha(fd1);
        if (EqN(GetGlobal(V::xbone_rejoinactive), 1)) {
            const bool disconnected = EqN(GetGlobal(V::xbone_rejoinactive_signedout), 0);
            g.Text(sw / 2, 0.24 * sh, Val(disconnected ? "ACTIVE USER DISCONNECTED!" : "ACTIVE USER HAS BEEN SIGNED OUT!"),
                   1.1 * s);
            g.Font(Fnt::fnt_dialouge);
            g.Text(sw / 2, 0.33 * sh, Val("TO CONTINUE REJOIN AS..."), 0.75 * s);
            g.Font(Fnt::fnt_unicode);
            g.Text(sw / 2, 0.38 * sh, String(GetGlobal(V::xbone_rejoinactive_username)), 2.4 * s);
            const Val picture = GetGlobal(V::spr_gamerpicture);
            if (!EqN(picture, -1)) {
                g.Sprite(Spr::sprite1, 0, sw / 2, 0.5 * sh, 4.2 * s, 4.2 * s, hud::White, fd1);
                CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                            {picture, 0, sw / 2, 0.5 * sh, 2 * s, 2 * s, 0, hud::White, fd1});
            }
            g.Font(Fnt::fnt_upg);
        }
        const Val selected = Get(c, V::sel_which_1);
        const bool asking = EqN(Get(c, V::mainmenu_confirm), 1);
        const double row = 0.72 * sh - 0.07 * sh, uxb = Num(Get(c, V::uxb_fd));
        g.Alpha(EqN(selected, 0) ? fd1 : 0.6 * fd1);
        g.Text(sw / 2, row, Val("rejoin"), 1.5 * s);
        g.Alpha(EqN(selected, 1) ? fd1 : 0.6 * fd1);
        g.Text(sw / 2, row + 80 * s, Val(asking ? "quit to main menu really?" : "quit to main menu"), 0.8 * s);
        if (asking) g.Text(sw / 2, row + 80 * s + 30 * s, Val("(game progress will not be saved!)"), 0.6 * s);
        g.Alpha(Num(Get(c, V::fd_2)));
        const double y = row + 80 * Num(selected) * s;
        if (EqN(selected, 0))
            g.Text(sw / 2, y, Val(">                     <"), (1.5 + 0.2 * uxb) * s);
        else if (EqN(selected, 1) && asking)
            g.Text(sw / 2, y, Val(">                                                      <"), (0.8 + 0.2 * uxb) * s);
        else if (EqN(selected, 1))
            g.Text(sw / 2, y, Val(">                                      <"), (0.8 + 0.2 * uxb) * s);
    }
    c.At(8);
    const double closing = Num(Get(c, V::menu_transition_fd));
    c.At(9);
    if (Gt(closing, 0)) ingame::DrawClosingCover(g, closing);
    c.At(10);
    ingame::RestoreDrawState(g);
}
