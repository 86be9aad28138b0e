#include "engine/assets/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/assets/builtin_font_glyphs.h"
#include "engine/assets/resource_table.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/frame_timer.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"

namespace {

ResourceTable<CFontKW> fonts;
// 256 character codes at the end of the FONT chunk, for fonts made from sprites.
const uint16_t* codeTable = nullptr;
FT_Library library = nullptr;

// 26.6 fixed point to whole pixels, rounding up.
int32_t Pixels(FT_Pos v)
{
    return int32_t((v + 63) >> 6);
}

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t DeviceColour(uint32_t colour, float alpha)
{
    float a = alpha * 255.0f;
    uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
    return byte << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

bool EnsureLibrary()
{
    if (library) return true;
    FT_Error error = FT_Init_FreeType(&library);
    if (error) {
        RunnerConsole->Print("Error while initialising FreeType %d\n", int(error));
        library = nullptr;
        return false;
    }
    return true;
}

}  // namespace

// ---- Text helpers ------------------------------------------------------------------------

uint16_t* Text_ToUTF16(const char* text, int32_t* length)
{
    size_t n = text ? std::strlen(text) : 0;
    auto* out = static_cast<uint16_t*>(MemoryManager_AllocBlock((n + 1) * 2, __FILE__, __LINE__, false));
    size_t o = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; i < n;) {
        uint32_t c = s[i];
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= n + (extra == 0 ? 1 : 0)) {
            out[o++] = 0xFFFD;
            ++i;
            continue;
        }
        if (extra > 0) c &= 0x3F >> extra;
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + size_t(k)] & 0xC0) != 0x80) bad = true;
            c = c << 6 | (s[i + size_t(k)] & 0x3F);
        }
        if (bad) {
            out[o++] = 0xFFFD;
            ++i;
            continue;
        }
        out[o++] = c > 0xFFFF ? 0xFFFD : uint16_t(c);
        i += size_t(extra) + 1;
    }
    out[o] = 0;
    if (length) *length = int32_t(o);
    return out;
}

int32_t Text_LengthUTF16(const uint16_t* text)
{
    int32_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

// ---- CFontKW -----------------------------------------------------------------------------

CFontKW::~CFontKW()
{
    Clear();
}

void CFontKW::Clear()
{
    if (cache) {
        // The cache texture is the font's own texture, freed below.
        cache->~CGlyphCache();
        MemoryManager_FreeBlock(cache);
        cache = nullptr;
    }
    MemoryManager_FreeBlock(cellTable);
    cellTable = nullptr;
    spriteIndex = -1;
    if (face) FT_Done_Face(face);
    face = nullptr;
    MemoryManager_FreeBlock(fontFile);
    fontFile = nullptr;
    fontFileLength = 0;
    MemoryManager_FreeBlock(name);
    name = nullptr;
    MemoryManager_FreeBlock(glyphs);
    glyphs = nullptr;
    MemoryManager_FreeBlock(ownGlyphs);
    ownGlyphs = nullptr;
    glyphCount = 0;
    if (textureId >= 0) Texture_Free(textureId);
    textureId = -1;
    if (ownsEntry) {
        if (entry && Texture_IsValid(entry->textureId)) Texture_Free(entry->textureId);
        MemoryManager_FreeBlock(entry);
    }
    ownsEntry = false;
    entry = nullptr;
    size = 12;
    bold = italic = 0;
    first = 32;
    last = 128;
    regionWidth = regionHeight = lineHeight = 0;
    scaleX = scaleY = 1.0f;
    margin = 0.0f;
}

bool CFontKW::LoadFromArchive(const uint8_t* e, uint32_t available)
{
    Clear();
    if (available < 44) return false;
    uint32_t entryOffset = U32(e + 28);
    if (entryOffset) {
        if (entryOffset % 2 || !Archive_InRange(entryOffset, sizeof(TPageEntry))) return false;
        entry = reinterpret_cast<TPageEntry*>(ArchiveBase + entryOffset);
        regionWidth = entry->sourceWidth;
        regionHeight = entry->sourceHeight;
    }
    size = int32_t(U32(e + 8));
    bold = U32(e + 12) != 0;
    italic = U32(e + 16) != 0;
    uint32_t range = U32(e + 20);
    first = int32_t(range & 0xFFFF);
    if ((range >> 16) & 0xFF) charset = int32_t((range >> 16) & 0xFF);
    if (range >> 24) antialias = int32_t(range >> 24) - 1;
    last = int32_t(U32(e + 24));
    std::memcpy(&scaleX, e + 32, 4);
    std::memcpy(&scaleY, e + 36, 4);
    uint32_t n = U32(e + 40);
    if (uint64_t(n) * 4 + 44 > available) return false;
    if (n) {
        glyphs = static_cast<FontGlyph**>(MemoryManager_AllocBlock(sizeof(FontGlyph*) * n, __FILE__, __LINE__, true));
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t g = U32(e + 44 + 4 * i);
            if (g % 2 || !Archive_InRange(g, sizeof(FontGlyph))) return false;
            // Used as they lie, in their order (the writer sorts them: look-ups are a binary search).
            glyphs[i] = reinterpret_cast<FontGlyph*>(ArchiveBase + g);
            lineHeight = std::max(lineHeight, int32_t(glyphs[i]->height));
        }
    }
    glyphCount = int32_t(n);
    bool ok = true;
    const char* face = Archive_String(U32(e + 4), &ok);
    name = Resource_CopyName(face ? face : "");
    return ok;
}

