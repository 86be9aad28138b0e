// The every-step tail after the pages: the page fades the drawing reads, the
// two music tracks, the pulses and logo spin, the how-to sheet's fades and
// the fog that whitens while a match starts.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

bool PageIs(Ctx& c, double k) { return Menu_Is(Get(c, V::go_in), k); }

// The ordinary page fade: eases in, never snapped to 1; falls in fifths.
void Fade(Ctx& c, VariableId fade, bool shown)
{
    const double v = GetReal(c, fade);
    if (shown) {
        if (Lt(v, 1)) Set(c, fade, Menu_Lerp(v, 1, 0.4));
    } else {
        Set(c, fade, Gt(v, 0) ? v - 0.2 : 0.0);
    }
}

// One triangle wave: rises to 1, turns, falls to 0, turns; a turn does not move it.
void Wave(Ctx& c, VariableId direction, VariableId value, double by)
{
    if (Menu_Is(Get(c, direction), 1)) {
        if (Lt(GetReal(c, value), 1))
            Set(c, value, GetReal(c, value) + by);
        else
            Set(c, direction, Get(c, direction) * Val(-1));
    } else if (Menu_Is(Get(c, direction), -1)) {
        if (Gt(GetReal(c, value), 0))
            Set(c, value, GetReal(c, value) - by);
        else
            Set(c, direction, Get(c, direction) * Val(-1));
    }
}

}  // namespace

void MenuStep_PageFades(Ctx& c)
{
    c.At(14);
    const double any = GetReal(c, V::fd_any);
    if (!Lt(GetReal(c, V::go_in), 1)) {
        if (Lt(any, 1)) Set(c, V::fd_any, any + 0.02);
    } else {
        Set(c, V::fd_any, Gt(any, 0) ? any - 0.02 : 0.0);
    }
    Fade(c, V::fd_main, PageIs(c, 2));
    Fade(c, V::fd_options, PageIs(c, 4));
    Fade(c, V::fd_cred, PageIs(c, 5));
    const double player = GetReal(c, V::fd_player);
    if (PageIs(c, 6))
        Set(c, V::fd_player, Lt(player, 1) ? Menu_Lerp(player, 1, 0.05) + 0.005 : 1.0);
    else
        Set(c, V::fd_player, Gt(player, 0) ? Menu_Lerp(player, 0, 0.08) : 0.0);
    Fade(c, V::fd_level, PageIs(c, 7));
    Fade(c, V::fd_diff, PageIs(c, 8));
    Fade(c, V::fd_ready, PageIs(c, 9) && !Gt(GetReal(c, V::cam_start_game_now), 0));
    Fade(c, V::fd_shop, PageIs(c, 20));
    // The eased copies follow the wall's flag as the previous step left it.
    const double wall = GetReal(c, V::ach_fd);
    Set(c, V::ach_fd2, Menu_Lerp(GetReal(c, V::ach_fd2), wall, 0.1));
    Set(c, V::ach_fd3, Menu_Lerp(GetReal(c, V::ach_fd3), wall, 0.097));
    Set(c, V::ach_fd, PageIs(c, 40) ? 1 : 0);
}

void MenuStep_Music(Ctx& c)
{
    c.At(15);
    // Until the saved settings are known the music plays whatever the option
    // says; a flag that holds no number equals nothing, so the option counts.
    const bool settingsKnown = !Menu_Is(GetOf(Obj::obj_ctrlp, V::is_gamestart), 0);
    const double m = settingsKnown ? GetGlobalReal(V::option_musictog) : 1.0;
    const double goIn = GetReal(c, V::cam_go_in);
    const double cs2 = GetReal(c, V::cam_start_game_now_2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {Get(c, V::sfx_mm_music), (1 - goIn) * m});
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {Get(c, V::sfx_mm_music2), (goIn - cs2) * m});
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {Get(c, V::sfx_mm_music2), 1 - cs2 * 0.4});
}

void MenuStep_Pulses(Ctx& c)
{
    c.At(16);
    Wave(c, V::pulse, V::pulse_sz, 0.0311 * GetReal(c, V::pulse_rt));
    c.At(2208);
    Wave(c, V::pulse_bounce, V::pulse_bounce_sz, 0.05);
    Set(c, V::logo_rot, GetReal(c, V::logo_rot) + 2);
    if (Menu_Is(Get(c, V::logo_rot), 90)) Set(c, V::logo_rot, -90);
}

void MenuStep_HowToFades(Ctx& c)
{
    c.At(17);
    if (PageIs(c, 3)) {
        Set(c, V::howto_fd, 1);
        if (Menu_Is(Get(c, V::howto_triggered), 0)) Set(c, V::howto_triggered, 1);
    } else {
        Set(c, V::howto_fd, 0);
    }
    const double to = Gt(GetReal(c, V::howto_fd), 0.5) ? 1.0 : 0.0;
    Set(c, V::howto_fd2, Menu_Lerp(GetReal(c, V::howto_fd2), to, 0.1));
    Set(c, V::howto_fd3, Menu_Lerp(GetReal(c, V::howto_fd3), to, 0.15));
}

void MenuStep_Fog(Ctx& c)
{
    c.At(18);
    const double cs2 = GetReal(c, V::cam_start_game_now_2);
    const Val colour = CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"),
                                   {GetReal(c, V::huey) + 15 + 50 * cs2, 185 - 185 * cs2, 100 + 155 * cs2});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_fog"), {1, colour, -200, 3000 - 2000 * cs2});
}

}  // namespace menu
