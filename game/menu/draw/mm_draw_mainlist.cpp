// Menu draw section: the game's logo and the seven entries of the main list
// with the arrows around the entry under the cursor. The list fades with
// fd_main and folds away as soon as the options or the credits open; while
// the character page fades in, a random draw per frame dims the list (and
// another the logo) by fd_player, so both flicker away.
#include "game/menu/draw/mm_draw_front.h"

namespace mm_draw {

namespace {

using namespace front;

Val Flicker(Ctx& c)
{
    const Val player = Get(c, V::fd_player);
    return CallBuiltin(c, KWL_BUILTIN("choose"), {0, player, player});
}

Val Clamp(Ctx& c, const Val& v, double low, double high)
{
    return CallBuiltin(c, KWL_BUILTIN("clamp"), {v, low, high});
}

struct Entry {
    const char* text;
    int32_t line;
    int32_t lighting, drawn;  // statement numbers of its lighting switch and its text
};
constexpr Entry Entries[] = {{"how to", 1, 1185, 1194},
                             {"shop", 2, 1196, 1197},
                             {"options", 3, 1199, 1200},
                             {"the wall", 4, 1202, 1203},
                             {"credits", 5, 1205, 1206}};

}  // namespace

void MainList(Ctx& c)
{
    const Val x = X(c);
    const Val y = Y(c);
    const Val main = Get(c, V::fd_main);

    c.At(1133);
    const Val listFlicker = Flicker(c);
    const Val listAlpha = Clamp(
        c, main * Val(5) - Get(c, V::fd_options) * Val(5) - Get(c, V::fd_cred) * Val(5) - listFlicker, 0, 1);
    Alpha(c, listAlpha);
    c.At(1135);
    Lighting(c, 0);

    // The logo rocks with the beat on the identity the title page left; it
    // stays up for the credits. Its alpha goes to the sprite unclamped.
    // One statement per call: the turn reads pulse_sz in its own, the
    // translation fd_player in its own, and an error names that one.
    c.At(1161);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    c.At(1162);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    c.At(1163);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Val(88.5) + Val(3) * Get(c, V::pulse_sz)});
    c.At(1164);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {0.038, 0.038, 0.038});
    c.At(1165);
    Translate(c, x + Val(1), y - Val(19) - Val(110) * Get(c, V::fd_player), 30);
    c.At(1168);
    // The flicker's draw comes before the height's clamp.
    const Val shown = main + Get(c, V::fd_cred);
    const Val logoFlicker = Flicker(c);
    const Val logoAlpha = shown * Val(5) - Get(c, V::fd_options) * Val(5) - logoFlicker;
    const Val logoHeight = Val(0.8) * Clamp(c, shown, 0, 1.01);
    Sprite(c, Spr::spr_lslogofortv_full, 0, x - Val(1), y - Val(305), 0.8, logoHeight, White, logoAlpha);

    PageTransform(c, 1170, 1176);
    c.At(1178);
    const Val cursor = Get(c, V::sel_which_1);
    CursorLighting(c, cursor, 0);
    c.At(1183);
    Text(c, x, y + Val(25), "play game", 2.1, Val(2.1) * main);
    for (const Entry& e : Entries) {
        c.At(e.lighting);
        CursorLighting(c, cursor, e.line);
        c.At(e.drawn);
        Text(c, x, y + Val(40) + Val(66 * e.line), e.text, 1, main);
    }
    // No way out of the game on a console.
    c.At(1208);
    if (Eq(GetGlobal(V::is_console), Val(0))) {
        CursorLighting(c, cursor, 6);
        const Val confirm = Get(c, V::exit_confirm);
        if (Eq(confirm, Val(0))) {
            Text(c, x, y + Val(40) + Val(396), "exit", 1, main);
        } else if (Eq(confirm, Val(1))) {
            // The row's last statement; its others stay under the row's first.
            c.At(1213);
            Text(c, x, y + Val(40) + Val(396), "exit really?", 1, main);
        }
    }

    c.At(1218);
    Lighting(c, 0);
    const Val bump = Get(c, V::uxb_fd);
    if (Eq(cursor, Val(0))) {
        c.At(1220);
        Text(c, x, y + Val(25) + Val(66) * cursor, ">                     <", Val(2.1) + Val(0.25) * bump,
             Val(2.1) * main);
    } else {
        c.At(1221);
        Text(c, x, y + Val(40) + Val(66) * cursor, ">                          <", Val(1) + Val(0.25) * bump, main);
    }
}

}  // namespace mm_draw
