// The archive writer: turns an in-memory description of a game into a
// complete asset archive (FORM container) that the engine loads. Tests build
// the archives they load with it, and the game's data is built with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// ---- Description ---------------------------------------------------------------

struct HeaderDescription {
    std::string tag = "GEN8";              // "GEN7" or "GENL" for the older kinds
    uint8_t debugByte = 0;                 // bit 0: built without debugging
    uint8_t format = 15;
    std::string fileName = "lawnsiege";
    std::string configName = "Default";
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    int32_t gameId = 0;
    uint8_t guid[16] = {};
    std::string gameName = "Lawnsiege";
    int32_t major = 1, minor = 0, release = 0, build = 0;
    int32_t windowWidth = 1920;
    int32_t windowHeight = 1080;
    uint32_t optionFlags = 0x8F3;
    std::string displayName = "Lawnsiege";  // empty: offset 0
    uint64_t activeTargets = 0;
    uint64_t functionClassifications = ~uint64_t(0);
    int32_t steamAppId = 0;
    int32_t debuggerPort = 6502;
    std::vector<int32_t> roomOrder;
    float gameSpeed = 60.0f;                // written only with layers (format 14+, major 2+)
};

struct EventDescription {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;                 // word 8 of the first action record
    int32_t actionCount = 1;                // 0 writes an empty action list
};

struct ObjectDescription {
    std::string name;
    uint32_t spriteWord = 0xFFFFFFFFu;      // raw word: sprite index, optionally with the tag bit
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    bool physicsEnabled = false;
    bool physicsSensor = false;
    int32_t physicsShape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t collisionGroup = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    std::vector<std::pair<float, float>> shapePoints;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<EventDescription> events;
    int32_t eventTypeCount = 13;            // lists written (types 0..count-1)
};

struct RoomBackgroundDescription {
    int32_t visible = 0, foreground = 0, index = -1, x = 0, y = 0, tileH = 1, tileV = 1, speedH = 0, speedV = 0,
            stretch = 0;
};

struct RoomViewDescription {
    int32_t visible = 0, viewX = 0, viewY = 0, viewW = 640, viewH = 480, portX = 0, portY = 0, portW = 640,
            portH = 480, borderH = 32, borderV = 32, speedH = -1, speedV = -1, follow = -1;
};

struct PlacedInstanceDescription {
    int32_t x = 0, y = 0;
    int32_t objectIndex = 0;
    int32_t id = 0;
    int32_t creationCode = -1;
    float xScale = 1.0f, yScale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float rotation = 0.0f;
};

struct PlacedTileDescription {
    int32_t x = 0, y = 0, background = 0, sourceX = 0, sourceY = 0, width = 16, height = 16, depth = 0, id = 0;
    float xScale = 1.0f, yScale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
};

// Room layers (layer format 2 and above). Type 1 background, 2 instances,
// 3 assets (legacy tiles and sprites), 4 tilemap; other types carry no data.
struct RoomLayerTileDescription {
    int32_t x = 0, y = 0, sprite = -1, sourceLeft = 0, sourceTop = 0, width = 16, height = 16, depth = 0, id = 0;
    float xScale = 1.0f, yScale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
};

struct RoomLayerSpriteDescription {
    std::string name;                       // empty: no name
    int32_t sprite = -1, x = 0, y = 0;
    float xScale = 1.0f, yScale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;
    float imageIndex = 0.0f, angle = 0.0f;
};

struct RoomLayerDescription {
    std::string name;                       // empty: no name
    int32_t id = 0;
    uint32_t type = 2;
    int32_t depth = 0;
    float xOffset = 0.0f, yOffset = 0.0f, hSpeed = 0.0f, vSpeed = 0.0f;
    bool visible = true;
    // type 1
    bool backgroundVisible = true, foreground = false;
    int32_t backgroundSprite = -1;
    bool tileH = false, tileV = false, stretch = false;
    uint32_t backgroundColour = 0xFFFFFFFFu;
    float imageIndex = 0.0f, imageSpeed = 1.0f;
    int32_t speedType = 0;
    // type 2
    std::vector<int32_t> instanceIds;
    // type 3
    std::vector<RoomLayerTileDescription> tiles;
    std::vector<RoomLayerSpriteDescription> sprites;
    // type 4: width x height cells, row by row
    int32_t tileSet = -1, mapWidth = 0, mapHeight = 0;
    std::vector<uint32_t> cells;
};

