// obj_endgamemenu Draw GUI: backdrop, static and sliding bars; on its page
// the title strip, the four player rows with crowns for the best, the
// statistics, the progress row and the two choices; then the closing cover
// and the tinted vignette.
#include "game/menus_ingame/ingame_draw.h"
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;
using hud::EqN;
using hud::Gui;
using hud::Num;
using ingame::N;

namespace {

constexpr int32_t Silver = 12632256;

void PlayerRows(Gui& g, double fd3)
{
    Ctx& c = g.c;
    const double sc = g.s, x = 0.2 * g.w, top = 0.34 * g.h;
    const VariableId players[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
    const char* labels[4] = {"P1", "P2", "P3", "P4"};
    for (int32_t k = 1; k <= 4; ++k) {
        const double r = 118 * (k - 1) * sc;
        const int32_t p = GetGlobal(players[k - 1]).i32();
        g.Font(Fnt::fnt_upheaval);
        g.Colour(hud::White);
        g.Text(x, top + r, Val(labels[k - 1]), 1.1 * sc);
        if (EqN(Get(c, V::plyr_mvp, 0, k), 1))
            CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"), {Spr::spr_mvpcrown, 0, x + 13 * sc, top + 25 * sc + r, 2 * sc,
                                                            2 * sc, 20, GetOf(Obj::obj_ctrlp, V::col_ticketyellow), fd3});
        g.Font(Fnt::fnt_dialouge);
        g.Text(x + 198 * sc, top + 30 * sc + r, Val("Downed: ") + String(GetOf(p, V::stat_downs)), 0.8 * sc);
        g.Text(x + 198 * sc, top + 75 * sc + r, Val("Revives: ") + String(GetOf(p, V::stat_revives)), 0.8 * sc);
    }
}

void StatsPanel(Gui& g, bool lost)
{
    const double sc = g.s, x = 0.68 * g.w, top = 0.34 * g.h;
    auto row = [&](int32_t n) { return top + 35 * sc + 50 * n * sc; };
    g.Font(Fnt::fnt_upg);
    g.HAlign(hud::FaCenter);
    g.Colour(Silver);
    g.Text(x, top, Val("- STATS -"), 1.8 * sc);
    g.Font(Fnt::fnt_dialouge);
    g.Colour(Silver);
    g.HAlign(hud::FaRight);
    const char* labels[5] = {"Got To:", "Difficulty:", "Siege Kills:", "Time:", "Tickets:"};
    for (int32_t n = 1; n <= 5; ++n) g.Text(x, row(n), Val(labels[n - 1]), 0.8 * sc);
    g.Colour(hud::White);
    g.HAlign(hud::FaLeft);
    const Val ctrlWave = GetOf(Obj::obj_ctrl, V::game_farthestwave_string);
    g.Text(x, row(1), lost ? Val(" ") + String(ctrlWave) : Val(" VICTORY!"), 0.8 * sc);
    const Val difficulty = GetGlobal(V::difficulty_level);
    if (EqN(difficulty, 1)) g.Text(x, row(2), Val(" Easy"), 0.8 * sc);
    if (EqN(difficulty, 2)) g.Text(x, row(2), Val(" Normal"), 0.8 * sc);
    g.Text(x, row(3), Val(" ") + String(GetGlobal(V::enemies_killed)), 0.8 * sc);
    g.Text(x, row(4), Val(" ") + String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_formatted)), 0.8 * sc);
    if (EqN(difficulty, 2)) {
        g.Colour(GetOf(Obj::obj_ctrlp, V::col_ticketyellow));
        g.Text(x, row(5), Val(" +") + String(GetOf(Obj::obj_ctrl, V::ticket_total_reward)), 0.8 * sc);
        g.Colour(hud::White);
    }
}

void Content(Gui& g)
{
    Ctx& c = g.c;
    const double sc = g.s, fd1 = N(c, V::fd_1), fd2 = N(c, V::fd_2), fd3 = N(c, V::fd_3);
    const bool lost = EqN(GetOf(Obj::obj_ctrl, V::game_won), 0);
    g.Sprite(Spr::spr_gameover_paper, lost ? 0 : 1, g.w / 2, 0.32 * g.h * (1 - fd3) + 180 * sc * (1 - fd2), fd2 * sc,
             fd2 * sc, hud::White, 3 * fd1);
    g.VAlign(hud::FaTop);
    g.Alpha(fd3);
    g.HAlign(hud::FaLeft);
    g.Colour(hud::White);
    PlayerRows(g, fd3);
    StatsPanel(g, lost);
    ingame::DrawProgressRow(
        g, {0.68, 0.34 * g.h + 150 * sc + 250 * sc + 150 * (1 - fd3) * sc, 16.0714285714286, 337.5, 675, 0.135 * sc,
            0.195 * sc},
        fd3, fd3);
    g.HAlign(hud::FaCenter);
    g.VAlign(hud::FaBottom);
    g.Font(Fnt::fnt_upg);
    g.Colour(hud::White);
    const Val selected = Get(c, V::sel_which_1);
    g.Alpha(EqN(selected, 0) ? fd3 : 0.6 * fd3);
    g.Text(g.w / 2, g.h - 115 * sc, Val("TRY AGAIN"), sc);
    g.Alpha(EqN(selected, 1) ? fd3 : 0.6 * fd3);
    g.Text(g.w / 2, g.h - 115 * sc + 56 * sc, Val("MAIN MENU"), sc);
    g.Alpha(fd3);
    g.Text(g.w / 2, g.h - 115 * sc + 56 * Num(selected) * sc, Val(">                 <"), sc);
    g.VAlign(hud::FaTop);
    g.HAlign(hud::FaCenter);
    g.Alpha(1);
    g.Font(Fnt::fnt_upg);
    g.Colour(hud::White);
}

}  // namespace

void kwl_Object_obj_endgamemenu_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g(c);
    c.At(2);
    const double sc = g.s, fd1 = N(c, V::fd_1), fd2 = N(c, V::fd_2), fd3 = N(c, V::fd_3);
    c.At(3);
    ingame::DrawSetUp(g);
    c.At(4);
    ingame::DrawVeilAndStatic(g, 0.7 * fd1, 0.1 * fd1);
    c.At(5);
    g.Blend(hud::BmNormal);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_background_ext"), {Bg::bg_gameoverfade, 0, g.h - 226 * fd3 * sc, g.w * 0.03125,
                                                        226 * sc * 0.005, 0, hud::White, 0.5 * fd2});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_background_ext"), {Bg::bg_gameoverfade, g.w, 372 * fd3 * sc, g.w * 0.03125,
                                                        372 * sc * 0.005, 180, hud::White, 0.5 * fd2});
    c.At(8);
    if (EqN(Get(c, V::go_in), 1)) Content(g);
    c.At(9);
    const double closing = N(c, V::menu_transition_fd);
    c.At(10);
    if (Gt(closing, 0)) ingame::DrawClosingCover(g, closing);
    c.At(11);
    ingame::DrawTintedVignette(g, 0.6 * fd2);
    c.At(12);
    ingame::RestoreDrawState(g);
}
