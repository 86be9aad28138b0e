#include "tools/lib/archive_json.h"

#include <json-c/json.h>

#include <fstream>
#include <sstream>
#include <type_traits>

namespace {

struct Reader {
    std::string* error;
    bool ok = true;
    std::string baseDir;

    // A file named by the description, relative to the description's folder.
    bool ReadFile(const std::string& name, std::vector<uint8_t>* out)
    {
        std::string path = !name.empty() && name[0] != '/' && !baseDir.empty() ? baseDir + "/" + name : name;
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail("cannot read " + path);
        std::ostringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        out->assign(bytes.begin(), bytes.end());
        return true;
    }

    bool Image(const std::string& name, ImageDescription* image)
    {
        std::vector<uint8_t> file;
        if (!ReadFile(name, &file)) return false;
        if (!ArchiveAssets_DecodeImage(file, image)) return Fail(name + " is not a PNG, JPEG or GIF image");
        return true;
    }

    bool Fail(const std::string& what)
    {
        if (ok) *error = what;
        ok = false;
        return false;
    }

    json_object* Get(json_object* o, const char* key)
    {
        json_object* v = nullptr;
        return o && json_object_object_get_ex(o, key, &v) ? v : nullptr;
    }

    template <typename T>
    void Number(json_object* o, const char* key, T* out)
    {
        json_object* v = Get(o, key);
        if (!v) return;
        if (json_object_get_type(v) != json_type_int && json_object_get_type(v) != json_type_double &&
            json_object_get_type(v) != json_type_boolean) {
            Fail(std::string("\"") + key + "\" must be a number");
            return;
        }
        if constexpr (std::is_floating_point_v<T>)
            *out = T(json_object_get_double(v));
        else
            *out = T(json_object_get_int64(v));
    }

    void Flag(json_object* o, const char* key, bool* out)
    {
        json_object* v = Get(o, key);
        if (v) *out = json_object_get_boolean(v);
    }

    void Text(json_object* o, const char* key, std::string* out)
    {
        json_object* v = Get(o, key);
        if (!v) return;
        if (json_object_get_type(v) != json_type_string) {
            Fail(std::string("\"") + key + "\" must be a string");
            return;
        }
        *out = json_object_get_string(v);
    }

