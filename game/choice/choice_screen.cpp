// The two choice screens: opening and candidate draw, re-roll, fades,
// hold-to-choose, browsing, loadout scrolling, easing, pulse and reveal.
#include "game/choice/choice_screen.h"

#include <cmath>

#include "game/choice/unstated_values.h"
#include "game/match/match_support.h"

using namespace kwl;
using match::Ctrl;
using match::Ctrlp;
using match::EqN;
using match::Exists;
using match::GeN;
using match::LeN;
using match::Lerp;
using match::Num;

namespace choice {

namespace {

constexpr int32_t KeySpace = 32;
constexpr int32_t KeyA = 65;
constexpr int32_t KeyD = 68;
constexpr int32_t KeyS = 83;
constexpr int32_t KeyU = 85;
constexpr int32_t KeyW = 87;
constexpr int32_t PadFace1 = 32769;
constexpr int32_t PadUp = 32781;
constexpr int32_t PadDown = 32782;
constexpr int32_t PadLeft = 32783;
constexpr int32_t PadRight = 32784;
constexpr int32_t AxisLH = 32785;
constexpr int32_t AxisLV = 32786;
constexpr int32_t Picky = 23;  // the superpower that adds the bonus card

bool Call(Ctx& c, Builtin& b, Args args) { return IsTrue(CallBuiltin(c, b, args)); }
bool KeyDown(Ctx& c, int32_t key) { return Call(c, KWL_BUILTIN("keyboard_check"), {key}); }
bool KeyPressed(Ctx& c, int32_t key) { return Call(c, KWL_BUILTIN("keyboard_check_pressed"), {key}); }
bool PadDownHeld(Ctx& c, int32_t pad, int32_t button)
{
    return Call(c, KWL_BUILTIN("gamepad_button_check"), {pad, button});
}
bool PadPressed(Ctx& c, int32_t pad, int32_t button)
{
    return Call(c, KWL_BUILTIN("gamepad_button_check_pressed"), {pad, button});
}
double Axis(Ctx& c, int32_t pad, int32_t axis)
{
    return Num(CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {pad, axis}));
}
void Sound(Ctx& c, int32_t sound)
{
    const Val emitter = Ctrl(V::sfx10);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}

Val Cell(VariableId table, int32_t row, int32_t column)
{
    return GetOf(Obj::obj_ctrl, table, ArrayIndex_Make(row, column));
}
double NumOf(Ctx& c, VariableId id) { return Num(Get(c, id)); }
bool Flag(Ctx& c, VariableId id, double d) { return EqN(Get(c, id), d); }

int32_t Cards(Ctx& c, const Kind& k) { return k.weapon ? Get(c, V::choice_amt).i32() : 3; }

// A row is offered when nobody holds it; weapons also within three tiers
// below the match's tier.
bool Candidate(const Kind& k, int32_t row)
{
    if (!EqN(Cell(k.pool, row, 2), 0)) return false;
    if (!k.weapon) return true;
    const double tier = Num(Cell(k.pool, row, 7));
    const double current = Num(Ctrl(V::current_tier));
    return LeN(tier, current) && Gt(tier, current - 3);
}

// Fills the (empty) candidate list, shuffles it and deals the cards; the
// middle card is highlighted. Returns the highlighted card.
int32_t DrawCandidates(Ctx& c, const Kind& k)
{
    const Val list = Get(c, V::upgrade_list);
    for (int32_t row = 1; LeN(row, Num(Ctrl(k.amt))); ++row) {
        Set(c, V::iii, row);
        if (Candidate(k, row)) CallBuiltin(c, KWL_BUILTIN("ds_list_add"), {list, row});
    }
    CallBuiltin(c, KWL_BUILTIN("ds_list_shuffle"), {list});

    // A second chance for the highest tier offered. An entry past the list's
    // end names row 0, whose tier reads 0.
    if (k.weapon && GeN(Num(Ctrl(V::current_tier)), 2)) {
        bool allLower = true;
        for (int32_t pos = 0; pos < 3 && allLower; ++pos) {
            const Val entry = CallBuiltin(c, KWL_BUILTIN("ds_list_find_value"), {list, pos});
            const int32_t row = entry.isUndefined() ? 0 : entry.i32();
            allLower = LeN(Num(Cell(k.pool, row, 7)), Num(Ctrl(V::current_tier)) - 1);
        }
        if (allLower) CallBuiltin(c, KWL_BUILTIN("ds_list_shuffle"), {list});
    }

    const int32_t cards = Cards(c, k);
    for (int32_t card = 1; card <= cards; ++card) {
        Set(c, V::upgrade, card, 0, CallBuiltin(c, KWL_BUILTIN("ds_list_find_value"), {list, card - 1}));
        Set(c, V::upgrade, card, 1, Val(0));
    }
    // Mend: with one candidate left card 2 is empty, and an empty card is
    // never chosen, so the hold on it did nothing and four bots held on it
    // for good. The highlight goes to card 1, which holds the one left.
    const bool onlyFirst = Get(c, V::upgrade, 2, 0).isUndefined() && !Get(c, V::upgrade, 1, 0).isUndefined();
    const int32_t highlighted = onlyFirst ? 1 : 2;
    Set(c, V::upgrade, highlighted, 1, Val(1));
    return highlighted;
}

void ReRoll(Ctx& c, const Kind& k)
{
    if (!GeN(NumOf(c, V::input_delay), 1)) return;
    if (!EqN(Ctrlp(V::cheats_enable), 1)) return;
    if (!KeyPressed(c, KeyU)) return;
    CallBuiltin(c, KWL_BUILTIN("ds_list_clear"), {Get(c, V::upgrade_list)});
    Set(c, V::which_choose, DrawCandidates(c, k));
}

void Fades(Ctx& c)
{
    if (Flag(c, V::screen_end, 0)) {
        const double f1 = NumOf(c, V::fd_1);
        Set(c, V::fd_1, Lt(f1, 1) ? f1 + f1 * 0.1 + 0.02 : 1.0);
        const double f2 = NumOf(c, V::fd_2);
        Set(c, V::fd_2, Lt(f2, 1) ? f2 + f2 * 0.1 + 0.00833333333333333 : 1.0);
        const double hold = NumOf(c, V::select_time);
        if (Gt(hold, 0)) Set(c, V::select_time, Lerp(hold, 0, 0.07));
        return;
    }
    const double f1 = NumOf(c, V::fd_1);
    if (Gt(f1, 0)) Set(c, V::fd_1, f1 - (f1 * 0.1 + 0.00833333333333333));
    const double f2 = NumOf(c, V::fd_2);
    if (Gt(f2, 0))
        Set(c, V::fd_2, f2 - (f2 * 0.1 + 0.00833333333333333));
    else
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    const double f3 = NumOf(c, V::fd_3);
    if (Lt(f3, 1)) Set(c, V::fd_3, f3 + 0.0833333333333333);
}

bool AllBots(Ctx& c)
{
    for (VariableId slot : {V::player1isme, V::player2isme, V::player3isme, V::player4isme}) {
        const Val id = GetGlobal(slot);
        if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {id}))) return false;
        if (!EqN(GetOf(id.i32(), V::ai_on), 1)) return false;
    }
    return true;
}

