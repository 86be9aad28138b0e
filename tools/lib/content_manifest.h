// The game's manifest: the tables under content/manifest that say which
// object, script, sprite, background and room sits at which index. The data
// build turns it into the archive; the game code's id tables come from it
// too, so the two cannot drift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/archive_writer.h"
#include "tools/lib/content_models.h"

// One table of a manifest file: tab-separated, '#' lines are comments, the
// first other line names the columns.
struct ManifestTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // The column's position; -1 when the table has no such column.
    int Column(const std::string& name) const;
};

// False with a message when the text has a row whose cell count differs
// from the header's.
bool ManifestTable_Parse(const std::string& text, ManifestTable* table, std::string* error);

struct ManifestEvent {
    int32_t type = 0, subtype = 0;
    std::string name;   // as the compiled function names it: Create_0, Collision_7 ...
};

struct ManifestObject {
    std::string name, parent, sprite, mask;
    bool visible = true, solid = false, persistent = false, physics = false;
    int32_t depth = 0;
    ObjectDescription physicsFields;          // shape, points and the fixture's numbers
    std::vector<ManifestEvent> events;        // sorted by type, then subtype
};

struct ManifestSprite {
    std::string name;
    int32_t width = 32, height = 32, originX = 0, originY = 0, frames = 1;
    int32_t bboxMode = 0;         // 0 automatic (the opaque pixels), 1 full image, 2 manual
    bool precise = false;         // collisions test the mask's pixels, not only the box
    int32_t bbox[4] = {0, 0, 0, 0};  // manual: left, top, right, bottom
    // The image is opaque only inside this polygon (points relative to the
    // origin); empty for an opaque rectangle.
    std::vector<std::pair<float, float>> shape;
    bool disc = false;            // opaque only inside the disc (ellipse) the image holds
    // Else, when above 0: opaque only inside a disc this many pixels across
    // about the origin (an odd one about the middle of the origin's pixel).
    int32_t discAcross = 0;
};

struct ManifestBackground {
    std::string name;
    int32_t width = 64, height = 64;
    bool coloured = false;  // painted in `colour` (RRGGBB)
    bool plain = false;     // one opaque colour, else a model texture's weave over it
    uint32_t colour = 0;
    // The part of the image its page entry keeps: x, y, width, height within
    // the image; width 0 keeps the whole image.
    int32_t stored[4] = {0, 0, 0, 0};
    bool alone = false;     // the whole image on a page of its own (a texture drawn repeated)
    // The colour cells it carries for the models drawn with it under the
    // game's light (ModelCell_Centre): their coloured parts' colours, in the
    // order of models.tsv and of their parts.
    std::vector<uint32_t> cells = {};
};

struct ManifestSound {
    std::string name;
    std::string kind;                         // "wav", "ogg" (compressed in memory) or "stream"
    double seconds = 0.3;
    float gain = 1.0f;                        // the record's volume
    int32_t rate = 22050, channels = 1;       // of the sound's data
    int32_t audo = -1;                        // the stated AUDO entry; -1: the next in sound order
    std::vector<std::string> aliases;         // other names Parts give the same sound
};

struct ManifestFont {
    std::string name, file;
    int32_t size = 12, first = 32, last = 127;   // the record's size and character range
    std::vector<int32_t> codes;                  // the glyph set (every code has a glyph), ascending
    bool bold = false;
    int32_t antialias = -1; // the record's antialias level; 0 also draws every pixel fully on or off; -1: not set
    int32_t cell = 0;       // the height of every glyph cell, the font's line height; 0: the face's own
    int32_t outline = 0;    // width in pixels of a black rim baked around the white glyphs
    int32_t dotGap = 0, dotHeight = 0;  // i's and j's dots: pixels above the stem, and tall; 0: the face's
    double edgePower = 1;               // partly covered pixels' cover raised to this power; 1: the face's
};

struct ManifestModel {
    std::string path;                         // relative, '/' between folders
    std::string shape;                        // "block", "cylinder", "cone" or "ellipsoid"
    float x = 16, y = 16, z = 16;             // size along each axis
    std::string form = {};                    // parts from model_parts.tsv; empty: the one shape
    std::vector<ModelPart> parts = {};
    float turn = 0;                           // degrees the form is turned ("form@45"), as ModelParts_Text turns
    // The backgrounds the game draws it with under its light and never
    // without, those it draws it with both ways, and the colour cells they
    // carry (those of the first; the others hold its colours in the same
    // cells). A model drawn both ways carries its colours in the cells alone.
    std::vector<std::string> litTextures = {};
    std::vector<std::string> bothTextures = {};
    std::vector<uint32_t> cells = {};
    ModelCellPlaces cellPlaces = {};  // where a painted background keeps them (its spots); else empty
    // The backgrounds that carry its colours: those drawn lit, then those drawn both ways.
    std::vector<std::string> CellTextures() const;
};

