// The Interaction group's dialog, splash and high-score built-ins, and the
// group's registration of them (the input rows follow from the input module).
#pragma once

#include <cstdint>
#include <string>

// Registers the splash and show rows, the message rows up to load_info, the
// high-score rows and the rest of the dialog rows, in the group's order.
void Interaction_RegisterBuiltins();

// The high-score table in the box: names from the left edge, scores against
// the right, ten rows spread from the top (draw_highscore, action_highscore_show).
void Interaction_DrawHighScore(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// What the splash and high-score display built-ins store (nothing shows them).
struct SplashSettings {
    char* caption;  // memory-manager copy
    bool fullscreen, border;
    int32_t width, height;
    bool adapt, top;
    int32_t colour;
    bool main;
    double scale;
    bool cursor, interrupt, stopKey, stopMouse;
};
extern SplashSettings Splash;

struct HighScoreDisplaySettings {
    int32_t background;
    bool border;
    int32_t newColour, otherColour, backColour;
    std::string fontName;
    int32_t fontSize;
    std::string caption, escape;
};
