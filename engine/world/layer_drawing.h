// Drawing a room's layers: each visible layer in list order at its depth,
// element by element, with its begin and end scripts.
#pragma once

#include <cstdint>

class CBackgroundImage;
struct CullRectangle;
struct CTilemapElement;
struct CRoomLayer;

void Render_DrawLayers(const CullRectangle& cull);
// A draw event other than the main one over the layers' instances, in layer
// order; clear: clears with the window colour before the first performer.
bool Render_DrawEventLayers(const CullRectangle& cull, int32_t type, int32_t subtype, bool clear);
// A tilemap: from a layer at the element's position plus the layer offsets and
// the current drawing depth, else at (x, y) and the depth given. Only the
// cells inside the cull rectangle are drawn; a tile set whole on its texture
// goes to the batch as one run of tiles.
void Tilemap_Draw(const CullRectangle& cull, const CRoomLayer* layer, const CTilemapElement* map, float x, float y,
                  float depth);
// One tile word of a tile set at an animation frame, at (x, y) and a depth.
void Tile_Draw(const CullRectangle& cull, CBackgroundImage* set, uint32_t word, int32_t frame, float x, float y,
               float depth);