// ---- Glyph cache ------------------------------------------------------------------------

void CGlyphCache::Create(int32_t w, int32_t h, FT_FaceRec_* ftFace)
{
    FreeCells();
    face = ftFace;
    textureWidth = w;
    textureHeight = h;
    // A damaged face can give a negative advance or line height: at -2 pixels
    // the cell count would divide by zero, below that the cells would be laid
    // out over each other and outside the texture. Taken as 0, as a face
    // whose metrics are 0 gives: cells without pixels, whose glyphs draw nothing.
    cellWidth = std::max(0, Pixels(face->size->metrics.max_advance));
    cellHeight = std::max(0, Pixels(face->size->metrics.height));
    ascender = Pixels(face->size->metrics.ascender);
    // A side of 4 pixels or less (0 and negative sides included) has no room
    // for a cell inside its margins: no cells along it. Counted by the
    // formula, two negative counts multiplied into cells of a texture that
    // does not exist, and a side near the most negative integer overflowed.
    int32_t across = w > 4 ? (w - 4) / (cellWidth + marginX) : 0;
    int32_t down = h > 4 ? (h - 4) / (cellHeight + marginY) : 0;
    textureId = Texture_CreateBlank(w, h, false, false, 4);
    TextureRecord* record = Texture_Get(textureId);
    BackendTexture* texture = record ? record->texture : nullptr;
    if (texture && texture->systemCopy)
        for (size_t i = 0; i < size_t(texture->width) * size_t(texture->height); ++i) texture->systemCopy[i] = 0x00FFFFFFu;
    if (texture) BackendTexture_UpdateRect(texture, 0, 0, w, h);
    cellCount = std::max(0, across * down);
    if (cellCount == 0) return;
    cells = static_cast<Cell*>(MemoryManager_AllocBlock(sizeof(Cell) * size_t(cellCount), __FILE__, __LINE__, true));
    int32_t x = marginX, y = marginY;
    for (int32_t i = 0; i < cellCount; ++i) {
        cells[i] = Cell{i + 1 < cellCount ? &cells[i + 1] : nullptr, i > 0 ? &cells[i - 1] : nullptr, nullptr, x, y,
                        -1};
        x += cellWidth + marginX;
        if (x > w - cellWidth) {
            x = marginX;
            y += cellHeight + marginY;
        }
    }
    head = &cells[0];
    tail = &cells[cellCount - 1];
}

void CGlyphCache::FreeCells()
{
    MemoryManager_FreeBlock(cells);
    cells = nullptr;
    head = tail = nullptr;
    cellCount = 0;
    textureId = -1;
}