// A completed hold applies the highlighted card once. A card without a
// candidate cannot be chosen; when no card has one the screen closes and the
// match goes on without a choice.
void Apply(Ctx& c, const Kind& k)
{
    const Val card = Get(c, V::upgrade, Get(c, V::which_choose).i32(), 0);
    // A hold on an empty card while candidates are left chooses nothing, so
    // it takes nothing of the step's keyboard input: A or D back to a card
    // with a candidate still counts in this step.
    const bool refused = Flag(c, V::screen_end, 0) && card.isUndefined() &&
                         Num(CallBuiltin(c, KWL_BUILTIN("ds_list_size"), {Get(c, V::upgrade_list)})) > 0;
    if (refused) return;
    Set(c, V::keyed, 1);
    if (!Flag(c, V::screen_end, 0)) return;
    if (!card.isUndefined()) {
        CallScript(c, k.selectScript, {});
        return;
    }
    SetGlobal(V::game_pause, 0);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    Set(c, V::screen_end, 1);
    SetOn(Obj::obj_ctrl, k.chosenFlag, 1);
}

void Choose(Ctx& c, const Kind& k)
{
    for (int32_t i = 0; i <= 3; ++i) {
        Set(c, V::i, i);
        const bool keyboard = i == 0 && KeyDown(c, KeySpace) && Flag(c, V::keyed, 0);
        const bool pad = !keyboard && PadDownHeld(c, i, PadFace1);
        const bool bots = !keyboard && !pad && i == 0 && Flag(c, V::keyed, 0) && AllBots(c);
        if ((keyboard || pad || bots) && LeN(Num(Ctrl(V::igm_delay)), 0)) {
            if (Lt(NumOf(c, V::select_time), 1)) {
                Set(c, V::select_time, NumOf(c, V::select_time) + 0.1);
            } else {
                Apply(c, k);
            }
        }
        const bool fresh = (i == 0 && KeyPressed(c, KeySpace) && Flag(c, V::keyed, 0)) || PadPressed(c, i, PadFace1);
        if (fresh) SetOn(Obj::obj_ctrl, V::igm_delay, 0);
    }
}