    // Calls each(element, index) for the elements of an array value.
    template <typename Each>
    void Array(json_object* o, const char* key, Each each)
    {
        json_object* v = Get(o, key);
        if (!v) return;
        if (json_object_get_type(v) != json_type_array) {
            Fail(std::string("\"") + key + "\" must be an array");
            return;
        }
        size_t n = json_object_array_length(v);
        for (size_t i = 0; i < n && ok; ++i) each(json_object_array_get_idx(v, i), i);
    }
};

void ReadHeader(Reader& r, json_object* o, HeaderDescription& h)
{
    int32_t format = h.format, debugByte = h.debugByte;
    r.Number(o, "format", &format);
    r.Number(o, "debugByte", &debugByte);
    h.format = uint8_t(format);
    h.debugByte = uint8_t(debugByte);
    r.Text(o, "fileName", &h.fileName);
    r.Text(o, "configName", &h.configName);
    r.Text(o, "gameName", &h.gameName);
    r.Text(o, "displayName", &h.displayName);
    r.Number(o, "lastInstanceId", &h.lastInstanceId);
    r.Number(o, "lastTileId", &h.lastTileId);
    r.Number(o, "gameId", &h.gameId);
    r.Number(o, "major", &h.major);
    r.Number(o, "minor", &h.minor);
    r.Number(o, "release", &h.release);
    r.Number(o, "build", &h.build);
    r.Number(o, "windowWidth", &h.windowWidth);
    r.Number(o, "windowHeight", &h.windowHeight);
    r.Number(o, "optionFlags", &h.optionFlags);
    r.Number(o, "activeTargets", &h.activeTargets);
    r.Number(o, "functionClassifications", &h.functionClassifications);
    r.Number(o, "steamAppId", &h.steamAppId);
    r.Number(o, "debuggerPort", &h.debuggerPort);
    r.Number(o, "gameSpeed", &h.gameSpeed);
    r.Array(o, "roomOrder", [&](json_object* v, size_t) { h.roomOrder.push_back(int32_t(json_object_get_int(v))); });
}

void ReadObject(Reader& r, json_object* o, ObjectDescription& d)
{
    r.Text(o, "name", &d.name);
    int64_t sprite = -1;
    r.Number(o, "sprite", &sprite);
    d.spriteWord = uint32_t(sprite);
    r.Flag(o, "visible", &d.visible);
    r.Flag(o, "solid", &d.solid);
    r.Number(o, "depth", &d.depth);
    r.Flag(o, "persistent", &d.persistent);
    r.Number(o, "parent", &d.parent);
    r.Number(o, "mask", &d.mask);
    if (json_object* p = r.Get(o, "physics")) {
        r.Flag(p, "enabled", &d.physicsEnabled);
        r.Flag(p, "sensor", &d.physicsSensor);
        r.Number(p, "shape", &d.physicsShape);
        r.Number(p, "density", &d.density);
        r.Number(p, "restitution", &d.restitution);
        r.Number(p, "group", &d.collisionGroup);
        r.Number(p, "linearDamping", &d.linearDamping);
        r.Number(p, "angularDamping", &d.angularDamping);
        r.Number(p, "friction", &d.friction);
        r.Flag(p, "awake", &d.awake);
        r.Flag(p, "kinematic", &d.kinematic);
        r.Array(p, "points", [&](json_object* v, size_t) {
            d.shapePoints.emplace_back(float(json_object_get_double(json_object_array_get_idx(v, 0))),
                                       float(json_object_get_double(json_object_array_get_idx(v, 1))));
        });
    }
    r.Number(o, "eventTypeCount", &d.eventTypeCount);
    r.Array(o, "events", [&](json_object* v, size_t) {
        EventDescription e;
        r.Number(v, "type", &e.type);
        r.Number(v, "subtype", &e.subtype);
        r.Number(v, "code", &e.codeIndex);
        d.events.push_back(e);
    });
}

void ReadRoom(Reader& r, json_object* o, RoomDescription& d)
{
    r.Text(o, "name", &d.name);
    r.Text(o, "caption", &d.caption);
    r.Number(o, "width", &d.width);
    r.Number(o, "height", &d.height);
    r.Number(o, "speed", &d.speed);
    r.Flag(o, "persistent", &d.persistent);
    r.Number(o, "colour", &d.colour);
    r.Flag(o, "showColour", &d.showColour);
    r.Number(o, "creationCode", &d.creationCode);
    r.Number(o, "flags", &d.flags);
    r.Flag(o, "physicsWorld", &d.physicsWorld);
    r.Number(o, "pixelsToMetres", &d.pixelsToMetres);
    r.Array(o, "gravity", [&](json_object* v, size_t i) {
        (i == 0 ? d.gravityX : d.gravityY) = float(json_object_get_double(v));
    });
    r.Array(o, "backgrounds", [&](json_object* v, size_t i) {
        if (i >= d.backgrounds.size()) d.backgrounds.resize(i + 1);
        RoomBackgroundDescription& b = d.backgrounds[i];
        r.Number(v, "visible", &b.visible);
        r.Number(v, "foreground", &b.foreground);
        r.Number(v, "index", &b.index);
        r.Number(v, "x", &b.x);
        r.Number(v, "y", &b.y);
        r.Number(v, "tileH", &b.tileH);
        r.Number(v, "tileV", &b.tileV);
        r.Number(v, "speedH", &b.speedH);
        r.Number(v, "speedV", &b.speedV);
        r.Number(v, "stretch", &b.stretch);
    });
    r.Array(o, "views", [&](json_object* v, size_t i) {
        if (i >= d.views.size()) d.views.resize(i + 1);
        RoomViewDescription& w = d.views[i];
        r.Number(v, "visible", &w.visible);
        r.Number(v, "viewX", &w.viewX);
        r.Number(v, "viewY", &w.viewY);
        r.Number(v, "viewW", &w.viewW);
        r.Number(v, "viewH", &w.viewH);
        r.Number(v, "portX", &w.portX);
        r.Number(v, "portY", &w.portY);
        r.Number(v, "portW", &w.portW);
        r.Number(v, "portH", &w.portH);
        r.Number(v, "borderH", &w.borderH);
        r.Number(v, "borderV", &w.borderV);
        r.Number(v, "speedH", &w.speedH);
        r.Number(v, "speedV", &w.speedV);
        r.Number(v, "follow", &w.follow);
    });
    r.Array(o, "instances", [&](json_object* v, size_t) {
        PlacedInstanceDescription p;
        r.Number(v, "x", &p.x);
        r.Number(v, "y", &p.y);
        r.Number(v, "object", &p.objectIndex);
        r.Number(v, "id", &p.id);
        r.Number(v, "creationCode", &p.creationCode);
        r.Number(v, "xScale", &p.xScale);
        r.Number(v, "yScale", &p.yScale);
        r.Number(v, "colour", &p.colour);
        r.Number(v, "rotation", &p.rotation);
        d.instances.push_back(p);
    });
    r.Array(o, "tiles", [&](json_object* v, size_t) {
        PlacedTileDescription t;
        r.Number(v, "x", &t.x);
        r.Number(v, "y", &t.y);
        r.Number(v, "background", &t.background);
        r.Number(v, "sourceX", &t.sourceX);
        r.Number(v, "sourceY", &t.sourceY);
        r.Number(v, "width", &t.width);
        r.Number(v, "height", &t.height);
        r.Number(v, "depth", &t.depth);
        r.Number(v, "id", &t.id);
        r.Number(v, "xScale", &t.xScale);
        r.Number(v, "yScale", &t.yScale);
        r.Number(v, "colour", &t.colour);
        d.tiles.push_back(t);
    });
}

void ReadScript(Reader& r, json_object* o, ScriptDescription& d)
{
    r.Text(o, "name", &d.name);
    r.Number(o, "code", &d.codeIndex);
}

void ReadSprite(Reader& r, json_object* o, SpriteDescription& d)
{
    r.Text(o, "name", &d.name);
    r.Number(o, "originX", &d.originX);
    r.Number(o, "originY", &d.originY);
    r.Flag(o, "precise", &d.precise);
    r.Flag(o, "separateMasks", &d.separateMasks);
    r.Number(o, "bboxMode", &d.bboxMode);
    r.Array(o, "bbox", [&](json_object* v, size_t i) {
        if (i < 4) d.bbox[i] = int32_t(json_object_get_int(v));
    });
    // "image" with "frames" is a horizontal strip; "images" one file per frame.
    std::string strip;
    r.Text(o, "image", &strip);
    int32_t frames = 1;
    r.Number(o, "frames", &frames);
    if (!strip.empty()) {
        ImageDescription image;
        if (!r.Image(strip, &image)) return;
        if (frames < 1) frames = 1;
        int32_t w = image.width / frames;
        if (w < 1) {
            r.Fail(strip + " is narrower than its frame count");
            return;
        }
        for (int32_t f = 0; f < frames; ++f) {
            ImageDescription frame{w, image.height, std::vector<uint32_t>(size_t(w) * size_t(image.height))};
            for (int32_t y = 0; y < image.height; ++y)
                for (int32_t x = 0; x < w; ++x)
                    frame.pixels[size_t(y) * size_t(w) + size_t(x)] =
                        image.pixels[size_t(y) * size_t(image.width) + size_t(f * w + x)];
            d.frames.push_back(std::move(frame));
        }
    }
    r.Array(o, "images", [&](json_object* v, size_t) {
        ImageDescription image;
        if (r.Image(json_object_get_string(v), &image)) d.frames.push_back(std::move(image));
    });
    for (const ImageDescription& f : d.frames)
        if (f.width != d.frames[0].width || f.height != d.frames[0].height) {
            r.Fail("the frames of sprite " + d.name + " differ in size");
            return;
        }
}

void ReadBackground(Reader& r, json_object* o, BackgroundDescription& d)
{
    r.Text(o, "name", &d.name);
    std::string image;
    r.Text(o, "image", &image);
    if (!image.empty()) r.Image(image, &d.image);
}

void ReadFont(Reader& r, json_object* o, FontDescription& d)
{
    r.Text(o, "name", &d.name);
    r.Text(o, "faceName", &d.faceName);
    r.Flag(o, "bold", &d.bold);
    r.Flag(o, "italic", &d.italic);
    int32_t size = 12, first = 32, last = 127;
    r.Number(o, "size", &size);
    r.Number(o, "first", &first);
    r.Number(o, "last", &last);
    std::string file;
    r.Text(o, "file", &file);
    if (file.empty()) return;
    std::vector<uint8_t> bytes;
    if (!r.ReadFile(file, &bytes)) return;
    if (!ArchiveAssets_RasteriseFont(bytes, size, first, last, &d)) r.Fail(file + " is not a font file FreeType can read");
}

// A resource list whose null elements stand for absent entries.
template <typename T>
void ReadEntries(Reader& r, json_object* o, const char* key, std::vector<std::optional<T>>& out,
                 void (*read)(Reader&, json_object*, T&))
{
    r.Array(o, key, [&](json_object* v, size_t) {
        if (!v) {
            out.push_back(std::nullopt);
            return;
        }
        T entry;
        read(r, v, entry);
        out.push_back(entry);
    });
}

}  // namespace

