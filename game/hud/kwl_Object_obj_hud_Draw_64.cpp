// obj_hud Draw GUI: the in-match HUD over the finished 3D picture. Every
// section reads the match controller's fades and draws; none keeps a timer.
// The sections hand their draw state on to each other, so their order and
// the calls that set font, alignment, colour and alpha are part of the look.
#include <cmath>

#include "game/hud/gui_draw.h"
#include "game/match/match_support.h"

using namespace kwl;
using hud::Above;
using hud::CtrlN;
using hud::EqN;
using hud::Gui;
using hud::Num;
using match::Ctrl;
using match::Ctrlp;

namespace {

// Vignette, sun rays and the Friend Zone band, tinted by the time of day.
void ScreenTint(Gui& g)
{
    g.Blend(hud::BmAdd);
    const double dv = CtrlN(V::day_var);
    auto tint = [&] { return g.Hsv(CtrlN(V::huey) + 54 - 114 * dv, 245 - 100 * dv, 160 + 90 * dv); };
    const double top = -(g.w - g.h) / 2, k = g.w / 512;
    g.Background(Bg::bg_vig, 0, top, k, k, tint(), 0.6 * (1 - dv));
    g.Background(Bg::bg_sunray, 0, top, k, k, tint(), 0.42);
    g.Background(Bg::bg_sunray, 0, 0, k, 0.0004 * g.h, tint(), CtrlN(V::fd_h) * (0.12 + 0.08 * (1 - dv)));
}

// Player 1's health as a heart, the red hurt flash and the crosshair: shown
// only with the first-person camera.
void FirstPersonHealth(Gui& g)
{
    const int32_t p = GetOf(Obj::obj_ctrl, V::plyrid, ArrayIndex_Make(0, 1)).i32();
    auto of = [&](VariableId id) { return Num(GetOf(p, id)); };
    if (Gt(of(V::hurt), 0) || Gt(of(V::dead_fd), 0)) {
        g.Blend(hud::BmAdd);
        const double k = g.w / 512;
        g.Background(Bg::bg_vig, 0, -(g.w - g.h) / 2, k, k, hud::Red, 2 * (of(V::hurt) + of(V::dead_fd)));
        g.Blend(hud::BmNormal);
    }
    const double s = g.s, x = 85 * s, y = g.h - 80 * s;
    const double outline = (1 + 0.1 * of(V::hphealfd)) * s;
    g.Sprite(Spr::spr_heartoutline, 0, x, y, outline, outline, hud::White, 0.75);
    const double filling = (1 + 0.1 * (of(V::hphealfd) - of(V::hurt))) * of(V::hp) / of(V::max_hp) * s;
    g.Sprite(Spr::spr_heartfilledred, 0, x, y, filling, filling, hud::White, 0.9);
    g.Sprite(Spr::spr_crosshair, 0, g.w / 2, g.h / 2, s, s, hud::White, 0.7);
}

// Frame rates and the wave director's state, in fixed pixels.
void DebugOverlay(Gui& g)
{
    Ctx& c = g.c;
    g.HAlign(hud::FaRight);
    g.Text(g.w - 50, 220, GetB(c, KWL_BVAR("fps")), 1);
    g.Text(g.w - 50, 320, GetB(c, KWL_BVAR("fps_real")), 1);
    g.HAlign(hud::FaLeft);
    auto line = [&](double y, const char* label, const Val& v) { g.Text(20, y, Val(label) + String(v), 0.25); };
    line(200, "time - ", Val(std::floor(Num(GetGlobal(V::game_timer)) / 60)));
    line(240, "players alive - ", GetGlobal(V::players_alive));
    line(280, "enemies - ", Val(g.Count(Obj::obj_enemy)));
    line(320, "portal timer - ", Ctrl(V::portal_schedule_timer));
    line(360, "sched period - ", Ctrl(V::portal_schedule_period));
    line(400, "waveend_delay - ", Ctrl(V::waveend_delay));
    line(440, "in_between_waves - ", Ctrl(V::in_between_waves));
    line(480, "player_alive_dist - ", Ctrl(V::player_alive_dist));
    g.Text(20, 540, String(Ctrl(V::game_farthestwave_string)), 0.25);
}

// Weapons from the top left, superpowers on paper cards from the top right,
// seven to a row, in slot order. The loop counter is the instance's `ii`.
void LoadoutStrip(Gui& g)
{
    Ctx& c = g.c;
    const double s = g.s;
    if (match::GeN(CtrlN(V::wep_pool_amount), 1)) {
        g.Interpolation(true);
        for (Set(c, V::ii, 1); match::LeN(Num(Get(c, V::ii)), CtrlN(V::wep_pool_amount));
             Set(c, V::ii, Num(Get(c, V::ii)) + 1)) {
            const double ii = Num(Get(c, V::ii));
            const double r = std::floor((ii - 1) / 7);
            const double x = 50 * s + 85 * s * (ii - 1) - 595 * s * r, y = 50 * s + 76 * s * r;
            g.Sprite(Spr::spr_weps, GetOf(Obj::obj_ctrl, V::loadout, ArrayIndex_Make(int32_t(ii), 0)), x, y,
                     0.16 * s, 0.16 * s, hud::White, 1);
        }
        g.Interpolation(false);
    }
    if (match::GeN(CtrlN(V::dream_pool_amount), 1)) {
        g.Interpolation(true);
        for (Set(c, V::ii, 1); match::LeN(Num(Get(c, V::ii)), CtrlN(V::dream_pool_amount));
             Set(c, V::ii, Num(Get(c, V::ii)) + 1)) {
            const double ii = Num(Get(c, V::ii));
            const double r = std::floor((ii - 1) / 7);
            const double x = g.w - 50 * s - 85 * s * (ii - 1) + 595 * s * r, y = 50 * s + 76 * s * r;
            g.Sprite(Spr::spr_paper_back, 0, x, y, 0.3 * s, 0.3 * s, hud::White, 1);
            g.Sprite(Spr::spr_dreams, GetOf(Obj::obj_ctrl, V::dreamloadout, ArrayIndex_Make(int32_t(ii), 0)), x, y,
                     0.3 * s, 0.3 * s, hud::White, 1);
        }
        g.Interpolation(false);
    }
}

// The dimmed screen with the 21-wave track and the countdown while the
// controller holds the pause before a wave; the loop counter is `i`.
void BetweenWavesPanel(Gui& g, double fd)
{
    Ctx& c = g.c;
    const double s = g.s, fd3 = CtrlN(V::inbetween_fd3), period = CtrlN(V::portal_schedule_period);
    g.Alpha(0.4 * fd);
    g.Colour(hud::Black);
    g.Rect(0, 0, g.w, g.h);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Interpolation(true);
    for (Set(c, V::i, 1); match::LeN(Num(Get(c, V::i)), 21); Set(c, V::i, Num(Get(c, V::i)) + 1)) {
        const double i = Num(Get(c, V::i));
        int32_t sprite = Spr::spr_circind;
        double big = 0, current = 0;
        if (Eq(i, 6) || Eq(i, 11) || Eq(i, 16)) {
            sprite = Spr::spr_simpleskull;
            big = 1;
        } else if (Eq(i, 21)) {
            sprite = Spr::spr_endskull;
            big = 1;
        }
        const double x = g.w / 2 - 32.1428571428571 * s - 675 * s + (i / 21) * 1350 * s;
        const double y = g.h / 2 + (1 - fd) * 150 * s;
        const double b = (0.25 + 0.1 * big) * s;
        g.Sprite(sprite, 0, x, y, b, b, hud::Black, 0.7 * fd);
        if (match::LeN(i, period)) {
            if (Eq(i, period)) current = 1;
            if (Eq(current, 1)) {
                const Val gold = g.Rgb(255 * fd3, (255 - 66 * current) * fd3, (255 - 209 * current) * fd3);
                g.Sprite(sprite, 0, x, y, b * fd3, b * fd3, gold, 0.9 * fd);
            } else {
                g.Sprite(sprite, 0, x, y, b, b, hud::White, 0.9 * fd);
            }
        }
    }
    g.Interpolation(false);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Text(g.w / 2, g.h / 2 + 100 * s + (1 - fd) * 1000 * s, Val("GET READY#"), 0.8 * s);
    const double seconds = std::ceil(CtrlN(V::portal_schedule_timer) / 60);
    g.Text(g.w / 2, g.h / 2 + 180 * s + (1 - fd) * 1000 * s, String(Val(seconds)), 0.8 * s);
}

// The current wave's name: small at the top in play, larger above the
// track while the panel shows.
void WaveCaption(Gui& g, double fd)
{
    const double s = g.s, fd2 = CtrlN(V::inbetween_fd2);
    g.Interpolation(true);
    g.Alpha(1);
    g.Colour(hud::White);
    g.HAlign(hud::FaCenter);
    g.VAlign(hud::FaMiddle);
    g.Font(Fnt::fnt_upheaval);
    const double scale = (0.3 + 1.4 * fd) * s;
    const Val caption = String(Ctrl(V::game_farthestwave_string));
    g.Alpha(0.3 * (1 - fd));
    g.Colour(hud::ShadowGrey);
    g.Text(g.w / 2 + 3 * s, fd2 * (g.h / 2 - 140 * s) + 21 * s * (1 - fd2), caption, scale);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Text(g.w / 2, fd2 * (g.h / 2 - 140 * s) + 18 * s * (1 - fd2), caption, scale);
    g.Interpolation(false);
}

// At most one banner between waves: the result of the wave just won, the
// faint get-ready countdown, or the name of the wave that starts.
void WaveBanners(Gui& g)
{
    Ctx& c = g.c;
    if (!EqN(Ctrl(V::in_between_waves), 1)) return;
    const double cx = g.w / 2, cy = g.h / 2;
    if (Above(Ctrl(V::waveend_delay), 0)) {
        g.Alpha(1.2 * CtrlN(V::wed_fd_1) - 0.3);
        g.Colour(hud::White);
        g.Font(Fnt::fnt_upheaval);
        const double s = (0.5 + CtrlN(V::waveend_delay) / 180) * g.s;
        if (EqN(Ctrl(V::portal_schedule_period), 0)) {
            if (match::Exists(c, Obj::obj_tutorial) && EqN(GetOf(Obj::obj_tutorial, V::tut_skipped), 0))
                g.Text(cx, cy, Val("tutorial won!"), s);
        } else {
            const Val text = String(Ctrl(V::game_farthestwave_string)) + Val(" won!");
            g.Text(cx, cy, text, s * CtrlN(V::wed_fd_2), s * CtrlN(V::wed_fd_1));
        }
        return;
    }
    if (g.Count(Obj::obj_portal) == 0 && g.Count(Obj::obj_enemy) == 0 && Above(Ctrl(V::portal_schedule_timer), 0)) {
        if (match::LeN(CtrlN(V::game_start_delay), -1) && !match::Exists(c, Obj::obj_upgrade_screen) &&
            !match::Exists(c, Obj::obj_dream_screen)) {
            g.Alpha(0.4);
            g.Colour(hud::White);
            const double n = std::ceil(CtrlN(V::portal_schedule_timer) / 60);
            const double s = (1 - 0.05 * n) * g.s;
            g.Text(cx, cy, Val("GET READY#") + String(Val(n)), s);
        }
        return;
    }
    if (Above(Ctrl(V::wavestart_fd), 0)) {
        const double f = CtrlN(V::wavestart_fd);
        g.Alpha(0.8 * f);
        g.Colour(hud::White);
        g.Text(cx, cy, String(Ctrl(V::game_farthestwave_string)) + Val("!"), f * g.s);
    }
}

// A newcomer's picture slides across a darkened screen under a dropping
// caption.
void EnemyIntroduction(Gui& g)
{
    if (!EqN(Ctrl(V::tutorial_over), 1) || !Above(Ctrl(V::introduction_fd), 0)) return;
    const double s = g.s, fd2 = CtrlN(V::introduction_fd2), fd3 = CtrlN(V::introduction_fd3);
    g.Alpha(0.9 * fd3);
    g.Colour(g.Rgb(10, 10, 10));
    g.Rect(0, 0, g.w, g.h);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Interpolation(true);
    g.Sprite(Spr::spr_enemintro, Ctrl(V::introduction_which), g.w * fd2 - g.w / 2, g.h, 0.85 * s, 0.85 * s,
             hud::White, 1);
    g.Alpha(0.9 * fd3);
    g.Font(Fnt::fnt_dialouge);
    g.HAlign(hud::FaCenter);
    g.VAlign(hud::FaMiddle);
    g.Colour(hud::White);
    g.Interpolation(false);
    const char* caption = EqN(Ctrl(V::is_boss_wave), 0) ? "NEXT ENEMY!" : "BOSS FIGHT!";
    g.Text(g.w * 0.5, 100 * s - 250 * s * (1 - fd3), Val(caption), 1.9 * s);
}

// A badge with a shadowed text hanging from the top edge (join) or, mirrored,
// standing on the bottom edge (downed).
void Notice(Gui& g, double f, bool top, const Val& text)
{
    const double s = g.s, k = 1 - f, cx = g.w / 2;
    g.Blend(hud::BmNormal);
    g.Interpolation(true);
    if (top)
        g.Sprite(Spr::spr_circbg, 0, cx, -100 * s * k, 8 * s * f, 8 * s * f, hud::White, 0.7);
    else
        g.Mirrored([&] {
            g.Sprite(Spr::spr_circbg, 0, cx, g.h + 100 * s * k, 8 * s * f, -8 * s * f, hud::White, 0.7);
        });
    g.Font(Fnt::fnt_upheaval);
    g.Alpha(0.6);
    g.Colour(hud::ShadowGrey);
    if (top)
        g.Text(cx + 3 * s, 48 * s - 200 * s * k, text, 0.5 * s);
    else
        g.Text(cx + 3 * s, g.h - 42 * s + 200 * s * k, text, 0.5 * s);
    g.Alpha(1);
    g.Colour(hud::White);
    if (top)
        g.Text(cx, 45 * s - 200 * s * k, text, 0.5 * s);
    else
        g.Text(cx, g.h - 45 * s + 200 * s * k, text, 0.5 * s);
    g.Interpolation(false);
}

}  // namespace

