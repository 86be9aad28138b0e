// The shop page (go_in 20): a five-by-three grid of items under a cursor any
// pad or the keyboard moves; confirm buys the item under it with tickets, or,
// once the special item is owned, starts the one-player first-person mode on
// the players page. The keyboard is examined in every pad pass; keyed lets
// one keyboard action through per step.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

inline constexpr int32_t SpecialItem = 15;

void Move(Ctx& c, const GridMove& d)
{
    Set(c, V::keyed, 1);
    Set(c, d.guard, 0, Menu_LoopPad(c), 0);
    Set(c, V::uxb_fd, 1);
    const double at = GetReal(c, d.cursor);
    // At an edge the cursor stays, silently.
    if (d.sign < 0 ? !Gt(at, d.last) : !Lt(at, d.last)) return;
    Set(c, d.cursor, Get(c, d.cursor) + Val(d.sign));
    Menu_Sound(c, Snd::snd_menublip1);
}

bool ConfirmInput(Ctx& c)
{
    const int32_t pad = Menu_LoopPad(c);
    return Menu_KeyInput(c, VkEnter) || Menu_KeyInput(c, VkSpace) ||
           (Menu_PadPressed(c, pad, GpFace1) && Menu_Is(Get(c, V::gp_can_press, 0, pad), 1));
}

void Purchase(Ctx& c, int32_t item, const Val& price)
{
    SetGlobal(V::tickets_total, GetGlobal(V::tickets_total) - price);
    SetOn(Obj::obj_ctrlp, V::shop_item, 1, ArrayIndex_Make(item, 2));
    CallScript(c, Scr::scr_shop_unlockstuff, {});
    Set(c, V::uxz_fd, 1);
    Menu_Sound(c, Snd::snd_challengecomplete);
    Menu_Sound(c, Snd::snd_menublip2);
    CallScript(c, Scr::scr_savegame_ini, {});
    if (item < 9 || item > 14) return;
    Val worn = Get(c, V::wearable_on, 0, 1);
    for (int32_t w = 2; w <= 6; ++w) worn = worn + Get(c, V::wearable_on, 0, w);
    if (Menu_Is(worn, 6)) CallScript(c, Scr::scr_ach_complete, {13});
    if (Menu_Is(GetGlobal(V::is_xbone), 1) && Menu_Is(GetGlobal(V::xbone_inited), 1))
        CallBuiltin(c, KWL_BUILTIN("xboxone_fire_event"),
                    {"UnlockFashionItem", GetGlobal(V::xb_active_uid), GetGlobal(V::xb_guid), worn});
}

// The owned special item: one player, pad 0, in first-person mode.
void Special(Ctx& c)
{
    c.At(1626);
    SetOn(Obj::obj_ctrlp, V::fps_mode, 1);
    c.At(1546);
    Set(c, V::go_in, 6);
    Set(c, V::keyed, 1);
    Set(c, V::gp_can_press, 0, 0, 0);
    Set(c, V::uxb_fd, 1);
    Menu_Sound(c, Snd::snd_menublip2);
    Menu_Sound(c, Snd::snd_mmwoosh);
    for (Set(c, V::ii, 0); GetReal(c, V::ii) <= 3 + Tolerance; Set(c, V::ii, GetReal(c, V::ii) + 1)) {
        c.At(1546);
        const int32_t ii = Get(c, V::ii).i32();
        if (!Menu_Is(Get(c, V::ii), 0)) SetGlobal(V::gp_w, 0, ii, -1);
        c.At(1647);
        Set(c, V::plyr_joined, 0, ii + 1, 0);
    }
    c.At(1650);
    Set(c, V::plyr_joined, 0, 1, 1);
    c.At(1546);
    SetGlobal(V::gp_w, 0, 0, 0);
}

void Confirm(Ctx& c)
{
    Set(c, V::keyed, 1);
    Set(c, V::gp_can_press, 0, Menu_LoopPad(c), 0);
    Set(c, V::uxb_fd, 1);
    Set(c, V::uxb_fd2, 1);
    const int32_t item = Get(c, V::which_shop_item_selected).i32();
    const Val price = Get(c, V::shop_item, item, 3);
    const Val owned = GetOf(Obj::obj_ctrlp, V::shop_item, ArrayIndex_Make(item, 2));
    const bool affordable = !Lt(GetGlobalReal(V::tickets_total), price.real());
    if (!affordable && !Menu_Is(owned, 1)) {
        Menu_Sound(c, Snd::snd_menu_error);
        return;
    }
    if (Menu_Is(owned, 0))
        Purchase(c, item, price);
    else if (Menu_Is(Get(c, V::which_shop_item_selected), SpecialItem))
        Special(c);
    else
        Menu_Sound(c, Snd::snd_menu_error);
}

}  // namespace

void MenuPage_Shop(Ctx& c)
{
    c.At(1546);
    const GridMove directions[] = {
        {65, 37, GpAxisLH, -1, GpPadL, V::gp_can_choose_2, V::shop_column, 1},
        {68, 39, GpAxisLH, 1, GpPadR, V::gp_can_choose_2, V::shop_column, 5},
        {87, 38, GpAxisLV, -1, GpPadU, V::gp_can_choose, V::shop_row, 1},
        {83, 40, GpAxisLV, 1, GpPadD, V::gp_can_choose, V::shop_row, 3},
    };
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        for (const GridMove& d : directions)
            if (Menu_GridMoveAsked(c, d)) Move(c, d);
        Set(c, V::which_shop_item_selected, Get(c, V::shop_column) + (Get(c, V::shop_row) - Val(1)) * Val(5));
        if (ConfirmInput(c)) Confirm(c);
    }
}

}  // namespace menu
