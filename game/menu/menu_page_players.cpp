// The players page (go_in 6): up to four pads take a player slot each (pad 0
// also plays the keyboard), step through the characters, pick a wearable and
// lock in; once every joined slot is done a further confirm opens the map
// page. Every handler counts with the menu's shared i, so a return to the
// main page, which runs i itself to 4, ends the pad loop with that pass.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

// The pad's player index counted from 0, -1 for a pad without a player.
Val PadPlayer(Ctx& c) { return GetGlobal(V::gp_w, 0, Menu_LoopPad(c)); }
// The pad's player slot, read afresh: 1..4, 0 for a pad without a player.
int32_t Slot(Ctx& c) { return (PadPlayer(c) + Val(1)).i32(); }

bool At(Ctx& c, VariableId id, int32_t index, double k) { return Menu_Is(Get(c, id, 0, index), k); }
bool Joined(Ctx& c, int32_t slot) { return At(c, V::plyr_joined, slot, 1); }
bool Done(Ctx& c, int32_t slot) { return At(c, V::plyr_done, slot, 1); }
bool Choosing(Ctx& c, int32_t slot) { return At(c, V::plyr_done, slot, 0); }

// A key counts only in pad 0's pass and only while the keyboard is unspent.
bool KeyInput(Ctx& c, int32_t key)
{
    return Menu_KeyPressed(c, key) && Menu_Is(Get(c, V::keyed), 0) && Menu_Is(Get(c, V::i), 0);
}
bool ButtonInput(Ctx& c, int32_t button)
{
    const int32_t pad = Menu_LoopPad(c);
    return Menu_PadPressed(c, pad, button) && At(c, V::gp_can_press, pad, 1);
}
bool ConfirmInput(Ctx& c) { return KeyInput(c, VkEnter) || KeyInput(c, VkSpace) || ButtonInput(c, GpFace1); }

void Consume(Ctx& c)
{
    Set(c, V::gp_can_press, 0, Menu_LoopPad(c), 0);
    Set(c, V::uxb_fd, 1);
    Set(c, V::keyed, 1);
}

// One character along, wrapping between 1 and numb_chars. The character
// steps post the statements of their test, step and wrap (0: none); the
// answer tells whether it stepped rather than wrapped.
bool Advance(Ctx& c, int32_t slot, int32_t direction, int32_t testLine = 0, int32_t stepLine = 0,
             int32_t wrapLine = 0)
{
    if (testLine) c.At(testLine);
    if (direction < 0) {
        const bool step = Gt(Get(c, V::plyr_head, 0, slot).real(), 1);
        if (testLine) c.At(step ? stepLine : wrapLine);
        Set(c, V::plyr_head, 0, slot, step ? Get(c, V::plyr_head, 0, slot) - Val(1) : Get(c, V::numb_chars));
        return step;
    }
    // The general comparison: an entry that is not a number ranks above every
    // number and restarts at 1, where adding 1 to it would fail.
    const bool step = Value_Compare(Get(c, V::plyr_head, 0, slot).raw(), Get(c, V::numb_chars).raw(), Tolerance) < 0;
    if (testLine) c.At(step ? stepLine : wrapLine);
    Set(c, V::plyr_head, 0, slot, step ? Get(c, V::plyr_head, 0, slot) + Val(1) : Val(1));
    return step;
}

bool Locked(Ctx& c, int32_t slot)
{
    return Menu_Is(Get(c, V::char_on, 0, Get(c, V::plyr_head, 0, slot).i32()), 0);
}
bool SameHead(Ctx& c, int32_t a, int32_t b) { return Eq(Get(c, V::plyr_head, 0, a), Get(c, V::plyr_head, 0, b)); }

// Element `index` of self's array `id` into `out`, when the read gives one. A
// read that gives none (no array, an index outside it) raises its error and
// answers false, with `out` untouched.
bool ReadElement(Ctx& c, VariableId id, int32_t index, Val* out)
{
    Val whole = Get(c, id);
    const RValue* e = Value_ArrayElementRef(whole.raw(), ArrayIndex_Make(0, index));
    if (e == nullptr || e == whole.raw()) return false;
    *out = Val(*e);
    return true;
}

// A character step's skip test for slot ii: the character is held by
// another done slot, or locked. A read that gives no element ends the skip:
// with errors let through, a lone value must not pass for the whole table.
bool SkipHead(Ctx& c, int32_t ii, int32_t slot)
{
    Val done, mine, theirs, on;
    if (!Menu_Is(Get(c, V::ii), slot)) {
        if (!ReadElement(c, V::plyr_done, ii, &done)) return false;
        if (Menu_Is(done, 1)) {
            if (!ReadElement(c, V::plyr_head, slot, &mine) || !ReadElement(c, V::plyr_head, ii, &theirs)) return false;
            if (Eq(theirs, mine)) return true;
        }
    }
    if (!ReadElement(c, V::plyr_head, slot, &mine)) return false;
    if (!ReadElement(c, V::char_on, Real_TruncateToInt32(mine.real()), &on)) return false;
    return Menu_Is(on, 0);
}

