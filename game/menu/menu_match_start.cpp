// The start of a match: once handed over, two eased phases play out (the
// camera pulls back, then swoops in) and the room of the chosen map is
// requested. The targets 1.1 and the push 0.002 make each phase end.
#include "game/menu/menu_step.h"

namespace menu {

void MenuStep_MatchStart(Ctx& c)
{
    c.At(40);
    if (!Menu_Is(Get(c, V::start_game_now), 1)) return;
    const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    if (Lt(GetReal(c, V::cam_start_game_now_2), 1)) {
        if (Lt(GetReal(c, V::cam_start_game_now), 1)) {
            c.At(2124);
            Set(c, V::cam_start_game_now, lerp(GetReal(c, V::cam_start_game_now), 1.1, 0.036));
        } else {
            Set(c, V::cam_start_game_now_2, lerp(GetReal(c, V::cam_start_game_now_2), 1, 0.027) + 0.002);
        }
        return;
    }
    const struct {
        double level;
        int32_t room;
    } rooms[] = {{1, Rm::room0}, {2, Rm::rm_forest}, {3, Rm::rm_recess}, {4, Rm::rm_void}, {99, Rm::rm_test}};
    int32_t room = Rm::room0;  // any other choice, none included
    const Val level = Get(c, V::level_selected);
    for (const auto& r : rooms)
        if (Menu_Is(level, r.level)) {
            room = r.room;
            break;
        }
    CallBuiltin(c, KWL_BUILTIN("room_goto"), {room});
}

}  // namespace menu