// One browse pass: dir -1 left, 1 right.
void BrowsePass(Ctx& c, const Kind& k, int32_t dir)
{
    const int32_t cards = Cards(c, k);
    for (int32_t i = 0; i <= 3; ++i) {
        Set(c, V::i, i);
        const VariableId latch = V::gp_can_choose;
        bool input = Flag(c, V::keyed, 0) && KeyPressed(c, dir < 0 ? KeyA : KeyD);
        if (!input && EqN(Get(c, latch, 0, i), 1)) {
            const double axis = Axis(c, i, AxisLH);
            input = dir < 0 ? Lt(axis, -0.8) : Gt(axis, 0.8);
        }
        if (!input) input = PadPressed(c, i, dir < 0 ? PadLeft : PadRight);
        if (!input) continue;

        Set(c, V::keyed, 1);
        Set(c, V::select_time, 0);
        const double at = NumOf(c, V::which_choose);
        if (dir < 0 ? Gt(at, 1) : Lt(at, cards)) {
            Sound(c, Snd::snd_paper_swoosh_quiet);
            Set(c, V::which_choose, at + dir);
            Set(c, latch, i, Val(0));
            Set(c, V::rise_y, 0);
            Set(c, V::sel_ux_fd, dir);
        }
        for (int32_t card = 1; card <= cards; ++card) {
            Set(c, V::iii, card);
            Set(c, V::upgrade, card, 1, Val(0));
        }
        Set(c, V::upgrade, Get(c, V::which_choose).i32(), 1, Val(1));
    }
}

// One scroll pass of the loadout panel: dir 1 down, -1 up.
void ScrollPass(Ctx& c, int32_t dir)
{
    for (int32_t i = 0; i <= 3; ++i) {
        Set(c, V::i, i);
        bool input = Flag(c, V::keyed, 0) && KeyDown(c, dir > 0 ? KeyS : KeyW);
        if (!input && EqN(Get(c, V::gp_can_choose, 0, i), 1)) {
            const double axis = Axis(c, i, AxisLV);
            input = dir > 0 ? Gt(axis, 0.8) : Lt(axis, -0.8);
        }
        if (!input) input = PadPressed(c, i, dir > 0 ? PadDown : PadUp);
        if (!input) continue;
        Set(c, V::keyed, 1);
        const double target = NumOf(c, V::stacking_y_goto) + 10 * dir;
        const Val limited = CallBuiltin(c, KWL_BUILTIN("clamp"), {target, 0, 135 * NumOf(c, V::stacking)});
        Set(c, V::stacking_y_goto, limited);
    }
}

void Scroll(Ctx& c)
{
    if (Flag(c, V::stacking, 0)) return;
    ScrollPass(c, 1);
    ScrollPass(c, -1);
}

void Upkeep(Ctx& c)
{
    for (int32_t i = 0; i <= 3; ++i) {
        Set(c, V::i, i);
        const double axis = Axis(c, i, AxisLH);
        if (Gt(axis, -0.3) && Lt(axis, 0.3)) Set(c, V::gp_can_choose, i, Val(1));
    }
    Set(c, V::keyed, 0);

    Set(c, V::which_choose_smoove, Lerp(NumOf(c, V::which_choose_smoove), NumOf(c, V::which_choose), 0.5));
    Set(c, V::stacking_y, Lerp(NumOf(c, V::stacking_y), NumOf(c, V::stacking_y_goto), 0.1));
    Set(c, V::rise_y, Lerp(NumOf(c, V::rise_y), 1, 0.15));
    Set(c, V::sel_ux_fd, Lerp(NumOf(c, V::sel_ux_fd), 0, 0.2));

    const double pulse = NumOf(c, V::pulse_a);
    const double d = 0.08 - 0.02 * std::fabs(1 - pulse);
    if (Flag(c, V::pulsedir_a, 1)) {
        if (Lt(pulse, 1))
            Set(c, V::pulse_a, pulse + d);
        else
            Set(c, V::pulsedir_a, -1);
    } else if (Flag(c, V::pulsedir_a, -1)) {
        if (Gt(pulse, 0))
            Set(c, V::pulse_a, pulse - d);
        else
            Set(c, V::pulsedir_a, 1);
    }
}

