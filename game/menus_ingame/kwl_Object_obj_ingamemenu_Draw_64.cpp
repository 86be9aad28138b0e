// obj_ingamemenu Draw GUI: veil and static on every page; the main page
// (progress row, title, rows, brackets) or the options page; then the
// tinted vignette, the closing cover, the TV frame and the how-to sheet.
#include "game/menus_ingame/ingame_draw.h"
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;
using hud::EqN;
using hud::Gui;
using hud::Num;
using ingame::N;
using ingame::Is;

namespace {

const char* Either(const Val& flag, const char* plain, const char* asking)
{
    if (EqN(flag, 0)) return plain;
    if (EqN(flag, 1)) return asking;
    return nullptr;
}

void MainPage(Gui& g, double dim)
{
    Ctx& c = g.c;
    const double fd1 = N(c, V::fd_1), s = g.s;
    ingame::DrawProgressRow(g, {0.5, g.h * 0.5 - g.h * 0.36, 16.0714285714286, 337.5, 675, 0.135 * s, 0.195 * s}, fd1,
                            fd1 * dim);
    g.Alpha(fd1 * dim);
    g.Text(g.w / 2, g.h * 0.5 - g.h * 0.26, Val("paused"), 1.2 * s);
    const char* rows[6] = {"resume",
                           Either(Get(c, V::restart_confirm), "restart", "restart really?!"),
                           "how to",
                           "options",
                           Either(Get(c, V::mainmenu_confirm), "main menu", "main menu really?!"),
                           Either(Get(c, V::exitgame_confirm), "exit game", "exit game really?!")};
    const int32_t count = EqN(GetGlobal(V::is_console), 0) ? 6 : 5;
    for (int32_t k = 0; k < count; ++k) {
        g.Alpha(Is(c, V::sel_which_1, k) ? fd1 * dim : 0.6 * fd1 * dim);
        if (rows[k]) g.Text(g.w / 2, g.h * 0.5 - g.h * 0.13 + 70 * k * s, Val(rows[k]), 0.8 * s);
    }
    g.Alpha(N(c, V::fd_2) * dim);
    const bool asking = Is(c, V::restart_confirm, 1) || Is(c, V::mainmenu_confirm, 1) || Is(c, V::exitgame_confirm, 1);
    const char* brackets = asking ? ">                                      <" : ">                          <";
    g.Text(g.w / 2, g.h * 0.5 - g.h * 0.13 + 70 * N(c, V::sel_which_1) * s, Val(brackets),
           (0.8 + 0.2 * N(c, V::uxb_fd)) * s);
}

const char* VolumeText(const Val& v)
{
    static const char* const texts[11] = {
        "master volume: <..........>", "master volume: <|.........>", "master volume: <.|........>",
        "master volume: <..|.......>", "master volume: <...|......>", "master volume: <....|.....>",
        "master volume: <.....|....>", "master volume: <......|...>", "master volume: <.......|..>",
        "master volume: <........|.>", "master volume: <.........|>"};
    for (int32_t k = 0; k <= 10; ++k)
        if (EqN(v, k / 10.0)) return texts[k];
    return nullptr;
}

void BackIcon(Gui& g, double x, double y, double alpha)
{
    const Val type = GetGlobal(V::gp_type);
    if (EqN(type, 1) || EqN(type, 2))
        CallBuiltin(g.c, KWL_BUILTIN("draw_sprite_ext"),
                    {GetOf(Obj::obj_ctrlp, V::icon_spr_back), 0, x, y, 1, 1, 0, hud::White, alpha});
}

void OptionsPage(Gui& g)
{
    Ctx& c = g.c;
    const double fd1 = N(c, V::fd_1), s = g.s;
    g.Lighting(false);
    g.Alpha(fd1);
    g.Text(g.w / 2, g.h * 0.5 - g.h * 0.26, Val("options"), 1.2 * s);
    const Val type = GetGlobal(V::gp_type), keys = GetOf(Obj::obj_ctrlp, V::mouseandkeys);
    const char* rows[6] = {
        VolumeText(GetGlobal(V::option_mastervolume)),
        EqN(GetGlobal(V::option_musictog), 1) ? "music: yes" : "music: no",
        EqN(GetGlobal(V::option_skiptut), 1) ? "tutorial: no" : "tutorial: yes",
        EqN(GetGlobal(V::show_ighud), 1) ? "show extra hud: yes" : "show extra hud: no",
        EqN(type, 1) ? "controller type: A/B/Y/X" : EqN(type, 2) ? "controller type: X/O/TRI/SQU" : nullptr,
        EqN(keys, 1) ? "p1 use mouse+kb: yes" : EqN(keys, 0) ? "p1 use mouse+kb: no" : nullptr};
    const int32_t count = EqN(GetGlobal(V::is_console), 0) ? 6 : 4;
    for (int32_t r = 0; r < count; ++r) {
        g.Alpha(Is(c, V::sel_which_3, r) ? fd1 : 0.6 * fd1);
        if (rows[r]) g.Text(g.w / 2, g.h * 0.35 + 70 * r * s, Val(rows[r]), 0.75 * s);
    }
    g.Alpha(fd1);
    g.Text(g.w / 2, g.h * 0.35 + 70 * N(c, V::sel_which_3) * s,
           Val(">                                               <"), (0.75 + 0.2 * N(c, V::uxb_fd)) * s);
    g.Lighting(false);
    BackIcon(g, g.w / 2, g.h * 0.4 + 490 * s, 0.8 * fd1);
}

void HowToSheet(Gui& g)
{
    Ctx& c = g.c;
    const double fd2 = N(c, V::howto_fd2), fd3 = N(c, V::howto_fd3), s = g.s;
    g.Alpha(0.9 * fd3);
    g.Colour(g.Rgb(10, 10, 10));
    g.Rect(0, 0, g.w, g.h);
    g.Alpha(1);
    g.Colour(hud::White);
    const double x = g.w * fd2 - g.w * 0.5;
    g.Sprite(Spr::spr_howtopaper, 0, x, 0, s, s, hud::White, 1);
    const bool pad = EqN(GetOf(Obj::obj_ctrlp, V::mouseandkeys), 0);
    g.Sprite(pad ? Spr::spr_howtopaper : Spr::spr_howtopaper_kb, 0, x, 0, s, s, hud::White, 1);
    g.Lighting(false);
    BackIcon(g, g.w * 0.15, g.h * 0.9, 0.8 * fd3);
}

}  // namespace