struct ManifestPlacement {
    std::string object;
    int32_t id = 0, x = 0, y = 0, creationCode = -1;
    float xScale = 1.0f, yScale = 1.0f, rotation = 0.0f;
};

struct ManifestRoom {
    std::string name;
    int32_t width = 640, height = 480, speed = 60;
    uint32_t colour = 0;
    bool views = false, physicsWorld = false;
    float gravityX = 0.0f, gravityY = 0.0f, pixelsToMetres = 0.1f;
    std::vector<RoomViewDescription> viewList;
    std::vector<ManifestPlacement> instances;
};

struct ManifestCreationCode {
    int32_t codeIndex = 0;
    std::string room;
};

struct Manifest {
    std::vector<ManifestObject> objects;           // by index
    std::vector<std::string> scripts;              // by index
    std::vector<bool> placeholderScripts;          // by index: a slot no script is known for (its note says so)
    std::vector<ManifestSprite> sprites;
    std::vector<ManifestBackground> backgrounds;
    std::vector<ManifestSound> sounds;
    std::vector<ManifestFont> fonts;
    std::vector<ManifestModel> models;
    std::vector<std::string> variables;            // user variables by slot: globals first
    int32_t globalCount = 0;
    std::vector<ManifestRoom> rooms;               // in room order
    std::vector<ManifestCreationCode> creationCodes;
};

// Code indices of the compiled functions: scripts first, then every object
// event in object order, spare entries, then the instance creation codes.
enum : int32_t {
    ManifestScriptCount = 100,
    ManifestEventCount = 1005,
    ManifestCreationCodeCount = 50,
    ManifestFunctionCount = ManifestScriptCount + ManifestEventCount + ManifestCreationCodeCount,
    ManifestGlobalCount = 73,
    ManifestVariableCount = 1370,
    ManifestFirstEventCode = ManifestScriptCount,
    ManifestFirstCreationCode = ManifestScriptCount + ManifestEventCount,
};

// Reads every table of the manifest folder; false with a message naming the
// file and the row at fault.
bool Manifest_Load(const std::string& folder, Manifest* manifest, std::string* error);

// The compiled functions' names in code-index order (ManifestFunctionCount
// of them). An index no function holds is named "" (a spare entry).
std::vector<std::string> Manifest_FunctionNames(const Manifest& manifest);

// A file the game reads beside the archive (the streamed music).
struct ManifestFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct ManifestBuildOptions {
    std::string fontFolder = "/usr/share/fonts/truetype/dejavu";
    // false: no fonts and sounds, and each picture the placeholder of its
    // size (for tests of the tables alone)
    bool withMedia = true;
};

// The archive of the game: objects with their events bound to code indices,
// scripts, rooms, generated placeholder images for sprites and backgrounds,
// fonts rasterised from the font files, and generated tones for the sounds;
// the streamed sounds go into beside. False with a message when a name does
// not resolve or a font file is missing.
bool Manifest_BuildArchive(const Manifest& manifest, const ManifestBuildOptions& options, ArchiveDescription* archive,
                           std::vector<ManifestFile>* beside, std::string* error);

// A font of the manifest as the build makes it: its glyph set rasterised
// from its font file (a code the face has no drawing for shows the face's
// U+25AF), its cells, rim and antialiasing, and the record's fields. False
// with a message when the font file cannot be read.
bool Manifest_BuildFont(const ManifestFont& font, const ManifestBuildOptions& options, FontDescription* out,
                        std::string* error);

// The text of a placeholder model in the .d3d format: the version line, the
// command count, and one shape command (CRLF line ends, as the game's files
// have); a model with a form is its parts' coloured triangles instead.
std::string Manifest_ModelText(const ManifestModel& model);

// A placeholder image of a size whose colour fits its name ("bg_red2" is red).
ImageDescription Manifest_PlaceholderImage(const std::string& name, int32_t width, int32_t height);