void Reveal(Ctx& c, const Kind& k)
{
    const int32_t cards = Cards(c, k);
    for (int32_t card = 1; card <= cards; ++card) {
        Set(c, V::ii, card);
        const double spin = Num(Get(c, V::slotmachine, 0, card));
        if (Gt(spin, 0)) {
            Set(c, V::slotmachine, card, Val(spin - 0.25));
            if (card == 3) Sound(c, Snd::snd_boop);
        } else if (EqN(Get(c, V::slotmachine_ding, 0, card), 0)) {
            Set(c, V::slotmachine_ding, card, Val(1));
            Sound(c, Snd::snd_slotmachine_ding);
        }
    }
}

}  // namespace

const Kind& Weapon()
{
    static const Kind k{true, V::wep_pool, V::wep_amt, V::wep_pool_amount, V::has_upgraded, Scr::scr_upgradeselect};
    return k;
}
const Kind& Superpower()
{
    static const Kind k{false, V::dream_pool, V::dream_amt, V::dream_pool_amount, V::has_dreamed,
                        Scr::scr_superselect};
    return k;
}

void Create(Ctx& c, const Kind& k)
{
    c.At(1);
    SetGlobal(V::game_pause, 1);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    Sound(c, Snd::snd_paper_swoosh);

    c.At(2);
    for (VariableId f : {V::fd_1, V::fd_2, V::fd_3, V::pulse_a}) Set(c, f, 0);
    Set(c, V::pulsedir_a, 1);
    const double spins[4] = {10, 17, 24, 31};
    for (int32_t n = 1; n <= 4; ++n) {
        Set(c, V::slotmachine, n, Val(spins[n - 1]));
        Set(c, V::slotmachine_ding, n, Val(0));
    }
    for (VariableId f : {V::screen_end, V::input_delay, V::keyed}) Set(c, f, 0);

    // The loadout snapshot: when several rows claim a position the highest wins.
    c.At(3);
    Set(c, V::loadout_amt, Ctrl(k.poolAmount));
    const double held = NumOf(c, V::loadout_amt);
    for (int32_t n = 1; LeN(n, held); ++n) {
        Set(c, V::loadout, n, 0, Val(0));
        Set(c, V::loadout, n, 1, Val(1));
    }
    for (int32_t n = 1; LeN(n, held); ++n)
        for (int32_t row = 1; LeN(row, Num(Ctrl(k.amt))); ++row)
            if (EqN(Cell(k.pool, row, 2), 1) && EqN(Cell(k.pool, row, 3), n)) Set(c, V::loadout, n, 0, Val(row));
    if (k.weapon) CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"----------"});

    c.At(4);
    Set(c, V::which_choose, 2);
    Set(c, V::which_choose_smoove, 2);
    for (int32_t i = 0; i <= 3; ++i) Set(c, V::gp_can_choose, i, Val(0));
    if (k.weapon) Set(c, V::choice_amt, EqN(Cell(V::dream_pool, Picky, 2), 1) ? 4 : 3);

    c.At(5);
    Set(c, V::upgrade_list, CallBuiltin(c, KWL_BUILTIN("ds_list_create"), {}));
    // A screen opening on card 1 (the one left) opens with the row centred on it.
    const int32_t highlighted = DrawCandidates(c, k);
    if (highlighted != 2) {
        Set(c, V::which_choose, highlighted);
        Set(c, V::which_choose_smoove, highlighted);
    }

    c.At(6);
    double stacking = MaxStacking;
    if (LeN(held, 5))
        stacking = 0;
    else if (LeN(held, 10))
        stacking = 1;
    else if (LeN(held, 15))
        stacking = 2;
    Set(c, V::stacking, stacking);
    for (VariableId f : {V::stacking_y, V::stacking_y_goto, V::rise_y, V::select_time, V::sel_ux_fd}) Set(c, f, 0);
}

void Step(Ctx& c, const Kind& k)
{
    c.At(1);
    ReRoll(c, k);
    c.At(2);
    Fades(c);
    c.At(3);
    if (Flag(c, V::screen_end, 0) && !Exists(c, Obj::obj_ingamemenu)) {
        if (Lt(NumOf(c, V::input_delay), 1)) {
            Set(c, V::input_delay, NumOf(c, V::input_delay) + 0.02);
        } else {
            Choose(c, k);
            BrowsePass(c, k, -1);
            BrowsePass(c, k, 1);
            Scroll(c);
        }
    }
    c.At(4);
    Upkeep(c);
    Reveal(c, k);
}

void Destroy(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("ds_list_destroy"), {Get(c, V::upgrade_list)}); }

}  // namespace choice
