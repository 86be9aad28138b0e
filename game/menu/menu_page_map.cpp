// The map page (go_in 7): a cursor over the four maps; confirm records a
// playable map and opens the difficulty page, the alternate button on a
// locked map opens the shop on the item that sells it, back returns to the
// players page. The keyboard's handlers stand outside the pad loop and
// spend no pad's guard.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

bool NoMapYet(Ctx& c) { return Menu_Is(Get(c, V::level_selected), 0); }

void Move(Ctx& c, int32_t direction)
{
    Set(c, V::uxb_fd, 1);
    Set(c, V::sel_ux_fd, direction);
    const double at = GetReal(c, V::sel_which_2);
    if (direction < 0 && Gt(at, 1)) {
        Set(c, V::sel_which_2, Get(c, V::sel_which_2) - Val(1));
        Menu_Sound(c, Snd::snd_menublip1);
    } else if (direction > 0 && Lt(at, 4)) {
        Set(c, V::sel_which_2, Get(c, V::sel_which_2) + Val(1));
        Menu_Sound(c, Snd::snd_menublip1);
    }
}

void ConfirmRule(Ctx& c)
{
    const int32_t map = Get(c, V::sel_which_2).i32();
    if (Menu_Is(Get(c, V::map_on, 0, map), 1)) {
        Set(c, V::level_selected, Get(c, V::sel_which_2));
        Set(c, V::go_in, 8);
        Set(c, V::uxb_fd2, 1);
        Menu_Sound(c, Snd::snd_menublip2);
    } else {
        Menu_Sound(c, Snd::snd_menu_error);
    }
}

void ShopRule(Ctx& c)
{
    const Val cursor = Get(c, V::sel_which_2);
    if (Menu_Is(Get(c, V::map_on, 0, cursor.i32()), 1)) {
        Menu_Sound(c, Snd::snd_menu_error);
        return;
    }
    for (int32_t m = 2; m <= 4; ++m)
        if (Menu_Is(cursor, m)) {
            Set(c, V::shop_column, m - 1);
            Set(c, V::shop_row, 2);
        }
    Set(c, V::go_in, 20);
    Set(c, V::uxb_fd2, 1);
    Menu_Sound(c, Snd::snd_menublip2);
    Menu_Sound(c, Snd::snd_mmwoosh);
}

void Back(Ctx& c)
{
    Set(c, V::go_in, 6);
    Set(c, V::uxb_fd, 1);
    Menu_Sound(c, Snd::snd_menublip2);
    Menu_Sound(c, Snd::snd_mmwoosh);
}

}  // namespace

void MenuPage_Map(Ctx& c)
{
    c.At(1158);
    if (NoMapYet(c)) {
        if (Menu_KeyPressed(c, KeyA) || Menu_KeyPressed(c, VkLeft)) Move(c, -1);
        if (Menu_KeyPressed(c, KeyD) || Menu_KeyPressed(c, VkRight)) Move(c, 1);
    }
    if (Menu_KeyPressed(c, VkEnter) || Menu_KeyPressed(c, VkSpace)) {
        Set(c, V::uxb_fd, 1);
        if (NoMapYet(c)) ConfirmRule(c);
    }
    if (Menu_KeyPressed(c, VkEscape)) Back(c);

    Builtin& axis = KWL_BUILTIN("gamepad_axis_value");
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        const int32_t pad = Get(c, V::i).i32();
        const auto armed = [&](VariableId latch) { return Menu_Is(Get(c, latch, 0, pad), 1); };
        if (NoMapYet(c)) {
            const bool left = (Lt(CallBuiltin(c, axis, {pad, GpAxisLH}).real(), -0.8) && armed(V::gp_can_choose_2)) ||
                              Menu_PadPressed(c, pad, GpPadL);
            if (left) {
                Set(c, V::gp_can_choose_2, 0, pad, 0);
                Move(c, -1);
            }
            const bool right = (Gt(CallBuiltin(c, axis, {pad, GpAxisLH}).real(), 0.8) && armed(V::gp_can_choose_2)) ||
                               Menu_PadPressed(c, pad, GpPadR);
            if (right) {
                Set(c, V::gp_can_choose_2, 0, pad, 0);
                Move(c, 1);
            }
        }
        if (Menu_PadPressed(c, pad, GpFace1) && armed(V::gp_can_press)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Set(c, V::uxb_fd, 1);
            if (NoMapYet(c)) ConfirmRule(c);
        }
        if ((Menu_PadPressed(c, pad, GpFace3) && armed(V::gp_can_press)) || (Menu_KeyPressed(c, KeyE) && pad == 0)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Set(c, V::uxb_fd, 1);
            if (NoMapYet(c)) ShopRule(c);
        }
        if (Menu_PadPressed(c, pad, GpFace2) && armed(V::gp_can_press)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Back(c);
        }
    }
}

}  // namespace menu
