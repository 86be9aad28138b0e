// The two choice screens' Draw GUI: dimming, backdrop sheet, loadout panel
// and caption, then title, arrow, (weapon) sticker sheet, the cards with
// their reels, names and (superpower) description, and the prompts.
#include <cmath>
#include <functional>

#include "game/choice/choice_screen.h"
#include "game/hud/gui_draw.h"

using namespace kwl;
using hud::EqN;
using hud::Gui;
using hud::Num;

namespace choice {

namespace {

constexpr int32_t Gray = 8421504, LtGray = 12632256;

double N(Ctx& c, VariableId id) { return Num(Get(c, id)); }
Val Cell(Ctx& c, VariableId id, int32_t row, int32_t column) { return Get(c, id, row, column); }
Val Merge(Ctx& c, const Val& a, const Val& b, double amount)
{
    return CallBuiltin(c, KWL_BUILTIN("merge_colour"), {a, b, amount});
}

// One icon per held slot, rows of five; the loop counter is `ii`.
void IconRow(Gui& g, const Kind& k, double first, double last, const std::function<double(double)>& x, double y)
{
    Ctx& c = g.c;
    const double fd2 = N(c, V::fd_2);
    for (Set(c, V::ii, first); match::LeN(N(c, V::ii), last); Set(c, V::ii, N(c, V::ii) + 1)) {
        const int32_t ii = Get(c, V::ii).i32();
        const double e = Num(Cell(c, V::loadout, ii, 1));
        const double scale = (k.weapon ? 0.4 : 1.0) * (0.6 + 0.2 * e) * g.s * fd2;
        g.Sprite(k.weapon ? Spr::spr_weps : Spr::spr_dreams, Cell(c, V::loadout, ii, 0), x(N(c, V::ii)), y, scale,
                 scale, hud::White, 0.5 + 0.5 * e);
    }
}

void LoadoutPanel(Gui& g, const Kind& k)
{
    Ctx& c = g.c;
    const double W = g.w, H = g.h, S = g.s, fd1 = N(c, V::fd_1), n = N(c, V::loadout_amt);
    const double stacking = N(c, V::stacking), sy = N(c, V::stacking_y) * S;
    g.Interpolation(true);
    if (match::GeN(stacking, 1)) {
        g.Font(Fnt::fnt_upheaval);
        g.Colour(hud::ShadowGrey);
        g.Alpha(0.8);
        CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"),
                    {W * 0.5 - (k.weapon ? 98 : 80) * S * 6, H * 0.17 + (H * -0.36) * (1 - fd1), "<    >", 0.5 * S,
                     0.5 * S, 90});
    }
    const double P = k.weapon ? 105 : 80, Q = k.weapon ? 210 : 160;
    const double drop = H * 0.3 * (1 - fd1);
    auto full = [&](double end) { return [=](double ii) { return W / 2 + P * S * 4 - Q * S * (end - ii); }; };
    auto rest = [&](double before) {
        return [=](double ii) { return W / 2 + P * S * ((n - before) - 1) - Q * S * ((n - before) - (ii - before)); };
    };
    if (Eq(stacking, 0)) {
        if (match::GeN(n, 1)) IconRow(g, k, 1, n, rest(0), H * 0.175 - drop);
    } else if (Eq(stacking, 1)) {
        IconRow(g, k, 1, 5, full(5), H * 0.175 + H * -0.14 + sy - drop);
        IconRow(g, k, 6, n, rest(5), H * 0.175 + sy - drop);
    } else if (Eq(stacking, 2)) {
        IconRow(g, k, 1, 5, full(5), H * 0.175 + H * -0.28 + sy - drop);
        IconRow(g, k, 6, 10, full(10), H * 0.175 + H * -0.14 + sy - drop);
        IconRow(g, k, 11, n, rest(10), H * 0.175 + sy - drop);
    }
}

void Backdrop(Gui& g, const Kind& k)
{
    Ctx& c = g.c;
    const double W = g.w, H = g.h, S = g.s, fd1 = N(c, V::fd_1);
    g.Lighting(false);
    if (!k.weapon) g.VAlign(hud::FaMiddle);
    g.Alpha(0.8 * fd1);
    g.Colour(g.Rgb(20, 20, 20));
    g.Rect(0, 0, W, H);
    g.Blend(hud::BmNormal);
    g.Interpolation(true);
    g.Sprite(k.weapon ? Spr::spr_weapon_back : Spr::spr_superpower_back, 0, W / 2,
             -(H * 0.36) + N(c, V::stacking_y) * S + (H * 0.36) * fd1, S, S, hud::White, 1);
    g.Interpolation(false);
    g.HAlign(hud::FaCenter);
    if (!k.weapon || match::GeN(N(c, V::loadout_amt), 1)) LoadoutPanel(g, k);

    const Val caption(k.weapon ? "YOUR WEAPONS" : "YOUR SUPERPOWERS");
    g.HAlign(hud::FaCenter);
    g.Font(Fnt::fnt_upheaval);
    g.Alpha(0.15);
    g.Colour(hud::Black);
    g.Text(W / 2 + 3 * S, (-50 + 103 * fd1) * S, caption, 0.5 * S);
    if (k.weapon) {
        g.Alpha(1);
        g.Colour(hud::White);
        g.Text(W / 2, (-50 + 100 * fd1) * S, caption, 0.5 * S);
        g.Alpha(1);
        return;
    }
    g.Alpha(1);
    g.Colour(GetOf(Obj::obj_ctrlp, V::col_paper));
    g.Text(W / 2 + -4 * S, (-50 + 96 * fd1) * S, caption, 0.5 * S);
    g.Alpha(1);
    g.Colour(GetOf(Obj::obj_ctrlp, V::col_sketch));
    g.Text(W / 2, (-50 + 100 * fd1) * S, caption, 0.5 * S);
    g.Alpha(1);
    g.Font(Fnt::fnt_upg);
    g.Interpolation(false);
}

// The picture frame while the reel spins: n + floor(reel).
Val ReelFrame(Ctx& c, const Val& n, int32_t ii)
{
    return n + Val(std::floor(Num(Get(c, V::slotmachine, 0, ii))));
}

void WeaponCard(Gui& g, int32_t ii, double cx, double F, double Z, double h)
{
    Ctx& c = g.c;
    const double H = g.h, k = g.s, fd2 = N(c, V::fd_2), fd3 = N(c, V::fd_3), S = N(c, V::select_time),
                 R = N(c, V::rise_y);
    const Val n = Get(c, V::upgrade, ii, 0);
    g.Interpolation(true);
    if (n.isUndefined()) {
        // A card without a candidate shows nothing; its random number is
        // drawn all the same, so the cards after it shake as they would.
        CallBuiltin(c, KWL_BUILTIN("random"), {1});
        return;
    }
    const Val frame = ReelFrame(c, n, ii);
    const double flat = 0.45 * k * fd2;
    g.Sprite(Spr::spr_weps, frame, cx, 0.92 * H - F + 0.6 * H * (1 - fd2), flat, flat, hud::Black, 0.3);
    g.Sprite(Spr::spr_weps, frame, cx, 0.72 * H - F + 0.6 * H * (1 - fd2), flat, flat, hud::Black, 0.3);
    const double r = CallBuiltin(c, KWL_BUILTIN("random"), {1}).real();
    const double J = (-5 + 10 * r) * S * k * h;
    const double lifted = (0.45 + 0.1 * h) * k * Z;
    g.Sprite(Spr::spr_weps, frame, cx + k + J, 0.72 * H + k - (42 - 8 * S * h) * R * k * h + 11 * R * k * h - F, lifted,
             lifted, hud::Black, 0.2);
    const double picture = (0.45 + 0.1 * h + 0.1 * S * h) * k * Z;
    g.Sprite(Spr::spr_weps, frame, cx + J, 0.72 * H - (42 + 8 * S * h) * R * k * h - F, picture, picture, hud::White, 1);
    if (!EqN(Get(c, V::slotmachine, 0, ii), 0)) return;
    const Val name = String(GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(n.i32(), 1)));
    const double yN = 0.62 * H - 50 * h * fd2 * k - 60 * k * fd3 * h - F - 15 * S * h * k;
    const double xs = (0.75 + 0.1 * h) * k * Z, ys = (0.7 + 0.08 * h) * k * Z;
    g.Colour(g.Rgb(221, 221, 221));
    g.Alpha(0.8);
    g.Text(cx + 2 * k, yN + 3 * k, name, xs, ys);
    g.Colour(g.Rgb(60, 60, 60));
    g.Alpha(1);
    g.Text(cx, yN, name, xs, ys);
}

