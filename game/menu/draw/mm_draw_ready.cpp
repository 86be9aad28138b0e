// Menu draw section: the READY? summary of the chosen map and difficulty,
// the confirm icon over "to start game" and the back icon. "READY?", "map",
// the icons and "to start game" only fade with fd_ready; the chosen names
// and "difficulty" also fold to zero height.
#include "game/menu/draw/mm_draw_front.h"

namespace mm_draw {

namespace {

using namespace front;

// The summary's own names of the maps, all lower case.
constexpr const char* MapNames[] = {"zuzozoror", "viva dezoz", "zuzi vuvavi", "void"};

struct DifficultyText {
    const char* label;
    const char* caption;
};
constexpr DifficultyText Difficulties[] = {{"easy", "(for babies)"}, {"normal", "(for cool kids)"}};

}  // namespace

void Ready(Ctx& c)
{
    const Val x = X(c);
    const Val y = Y(c);

    PageTransform(c);
    const Val fade = Get(c, V::fd_ready);
    Alpha(c, fade);
    Colour(c, White);
    Interpolation(c, 0);
    Text(c, x, y - Val(280), "READY?", 3, 3);
    Interpolation(c, 1);

    const Val chosen = Val(1.5) + Val(0.25) * Get(c, V::uxb_fd);
    Alpha(c, Val(0.3) * fade);
    Text(c, x, y - Val(140), "map", 0.5, 0.5);
    Alpha(c, Val(0.6) * fade);
    const Val level = Get(c, V::level_selected);
    for (int32_t k = 1; k <= 4; ++k)
        if (Eq(level, Val(k))) {
            Text(c, x, y - Val(100), MapNames[k - 1], chosen, chosen * fade);
            break;
        }

    Alpha(c, Val(0.3) * fade);
    Text(c, x, y + Val(10), "difficulty", 0.5, Val(0.5) * fade);
    Alpha(c, Val(0.6) * fade);
    const Val difficulty = Get(c, V::diff_selected);
    for (int32_t k = 1; k <= 2; ++k)
        if (Eq(difficulty, Val(k))) {
            Text(c, x, y + Val(50), Difficulties[k - 1].label, chosen, chosen * fade);
            Text(c, x, y + Val(110), Difficulties[k - 1].caption, 0.8, Val(0.8) * fade);
            break;
        }

    Alpha(c, fade);
    const Val iconScale = Val(1) + Val(0.5) * Get(c, V::uxb_fd2);
    Sprite(c, IconOf(V::icon_spr_a), 0, x, y + Val(330), iconScale, iconScale, White, fade);
    Text(c, x, y + Val(400), "to start game", 1, 1);
    BackIcon(c, fade);
    Identity(c);
}

}  // namespace mm_draw