// A character step: one blip, then past locked characters and those of done
// slots, one pass over the slots.
void StepHead(Ctx& c, int32_t direction)
{
    // The two steps are alike statement by statement: the back step's run
    // begins at 943, the forward step's at 969.
    const int32_t first = direction < 0 ? 943 : 969;
    c.At(first);
    Set(c, V::gp_can_choose_2, 0, Menu_LoopPad(c), 0);
    Set(c, V::uxb_fd, 1);
    c.At(first + 1);
    Set(c, V::keyed, 1);
    c.At(first + 2);
    Set(c, V::plyrsel_ux_fd, 0, PadPlayer(c).i32(), direction);
    c.At(first + 3);
    const int32_t slot = Slot(c);
    const bool stepped = Advance(c, slot, direction, first + 3, first + 4, first + 7);
    c.At(stepped ? first + 5 : first + 8);
    Menu_Sound(c, Snd::snd_menublip1);
    // The skip test runs under its own number once per slot; after a step
    // it runs under the number of the step that ran.
    c.At(first + 12);
    for (Set(c, V::ii, 1); GetReal(c, V::ii) <= 4 + Tolerance; c.At(first + 12), Set(c, V::ii, GetReal(c, V::ii) + 1)) {
        c.At(first + 13);
        const int32_t ii = Get(c, V::ii).i32();
        while (SkipHead(c, ii, slot))
            Advance(c, slot, direction, first + 14, first + 15, first + 17);
    }
}

bool StickBeyond(Ctx& c, int32_t direction)
{
    const int32_t pad = Menu_LoopPad(c);
    const double axis = CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {pad, GpAxisLH}).real();
    const bool beyond = direction < 0 ? Lt(axis, -0.8) : Gt(axis, 0.8);
    return beyond && At(c, V::gp_can_choose_2, pad, 1);
}

void HeadChoice(Ctx& c)
{
    c.At(938);
    if (!Joined(c, Slot(c))) return;
    c.At(939);
    if (!Choosing(c, Slot(c))) return;
    c.At(942);
    if (KeyInput(c, KeyA) || KeyInput(c, VkLeft) || StickBeyond(c, -1) || Menu_PadPressed(c, Menu_LoopPad(c), GpPadL))
        StepHead(c, -1);
    c.At(968);
    if (KeyInput(c, KeyD) || KeyInput(c, VkRight) || StickBeyond(c, 1) || Menu_PadPressed(c, Menu_LoopPad(c), GpPadR))
        StepHead(c, 1);
}

// After a lock-in every slot moves up off the new done character, off the
// characters of the other done slots and off locked ones.
void LockInSweep(Ctx& c, int32_t slot)
{
    for (Set(c, V::ii, 1); GetReal(c, V::ii) <= 4 + Tolerance; Set(c, V::ii, GetReal(c, V::ii) + 1)) {
        for (Set(c, V::iiii, 1); GetReal(c, V::iiii) <= 4 + Tolerance; Set(c, V::iiii, GetReal(c, V::iiii) + 1)) {
            const int32_t ii = Get(c, V::ii).i32();
            const int32_t iiii = Get(c, V::iiii).i32();
            while ((!Menu_Is(Get(c, V::ii), slot) && SameHead(c, ii, slot)) ||
                   (!Eq(Get(c, V::iiii), Get(c, V::ii)) && SameHead(c, ii, iiii) && Done(c, iiii)) || Locked(c, ii))
                Advance(c, ii, 1);
        }
    }
}

bool AnyoneChoosing(Ctx& c)
{
    for (int32_t k = 1; k <= 4; ++k)
        if (Joined(c, k) && Choosing(c, k)) return true;
    return false;
}

void Confirm(Ctx& c)
{
    c.At(1014);
    if (!ConfirmInput(c)) return;
    c.At(1018);
    const int32_t slot = Slot(c);
    if (!Joined(c, slot)) return;
    c.At(1019);
    if (Choosing(c, slot)) {
        c.At(1020);
        Set(c, V::plyr_done, 0, slot, 1);
        c.At(1021);
        Menu_Sound(c, Snd::snd_menublip2);
        c.At(1023);
        if (Menu_Is(GetGlobal(V::is_ps4), 1)) {
            c.At(1024);
            const Val emitter = GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, Menu_LoopPad(c)));
            CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_menublip2, 0, 1});
        }
        c.At(1027);
        LockInSweep(c, slot);
        return;
    }
    c.At(1045);
    if (AnyoneChoosing(c)) return;
    c.At(1046);
    Set(c, V::level_selected, 0);
    c.At(1047);
    Set(c, V::go_in, 7);
    c.At(1048);
    Set(c, V::uxb_fd2, 1);
    c.At(1049);
    Menu_Sound(c, Snd::snd_menublip2);
    c.At(1050);
    Menu_Sound(c, Snd::snd_mmwoosh);
}