void kwl_Object_obj_hud_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g(c);
    c.At(2);
    const bool captureOff = EqN(GetGlobal(V::capturemode), 0);

    c.At(3);
    g.Lighting(true);
    c.At(4);
    g.Font(Fnt::fnt_dialouge);
    c.At(5);
    g.VAlign(hud::FaBottom);
    c.At(6);
    if (EqN(Ctrlp(V::use_vig), 1)) ScreenTint(g);
    c.At(7);
    g.Blend(hud::BmNormal);
    c.At(8);
    g.Lighting(false);
    c.At(9);
    if (EqN(Ctrl(V::cam_fpsmode), 1)) FirstPersonHealth(g);
    c.At(10);
    g.Colour(hud::White);
    c.At(11);
    g.HAlign(hud::FaLeft);
    c.At(12);
    if (EqN(Ctrlp(V::show_debug_hud), 1)) DebugOverlay(g);
    c.At(13);
    if (captureOff && EqN(GetGlobal(V::show_ighud), 1)) LoadoutStrip(g);

    c.At(14);
    g.HAlign(hud::FaCenter);
    c.At(15);
    g.VAlign(hud::FaMiddle);
    c.At(16);
    g.Font(Fnt::fnt_upheaval);
    c.At(17);
    if ((EqN(Ctrl(V::tutorial_over), 1) || EqN(Ctrl(V::tut_show_hud), 1)) && captureOff) {
        const double fd = CtrlN(V::inbetween_fd);
        if (Gt(fd, 0)) BetweenWavesPanel(g, fd);
        WaveCaption(g, fd);
        WaveBanners(g);
        EnemyIntroduction(g);
    }

    c.At(18);
    const Val flash = Get(c, V::start_game_fd);
    c.At(19);
    if (Above(flash, 0)) {
        g.Alpha(flash);
        g.Blend(hud::BmNormal);
        g.Colour(hud::White);
        g.Rect(0, 0, g.w, g.h);
    }
    c.At(20);
    g.Alpha(1);

    c.At(21);
    const Val joined = Ctrl(V::just_joined_fd2);
    c.At(22);
    if (Above(joined, 0))
        Notice(g, joined.real(), true, Val("PLAYER ") + String(Ctrl(V::just_joined_plyr)) + Val(" JOINED!"));
    c.At(23);
    const Val downed = Ctrl(V::just_downed_fd2);
    c.At(24);
    if (Above(downed, 0) && captureOff)
        Notice(g, downed.real(), false, Val("PLAYER ") + String(Ctrl(V::just_downed_plyr)) + Val(" DOWNED!"));

    c.At(25);
    g.Colour(hud::White);
    c.At(26);
    g.Blend(hud::BmNormal);
    c.At(27);
    g.Lighting(true);
}
