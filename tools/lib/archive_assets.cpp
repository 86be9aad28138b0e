// Packing sprites, backgrounds and fonts onto texture pages, and the SPRT,
// BGND and FONT chunks that name their page entries.
#include <algorithm>
#include <cmath>
#include <deque>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include "engine/assets/skeleton_sprite.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/image_decoders.h"
#include "tools/lib/archive_writer.h"

namespace {

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// Opaque bounds of an image; w = 0 when it has no opaque pixel.
Rect OpaqueRect(const ImageDescription& image)
{
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.pixels[size_t(y) * size_t(image.width) + size_t(x)] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return Rect{};
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

int32_t PowerOfTwoAtLeast(int32_t n)
{
    int32_t side = 1;
    while (side < n) side *= 2;
    return side;
}

// Shelf packing: each image goes on the first page whose shelves hold it. An
// image wider or taller than a page gets a page of its own, the power of two
// that holds it, which later images may share.
class Packer {
public:
    explicit Packer(int32_t side) : side(side) {}

    struct Page {
        int32_t width, height;
        int32_t shelfY = 1, shelfX = 1, shelfHeight = 0;
        int32_t usedWidth = 1, usedHeight = 1;  // the placed images' extent, their one-pixel gap included
        std::vector<uint32_t> pixels;
    };

    // Places a copy of the rectangle of the image; answers page and place.
    // With `border`, a ring of one pixel round the place repeats the
    // rectangle's edge: a texture sampled exactly on the place's edge (a
    // cylinder's cap takes one corner of its texture for every vertex) then
    // meets the image's own edge colour on either side, never the page's
    // transparent gap.
    void Place(const ImageDescription& image, const Rect& r, int32_t* pageOut, Rect* placed, bool border = false)
    {
        const int32_t b = border ? 1 : 0;
        Rect outer;
        int32_t p = 0;
        for (; p < int32_t(pages.size()); ++p)
            if (Fit(pages[size_t(p)], r.w + 2 * b, r.h + 2 * b, &outer)) break;
        if (p == int32_t(pages.size())) {
            int32_t w = std::max(side, PowerOfTwoAtLeast(r.w + 2 * b + 2));
            int32_t h = std::max(side, PowerOfTwoAtLeast(r.h + 2 * b + 2));
            pages.push_back(Page{w, h, 1, 1, 0, 1, 1, std::vector<uint32_t>(size_t(w) * size_t(h), 0)});
            Fit(pages.back(), r.w + 2 * b, r.h + 2 * b, &outer);
        }
        *placed = Rect{outer.x + b, outer.y + b, r.w, r.h};
        Copy(pages[size_t(p)], image, r, *placed, b);
        *pageOut = p;
    }

    // A page of the image's own size holding the image at its corner and
    // nothing else (a texture drawn repeated wraps round to itself).
    void PlaceAlone(const ImageDescription& image, int32_t* pageOut, Rect* placed)
    {
        const int32_t w = image.width, h = image.height;
        // Its shelves are full: no later image is tried on it with success.
        pages.push_back(Page{w, h, h, w, 0, w, h, image.pixels});
        *placed = Rect{0, 0, w, h};
        *pageOut = int32_t(pages.size()) - 1;
    }

    // Cuts each page down to the smallest power-of-two sides that keep what
    // was placed on it (and the gap after it): a device holds no empty rows.
    void Trim()
    {
        for (Page& page : pages) {
            const int32_t w = std::min(page.width, PowerOfTwoAtLeast(page.usedWidth));
            const int32_t h = std::min(page.height, PowerOfTwoAtLeast(page.usedHeight));
            if (w == page.width && h == page.height) continue;
            std::vector<uint32_t> cut(size_t(w) * size_t(h));
            for (int32_t y = 0; y < h; ++y)
                std::copy_n(page.pixels.begin() + std::ptrdiff_t(size_t(y) * size_t(page.width)), w,
                            cut.begin() + std::ptrdiff_t(size_t(y) * size_t(w)));
            page.pixels = std::move(cut);
            page.width = w;
            page.height = h;
        }
    }

    std::deque<Page> pages;   // a deque: pages are large and never move

private:
    bool Fit(Page& page, int32_t w, int32_t h, Rect* placed)
    {
        if (page.shelfX + w + 1 > page.width) {
            page.shelfY += page.shelfHeight + 1;
            page.shelfX = 1;
            page.shelfHeight = 0;
        }
        if (page.shelfX + w + 1 > page.width || page.shelfY + h + 1 > page.height) return false;
        *placed = Rect{page.shelfX, page.shelfY, w, h};
        page.shelfX += w + 1;
        page.shelfHeight = std::max(page.shelfHeight, h);
        page.usedWidth = std::max(page.usedWidth, placed->x + w + 1);
        page.usedHeight = std::max(page.usedHeight, placed->y + h + 1);
        return true;
    }

    // Copies `from` to `to`, and `border` pixels round it from the nearest edge pixel.
    static void Copy(Page& page, const ImageDescription& image, const Rect& from, const Rect& to, int32_t border)
    {
        for (int32_t y = -border; y < from.h + border; ++y)
            for (int32_t x = -border; x < from.w + border; ++x) {
                int32_t sx = from.x + std::clamp(x, 0, from.w - 1), sy = from.y + std::clamp(y, 0, from.h - 1);
                uint32_t p = sx < image.width && sy < image.height ? image.pixels[size_t(sy) * size_t(image.width) + size_t(sx)] : 0;
                page.pixels[size_t(to.y + y) * size_t(page.width) + size_t(to.x + x)] = p;
            }
    }

    int32_t side;
};

struct PackedSprite {
    std::vector<uint32_t> entries;   // TPAG entry indices
    Rect bbox;                       // left, top, right, bottom in x, y, w, h
    std::vector<std::vector<uint8_t>> masks;
};

struct PackedFont {
    uint32_t entry = 0;
    std::vector<Rect> glyphPlaces;   // inside the font's region
};

// Adds a TPAG entry for an image placed (trimmed) on a page.
uint32_t AddEntry(ArchiveDescription& d, const Rect& trim, const Rect& placed, int32_t page, int32_t fullW,
                  int32_t fullH)
{
    TexturePageEntryDescription e;
    int16_t f[11] = {int16_t(placed.x), int16_t(placed.y), int16_t(placed.w), int16_t(placed.h), int16_t(trim.x),
                     int16_t(trim.y),   int16_t(trim.w),   int16_t(trim.h),   int16_t(fullW),    int16_t(fullH),
                     int16_t(page)};
    std::memcpy(e.fields, f, sizeof f);
    d.texturePageEntries.push_back(e);
    return uint32_t(d.texturePageEntries.size() - 1);
}

// Images already on the pages, by content: a repeated image (the same frame
// twice, or two sprites of one picture) shares its region. The images are the
// description's own, which outlive the packing.
struct PlacedImage {
    const ImageDescription* image;
    Rect trim, placed;
    int32_t page;
    bool border, alone;
};
using PlacedImages = std::multimap<uint64_t, PlacedImage>;

uint64_t ImageHash(const ImageDescription& image)
{
    uint64_t hash = 1469598103934665603ull ^ (uint64_t(uint32_t(image.width)) << 32 | uint32_t(image.height));
    for (uint32_t p : image.pixels) hash = (hash ^ p) * 1099511628211ull;
    return hash;
}

// A trimmed image on the pages; an image without opaque pixels keeps one pixel.
// `border`: the image is a texture whose edge is sampled (see Packer::Place).
// `stored`: the part of the image kept, given instead of trimming (width 0: none given).
// `alone`: the whole image fills a page of its own (see Packer::PlaceAlone).
uint32_t PackImage(ArchiveDescription& d, Packer& packer, PlacedImages* placedImages, int32_t pageBase,
                   const ImageDescription& image, bool trim, bool border = false, Rect stored = {}, bool alone = false)
{
    Rect r = alone ? Rect{0, 0, image.width, image.height}
             : stored.w > 0 ? stored
             : trim ? OpaqueRect(image)
                    : Rect{0, 0, image.width, image.height};
    if (r.w == 0 || r.h == 0) r = Rect{0, 0, 1, 1};
    if (alone) border = false;  // it wraps round to its own opposite edge
    const uint64_t hash = placedImages ? ImageHash(image) : 0;
    auto [first, last] = placedImages ? placedImages->equal_range(hash) : std::make_pair(PlacedImages::iterator(), PlacedImages::iterator());
    for (auto it = first; it != last; ++it) {
        const PlacedImage& p = it->second;
        if (p.border == border && p.alone == alone && p.trim.x == r.x && p.trim.y == r.y && p.trim.w == r.w &&
            p.trim.h == r.h && p.image->width == image.width && p.image->height == image.height &&
            p.image->pixels == image.pixels)
            return AddEntry(d, r, p.placed, pageBase + p.page, image.width, image.height);
    }
    Rect placed;
    int32_t page = 0;
    if (alone) packer.PlaceAlone(image, &page, &placed);
    else packer.Place(image, r, &page, &placed, border);
    if (placedImages) placedImages->emplace(hash, PlacedImage{&image, r, placed, page, border, alone});
    return AddEntry(d, r, placed, pageBase + page, image.width, image.height);
}

std::vector<uint8_t> Mask(const std::vector<const ImageDescription*>& frames, int32_t w, int32_t h)
{
    int32_t rowBytes = (w + 7) / 8;
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(h), 0);
    for (const ImageDescription* f : frames)
        for (int32_t y = 0; y < std::min(h, f->height); ++y)
            for (int32_t x = 0; x < std::min(w, f->width); ++x)
                if (f->pixels[size_t(y) * size_t(f->width) + size_t(x)] >> 24)
                    bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return bits;
}

}  // namespace

