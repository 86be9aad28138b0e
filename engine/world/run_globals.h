// The game-wide values every engine re-initialisation resets for a new run
// (score, lives, health, their captions and show flags, the transition kind,
// the cursor sprite), the run state reset with them, and the release of the
// runner's global texts at the end of a run. The values themselves are kept
// with the built-in variables that read and write them (GameValues); the
// names here are the world's handles on the same storage.
#pragma once

#include <cstdint>

struct RValueString;

extern int32_t& Score;
extern int32_t& Lives;
extern double& Health;
extern int32_t& TransitionKind;   // never anything but 0
extern uint8_t& ShowScore;
extern uint8_t& ShowLives;
extern uint8_t& ShowHealth;
extern uint8_t& CaptionSetFlag;   // set when the game assigns show_score or the captions
// The captions as reference-counted strings; null before the first reset.
extern RValueString*& CaptionScore;
extern RValueString*& CaptionLives;
extern RValueString*& CaptionHealth;
extern int32_t& CursorSprite;

// Sets the values above to their start values ("Score: '", "Lives: ",
// "Health: ", score 0, show score 1, lives -1, health 100, no cursor
// sprite), the step counter to 0, the draw events on, the application
// surface to none and view_current to 0.
void Runner_InitCaptions();
// End of a run: frees the captions, resets the application surface, releases
// the object that holds the global variables and then every recycled object.
void Runner_FreeGlobals();
