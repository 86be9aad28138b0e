// Run-time changes of sprite and background images that the resource
// built-ins need beyond the sprite and background records: merging frames,
// appending a captured frame, and transparency taken from another image's
// brightness. Each works on run-time bitmaps only; a sprite whose frames
// are the archive's texture-page entries is refused.
#pragma once

#include <cstdint>

class CSprite;
class CBackgroundImage;

// Appends other's frames, each resized to this sprite's size (an empty
// sprite takes other's size). Reports "sprite_merge() requires the
// destination (or source) sprite to have been duplicated" for sprites
// without run-time bitmaps.
void Sprite_MergeFrom(CSprite* sprite, const CSprite* other);
// Appends a frame made of the device-order pixels (copied), resized to the
// sprite's size (an empty sprite takes the image's size). keepAlpha keeps
// the image's alpha; otherwise it becomes opaque and, with removeBackground,
// the bottom-left colour transparent (smoothed with smooth). False when the
// sprite's frames are borrowed from the archive.
bool Sprite_AppendFrame(CSprite* sprite, const uint32_t* pixels, int32_t width, int32_t height,
                        bool removeBackground, bool smooth, bool keepAlpha);
// Each frame's alpha becomes the smaller of its alpha and the brightness of
// other's frame i modulo other's frame count.
void Sprite_SetAlphaFrom(CSprite* sprite, const CSprite* other);
void Background_SetAlphaFrom(CBackgroundImage* background, const CBackgroundImage* other);