// Mend: a new player takes the first free slot. The slot after the number
// joined was taken whenever a player below it had left (three joined and
// player 2 gone: 1010, and slot 3 is the one after two), so no pad could join
// again while the page showed the free slot's "to join". The first free slot
// is one the page shows: at most the one after the number joined.
int32_t FirstFreeSlot(Ctx& c)
{
    for (int32_t slot = 1; slot <= 4; ++slot)
        if (At(c, V::plyr_joined, slot, 0)) return slot;
    return 0;
}

void Join(Ctx& c)
{
    c.At(1056);
    const Val joined = Get(c, V::plyr_joined, 0, 1) + Get(c, V::plyr_joined, 0, 2) + Get(c, V::plyr_joined, 0, 3) +
                       Get(c, V::plyr_joined, 0, 4);
    if (!Lt(joined.real(), 4)) return;
    c.At(1059);
    if (!ConfirmInput(c)) return;
    c.At(1060);
    Consume(c);
    c.At(1069);
    if (!Menu_Is(PadPlayer(c), -1)) return;
    c.At(1072);
    const int32_t next = FirstFreeSlot(c);
    if (next == 0) return;
    c.At(1074);
    Set(c, V::plyr_joined, 0, next, 1);
    c.At(1075);
    SetGlobal(V::gp_w, 0, Menu_LoopPad(c), next - 1);
    c.At(1076);
    Menu_Sound(c, Snd::snd_menublip2);
}

void Wearable(Ctx& c)
{
    c.At(1087);
    if (!(KeyInput(c, KeyE) || ButtonInput(c, GpFace3))) return;
    Consume(c);
    const int32_t slot = Slot(c);
    if (!Joined(c, slot) || !Choosing(c, slot)) return;
    bool any = false;
    for (int32_t w = 1; w <= 6; ++w) any = any || At(c, V::wearable_on, w, 1);
    if (!any) {
        Menu_Sound(c, Snd::snd_menu_error);
        return;
    }
    do {
        const double worn = Get(c, V::plyr_wearable, 0, slot).real();
        Set(c, V::plyr_wearable, 0, slot,
            Lt(worn, GetReal(c, V::numb_wearables)) ? Get(c, V::plyr_wearable, 0, slot) + Val(1) : Val(0));
    } while (!At(c, V::wearable_on, Get(c, V::plyr_wearable, 0, slot).i32(), 1));
    Menu_Sound(c, Snd::snd_menublip2);
}

void Back(Ctx& c)
{
    c.At(1126);
    if (!(KeyInput(c, VkEscape) || ButtonInput(c, GpFace2))) return;
    Consume(c);
    const int32_t slot = Slot(c);
    if (Joined(c, slot) && Choosing(c, slot) && slot != 1) {
        Set(c, V::plyr_joined, 0, slot, 0);
        Set(c, V::plyr_wearable, 0, slot, 0);
        c.At(1134);
        SetGlobal(V::gp_w, 0, Menu_LoopPad(c), -1);
        Menu_Sound(c, Snd::snd_menublip2);
        return;
    }
    if (Done(c, slot)) {
        c.At(1139);
        Set(c, V::plyr_done, 0, slot, 0);
        Menu_Sound(c, Snd::snd_menublip2);
        return;
    }
    // Back to the main page: the players of pads 1 to 3 are freed; pad 0's
    // player and every binding stay. The loop leaves i at 4.
    Set(c, V::go_in, 2);
    c.At(1143);
    for (Set(c, V::i, 1); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        c.At(1143);
        const int32_t freed = Slot(c);
        Set(c, V::plyr_joined, 0, freed, 0);
        c.At(1145);
        Set(c, V::plyr_done, 0, freed, 0);
    }
    Menu_Sound(c, Snd::snd_menublip2);
    Menu_Sound(c, Snd::snd_mmwoosh);
}

}  // namespace

void MenuPage_Players(Ctx& c)
{
    c.At(935);
    // The bound is read afresh before every pass: pad 0 alone in first-person mode.
    const auto bound = [&] { return 3 + -3 * GetOf(Obj::obj_ctrlp, V::fps_mode).real(); };
    for (Set(c, V::i, 0); GetReal(c, V::i) <= bound() + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        HeadChoice(c);
        Confirm(c);
        Join(c);
        Wearable(c);
        Back(c);
    }
}

}  // namespace menu
