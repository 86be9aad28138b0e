// Drawing a room's layers: each visible layer in list order at its depth,
// element by element, with its begin and end scripts.
#pragma once

#include <cstdint>

struct CullRectangle;
struct CTilemapElement;
struct CRoomLayer;

void Render_DrawLayers(const CullRectangle& cull);
// A draw event other than the main one over the layers' instances, in layer
// order; clear: clears with the window colour before the first performer.
bool Render_DrawEventLayers(const CullRectangle& cull, int32_t type, int32_t subtype, bool clear);
// A tilemap: from a layer at the element's position plus the layer offsets,
// else at (x, y). Only the cells inside the cull rectangle are drawn.
void Tilemap_Draw(const CullRectangle& cull, const CRoomLayer* layer, const CTilemapElement* map, float x, float y);