void SuperpowerCard(Gui& g, int32_t ii, double cx, double F, double Z, double h)
{
    Ctx& c = g.c;
    const double W = g.w, H = g.h, k = g.s, fd2 = N(c, V::fd_2), fd3 = N(c, V::fd_3), S = N(c, V::select_time),
                 R = N(c, V::rise_y);
    const Val n = Get(c, V::upgrade, ii, 0);
    Set(c, V::col_wep, hud::White);
    const double r = CallBuiltin(c, KWL_BUILTIN("random"), {1}).real();
    const double J = (-5 + 10 * r) * S * k * h;
    g.Interpolation(true);
    const double x = cx + J, y = 0.64 * H - F - 8 * S * k * h, C = (0.7 + 0.3 * R * h) * k * Z;
    // A card without a candidate shows nothing: no card, no picture, no name.
    const bool empty = n.isUndefined();
    if (!empty) {
        g.Sprite(Spr::spr_paper_back, 0, x, y, C, C, Merge(c, Gray, Get(c, V::col_wep), 0.1 + 0.9 * h), 1);
        g.Blend(hud::BmAdd);
        g.Sprite(Spr::spr_paper_back, 0, x, y, C, C, Get(c, V::col_wep), 4 * h * fd3);
        g.Blend(hud::BmNormal);
        g.Sprite(Spr::spr_dreams, ReelFrame(c, n, ii), x, y, C, C, Merge(c, Gray, hud::White, 0.1 + 0.9 * h), 1);
    }
    if (EqN(Get(c, V::slotmachine, 0, ii), 0)) {
        g.Colour(hud::White);
        g.Alpha(0.3 + 0.7 * h);
        g.VAlign(hud::FaMiddle);
        g.Font(Fnt::fnt_upg);
        const double scale = 0.75 * (0.75 + 0.25 * h) * k * Z;
        if (!empty)
            g.Text(cx, 0.55 * H - 45 * h * fd2 * k - 60 * k * fd3 * h - F - 8 * S * k * h,
                   String(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(n.i32(), 1))), scale);
        g.Font(Fnt::fnt_dialouge);
        g.VAlign(hud::FaTop);
        g.Alpha(0.9 * fd2);
        // The highlighted card's description; an empty card has none.
        const Val shown = Get(c, V::upgrade, Get(c, V::which_choose).i32(), 0);
        if (!shown.isUndefined())
            g.Text(W / 2, 0.785 * H, String(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(shown.i32(), 5))),
                   0.75 * k * fd2);
    }
    g.Interpolation(false);
}