bool ArchiveJson_Parse(const std::string& text, ArchiveDescription* description, std::string* error,
                       const std::string& baseDir)
{
    json_tokener* tokener = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()));
    json_tokener_error parseError = json_tokener_get_error(tokener);
    json_tokener_free(tokener);
    if (!root || parseError != json_tokener_success || json_object_get_type(root) != json_type_object) {
        *error = std::string("not a JSON object: ") + json_tokener_error_desc(parseError);
        if (root) json_object_put(root);
        return false;
    }
    Reader r{error, true, baseDir};
    ArchiveDescription& d = *description;
    if (json_object* h = r.Get(root, "header")) ReadHeader(r, h, d.header);
    ReadEntries(r, root, "objects", d.objects, ReadObject);
    ReadEntries(r, root, "rooms", d.rooms, ReadRoom);
    ReadEntries(r, root, "scripts", d.scripts, ReadScript);
    r.Array(root, "globalInitCodes",
            [&](json_object* v, size_t) { d.globalInitCodes.push_back(int32_t(json_object_get_int(v))); });
    ReadEntries(r, root, "sprites", d.sprites, ReadSprite);
    ReadEntries(r, root, "backgrounds", d.backgrounds, ReadBackground);
    ReadEntries(r, root, "fonts", d.fonts, ReadFont);
    r.Array(root, "strings", [&](json_object* v, size_t) { d.strings.push_back(json_object_get_string(v)); });
    json_object_put(root);
    return r.ok;
}