void kwl_Object_obj_ingamemenu_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g(c);
    c.At(2);
    const double fd1 = N(c, V::fd_1), fd2 = N(c, V::fd_2);
    c.At(3);
    // The page dims to 0.3 while the controller-lost notice shows.
    const double dim = 1 - 0.7 * Num(GetOf(Obj::obj_ctrlp, V::gp_lost_fd));

    c.At(4);
    ingame::DrawSetUp(g);
    c.At(5);
    const bool held = match::Exists(c, Obj::obj_endgamemenu) || match::Exists(c, Obj::obj_upgrade_screen) ||
                      match::Exists(c, Obj::obj_dream_screen);
    c.At(6);
    ingame::DrawVeilAndStatic(g, (held ? 0.92 : 0.8) * fd1, 0.125 * fd2);
    c.At(7);
    g.Blend(hud::BmNormal);
    c.At(8);
    g.Colour(g.Rgb(255, 255, 255));
    c.At(9);
    g.Alpha(fd1 * dim);

    c.At(10);
    if (Is(c, V::go_in, 1)) MainPage(g, dim);
    c.At(11);
    if (Is(c, V::go_in, 3)) OptionsPage(g);

    c.At(12);
    ingame::DrawTintedVignette(g, 0.6 * fd2);
    c.At(13);
    const double closing = N(c, V::menu_transition_fd);
    c.At(14);
    if (Gt(closing, 0)) ingame::DrawClosingCover(g, closing);
    c.At(15);
    g.Blend(hud::BmNormal);
    c.At(16);
    g.Alpha(1);
    c.At(17);
    g.Colour(hud::White);
    c.At(18);
    const double tv = 4 * g.s + (1 - fd1) * 4 * g.s;
    c.At(19);
    g.Sprite(Spr::spr_tvoverlay, 0, g.w / 2, g.h / 2, tv, tv, hud::White, 1);
    c.At(20);
    if (Is(c, V::howto_triggered, 1) && Gt(N(c, V::howto_fd2), 0)) HowToSheet(g);
    c.At(21);
    g.Lighting(true);
    c.At(22);
    g.Alpha(1);
    c.At(23);
    g.Colour(hud::White);
}