void Cards(Gui& g, const Kind& k)
{
    Ctx& c = g.c;
    const double W = g.w, H = g.h, kk = g.s, fd2 = N(c, V::fd_2), fd3 = N(c, V::fd_3);
    const double Q = N(c, V::which_choose_smoove), d = k.weapon ? 350 : 288;
    auto last = [&] { return k.weapon ? N(c, V::choice_amt) : 3.0; };
    for (Set(c, V::ii, 1); match::LeN(N(c, V::ii), last()); Set(c, V::ii, N(c, V::ii) + 1)) {
        const int32_t ii = Get(c, V::ii).i32();
        const double h = Num(Get(c, V::upgrade, ii, 1));
        const double cx = W / 2 - d * kk + d * kk * (ii - 1) + d * kk * (2 - Q);
        const double Z = fd2 + fd3 * h, F = 0.9 * H * fd3 * h;
        if (k.weapon)
            WeaponCard(g, ii, cx, F, Z, h);
        else
            SuperpowerCard(g, ii, cx, F, Z, h);
    }
}

void Prompts(Gui& g, const Kind& k)
{
    Ctx& c = g.c;
    const double W = g.w, H = g.h, kk = g.s, fd2 = N(c, V::fd_2), P = N(c, V::pulse_a), S = N(c, V::select_time);
    const double held = Num(CallBuiltin(c, KWL_BUILTIN("clamp"), {S, 0, 1}));
    g.Font(Fnt::fnt_upg);
    g.VAlign(hud::FaTop);
    g.Alpha(fd2);
    g.Colour(k.weapon ? g.Rgb(60, 60, 60) : Val(hud::White));
    g.Interpolation(false);
    g.Text(W / 2 + 20 * N(c, V::sel_ux_fd) * kk, 0.94 * H + 200 * (1 - fd2) * kk, Val("<  SELECT  >"), kk);
    g.VAlign(hud::FaMiddle);
    g.HAlign(hud::FaRight);
    g.Alpha(0.8 + 0.2 * held);
    g.Text(W / 2 + 23 * kk, 0.9 * H + 200 * (1 - fd2) * kk - 4 * P * kk, Val("HOLD"), kk);
    g.Alpha(1);
    g.HAlign(hud::FaCenter);
    g.Interpolation(true);
    const Val icon = GetOf(Obj::obj_ctrlp, V::icon_spr_a);
    const double s1 = (0.95 + 0.05 * P + (k.weapon ? 0 : 0.05 * S)) * kk;
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {icon, 0, W / 2 + 66 * kk, 0.905 * H + 200 * (1 - fd2) * kk - P * kk, s1, s1, 0, hud::Black, 0.25});
    const double s2 = (0.95 + 0.05 * P + 0.05 * S) * kk;
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"), {icon, 0, W / 2 + 66 * kk, 0.9 * H + 200 * (1 - fd2) * kk - 4 * P * kk,
                                                    s2, s2, 0, Merge(c, LtGray, hud::White, held), 1});
    g.Interpolation(false);
}

}  // namespace

