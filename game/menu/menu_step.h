// The pages of the main menu's Step event: one entry
// (kwl_Object_obj_mm_Step_0) calls these in order.
#pragma once

#include "game/kwl/gamepad_codes.h"
#include "game/kwl/kwl.h"

namespace menu {

using namespace kwl;

// Key codes the menu reads (the pad codes are the gp_* constants).
inline constexpr int32_t VkEnter = 13;
inline constexpr int32_t VkEscape = 27;
inline constexpr int32_t VkSpace = 32;
inline constexpr int32_t VkShift = 16;
inline constexpr int32_t VkLeft = 37;
inline constexpr int32_t VkRight = 39;
inline constexpr int32_t KeyA = 65;
inline constexpr int32_t KeyD = 68;
inline constexpr int32_t KeyE = 69;

// An interface sound on the menu's effects emitter (not looped, priority 0).
void Menu_Sound(Ctx& c, int32_t sound);
bool Menu_KeyPressed(Ctx& c, int32_t key);
bool Menu_PadPressed(Ctx& c, int32_t pad, int32_t button);
// x equals k by the runtime's rule (a value that is no number never does).
bool Menu_Is(const Val& v, double k);
// a + (b - a) * t: the eased approach of the menu's fades and camera.
inline double Menu_Lerp(double a, double b, double t) { return a + (b - a) * t; }
// The pad that the page's pad loop is at (the menu's i).
inline int32_t Menu_LoopPad(Ctx& c) { return Get(c, V::i).i32(); }

// One direction of a grid cursor (the shop, the wall): two keys, a stick
// direction with its re-arm latch, a pad button, and the cursor's bound.
struct GridMove {
    int32_t firstKey;
    int32_t secondKey;
    int32_t axis;
    int32_t sign;
    int32_t padButton;
    VariableId guard;
    VariableId cursor;
    double last;  // the cursor's bound in this direction
};
// A key press while the keyboard is unspent this step.
bool Menu_KeyInput(Ctx& c, int32_t key);
// Whether the loop pad (or the keyboard, once a step) asks for the move.
bool Menu_GridMoveAsked(Ctx& c, const GridMove& m);

// The page a main-page item opens (items 1 to 5), or 0 for the others.
inline int32_t Menu_MainItemPage(const Val& item)
{
    static constexpr struct {
        double item;
        int32_t page;
    } pages[] = {{1, 3}, {2, 20}, {3, 4}, {4, 40}, {5, 5}};
    for (const auto& p : pages)
        if (Menu_Is(item, p.item)) return p.page;
    return 0;
}

// The first part: counters (always), then false while the models load.
bool MenuStep_Counters(Ctx& c);
void MenuStep_DebugKeys(Ctx& c);
void MenuStep_StaticFade(Ctx& c);
void MenuStep_EscapeBackOut(Ctx& c);
void MenuStep_PadBackOut(Ctx& c);
void MenuStep_KeyboardConfirm(Ctx& c);
void MenuStep_PadConfirm(Ctx& c);
// Page handlers, one per page code.
void MenuPage_Main(Ctx& c);
void MenuPage_HowTo(Ctx& c);
void MenuPage_Map(Ctx& c);
void MenuPage_Difficulty(Ctx& c);
void MenuPage_Ready(Ctx& c);
void MenuPage_Players(Ctx& c);
void MenuPage_Options(Ctx& c);
void MenuPage_Shop(Ctx& c);
void MenuPage_Wall(Ctx& c);
// Every step once loaded: flashes decay, sticks at rest re-arm.
void MenuStep_FlashDecay(Ctx& c);
// The camera: ease into the pages, the two rails and their blend, and
// one pad's right-stick orbit (run for each pad in the closing loop).
void MenuStep_CameraEase(Ctx& c);
void MenuStep_CameraRails(Ctx& c);
void MenuStep_CameraOrbit(Ctx& c, int32_t pad);
// The tail's page fades (fd_any, each page's, the wall's), the two music
// tracks, the pulses and logo spin, the how-to sheet's fades and the fog.
void MenuStep_PageFades(Ctx& c);
void MenuStep_Music(Ctx& c);
void MenuStep_Pulses(Ctx& c);
void MenuStep_HowToFades(Ctx& c);
void MenuStep_Fog(Ctx& c);
// The first menu's wait, drop and announcement.
void MenuStep_IntroDrop(Ctx& c);
// A handed-over start plays out, then the chosen map's room is requested.
void MenuStep_MatchStart(Ctx& c);
// The very end: each pad and the keyboard may act again next step.
void MenuStep_Closing(Ctx& c);

}  // namespace menu