CGlyphCache::Cell* CGlyphCache::RenderGlyph(FontGlyph* glyph, int32_t frame)
{
    // A cache of no cells has none to take: the glyph stays uncached and its
    // quad samples only the clear texture.
    if (!tail) return nullptr;
    Cell* cell = tail;
    if (cell != head) {
        tail = cell->prev;
        tail->next = nullptr;
        cell->prev = nullptr;
        cell->next = head;
        head->prev = cell;
        head = cell;
    }
    if (cell->glyph) {
        // Vertices already queued this frame may still sample the old glyph.
        if (cell->frame == frame) Batch_Submit();
        cell->glyph->x = -1;
        cell->glyph->y = -1;
    }
    cell->glyph = glyph;
    cell->frame = frame;
    glyph->x = int16_t(cell->x);
    glyph->y = int16_t(cell->y);
    TextureRecord* record = Texture_Get(textureId);
    BackendTexture* texture = record ? record->texture : nullptr;
    if (!texture || !texture->systemCopy) return cell;
    int32_t stride = texture->width;
    uint32_t* pixels = texture->systemCopy;
    // Nothing is written outside the cell: a bitmap larger than it is clipped.
    int32_t right = std::min(cell->x + cellWidth, texture->width), bottom = std::min(cell->y + cellHeight, texture->height);
    for (int32_t y = cell->y; y < bottom; ++y)
        for (int32_t x = cell->x; x < right; ++x) pixels[size_t(y) * size_t(stride) + size_t(x)] = 0x00FFFFFFu;
    FT_UInt index = FT_Get_Char_Index(face, glyph->character);
    if (!FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) && !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        const FT_Bitmap& b = face->glyph->bitmap;
        int32_t top = cell->y + ascender - Pixels(face->glyph->metrics.horiBearingY);
        for (uint32_t r = 0; r < b.rows; ++r) {
            int32_t y = top + int32_t(r);
            if (y < cell->y || y >= bottom) continue;
            const uint8_t* row = b.buffer + int64_t(r) * b.pitch;
            for (uint32_t c = 0; c < b.width; ++c) {
                int32_t x = cell->x + int32_t(c);
                if (x >= right) break;
                uint32_t coverage = 0;
                switch (b.pixel_mode) {
                case FT_PIXEL_MODE_MONO: coverage = (row[c >> 3] >> (7 - (c & 7)) & 1) ? 255 : 0; break;
                case FT_PIXEL_MODE_GRAY2: coverage = uint32_t(row[c >> 2] >> (6 - 2 * (c & 3)) & 3) * 63; break;
                case FT_PIXEL_MODE_GRAY4: coverage = uint32_t(row[c >> 1] >> (4 - 4 * (c & 1)) & 15) * 7; break;
                case FT_PIXEL_MODE_GRAY:
                case FT_PIXEL_MODE_LCD:
                case FT_PIXEL_MODE_LCD_V: coverage = row[c]; break;
                default: break;
                }
                pixels[size_t(y) * size_t(stride) + size_t(x)] = coverage << 24 | 0x00FFFFFFu;
            }
        }
    }
    BackendTexture_UpdateRect(texture, cell->x, cell->y, cellWidth, cellHeight);
    return cell;
}

// ---- Fonts from files ---------------------------------------------------------------------

