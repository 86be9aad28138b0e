// obj_mm Draw: the menu's living room is drawn section by section, in a fixed
// order, every frame once the models are loaded. Each section sets the render
// state it needs and leaves what its own file says at its end.
#pragma once

#include "game/kwl/kwl.h"

namespace mm_draw {

using namespace kwl;

// The sections, in the order the event calls them.
void Room(Ctx& c);          // render state, camera, floor, back wall, door, picture, wall sign
void Wall(Ctx& c);          // the 7 x 2 achievement plaques, render reset, couch, flush
void Previews(Ctx& c);      // one character figure per player slot
void SceneModels(Ctx& c);   // props and owned shop decorations
void StartPrompts(Ctx& c);  // splash, title logo, "press" [button] "to start"
void MainList(Ctx& c);      // logo and the main list
void MapSelect(Ctx& c);     // "character select" heading and the map page
void Difficulty(Ctx& c);    // difficulty page
void Ready(Ctx& c);         // READY? summary
void Options(Ctx& c);       // options rows
void Credits(Ctx& c);       // credits picture
void Shop(Ctx& c);          // shop grid, selected item, ticket balance
void JoinPanels(Ctx& c);    // the four join panels of the character page
void PromptsAndTv(Ctx& c);  // character prompts, crown, TV head; ends the event's render state

// Conventions the page sections share.

// One call per drawing built-in the sections share.
inline constexpr int32_t White = 16777215;
inline void Alpha(Ctx& c, const Val& a) { CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {a}); }
inline void Colour(Ctx& c, const Val& v) { CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {v}); }
inline void HAlign(Ctx& c, int32_t a) { CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {a}); }
inline void Lighting(Ctx& c, int32_t on) { CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {on}); }
inline void Interpolation(Ctx& c, int32_t on) { CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {on}); }
inline void Repeat(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1}); }
inline void Identity(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {}); }
inline Val BackgroundTexture(Ctx& c, const Val& background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {background});
}

// The upright page frame: identity, rotations about y, x and z by 90 degrees,
// scaling by 0.03, translation to (x + 1, y - 19 - 110 * fd_player, 30).
// A page that knows its statement numbers gives the identity's and the
// translation's.
void PageTransform(Ctx& c, int32_t identityLine = 0, int32_t translationLine = 0);
// A page's back icon: the current scheme's back sprite below the page,
// drawn unlit at alpha 0.8 * the page's fade (the lighting's statement
// number and the icon's after it, when known).
void BackIcon(Ctx& c, const Val& fade, int32_t lightingLine = 0);

}  // namespace mm_draw
