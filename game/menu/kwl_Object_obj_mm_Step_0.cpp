// obj_mm Step: the main menu's input, pages and animation, one page helper
// after another (game/menu/menu_step_*.cpp).
#include "game/menu/menu_step.h"

using namespace kwl;
using namespace menu;

void kwl_Object_obj_mm_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!MenuStep_Counters(c)) return;
    MenuStep_DebugKeys(c);
    MenuStep_StaticFade(c);
    c.At(374);
    // While a rejoin menu is open the menu takes no input but keeps animating.
    const bool rejoinOpen = IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_rejoinmenu}));
    if (!rejoinOpen) {
        MenuStep_EscapeBackOut(c);
        MenuStep_PadBackOut(c);
        if (!Gt(GetReal(c, V::cam_splash_delay), 0)) {
            MenuStep_KeyboardConfirm(c);
            MenuStep_PadConfirm(c);
        }
        // Credits (5) has no block of its own: the back action leaves it.
        const Val page = Get(c, V::go_in);
        if (Menu_Is(page, 2))
            MenuPage_Main(c);
        else if (Menu_Is(page, 3))
            MenuPage_HowTo(c);
        else if (Menu_Is(page, 4))
            MenuPage_Options(c);
        else if (Menu_Is(page, 6))
            MenuPage_Players(c);
        else if (Menu_Is(page, 7))
            MenuPage_Map(c);
        else if (Menu_Is(page, 8))
            MenuPage_Difficulty(c);
        else if (Menu_Is(page, 9))
            MenuPage_Ready(c);
        else if (Menu_Is(page, 20))
            MenuPage_Shop(c);
        else if (Menu_Is(page, 40))
            MenuPage_Wall(c);
    }
    MenuStep_FlashDecay(c);
    MenuStep_CameraEase(c);
    MenuStep_PageFades(c);
    MenuStep_CameraRails(c);
    MenuStep_MatchStart(c);
    MenuStep_Music(c);
    MenuStep_Pulses(c);
    MenuStep_HowToFades(c);
    MenuStep_IntroDrop(c);
    MenuStep_Fog(c);
    MenuStep_Closing(c);
}
