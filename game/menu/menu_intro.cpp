// The first menu's opening: a wait, the camera's drop, the title's
// announcement and the press-any-button prompt easing in. Later menus
// start announced, so only the prompt eases in.
#include "game/menu/menu_step.h"

namespace menu {

void MenuStep_IntroDrop(Ctx& c)
{
    c.At(41);
    if (Gt(GetReal(c, V::cam_splash_delay), 0)) {
        Set(c, V::cam_splash_delay, Get(c, V::cam_splash_delay) - Val(1));
        return;
    }
    const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    if (Gt(GetReal(c, V::cam_splash), 0)) Set(c, V::cam_splash, lerp(GetReal(c, V::cam_splash), 0, 0.03));
    if (Gt(GetReal(c, V::announced_delay), 0)) {
        Set(c, V::announced_delay, Get(c, V::announced_delay) - Val(1));
        if (Lt(GetReal(c, V::announced_delay), 48) && Menu_Is(Get(c, V::show_pressany_shown), 0)) {
            Set(c, V::show_pressany_shown, 1);
            Menu_Sound(c, Snd::snd_mmwoosh);
        }
    } else if (Menu_Is(Get(c, V::announced), 0)) {
        Set(c, V::announced, 1);
        Menu_Sound(c, Snd::snd_lawnsiege);
    }
    if (!Menu_Is(Get(c, V::announced), 1)) return;
    if (Gt(GetReal(c, V::show_pressany_delay_2), 0))
        Set(c, V::show_pressany_delay_2, Get(c, V::show_pressany_delay_2) - Val(0.01));
    else if (Gt(GetReal(c, V::show_pressany_delay), 0))
        Set(c, V::show_pressany_delay, lerp(GetReal(c, V::show_pressany_delay), 0, 0.04));
}

}  // namespace menu