void Draw(Ctx& c, const Kind& k)
{
    Gui g(c);
    const double W = g.w, H = g.h, S = g.s, fd2 = N(c, V::fd_2), sy = N(c, V::stacking_y);
    Backdrop(g, k);

    g.Font(Fnt::fnt_upheaval);
    const bool first = !match::GeN(N(c, V::loadout_amt), 1);
    const char* title = k.weapon ? (first ? "CHOOSE YOUR FIRST WEAPON" : "CHOOSE A NEW WEAPON")
                                 : (first ? "CHOOSE YOUR FIRST SUPERPOWER" : "CHOOSE A NEW SUPERPOWER");
    g.Alpha((k.weapon ? 0.15 : 0.5) * fd2 - sy / 100);
    g.Colour(hud::Black);
    g.Text(W / 2 + 4 * S, 0.38 * H * fd2 + 6 * S, Val(title), 0.5 * S);
    g.Alpha(fd2 - sy / 100);
    g.Colour(hud::White);
    g.Text(W / 2, 0.38 * H * fd2 + 3 * S, Val(title), 0.5 * S);

    g.Font(Fnt::fnt_upg);
    if (k.weapon) g.Interpolation(false);
    g.Sprite(Spr::spr_arrow_down, 0, W / 2, 0.45 * H * fd2 + 10 * N(c, V::pulse_a) * S, 5 * S, 5 * S, hud::White, 1);
    if (k.weapon) {
        g.Interpolation(true);
        const int32_t sheet =
            match::LeN(N(c, V::choice_amt), 3) ? Spr::spr_weapons_stickersheet : Spr::spr_weapons_stickersheet_4;
        g.Sprite(sheet, 0, W / 2 + 350 * S * (2 - N(c, V::which_choose_smoove)), H + 0.6 * H * (1 - fd2), S, S,
                 hud::White, 1);
    }
    Cards(g, k);
    Prompts(g, k);
    g.Alpha(1);
    g.Colour(hud::White);
    g.Lighting(true);
    if (k.weapon) g.Interpolation(false);
}

}  // namespace choice