std::vector<uint8_t> ArchiveAssets_EncodePng(const ImageDescription& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_BGRA;
    // One pass into a buffer of the largest size a PNG of this image can
    // take: asking for the size first would compress the image twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool ArchiveAssets_DecodeImage(const std::vector<uint8_t>& file, ImageDescription* image)
{
    int32_t w = 0, h = 0;
    uint32_t* pixels = Image_DecodeMemory(file.data(), int32_t(file.size()), &w, &h);
    if (!pixels) return false;
    image->width = w;
    image->height = h;
    image->pixels.assign(pixels, pixels + size_t(w) * size_t(h));
    MemoryManager_FreeBlock(pixels);
    return true;
}

namespace {

// Coverage of a rim `rim` pixels wide around a glyph's coverage (0..1 per
// pixel, width × height): each covered pixel spreads over a disc whose edge is
// smoothed over one pixel, so the rim reaches `rim` pixels beyond the fill. It
// stays inside the cell: ink that touches the cell's bottom ('_', '|') has no
// rim below it.
std::vector<float> RimCoverage(const std::vector<float>& fill, int32_t width, int32_t height, int32_t rim)
{
    std::vector<float> out(fill.size(), 0.0f);
    if (rim <= 0) return out;
    const int32_t reach = rim + 1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            float best = 0.0f;
            for (int32_t dy = -reach; dy <= reach && best < 1.0f; ++dy) {
                const int32_t qy = y + dy;
                if (qy < 0 || qy >= height) continue;
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const int32_t qx = x + dx;
                    if (qx < 0 || qx >= width) continue;
                    const float f = fill[size_t(qy) * size_t(width) + size_t(qx)];
                    if (f <= best) continue;
                    const float k = std::clamp(float(reach) - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, f * k);
                }
            }
            out[size_t(y) * size_t(width) + size_t(x)] = best;
        }
    return out;
}

}  // namespace

