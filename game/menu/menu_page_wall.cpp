// The achievements wall (go_in 40): a selection over the 7 x 2 tiles that any
// pad or the keyboard moves, without wrap-around; a confirm only flashes and
// advances a hidden four-tile sequence that ends in two sounds.
#include "game/menu/menu_step.h"
#include "game/menu/unstated_values.h"

namespace menu {

namespace {

void Apply(Ctx& c, const GridMove& m)
{
    Set(c, V::keyed, 1);
    Set(c, m.guard, 0, Menu_LoopPad(c), 0);
    const double at = GetReal(c, m.cursor);
    if (m.sign < 0 ? !Gt(at, m.last) : !Lt(at, m.last)) return;
    Set(c, m.cursor, Get(c, m.cursor) + Val(m.sign));
    Set(c, V::uxa_fd, 1);
    Menu_Sound(c, Snd::snd_menublip1);
}

void AdvanceSequence(Ctx& c)
{
    const Val step = Get(c, V::ach_cheat);
    for (int32_t s = 0; s < 4; ++s) {
        if (!Menu_Is(step, s)) continue;
        if (!Menu_Is(Get(c, V::which_ach_item_selected), WallSequence[s])) {
            Set(c, V::ach_cheat, 0);
            CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"reset ach_cheat"});
            return;
        }
        Set(c, V::ach_cheat, s + 1);
        static const char* const messages[4] = {"ach_cheat = 1", "ach_cheat = 2", "ach_cheat = 3",
                                                "ach_cheat = 4, TAHDAH!"};
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {messages[s]});
        if (s == 3) {
            Menu_Sound(c, Snd::snd_ting);
            Menu_Sound(c, Snd::snd_tut_ding);
        }
        return;
    }
}

}  // namespace

void MenuPage_Wall(Ctx& c)
{
    c.At(1699);
    const GridMove moves[] = {
        {65, 37, GpAxisLH, -1, GpPadL, V::gp_can_choose_2, V::ach_column, 1},
        {68, 39, GpAxisLH, 1, GpPadR, V::gp_can_choose_2, V::ach_column, 7},
        {87, 38, GpAxisLV, -1, GpPadU, V::gp_can_choose, V::ach_row, 1},
        {83, 40, GpAxisLV, 1, GpPadD, V::gp_can_choose, V::ach_row, 2},
    };
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        for (const GridMove& m : moves)
            if (Menu_GridMoveAsked(c, m)) Apply(c, m);
        Set(c, V::which_ach_item_selected, Get(c, V::ach_column) + Val(7) * (Get(c, V::ach_row) - Val(1)));
        const int32_t pad = Menu_LoopPad(c);
        const bool confirm = Menu_KeyInput(c, VkEnter) || Menu_KeyInput(c, VkSpace) ||
                             (Menu_PadPressed(c, pad, GpFace1) && Menu_Is(Get(c, V::gp_can_press, 0, pad), 1));
        if (!confirm) continue;
        Set(c, V::keyed, 1);
        Set(c, V::gp_can_press, 0, pad, 0);
        Set(c, V::uxb_fd, 1);
        Set(c, V::uxb_fd2, 1);
        AdvanceSequence(c);
    }
}

}  // namespace menu
