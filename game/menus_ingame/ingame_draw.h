// Drawing pieces the pause menu, the end-of-match screen and the rejoin menu
// share: the flickering static, the closing cover and the 21-period
// progress row.
#pragma once

#include "game/hud/gui_draw.h"

namespace ingame {

// The set-up each menu's drawing opens with: 3D lighting off, the menu
// font, centred text.
void DrawSetUp(hud::Gui& g);
// One of the three static frames, picked anew at every draw, tiled at
// twice its size with additive blending left on.
void DrawStatic(hud::Gui& g, double alpha);
// A near-black veil over the whole GUI at `veil`, then additive blending and
// the static at `noise` (blending stays additive).
void DrawVeilAndStatic(hud::Gui& g, double veil, double noise);
// The near-black cover with static over it, while a screen closes.
void DrawClosingCover(hud::Gui& g, double fd);
// The vignette added over the GUI, tinted by the match's light.
void DrawTintedVignette(hud::Gui& g, double alpha);
// The draw state a menu leaves behind: normal blending, alpha 1, white, 3D
// lighting on.
void RestoreDrawState(hud::Gui& g);
// The wave schedule's 21 periods: passed ones white, the current one amber
// growing with `grow`; the loop counter is self's `i`.
// x = sw * centre - half * s - offset * s + (i / 21 * span) * s.
struct ProgressRowLayout {
    double centre, y, half, offset, span, circle, skull;
};
void DrawProgressRow(hud::Gui& g, const ProgressRowLayout& at, double grow, double alpha);

}  // namespace ingame
