// The fourteen built-in particle shapes (pt_shape_pixel 0 ... pt_shape_snow
// 13): images drawn by code at start-up, white with the shape in the alpha
// channel so that a particle's colour tints them, 64 by 64 pixels centred on
// the particle at scale 1. An archive may replace a shape with an embedded
// image whose name contains the shape's constant name.
#pragma once

#include <cstdint>

struct BackendTexture;
struct TPageEntry;

constexpr int32_t PARTICLE_SHAPE_COUNT = 14;
constexpr int32_t PARTICLE_SHAPE_SIZE = 64;

// "pt_shape_pixel" ... "pt_shape_snow"; null outside 0..13.
const char* Particle_ShapeName(int32_t shape);
// Fills 64 x 64 pixels (0xAARRGGBB, rows top first) with the shape's image.
void Particle_MakeShapeImage(int32_t shape, uint32_t* pixels);

// Makes the back-end textures once the graphics device exists.
void Particle_CreateShapeTextures();
void Particle_FreeShapeTextures();
// The shape's built-in texture, or null.
BackendTexture* Particle_ShapeTexture(int32_t shape);

// The archive's embedded images: the first whose name contains the text.
using ParticleEmbeddedImageLookup = TPageEntry* (*)(const char* nameFragment);
// Takes each shape's embedded image, if any (after the embedded images are read).
void Particle_LoadShapeTextures(ParticleEmbeddedImageLookup lookup);
// The shape's embedded image, or null.
TPageEntry* Particle_ShapeEntry(int32_t shape);