bool CFontKW::LoadFreeTypeFont()
{
    if (!EnsureLibrary()) return false;
    const char* path = name ? name : "";
    fontFile = Asset_ReadFile(path, &fontFileLength);
    if (!fontFile) {
        RunnerConsole->Print("FreeType :: unable to find font file %s\n", path);
        return false;
    }
    FT_Face ftFace = nullptr;
    FT_Error error = FT_New_Memory_Face(library, fontFile, FT_Long(fontFileLength), 0, &ftFace);
    if (error) {
        RunnerConsole->Print("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(error), int(error),
                             path);
        return false;
    }
    face = ftFace;
    error = FT_Set_Char_Size(ftFace, FT_F26Dot6(size) * 64, FT_F26Dot6(size) * 64, 0, 0);
    if (error) {
        RunnerConsole->Print("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(error),
                             int(error));
        return false;
    }
    error = FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE);
    if (error) {
        RunnerConsole->Print("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n",
                             unsigned(error), int(error));
        return false;
    }
    // Characters beyond 16 bits cannot be asked for by scripts and are left out.
    int32_t n = 0;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(ftFace, &index); index != 0; c = FT_Get_Next_Char(ftFace, c, &index))
        if (c <= 0xFFFF) ++n;
    ownGlyphs = static_cast<FontGlyph*>(MemoryManager_AllocBlock(sizeof(FontGlyph) * size_t(n + 1), __FILE__, __LINE__, true));
    glyphs = static_cast<FontGlyph**>(MemoryManager_AllocBlock(sizeof(FontGlyph*) * size_t(n + 1), __FILE__, __LINE__, true));
    int32_t ascender = Pixels(ftFace->size->metrics.ascender);
    // An extra space that is never rendered: its x and y are 0, not -1.
    int16_t spaceAdvance = 0;
    if (!FT_Load_Char(ftFace, 32, FT_LOAD_DEFAULT)) spaceAdvance = int16_t(Pixels(ftFace->glyph->advance.x));
    ownGlyphs[0] = FontGlyph{32, 0, 0, 0, 0, spaceAdvance, 0, 0};
    glyphs[0] = &ownGlyphs[0];
    int32_t used = 1;
    for (FT_ULong c = FT_Get_First_Char(ftFace, &index); index != 0 && used <= n; c = FT_Get_Next_Char(ftFace, c, &index)) {
        if (c > 0xFFFF) continue;
        FontGlyph& g = ownGlyphs[used];
        g = FontGlyph{uint16_t(c), -1, -1, 0, 0, 0, 0, 0};
        if (!FT_Load_Glyph(ftFace, index, FT_LOAD_DEFAULT)) {
            const FT_Glyph_Metrics& m = ftFace->glyph->metrics;
            g.width = int16_t(Pixels(m.width));
            g.height = int16_t(Pixels(m.height) + ascender - Pixels(m.horiBearingY));
            g.shift = int16_t(Pixels(ftFace->glyph->advance.x));
            g.offset = int16_t(Pixels(m.horiBearingX));
        }
        glyphs[used++] = &g;
    }
    // The face's own space sorts after the extra one; either answers a lookup.
    std::stable_sort(glyphs, glyphs + used,
                     [](const FontGlyph* a, const FontGlyph* b) { return a->character < b->character; });
    glyphCount = used;
    lineHeight = Pixels(ftFace->size->metrics.height);
    int32_t side = GameValues.fontTexturePageSize;
    // The texture is made no larger than the device's largest side: laid out
    // for the side asked, cells past it would hold glyphs the texture has no
    // pixels for, and their quads would sample other cells.
    int32_t limit = BackendTexture_MaxSize();
    if (limit > 0) side = std::min(side, limit);
    cache = new (MemoryManager_AllocBlock(sizeof(CGlyphCache), __FILE__, __LINE__, true)) CGlyphCache();
    cache->Create(side, side, ftFace);
    textureId = cache->textureId;
    cellTable = static_cast<CGlyphCache::Cell**>(
        MemoryManager_AllocBlock(sizeof(CGlyphCache::Cell*) * size_t(used), __FILE__, __LINE__, true));
    std::memset(cellTable, 0, sizeof(CGlyphCache::Cell*) * size_t(used));
    margin = 0.0f;
    return true;
}

bool CFontKW::InitFromFile(const char* path, int32_t pixelSize, bool isBold, bool isItalic, int32_t firstChar,
                           int32_t lastChar)
{
    Clear();
    name = Resource_CopyName(path ? path : "");
    size = pixelSize;
    bold = isBold;
    italic = isItalic;
    first = std::max(firstChar, 0);
    last = std::min(lastChar, 255);
    charset = 0;
    antialias = 3;
    if (LoadFreeTypeFont()) return true;
    // Whatever failed, the font is left empty: it measures and draws nothing.
    MemoryManager_FreeBlock(glyphs);
    glyphs = nullptr;
    MemoryManager_FreeBlock(ownGlyphs);
    ownGlyphs = nullptr;
    glyphCount = 0;
    return false;
}