namespace {

// Loads and renders a glyph. An i's or j's dot is set `dotGap` pixels above
// the stem and made `dotHeight` tall, scaled from its foot (a height of 0
// leaves the face's dot): on the hinted outline, so the stem's top and the
// dot's edges stay on whole pixels.
bool LoadGlyph(FT_Face face, FT_ULong code, FT_Int32 load, int32_t dotGap, int32_t dotHeight)
{
    if (dotHeight <= 0 || (code != 'i' && code != 'j')) return !FT_Load_Char(face, code, load);
    if (FT_Load_Char(face, code, load & ~FT_LOAD_RENDER)) return false;
    FT_GlyphSlot slot = face->glyph;
    FT_Outline& o = slot->outline;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && o.n_contours >= 2) {
        // The dot is the contour whose lowest point lies highest; the stem's
        // top is the highest point of the others.
        const auto first = [&o](int32_t k) { return k == 0 ? 0 : o.contours[k - 1] + 1; };
        int32_t dot = 0;
        FT_Pos foot = 0;
        for (int32_t k = 0; k < o.n_contours; ++k) {
            FT_Pos low = o.points[first(k)].y;
            for (int32_t p = first(k); p <= o.contours[k]; ++p) low = std::min(low, o.points[p].y);
            if (k == 0 || low > foot) dot = k, foot = low;
        }
        FT_Pos top = foot, stem = std::numeric_limits<FT_Pos>::min();
        for (int32_t k = 0; k < o.n_contours; ++k)
            for (int32_t p = first(k); p <= o.contours[k]; ++p)
                if (k == dot) top = std::max(top, o.points[p].y);
                else stem = std::max(stem, o.points[p].y);
        if (stem < foot && top > foot) {
            const FT_Pos to = stem + FT_Pos(dotGap) * 64;
            const double scale = double(dotHeight) * 64 / double(top - foot);
            for (int32_t p = first(dot); p <= o.contours[dot]; ++p)
                o.points[p].y = to + FT_Pos(std::lround(double(o.points[p].y - foot) * scale));
        }
    }
    return !FT_Render_Glyph(slot, FT_LOAD_TARGET_MODE(load) == FT_RENDER_MODE_MONO ? FT_RENDER_MODE_MONO
                                                                                    : FT_RENDER_MODE_NORMAL);
}