struct RoomDescription {
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t creationCode = -1;
    uint32_t flags = 0;                     // bit 0 views, bit 1 clear window, bit 2 no display clear; 16-31 layer format
    std::vector<RoomBackgroundDescription> backgrounds = std::vector<RoomBackgroundDescription>(8);
    std::vector<RoomViewDescription> views = std::vector<RoomViewDescription>(8);
    std::vector<PlacedInstanceDescription> instances;
    std::vector<PlacedTileDescription> tiles;
    std::vector<RoomLayerDescription> layers;   // written with layer format 2 and above
    bool physicsWorld = false;
    int32_t unused[4] = {0, 0, 1024, 768};
    float gravityX = 0.0f, gravityY = 10.0f;
    float pixelsToMetres = 0.1f;
};

struct ScriptDescription {
    std::string name;
    int32_t codeIndex = 0;
};

// One TPAG entry: eleven 16-bit fields; field 10 is the texture page number.
struct TexturePageEntryDescription {
    int16_t fields[11] = {};
};

struct TexturePageDescription {
    uint32_t flags = 0;
    uint32_t mipLevels = 0;                 // written only with layers
    std::vector<uint8_t> image;             // the page's image file (PNG)
};

// An image as 0xAARRGGBB words, rows top first.
struct ImageDescription {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Sprites, backgrounds and fonts are packed onto texture pages (after any
// pages and entries given above) when the archive is built.
// The skeleton of a skeletal sprite: its texts are scrambled when written.
struct SkeletonDescription {
    std::string json, atlas;
    std::vector<uint8_t> pageImage;         // PNG
    int32_t pageWidth = 0, pageHeight = 0;
};

struct SpriteDescription {
    std::string name;
    int32_t kind = 0;                       // 0 bitmap, 1 vector, 2 skeleton (frames stay empty)
    std::vector<uint8_t> vectorData;        // kind 1 (ArchiveVector_Encode)
    SkeletonDescription skeleton;           // kind 2
    int32_t originX = 0, originY = 0;
    bool precise = false;
    bool separateMasks = false;             // one mask per frame, else one for all
    bool storeMasks = false;                // masks also for a sprite that is not precise
    int32_t bboxMode = 0;                   // 0 automatic, 1 full image, 2 manual
    int32_t bbox[4] = {0, 0, 0, 0};         // manual: left, top, right, bottom
    std::vector<ImageDescription> frames;   // all of one size
};

struct BackgroundDescription {
    std::string name;
    ImageDescription image;
    // The rectangle of the image the page keeps: x, y, width, height within
    // the image; its entry places it there. Width 0: the whole image.
    int32_t stored[4] = {0, 0, 0, 0};
    // A texture drawn repeated: the whole image fills a page of its own (its
    // sides powers of two), so that texture coordinates past its edge wrap
    // round to the image itself, never to another picture of a shared page.
    bool alone = false;
};

struct FontGlyphDescription {
    uint16_t character = 0;
    ImageDescription image;                 // the glyph's cell; its height is the line's
    int16_t shift = 0, offset = 0;
};

struct FontDescription {
    std::string name, faceName;
    int32_t size = 12;
    bool bold = false, italic = false;
    // The record's character range; -1: the first and last glyph's.
    int32_t first = -1, last = -1;
    int32_t antialias = -1;                     // level; -1: the engine's default
    float scaleX = 1.0f, scaleY = 1.0f;
    std::vector<FontGlyphDescription> glyphs;   // any order; written ascending
};

class ArchiveBuilder;
// Writes the data of a chunk another subsystem loads.
using ChunkContentWriter = std::function<void(ArchiveBuilder&)>;

struct ExtraChunk {
    std::string tag;                        // four characters
    std::vector<uint8_t> data;
};

struct ArchiveDescription {
    HeaderDescription header;
    std::vector<std::optional<ObjectDescription>> objects;   // nullopt: empty slot
    std::vector<std::optional<RoomDescription>> rooms;
    std::vector<std::optional<ScriptDescription>> scripts;
    std::vector<int32_t> globalInitCodes;
    std::vector<std::string> strings;                       // extra STRG entries
    std::vector<TexturePageEntryDescription> texturePageEntries;
    std::vector<TexturePageDescription> texturePages;
    // Contents of the chunks of other subsystems, by tag; chunks without a
    // writer are written empty.
    std::map<std::string, ChunkContentWriter> chunkWriters;
    // Written after the standard chunks, as they are.
    std::vector<ExtraChunk> extraChunks;
    std::vector<std::optional<SpriteDescription>> sprites;
    std::vector<std::optional<BackgroundDescription>> backgrounds;
    std::vector<std::optional<FontDescription>> fonts;
    int32_t texturePageSize = 1024;         // the side of the pages images are packed onto
};

// The chunk order of the game's archive.
extern const char* const ArchiveChunkOrder[24];

// ---- Writing -------------------------------------------------------------------

// Lays out one archive. Chunk writers append words and bytes; offsets to
// strings and to records written later are patched when the archive ends.
class ArchiveBuilder {
public:
    uint32_t Here() const { return uint32_t(bytes.size()); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v);
    void U64(uint64_t v);
    void Bytes(const void* data, size_t n);
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void Align4();
    // A word patched later; answers its position.
    uint32_t Placeholder();
    void Patch(uint32_t at, uint32_t value);
    // A word that will hold the offset of the text in the string table
    // (0 for an empty text when emptyIsNone).
    void StringRef(const std::string& text, bool emptyIsNone = false);
    // A word that will hold the archive offset of TPAG entry i.
    void PageEntryRef(uint32_t index);

    std::vector<std::pair<uint32_t, uint32_t>> pageEntryRefs;
    std::vector<uint32_t> pageEntryOffsets;

    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, std::string>> stringRefs;
};

std::vector<uint8_t> ArchiveWriter_Build(const ArchiveDescription& description);
// Packs the description's sprites, backgrounds and fonts onto texture pages
// and installs the writers of their chunks (ArchiveWriter_Build does it).
void ArchiveAssets_Pack(ArchiveDescription& description);
// A PNG file of an image.
std::vector<uint8_t> ArchiveAssets_EncodePng(const ImageDescription& image);
// An image file (PNG, JPEG or GIF) as pixels; false when it does not decode.
bool ArchiveAssets_DecodeImage(const std::vector<uint8_t>& file, ImageDescription* image);
// Rasterises characters first..last of a font file; false when the file is rejected.
// With an outline, each glyph is white edged by a black rim that many pixels
// wide, baked into a cell widened by as much on both sides (the offset moves
// out by the same amount: advances and line height are those of the plain font).
bool ArchiveAssets_RasteriseFont(const std::vector<uint8_t>& file, int32_t pixelSize, int32_t first, int32_t last,
                                 FontDescription* font, int32_t outline = 0);
// How a font's glyph set is rasterised when every code must have a glyph.
struct FontRaster {
    std::vector<int32_t> codes;   // the glyph set; a code the face has no drawing for is drawn as its U+25AF
    int32_t outline = 0;          // as above
    int32_t cell = 0;             // the height of every glyph cell; 0: the face's line height
    bool antialias = true;        // false: every pixel fully covered or clear
    // The dots of i and j set this many pixels above the stem and this many
    // tall (0: as the face draws them), their width and every other glyph
    // the face's: drawn far below its size, a face's dot a pixel or two
    // above the stem runs into it.
    int32_t dotGap = 0, dotHeight = 0;
    // Each partly covered pixel's cover (0 to 1) raised to this power: below
    // 1 a glyph's edges are drawn fuller, so that drawn far below its size a
    // stem falling between two pixels still shows whole.
    double edgePower = 1;
};
bool ArchiveAssets_RasteriseFontCodes(const std::vector<uint8_t>& file, int32_t pixelSize, const FontRaster& raster,
                                      FontDescription* font);

bool ArchiveWriter_WriteFile(const ArchiveDescription& description, const char* path);