void CFontKW::ConstructBuiltIn()
{
    Clear();
    // A blank row above and below the design's rows, its descenders included.
    constexpr int32_t PageW = 256, PageH = 128, CellW = 6, CellH = BuiltinFontRowCount + 2, Count = 105;
    std::vector<uint8_t> coverage(size_t(PageW) * PageH, 0);
    ownGlyphs = static_cast<FontGlyph*>(MemoryManager_AllocBlock(sizeof(FontGlyph) * Count, __FILE__, __LINE__, true));
    glyphs = static_cast<FontGlyph**>(MemoryManager_AllocBlock(sizeof(FontGlyph*) * Count, __FILE__, __LINE__, true));
    for (int32_t i = 0; i < Count; ++i) {
        // 36 cells of 7 pixels fit a row of the page.
        int32_t gx = 1 + (i % 36) * (CellW + 1), gy = 1 + (i / 36) * (CellH + 1);
        ownGlyphs[i] = FontGlyph{uint16_t(32 + i), int16_t(gx), int16_t(gy), CellW, CellH, CellW, 0, 0};
        glyphs[i] = &ownGlyphs[i];
        if (i >= 95) continue;  // 127 to 136 are blank
        for (int32_t row = 0; row < BuiltinFontRowCount; ++row)
            for (int32_t col = 0; col < 5; ++col)
                if (BuiltinFontRows[i][row] & (0x10 >> col))
                    coverage[size_t(gy + 1 + row) * PageW + size_t(gx + col)] = 255;
    }
    glyphCount = Count;
    lineHeight = CellH;
    first = 32;
    last = 136;
    size = 10;
    margin = 0.5f;
    name = Resource_CopyName("debug");
    int32_t texture = Texture_CreateFromAlpha8(PageW, PageH, coverage.data());
    entry = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
    *entry = TPageEntry{0, 0, PageW, PageH, 0, 0, PageW, PageH, PageW, PageH, int16_t(texture)};
    ownsEntry = true;
    regionWidth = PageW;
    regionHeight = PageH;
}

// A glyph found in a font from a file is in its glyph cache from then on:
// measuring fills the cache as drawing does.
const FontGlyph* CFontKW::FindGlyph(uint16_t character) const
{
    for (;;) {
        int32_t lo = 0, hi = glyphCount - 1;
        while (lo <= hi) {
            int32_t mid = (lo + hi) / 2;
            uint16_t c = glyphs[mid]->character;
            if (c == character) {
                EnsureCached(glyphs[mid]);
                return glyphs[mid];
            }
            if (c < character) lo = mid + 1;
            else hi = mid - 1;
        }
        if (character == FONT_MISSING_GLYPH) return nullptr;
        character = FONT_MISSING_GLYPH;
    }
}

int32_t CFontKW::GlyphAdvance(uint16_t character) const
{
    const FontGlyph* g = FindGlyph(character);
    return g ? g->shift : 0;
}

int32_t CFontKW::TextWidth(const uint16_t* text) const
{
    int32_t w = 0;
    if (text)
        for (; *text; ++text) w += GlyphAdvance(*text);
    return w;
}

int64_t CFontKW::GetTextureRef() const
{
    return entry ? int64_t(reinterpret_cast<intptr_t>(entry)) : textureId;
}

void CFontKW::EnsureCached(const FontGlyph* g) const
{
    if (!cache) return;
    // Rasterised when first looked up; a glyph looked up again only marks its
    // cell. The extra space (entry 0) is never in the cache.
    auto* glyph = const_cast<FontGlyph*>(g);
    ptrdiff_t at = glyph - ownGlyphs;
    if (at <= 0 || at >= glyphCount) return;
    CGlyphCache::Cell* cell = cellTable[at];
    if (glyph->x == -1 || !cell || cell->glyph != glyph) cellTable[at] = cache->RenderGlyph(glyph, FrameCounter);
    else cell->frame = FrameCounter;
}

