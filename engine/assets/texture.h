// The texture table: every texture the engine draws has a small integer id
// with its used size and texel size beside it. Texture-page entries name a
// rectangle of a page; sprite frames, backgrounds and font pages are drawn
// through them (textured_quad.cpp).
#pragma once

#include <cstdint>

struct BackendTexture;
class CBitmap32;

struct TextureRecord {
    BackendTexture* texture;        // null after it was freed or when creation failed
    int32_t width, height;          // the used size
    float texelWidth, texelHeight;  // 1 / the back-end texture's size as allocated
    bool valid;
    bool pageFlag;                  // bit 0 of a TXTR page record's flags word; false for other textures
};

// A rectangle on a texture page, eleven 16-bit fields as the archive holds them.
struct TPageEntry {
    int16_t sourceX, sourceY, sourceWidth, sourceHeight;
    int16_t targetX, targetY;        // where the rectangle sits in the full image
    int16_t targetWidth, targetHeight;
    int16_t fullWidth, fullHeight;   // the whole image, trimmed border included
    int16_t textureId;               // page index in the archive, texture id once loaded
};
static_assert(sizeof(TPageEntry) == 22, "texture-page entries are 22 bytes");

// The texture-page entry a script's texture value names, or null. Scripts can
// hand over any number as a texture, so a value is followed only when it
// points into the archive or into a block of the engine's allocator large
// enough for an entry: a stray number reads as no entry instead of being
// dereferenced.
TPageEntry* TPageEntry_FromValue(intptr_t value);

// The entry's pixels read back from its page into an image of its full size
// divided by the ratio of its drawn to its stored width (at least 1), which
// *ratio receives when given; null when the page cannot be read.
CBitmap32* TPageEntry_ReadBack(const TPageEntry* entry, int32_t* ratio);

// ---- Creation ------------------------------------------------------------------
int32_t Texture_AllocSlot();
// Format 1 and 2 are the surface formats; the id is handed out even when the
// device texture could not be made (its handle is then null).
int32_t Texture_CreateBlank(int32_t width, int32_t height, bool renderTarget, bool depth, int32_t format);
// A texture id for a device texture made elsewhere: used size and texel
// size from the size given (one over it, 1 / 0 for a size of 0). Nothing in
// the engine wraps one now: the built-in font makes its own texture.
int32_t Texture_WrapHandle(BackendTexture* texture, int32_t width, int32_t height);
// byteCount = width * height * 4: pixels 0xAARRGGBB; otherwise an encoded image file.
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* data, int32_t byteCount);
// A texture page of the archive's TXTR chunk; the record keeps the flag bit
// the page record carries.
int32_t Texture_CreateFromPage(const uint8_t* data, int32_t byteCount, bool pageFlag = false);
int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap);
// White pixels with the coverage bytes as alpha; -1 when the upload fails.
int32_t Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* coverage);

// ---- Queries and upkeep --------------------------------------------------------
bool Texture_IsValid(int32_t id);
BackendTexture* Texture_GetHandle(int32_t id);
TextureRecord* Texture_Get(int32_t id);
int32_t Texture_GetCount();
// The part of the allocated texture the image covers; 1.0 for a bad id.
double Texture_GetWidthRatio(int32_t id);
double Texture_GetHeightRatio(int32_t id);
void Texture_Preload(int32_t id);
void Texture_SetPriority(int32_t id, int32_t priority);
void Texture_Free(int32_t id);
void Texture_FlushAll();
// Forgets every record without freeing the back-end textures (display re-initialisation).
void Texture_ResetTable();
// How many times the table was reset: an id kept from before a reset names
// whatever texture took its slot since, even one whose handle is the same
// address as the texture it named.
uint32_t Texture_TableResets();
// Frees every texture and the table (shutdown).
void Texture_ReleaseAll();

// The archive's TXTR pages through Texture_CreateFromPage (installed by the
// runner). A non-zero mipmap count (layers mode) is stored on the page's
// device texture with flag BTEX_PAGE_MIP_LEVELS.
int Texture_CreatePageForArchive(const uint8_t* data, uint32_t maxLength, bool flag, int mipLevels);

// ---- Embedded images (the EMBI chunk: named page regions, the particle shapes) ----
struct EmbeddedImage {
    const char* name;      // in the archive; null for none
    TPageEntry* entry;     // in the archive; null for none
};
bool EmbeddedImage_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
void EmbeddedImage_Reset();
// The first image whose name equals the text, or with partial set contains it; null for none.
const EmbeddedImage* EmbeddedImage_Find(const char* name, bool partial);

// shader_enable_corner_id: quads carry their corner number in colour bits 0 and 16.
extern bool ShaderCornerIds;
// Marks a quad's colours (top-left, top-right, bottom-right, bottom-left)
// with their corner numbers while ShaderCornerIds is set.
void Texture_MarkCornerIds(uint32_t (&colours)[4]);

// ---- Textured quads (angles in radians, colours engine colours, alpha 0..1) -----
// Each answers false for a bad texture id or entry, drawing nothing.
bool Texture_EmitQuad(BackendTexture* texture, const float (&x)[4], const float (&y)[4], float uL, float vT, float uR,
                      float vB, const uint32_t (&colour)[4]);
bool Texture_DrawAt(int32_t id, float x, float y);
bool TPageEntry_DrawAt(TPageEntry* entry, float x, float y);
bool TPageEntry_DrawCorners(TPageEntry* entry, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                            float y3, uint32_t colour, float alpha);
bool Texture_DrawTransformed(int32_t id, float originX, float originY, float x, float y, float xScale, float yScale,
                             float angle, uint32_t colour, float alpha);
bool TPageEntry_DrawTransformed(TPageEntry* entry, float originX, float originY, float x, float y, float xScale,
                                float yScale, float angle, uint32_t colour, float alpha);
bool Texture_DrawRegion(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                        float yScale, float angle, uint32_t colour, float alpha);
bool TPageEntry_DrawRegion(TPageEntry* entry, float left, float top, float width, float height, float x, float y,
                           float xScale, float yScale, float angle, uint32_t colour, float alpha);
bool Texture_DrawRegionTransformed(int32_t id, float left, float top, float width, float height, float x, float y,
                                   float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                   uint32_t c4, float alpha);
bool TPageEntry_DrawRegionTransformed(TPageEntry* entry, float left, float top, float width, float height, float x,
                                      float y, float xScale, float yScale, float angle, uint32_t c1, uint32_t c2,
                                      uint32_t c3, uint32_t c4, float alpha);
bool Texture_DrawRepeated(int32_t id, float originX, float originY, float x, float y, float xScale, float yScale,
                          bool htiled, bool vtiled, float viewLeft, float viewTop, float viewWidth, float viewHeight,
                          uint32_t colour, float alpha);
bool TPageEntry_DrawRepeated(TPageEntry* entry, float originX, float originY, float x, float y, float xScale,
                             float yScale, bool htiled, bool vtiled, uint32_t colour, float alpha);
