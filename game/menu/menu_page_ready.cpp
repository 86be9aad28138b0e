// The ready page (go_in 9): a confirm from the keyboard or any pad hands
// the choices over (difficulty, players, characters and wearables) and
// raises start_game_now; back returns to the difficulty page. The keyboard
// needs no latch: only the pads' presses are latched, each in its own slot.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

bool NotStarted(Ctx& c) { return Menu_Is(Get(c, V::start_game_now), 0); }

// A back acts while there is a difficulty to take back, and also while none
// was handed in: the difficulty page opens this page with none when its
// confirm and a back come in one step (Space or Enter with Escape, one pad's
// A with another's B), no start is allowed then (below), and a back bound to
// a difficulty alone left no way off the page. The page is still 9 until a
// back acts, so a second back in the same step still does nothing.
bool BackActs(Ctx& c)
{
    return !Menu_Is(Get(c, V::diff_selected), 0) || Menu_Is(Get(c, V::go_in), 9);
}

// `line` numbers the raise of start_game_now; the hand-over after it runs
// under the page's number.
void StartHandOver(Ctx& c, int32_t line)
{
    // No difficulty: a back earlier in the step took it away, or the
    // difficulty page handed none in. A match started at 0 would leave every
    // player's health unset, so there is no start; a back leaves the page.
    if (Menu_Is(Get(c, V::diff_selected), 0)) return;
    // No map: the start's room comes from level_selected, and its 0, none
    // chosen, leads to the first room, a map nobody chose. As with no
    // difficulty there is no start; a back leaves the page.
    if (Menu_Is(Get(c, V::level_selected), 0)) return;
    c.At(line);
    Set(c, V::start_game_now, 1);
    c.At(1407);
    Set(c, V::uxb_fd2, 1);
    SetGlobal(V::difficulty_level, Get(c, V::diff_selected));
    SetGlobal(V::numberofrealplayers, Get(c, V::plyr_joined, 0, 1) + Get(c, V::plyr_joined, 0, 2) +
                                          Get(c, V::plyr_joined, 0, 3) + Get(c, V::plyr_joined, 0, 4));
    if (!Lt(GetGlobalReal(V::numberofrealplayers), 4)) CallScript(c, Scr::scr_ach_complete, {6});
    const VariableId chars[4] = {V::p1_char, V::p2_char, V::p3_char, V::p4_char};
    const VariableId customs[4] = {V::p1_custom, V::p2_custom, V::p3_custom, V::p4_custom};
    const bool capture = !Menu_Is(GetGlobal(V::capturemode), 0);
    for (int32_t n = 1; n <= 4; ++n) {
        if (capture || Menu_Is(Get(c, V::plyr_joined, 0, n), 1)) {
            SetGlobal(chars[n - 1], Get(c, V::plyr_head, 0, n));
            SetOn(Obj::obj_ctrlp, customs[n - 1], Get(c, V::plyr_wearable, 0, n));
        } else {
            SetGlobal(chars[n - 1], 0);
        }
    }
    Menu_Sound(c, Snd::snd_menublip2);
    Menu_Sound(c, Snd::snd_mmwoosh);
    Menu_Sound(c, Snd::snd_tvintro);
}

}  // namespace

void MenuPage_Ready(Ctx& c)
{
    c.At(1407);
    // Space counts only without Enter.
    if (Menu_KeyPressed(c, VkEnter) || Menu_KeyPressed(c, VkSpace)) {
        Set(c, V::uxb_fd, 1);
        if (NotStarted(c)) StartHandOver(c, 1415);
    }
    if (NotStarted(c) && Menu_KeyPressed(c, VkEscape) && BackActs(c)) {
        Set(c, V::diff_selected, 0);
        Set(c, V::go_in, 8);
        Set(c, V::uxb_fd, 1);
        Menu_Sound(c, Snd::snd_menublip2);
    }
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        const int32_t pad = Get(c, V::i).i32();
        if (Menu_PadPressed(c, pad, GpFace1) && Menu_Is(Get(c, V::gp_can_press, 0, pad), 1)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Set(c, V::uxb_fd, 1);
            if (NotStarted(c)) StartHandOver(c, 1484);
        }
        if (NotStarted(c) && Menu_PadPressed(c, pad, GpFace2) && Menu_Is(Get(c, V::gp_can_press, 0, pad), 1)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Set(c, V::uxb_fd, 1);
            if (BackActs(c)) {
                Set(c, V::diff_selected, 0);
                Set(c, V::go_in, 8);
                Menu_Sound(c, Snd::snd_menublip2);
                Menu_Sound(c, Snd::snd_mmwoosh);
            }
        }
    }
}

}  // namespace menu