bool CFontKW::GlyphQuadSource(const FontGlyph* g, BackendTexture** texture, float* u0, float* v0, float* u1,
                              float* v1) const
{
    TextureRecord* r = Texture_Get(entry ? entry->textureId : textureId);
    if (!r || !r->texture) return false;
    *texture = r->texture;
    float m = margin;
    if (entry) {
        *u0 = (float(entry->sourceX + g->x) - m) * r->texelWidth;
        *u1 = (float(entry->sourceX + g->x + g->width) + m) * r->texelWidth;
        *v0 = (float(entry->sourceY + g->y) - m) * r->texelHeight;
        *v1 = (float(entry->sourceY + g->y + g->height) + m) * r->texelHeight;
    } else {
        *u0 = float(g->x) * r->texelWidth;
        *u1 = float(g->x + g->width) * r->texelWidth;
        *v0 = float(g->y) * r->texelHeight;
        *v1 = float(g->y + g->height) * r->texelHeight;
    }
    return true;
}

void CFontKW::RenderLineTransformed(float x, float y, const uint16_t* text, float xs, float ys, float angle,
                                    uint32_t colour, float alpha) const
{
    if (!text || !*text) return;
    uint32_t c[4];
    c[0] = c[1] = c[2] = c[3] = DeviceColour(colour, alpha);
    Texture_MarkCornerIds(c);
    bool rotated = std::fabs(angle) >= 0.001f;
    float t = angle * 0.017453292f;
    float ax = rotated ? std::cos(t) : 1.0f, ay = rotated ? -std::sin(t) : 0.0f;
    float dx = rotated ? std::sin(t) : 0.0f, dy = rotated ? std::cos(t) : 1.0f;
    float m = margin;
    float penX = x, penY = y;
    if (spriteIndex >= 0) {
        CSprite* sprite = Sprite_FromIndex(spriteIndex);
        if (!sprite) return;
        for (; *text; ++text) {
            const FontGlyph* g = FindGlyph(*text);
            if (!g) continue;
            if (g->character != 32)
                sprite->DrawTransformed(g->width, penX + ax * g->offset * xs, penY + ay * g->offset * xs, xs, ys, angle,
                                        colour, alpha);
            penX += ax * g->shift * xs;
            penY += ay * g->shift * xs;
        }
        return;
    }
    for (; *text; ++text) {
        const FontGlyph* g = FindGlyph(*text);
        if (!g) continue;
        BackendTexture* texture;
        float u0, v0, u1, v1;
        if (!GlyphQuadSource(g, &texture, &u0, &v0, &u1, &v1)) return;
        auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
        if (!v) return;
        float tlx = penX + ax * g->offset * xs, tly = penY + ay * g->offset * xs;
        float trx = tlx + ax * g->width * xs, try_ = tly + ay * g->width * xs;
        float brx = trx + dx * g->height * ys, bry = try_ + dy * g->height * ys;
        float blx = tlx + dx * g->height * ys, bly = tly + dy * g->height * ys;
        const float px[4] = {tlx - m, trx + (rotated ? -m : m), brx + m, blx + (rotated ? m : -m)};
        const float py[4] = {tly - m, try_ - m, bry + m, bly + m};
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i) {
            int k = order[i];
            v[i] = VertexPCT{px[k], py[k], Draw_Depth, c[k], us[k], vs[k]};
        }
        penX += ax * g->shift * xs;
        penY += ay * g->shift * xs;
    }
}

void CFontKW::RenderLine(float x, float y, const uint16_t* text, uint32_t colour, float alpha) const
{
    RenderLineTransformed(x, y, text, scaleX, scaleY, 0.0f, colour, alpha);
}

