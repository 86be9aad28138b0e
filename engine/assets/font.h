// Fonts: glyph rectangles on a texture page with their metrics, from the
// archive's FONT chunk, or rasterised from a font file through FreeType
// into a texture of their own. Drawing one line of 16-bit characters and
// measuring it live here; line breaking and alignment are in graphics/text.
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

struct TPageEntry;
struct FT_FaceRec_;
struct BackendTexture;

// The glyphs of a font from a file, rasterised on first use into equal cells
// of one texture; when every cell is taken the one rendered longest ago is
// reused.
class CGlyphCache {
public:
    struct Cell {
        Cell* next;
        Cell* prev;
        struct FontGlyph* glyph;   // null while free
        int32_t x, y;              // top-left pixel in the texture
        int32_t frame;             // the frame it was last used in
    };
    CGlyphCache() = default;
    ~CGlyphCache() { FreeCells(); }
    CGlyphCache(const CGlyphCache&) = delete;
    CGlyphCache& operator=(const CGlyphCache&) = delete;

    // A blank w x h texture (transparent white) and its cells. A texture too
    // small for one cell has none: the font's glyphs are measured as always
    // but never rasterised (RenderGlyph finds no cell to take).
    void Create(int32_t w, int32_t h, FT_FaceRec_* face);
    // Takes the cell rendered longest ago for the glyph and rasterises it there.
    Cell* RenderGlyph(struct FontGlyph* glyph, int32_t frame);
    void FreeCells();

    Cell* head = nullptr;
    Cell* tail = nullptr;
    Cell* cells = nullptr;     // one block, cellCount long
    int32_t textureId = -1;
    int32_t cellCount = 0, cellWidth = 0, cellHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t marginX = 2, marginY = 2;
    int32_t ascender = 0;      // pixels from the line top to the baseline
    FT_FaceRec_* face = nullptr;
};

// 16 bytes in the archive, followed by kerning pairs (not applied).
struct FontGlyph {
    uint16_t character;
    int16_t x, y;          // inside the font's page region, or the font's own texture
    int16_t width, height;
    int16_t shift;         // pen advance
    int16_t offset;        // pen to the glyph's left edge
    uint16_t kerningCount;
};
static_assert(sizeof(FontGlyph) == 16, "glyph records are 16 bytes");

// The glyph drawn for characters a font lacks.
constexpr uint16_t FONT_MISSING_GLYPH = 0x25AF;

class CFontKW {
public:
    CFontKW() = default;
    virtual ~CFontKW();
    CFontKW(const CFontKW&) = delete;
    CFontKW& operator=(const CFontKW&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    void Clear();
    bool LoadFromArchive(const uint8_t* entry, uint32_t size);
    // A font file read through FreeType (every character of the face is
    // available; first and last are only reported back). Glyphs are
    // rasterised into the glyph cache when first looked up (measured or
    // drawn). False (console line) when the file is missing or FreeType
    // rejects it: the font is then empty.
    bool InitFromFile(const char* path, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
    bool LoadFreeTypeFont();
    // One sprite frame per character of the UTF-8 text (as many as the sprite
    // has frames), plus a space as wide as the widest glyph when the text has
    // none. The glyph's width field holds its frame. False for an invalid sprite.
    bool InitFromSprite(int32_t sprite, const char* text, bool proportional, int32_t separation);
    // The built-in font: characters 32 to 136 from our own 5 x 7 glyphs on a
    // 256 x 128 texture of its own, margin 0.5.
    void ConstructBuiltIn();

    const FontGlyph* FindGlyph(uint16_t character) const;
    int32_t GlyphAdvance(uint16_t character) const;
    int32_t TextWidth(const uint16_t* text) const;
    int32_t GetLineHeight() const { return lineHeight; }
    int64_t GetTextureRef() const;

    void RenderLine(float x, float y, const uint16_t* text, uint32_t colour, float alpha) const;
    void RenderLineTransformed(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                               uint32_t colour, float alpha) const;
    void RenderLineColoured(float x, float y, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) const;
    void RenderLineColouredTransformed(float x, float y, const uint16_t* text, float xscale, float yscale,
                                       float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                       float alpha) const;

    char* name = nullptr;
    int32_t size = 0;
    uint8_t bold = 0, italic = 0;
    int32_t charset = 0, antialias = 3;
    int32_t first = 0, last = 0;
    int32_t regionWidth = 0, regionHeight = 0;
    int32_t lineHeight = 0;
    int32_t textureId = -1;           // own texture of a font from a file
    TPageEntry* entry = nullptr;      // archive fonts, and the built-in font's own
    bool ownsEntry = false;
    int32_t glyphCount = 0;
    FontGlyph** glyphs = nullptr;
    FontGlyph* ownGlyphs = nullptr;   // one block for fonts made here
    float scaleX = 1.0f, scaleY = 1.0f;
    float margin = 0.0f;
    // Fonts from files: the file's bytes (the face reads them), the face, the cache.
    uint8_t* fontFile = nullptr;
    int32_t fontFileLength = 0;
    FT_FaceRec_* face = nullptr;
    CGlyphCache* cache = nullptr;
    CGlyphCache::Cell** cellTable = nullptr;  // per glyph: the cell that last held it
    int32_t spriteIndex = -1;                 // fonts made from a sprite

private:
    // Rasterises a glyph of a font from a file into the cache when it is not
    // there (FindGlyph), else marks its cell used this frame.
    void EnsureCached(const FontGlyph* g) const;
    // The texture and the glyph's texture rectangle (pixels) or false.
    bool GlyphQuadSource(const FontGlyph* g, struct BackendTexture** texture, float* u0, float* v0, float* u1,
                         float* v1) const;
};

int32_t Font_GetCount();
bool Font_IsValid(int32_t index);
CFontKW* Font_FromIndex(int32_t index);
// "<undefined>" when not valid; null for a slot filled again after its font was removed.
const char* Font_GetName(int32_t index);
int32_t Font_IndexOfName(const char* name);
void Font_ResetAll();
bool Font_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
// font_add: the slot is added even when the file cannot be loaded (the font is then empty).
int32_t Font_CreateFromFile(const char* path, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// font_add_sprite: the characters are the archive's code-table entries
// first + i, one per frame; font_add_sprite_ext takes them as UTF-8 text.
int32_t Font_CreateFromSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_CreateFromSpriteExt(int32_t sprite, const char* text, bool proportional, int32_t separation);
// font_replace_sprite(_ext): a new font in the slot, its name kept; the codes
// are first + i themselves. False for an index outside the table.
bool Font_ReplaceFromSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceFromSpriteExt(int32_t font, int32_t sprite, const char* text, bool proportional, int32_t separation);
bool Font_Remove(int32_t index);
void Font_ReleaseAll();
// Graphics start-up: a font's own texture is made again. Archive fonts draw
// from their page and file fonts from their glyph cache; a font left without
// either (its file did not load) has no pixels, so its own texture goes.
void Font_InitTextures();

// UTF-8 to a new 16-bit string (code points above 0xFFFF become U+FFFD); the caller frees it.
uint16_t* Text_ToUTF16(const char* text, int32_t* length);
int32_t Text_LengthUTF16(const uint16_t* text);