// Rasterises the codes in order. Without a stand-in a code the face lacks is
// left out; with one it takes the face's drawing of U+25AF (the glyph the
// engine draws for a character a font lacks) under its own code.
bool RasteriseCodes(const std::vector<uint8_t>& file, int32_t pixelSize, const std::vector<int32_t>& codes,
                    bool standIn, int32_t outline, int32_t cellHeight, bool antialias, FontDescription* font,
                    int32_t dotGap = 0, int32_t dotHeight = 0, double edgePower = 1)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face)) {
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    int32_t ascender = int32_t(face->size->metrics.ascender >> 6);
    const int32_t natural = std::max(1, int32_t((face->size->metrics.ascender - face->size->metrics.descender) >> 6));
    // A stated cell height keeps the face's line centred in the cell.
    const int32_t cell = cellHeight > 0 ? cellHeight : natural;
    ascender += (cell - natural) / 2;
    const int32_t rim = std::max(0, outline);
    const FT_Int32 load = antialias ? FT_LOAD_RENDER : FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
    font->size = pixelSize;
    if (font->faceName.empty()) font->faceName = face->family_name ? face->family_name : "";
    for (int32_t c : codes) {
        FT_ULong drawn = FT_ULong(c);
        if (c != 32 && !FT_Get_Char_Index(face, drawn)) {
            if (!standIn) continue;
            drawn = 0x25AF;
        }
        if (!LoadGlyph(face, drawn, load, dotGap, dotHeight)) continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        // Coverage 0..255 of a bitmap pixel, from either pixel mode; a partly
        // covered one raised to the edge power.
        auto coverage = [&b, edgePower](uint32_t row, uint32_t col) -> uint32_t {
            const unsigned char* line = b.buffer + int64_t(row) * b.pitch;
            if (b.pixel_mode == FT_PIXEL_MODE_MONO) return (line[col / 8] >> (7 - col % 8)) & 1 ? 255u : 0u;
            if (edgePower == 1) return line[col];
            return uint32_t(std::lround(255 * std::pow(line[col] / 255.0, edgePower)));
        };
        // A rim widens the cell on both sides and moves its left edge out by
        // as much, so the pen, the advance and the line height stay put.
        const int32_t pad = b.width > 0 ? rim : 0;
        FontGlyphDescription g;
        g.character = uint16_t(c);
        g.shift = int16_t(slot->advance.x >> 6);
        g.offset = int16_t(slot->bitmap_left - pad);
        g.image.width = std::max(1, int32_t(b.width) + 2 * pad);
        g.image.height = cell;
        g.image.pixels.assign(size_t(g.image.width) * size_t(cell), 0);
        if (pad == 0) {
            for (uint32_t row = 0; row < b.rows; ++row) {
                int32_t y = ascender - slot->bitmap_top + int32_t(row);
                if (y < 0 || y >= cell) continue;
                for (uint32_t col = 0; col < b.width; ++col)
                    g.image.pixels[size_t(y) * size_t(g.image.width) + col] = coverage(row, col) << 24 | 0xFFFFFFu;
            }
            font->glyphs.push_back(std::move(g));
            continue;
        }
        std::vector<float> fill(g.image.pixels.size(), 0.0f);
        for (uint32_t row = 0; row < b.rows; ++row) {
            int32_t y = ascender - slot->bitmap_top + int32_t(row);
            if (y < 0 || y >= cell) continue;
            for (uint32_t col = 0; col < b.width; ++col)
                fill[size_t(y) * size_t(g.image.width) + size_t(pad) + col] = float(coverage(row, col)) / 255.0f;
        }
        const std::vector<float> edge = RimCoverage(fill, g.image.width, cell, pad);
        for (size_t i = 0; i < fill.size(); ++i) {
            // White fill over a black rim: the text keeps the draw colour and
            // its edge stays dark on any ground.
            const float a = fill[i] + edge[i] * (1.0f - fill[i]);
            if (a <= 0.0f) continue;
            const uint32_t alpha = uint32_t(std::lround(a * 255.0f));
            const uint32_t grey = uint32_t(std::lround(255.0f * fill[i] / a));
            g.image.pixels[i] = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
        font->glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return !font->glyphs.empty();
}

}  // namespace

bool ArchiveAssets_RasteriseFont(const std::vector<uint8_t>& file, int32_t pixelSize, int32_t first, int32_t last,
                                 FontDescription* font, int32_t outline)
{
    std::vector<int32_t> codes;
    for (int32_t c = first; c <= last; ++c) codes.push_back(c);
    return RasteriseCodes(file, pixelSize, codes, false, outline, 0, true, font);
}

bool ArchiveAssets_RasteriseFontCodes(const std::vector<uint8_t>& file, int32_t pixelSize, const FontRaster& raster,
                                      FontDescription* font)
{
    return RasteriseCodes(file, pixelSize, raster.codes, true, raster.outline, raster.cell, raster.antialias, font,
                          raster.dotGap, raster.dotHeight, raster.edgePower);
}

// The extended entry of a vector or skeleton sprite, after the origin.
static void WriteSpecialSprite(ArchiveBuilder& b, const SpriteDescription& s, bool layers)
{
    b.I32(-1);
    b.U32(0);
    b.I32(s.kind);
    if (layers) {
        b.F32(30.0f);
        b.U32(0);
    }
    b.U32(0);
    if (s.kind == 1) {
        b.Bytes(s.vectorData.data(), s.vectorData.size());
        return;
    }
    const SkeletonDescription& k = s.skeleton;
    b.U32(uint32_t(k.json.size()));
    b.U32(uint32_t(k.atlas.size()));
    b.U32(uint32_t(k.pageImage.size()));
    b.I32(k.pageWidth);
    b.I32(k.pageHeight);
    for (const std::string* text : {&k.json, &k.atlas}) {
        std::vector<uint8_t> bytes(text->begin(), text->end());
        SkeletonText_Scramble(bytes.data(), bytes.size());
        b.Bytes(bytes.data(), bytes.size());
    }
    b.Bytes(k.pageImage.data(), k.pageImage.size());
}

void ArchiveAssets_Pack(ArchiveDescription& d)
{
    Packer packer(d.texturePageSize);
    PlacedImages placedImages;
    int32_t pageBase = int32_t(d.texturePages.size());

    auto sprites = std::make_shared<std::vector<std::optional<PackedSprite>>>();
    for (const auto& s : d.sprites) {
        if (!s) {
            sprites->push_back(std::nullopt);
            continue;
        }
        PackedSprite p;
        int32_t w = s->frames.empty() ? 0 : s->frames[0].width, h = s->frames.empty() ? 0 : s->frames[0].height;
        Rect box{w - 1, h - 1, 0, 0};
        for (const ImageDescription& f : s->frames) {
            p.entries.push_back(PackImage(d, packer, &placedImages, pageBase, f, true));
            Rect o = OpaqueRect(f);
            if (o.w > 0) {
                box.x = std::min(box.x, o.x);
                box.y = std::min(box.y, o.y);
                box.w = std::max(box.w, o.x + o.w - 1);
                box.h = std::max(box.h, o.y + o.h - 1);
            }
        }
        if (s->bboxMode == 1 || box.w < box.x) box = Rect{0, 0, w - 1, h - 1};
        if (s->bboxMode == 2) box = Rect{s->bbox[0], s->bbox[1], s->bbox[2], s->bbox[3]};
        p.bbox = box;
        if ((s->precise || s->storeMasks) && !s->frames.empty()) {
            if (s->separateMasks) {
                for (const ImageDescription& f : s->frames) p.masks.push_back(Mask({&f}, w, h));
            } else {
                std::vector<const ImageDescription*> all;
                for (const ImageDescription& f : s->frames) all.push_back(&f);
                p.masks.push_back(Mask(all, w, h));
            }
        }
        sprites->push_back(std::move(p));
    }
    auto backgrounds = std::make_shared<std::vector<uint32_t>>();
    for (const auto& b : d.backgrounds) {
        if (!b) {
            backgrounds->push_back(0);
            continue;
        }
        // A stored rectangle outside the image keeps the whole image: the
        // packer copies only pixels inside it.
        Rect stored{b->stored[0], b->stored[1], b->stored[2], b->stored[3]};
        if (stored.x < 0 || stored.y < 0 || stored.h <= 0 || stored.x + stored.w > b->image.width ||
            stored.y + stored.h > b->image.height)
            stored = Rect{};
        // A page of its own only where the image fills one: sides that are
        // powers of two (the device allocates textures so).
        const bool alone = b->alone && b->image.width == PowerOfTwoAtLeast(b->image.width) &&
                           b->image.height == PowerOfTwoAtLeast(b->image.height);
        backgrounds->push_back(PackImage(d, packer, &placedImages, pageBase, b->image, false, true, stored, alone));
    }

    auto fonts = std::make_shared<std::vector<std::optional<PackedFont>>>();
    for (auto& f : d.fonts) {
        if (!f) {
            fonts->push_back(std::nullopt);
            continue;
        }
        std::sort(f->glyphs.begin(), f->glyphs.end(),
                  [](const FontGlyphDescription& a, const FontGlyphDescription& b) { return a.character < b.character; });
        // The glyphs side by side in rows make the font's region.
        PackedFont p;
        int32_t rowWidth = 512, x = 0, y = 0, rowHeight = 0, width = 1;
        for (const FontGlyphDescription& g : f->glyphs) {
            if (x + g.image.width > rowWidth && x > 0) {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            p.glyphPlaces.push_back(Rect{x, y, g.image.width, g.image.height});
            x += g.image.width + 1;
            width = std::max(width, x);
            rowHeight = std::max(rowHeight, g.image.height);
        }
        ImageDescription region;
        region.width = width;
        region.height = std::max(1, y + rowHeight);
        region.pixels.assign(size_t(region.width) * size_t(region.height), 0);
        for (size_t i = 0; i < f->glyphs.size(); ++i) {
            const ImageDescription& img = f->glyphs[i].image;
            const Rect& r = p.glyphPlaces[i];
            for (int32_t gy = 0; gy < img.height; ++gy)
                for (int32_t gx = 0; gx < img.width; ++gx)
                    region.pixels[size_t(r.y + gy) * size_t(region.width) + size_t(r.x + gx)] =
                        img.pixels[size_t(gy) * size_t(img.width) + size_t(gx)];
        }
        // The region is a temporary: it is never shared.
        p.entry = PackImage(d, packer, nullptr, pageBase, region, false);
        fonts->push_back(std::move(p));
    }
    packer.Trim();
    for (Packer::Page& page : packer.pages) {
        ImageDescription image{page.width, page.height, std::move(page.pixels)};
        TexturePageDescription t;
        t.image = ArchiveAssets_EncodePng(image);
        d.texturePages.push_back(std::move(t));
    }

    auto spriteList = std::make_shared<std::vector<std::optional<SpriteDescription>>>(d.sprites);
    auto backgroundList = std::make_shared<std::vector<std::optional<BackgroundDescription>>>(d.backgrounds);
    auto fontList = std::make_shared<std::vector<std::optional<FontDescription>>>(d.fonts);

    auto list = [](ArchiveBuilder& b, size_t n, const std::function<bool(size_t)>& present,
                   const std::function<void(size_t)>& entry) {
        b.U32(uint32_t(n));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < n; ++i) slots.push_back(b.Placeholder());
        for (size_t i = 0; i < n; ++i) {
            if (!present(i)) continue;
            b.Align4();
            b.Patch(slots[i], b.Here());
            entry(i);
        }
    };
    const bool layers = d.header.major >= 2;
    if (!d.sprites.empty())
        d.chunkWriters["SPRT"] = [=](ArchiveBuilder& b) {
            list(b, spriteList->size(), [&](size_t i) { return (*spriteList)[i].has_value(); }, [&](size_t i) {
                const SpriteDescription& s = *(*spriteList)[i];
                const PackedSprite& p = *(*sprites)[i];
                int32_t w = s.frames.empty() ? 0 : s.frames[0].width, h = s.frames.empty() ? 0 : s.frames[0].height;
                b.StringRef(s.name);
                b.I32(w);
                b.I32(h);
                b.I32(p.bbox.x);
                b.I32(p.bbox.w);   // right
                b.I32(p.bbox.h);   // bottom
                b.I32(p.bbox.y);   // top
                b.U32(0);
                b.U32(0);
                b.U32(0);
                b.I32(s.bboxMode);
                b.U32(s.precise);
                b.I32(s.originX);
                b.I32(s.originY);
                if (s.kind != 0) {
                    WriteSpecialSprite(b, s, layers);
                    return;
                }
                b.I32(int32_t(p.entries.size()));
                for (uint32_t e : p.entries) b.PageEntryRef(e);
                b.U32(uint32_t(p.masks.size()));
                for (const auto& m : p.masks) b.Bytes(m.data(), m.size());
            });
        };
    if (!d.backgrounds.empty())
        d.chunkWriters["BGND"] = [=](ArchiveBuilder& b) {
            list(b, backgroundList->size(), [&](size_t i) { return (*backgroundList)[i].has_value(); }, [&](size_t i) {
                b.StringRef((*backgroundList)[i]->name);
                b.U32(0);
                b.U32(0);
                b.U32(0);
                b.PageEntryRef((*backgrounds)[i]);
            });
        };
    if (!d.fonts.empty())
        d.chunkWriters["FONT"] = [=](ArchiveBuilder& b) {
            list(b, fontList->size(), [&](size_t i) { return (*fontList)[i].has_value(); }, [&](size_t i) {
                const FontDescription& f = *(*fontList)[i];
                const PackedFont& p = *(*fonts)[i];
                b.StringRef(f.name);
                b.StringRef(f.faceName);
                b.I32(f.size);
                b.U32(f.bold);
                b.U32(f.italic);
                uint32_t first = f.glyphs.empty() ? 0 : f.glyphs.front().character;
                uint32_t last = f.glyphs.empty() ? 0 : f.glyphs.back().character;
                if (f.first >= 0) first = uint32_t(f.first);
                if (f.last >= 0) last = uint32_t(f.last);
                // The range word: first character, then the antialias level + 1 in the top byte.
                const uint32_t antialias = f.antialias >= 0 ? uint32_t(f.antialias + 1) << 24 : 0u;
                b.U32((first & 0xFFFFu) | antialias);
                b.U32(last);
                b.PageEntryRef(p.entry);
                b.F32(f.scaleX);
                b.F32(f.scaleY);
                b.U32(uint32_t(f.glyphs.size()));
                std::vector<uint32_t> slots;
                for (size_t g = 0; g < f.glyphs.size(); ++g) slots.push_back(b.Placeholder());
                for (size_t g = 0; g < f.glyphs.size(); ++g) {
                    b.Patch(slots[g], b.Here());
                    const FontGlyphDescription& glyph = f.glyphs[g];
                    const Rect& r = p.glyphPlaces[g];
                    b.U16(glyph.character);
                    for (int32_t v : {r.x, r.y, r.w, r.h, int32_t(glyph.shift), int32_t(glyph.offset)})
                        b.U16(uint16_t(int16_t(v)));
                    b.U16(0);
                }
            });
            // The code table fills the chunk's last 512 bytes.
            b.Align4();
            for (int32_t c = 0; c < 256; ++c) b.U16(uint16_t(c));
        };
}