void CFontKW::RenderLineColouredTransformed(float x, float y, const uint16_t* text, float xs, float ys, float angle,
                                            uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const
{
    if (!text || !*text) return;
    float W = float(TextWidth(text));
    float t = angle * 0.017453292f;
    float ax = std::cos(t), ay = -std::sin(t);
    float penX = x, penY = y, done = 0.0f;
    for (; *text; ++text) {
        const FontGlyph* g = FindGlyph(*text);
        if (!g) continue;
        float a = W > 0 ? done / W : 0.0f, b = W > 0 ? (done + g->shift) / W : 0.0f;
        uint32_t tl = Colour_Merge(c1, c2, a), tr = Colour_Merge(c1, c2, b);
        uint32_t br = Colour_Merge(c4, c3, b), bl = Colour_Merge(c4, c3, a);
        float gx = penX + ax * g->offset * xs, gy = penY + ay * g->offset * xs;
        if (spriteIndex >= 0) {
            CSprite* sprite = Sprite_FromIndex(spriteIndex);
            if (!sprite) return;
            if (g->character != 32)
                sprite->DrawRegionTransformed(g->width, 0, 0, float(sprite->width), float(sprite->height), gx, gy, xs,
                                              ys, angle, tl, tr, br, bl, alpha);
        } else if (entry) {
            TPageEntry_DrawRegionTransformed(entry, float(g->x), float(g->y), float(g->width), float(g->height), gx, gy,
                                             xs, ys, t, tl, tr, br, bl, alpha);
        } else {
            Texture_DrawRegionTransformed(textureId, float(g->x), float(g->y), float(g->width), float(g->height), gx,
                                          gy, xs, ys, t, tl, tr, br, bl, alpha);
        }
        done += g->shift;
        penX += ax * g->shift * xs;
        penY += ay * g->shift * xs;
    }
}

void CFontKW::RenderLineColoured(float x, float y, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                 uint32_t c4, float alpha) const
{
    RenderLineColouredTransformed(x, y, text, scaleX, scaleY, 0.0f, c1, c2, c3, c4, alpha);
}

// ---- Fonts from sprites ------------------------------------------------------------------

bool CFontKW::InitFromSprite(int32_t sprite, const char* text, bool proportional, int32_t separation)
{
    Clear();
    CSprite* s = Sprite_FromIndex(sprite);
    if (!s) return false;
    spriteIndex = sprite;
    int32_t length = 0;
    uint16_t* codes = Text_ToUTF16(text ? text : "", &length);
    int32_t used = std::min(length, std::max(s->frameCount, 0));
    bool hasSpace = false;
    for (int32_t i = 0; i < used; ++i) hasSpace |= codes[i] == 32;
    int32_t count = used + (hasSpace ? 0 : 1);
    ownGlyphs = static_cast<FontGlyph*>(MemoryManager_AllocBlock(sizeof(FontGlyph) * size_t(count), __FILE__, __LINE__, true));
    glyphs = static_cast<FontGlyph**>(MemoryManager_AllocBlock(sizeof(FontGlyph*) * size_t(count), __FILE__, __LINE__, true));
    int16_t widest = 0;
    for (int32_t j = 0; j < count; ++j) {
        uint16_t c = j < used ? codes[j] : uint16_t(32);
        int32_t left = 0, right = s->width;
        if (j < s->frameCount && proportional) {
            if (s->entries && s->entries[j]) {
                left = s->entries[j]->targetX;
                right = left + s->entries[j]->targetWidth;
            } else {
                SpriteFrameRect r = s->GetFrameRect(j);
                left = r.left;
                right = r.right;
            }
        }
        ownGlyphs[j] = FontGlyph{c, 0, 0, int16_t(j), int16_t(s->height), int16_t(separation + right - left),
                                 int16_t(-left), 0};
        glyphs[j] = &ownGlyphs[j];
        if (j < used && c != 32) widest = std::max(widest, ownGlyphs[j].shift);
    }
    if (!hasSpace) ownGlyphs[count - 1].shift = widest;
    MemoryManager_FreeBlock(codes);
    std::stable_sort(glyphs, glyphs + count, [](const FontGlyph* a, const FontGlyph* b) { return a->character < b->character; });
    glyphCount = count;
    lineHeight = s->height;
    first = glyphs[0]->character;
    last = first + count;
    return true;
}

namespace {

// UTF-8 of the codes first + i (through the code table when asked) for each frame.
std::string SpriteFontText(int32_t sprite, int32_t first, bool useCodeTable)
{
    CSprite* s = Sprite_FromIndex(sprite);
    std::string text;
    for (int32_t i = 0; s && i < s->frameCount; ++i) {
        int32_t at = first + i;
        uint32_t c = uint32_t(at) & 0xFFFF;
        if (useCodeTable && codeTable && at >= 0 && at < 256) c = codeTable[at];
        if (c == 0) c = 0xFFFD;  // a NUL would end the text
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | c >> 6);
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xE0 | c >> 12);
            text += char(0x80 | (c >> 6 & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace

int32_t Font_CreateFromSpriteExt(int32_t sprite, const char* text, bool proportional, int32_t separation)
{
    int32_t index = fonts.Append("__newfont");
    fonts.items[index]->InitFromSprite(sprite, text, proportional, separation);
    return index;
}

int32_t Font_CreateFromSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    return Font_CreateFromSpriteExt(sprite, SpriteFontText(sprite, first, true).c_str(), proportional, separation);
}

bool Font_ReplaceFromSpriteExt(int32_t font, int32_t sprite, const char* text, bool proportional, int32_t separation)
{
    if (font < 0 || font >= fonts.Count()) return false;
    auto* replacement = new CFontKW();
    replacement->InitFromSprite(sprite, text, proportional, separation);
    delete fonts.items[font];
    fonts.items[font] = replacement;  // the slot keeps its name, none when its font was removed
    return true;
}

bool Font_ReplaceFromSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    return Font_ReplaceFromSpriteExt(font, sprite, SpriteFontText(sprite, first, false).c_str(), proportional,
                                     separation);
}

// ---- Registry ----------------------------------------------------------------------------

void Font_InitTextures()
{
    for (int32_t i = 0; i < fonts.Count(); ++i) {
        CFontKW* f = fonts.Get(i);
        if (!f || f->spriteIndex >= 0 || !f->name || !*f->name || f->entry || f->cache) continue;
        if (f->textureId >= 0) Texture_Free(f->textureId);
        f->textureId = -1;
    }
}

int32_t Font_GetCount() { return fonts.Count(); }
bool Font_IsValid(int32_t index) { return Font_FromIndex(index) != nullptr; }
CFontKW* Font_FromIndex(int32_t index) { return fonts.Get(index); }

const char* Font_GetName(int32_t index)
{
    // Null for a slot filled again after its font was removed.
    return Font_IsValid(index) ? fonts.names[index] : "<undefined>";
}

int32_t Font_IndexOfName(const char* name)
{
    return fonts.IndexOfName(name);
}

void Font_ResetAll()
{
    EnsureLibrary();
    fonts.Reset();
    codeTable = nullptr;
}

bool Font_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Font_ResetAll();
    codeTable = size >= 512 + 4 ? reinterpret_cast<const uint16_t*>(chunk + size - 512) : nullptr;
    return Archive_LoadRecords(
        chunk, size, {"FONT", "fonts", "font", 44}, [](uint32_t n) { fonts.Resize(int32_t(n)); },
        [](uint32_t i, uint32_t offset, const char* name) {
            auto* font = new CFontKW();
            if (!font->LoadFromArchive(ArchiveBase + offset, ArchiveLength - offset)) {
                delete font;
                return false;
            }
            fonts.Set(int32_t(i), font, name);
            return true;
        });
}

int32_t Font_CreateFromFile(const char* path, int32_t size, bool bold, bool italic, int32_t first, int32_t last)
{
    int32_t index = fonts.Append("__newfont");
    fonts.items[index]->InitFromFile(path, size, bold, italic, first, last);
    return index;
}

bool Font_Remove(int32_t index)
{
    return fonts.Remove(index);
}

void Font_ReleaseAll()
{
    Font_ResetAll();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}
