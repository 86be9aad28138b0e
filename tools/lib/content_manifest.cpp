#include "tools/lib/content_manifest.h"

#include "tools/lib/archive_audio.h"
#include "tools/lib/archive_resources.h"
#include "tools/lib/content_pictures.h"
#include "tools/lib/content_sounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

int ManifestTable::Column(const std::string& name) const
{
    auto it = std::find(columns.begin(), columns.end(), name);
    return it == columns.end() ? -1 : int(it - columns.begin());
}

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Reads the cells of one table row by column name; the first bad cell is
// kept as the error.
class RowReader {
public:
    RowReader(const ManifestTable& table, const std::vector<std::string>& row, std::string where)
        : table(table), row(row), where(std::move(where)) {}

    const std::string& Text(const char* column)
    {
        static const std::string none;
        const int at = table.Column(column);
        if (at < 0) {
            Fail(std::string("no column \"") + column + "\"");
            return none;
        }
        return row[size_t(at)];
    }
    // "-" reads as empty.
    std::string Name(const char* column)
    {
        const std::string& text = Text(column);
        return text == "-" ? std::string() : text;
    }
    double Number(const char* column, double fallback = 0.0)
    {
        const std::string& text = Text(column);
        if (text.empty() || text == "-") return fallback;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != 0) Fail(std::string("\"") + column + "\" is not a number: " + text);
        return value;
    }
    int32_t Int(const char* column, int32_t fallback = 0) { return int32_t(Number(column, fallback)); }
    bool Flag(const char* column, bool fallback = false) { return Number(column, fallback ? 1 : 0) != 0; }
    void Fail(const std::string& message)
    {
        if (error.empty()) error = where + ": " + message;
    }

    std::string error;

private:
    const ManifestTable& table;
    const std::vector<std::string>& row;
    std::string where;
};

bool ReadTable(const std::string& folder, const char* file, ManifestTable* table, std::string* error)
{
    const std::string path = folder + "/" + file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!ManifestTable_Parse(text.str(), table, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Event kinds as the compiled functions name them, by event type.
const char* const EventKinds[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                  "Mouse", "Other", "Draw", "KeyPress", "KeyRelease"};

bool ParseEvent(const std::string& text, const std::map<std::string, int32_t>& objects, ManifestEvent* event,
                std::string* error)
{
    const size_t underscore = text.find('_');
    if (underscore == std::string::npos) {
        *error = "event \"" + text + "\" has no subtype";
        return false;
    }
    const std::string kind = text.substr(0, underscore), subtype = text.substr(underscore + 1);
    const auto* found = std::find(std::begin(EventKinds), std::end(EventKinds), kind);
    if (found == std::end(EventKinds)) {
        *error = "unknown event kind \"" + kind + "\"";
        return false;
    }
    event->type = int32_t(found - std::begin(EventKinds));
    if (event->type == 4 && !subtype.empty() && !std::isdigit(static_cast<unsigned char>(subtype[0]))) {
        auto partner = objects.find(subtype);
        if (partner == objects.end()) {
            *error = "collision with unknown object \"" + subtype + "\"";
            return false;
        }
        event->subtype = partner->second;
    } else {
        char* end = nullptr;
        event->subtype = int32_t(std::strtol(subtype.c_str(), &end, 10));
        if (subtype.empty() || *end != 0) {
            *error = "event \"" + text + "\" has a bad subtype";
            return false;
        }
    }
    event->name = kind + "_" + std::to_string(event->subtype);
    return true;
}

// "x,y;x,y" into pairs.
bool ParsePoints(const std::string& text, std::vector<std::pair<float, float>>* points)
{
    points->clear();
    if (text.empty() || text == "-") return true;
    for (const std::string& pair : Split(text, ';')) {
        const std::vector<std::string> xy = Split(pair, ',');
        if (xy.size() != 2) return false;
        points->emplace_back(std::strtof(xy[0].c_str(), nullptr), std::strtof(xy[1].c_str(), nullptr));
    }
    return true;
}

// Clears every pixel whose centre lies outside the polygon (even-odd rule;
// points relative to the origin), so a precise mask takes the polygon's shape.
void ClearOutside(ImageDescription* image, const std::vector<std::pair<float, float>>& polygon, int32_t originX,
                  int32_t originY)
{
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) {
            const double px = x + 0.5 - originX, py = y + 0.5 - originY;
            bool inside = false;
            for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                const double xi = polygon[i].first, yi = polygon[i].second;
                const double xj = polygon[j].first, yj = polygon[j].second;
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (!inside) image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = 0;
        }
}

// Clears every pixel whose centre lies outside the ellipse inscribed in the image.
void ClearOutsideDisc(ImageDescription* image)
{
    const double rx = image->width / 2.0, ry = image->height / 2.0;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) {
            const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            if (dx * dx + dy * dy > 1.0) image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = 0;
        }
}

// Clears every pixel whose centre lies outside a disc `across` pixels wide
// about the origin; an odd one is centred on the middle of the origin's pixel,
// so that it covers whole pixels evenly on every side (5 across: the 21 pixels
// of a 5 x 5 square without its corners).
void ClearOutsideDiscAbout(ImageDescription* image, int32_t across, int32_t originX, int32_t originY)
{
    const double half = across % 2 ? 0.5 : 0.0, r = across / 2.0;
    const double cx = originX + half, cy = originY + half;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy > r * r) image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = 0;
        }
}

// Rows must list indices 0, 1, 2 ... in order.
bool CheckIndex(RowReader& reader, size_t expected)
{
    if (reader.Int("index", -1) != int32_t(expected)) reader.Fail("index out of order");
    return reader.error.empty();
}

bool LoadObjects(const std::string& folder, Manifest* manifest, std::string* error)
{
    ManifestTable table;
    if (!ReadTable(folder, "objects.tsv", &table, error)) return false;
    std::map<std::string, int32_t> byName;
    const int nameColumn = table.Column("name");
    for (size_t i = 0; i < table.rows.size(); ++i) byName[table.rows[i][size_t(nameColumn)]] = int32_t(i);
    for (size_t i = 0; i < table.rows.size(); ++i) {
        RowReader r(table, table.rows[i], "objects.tsv row " + std::to_string(i));
        CheckIndex(r, i);
        ManifestObject o;
        o.name = r.Name("name");
        o.parent = r.Name("parent");
        o.sprite = r.Name("sprite");
        o.mask = r.Name("mask");
        o.visible = r.Flag("visible", true);
        o.solid = r.Flag("solid");
        o.depth = r.Int("depth");
        o.persistent = r.Flag("persistent");
        o.physics = r.Flag("physics");
        ObjectDescription& p = o.physicsFields;
        if (o.physics) {
            p.physicsShape = r.Int("shape", 1);
            if (!ParsePoints(r.Text("points"), &p.shapePoints)) r.Fail("bad points");
            p.density = float(r.Number("density", 0.5));
            p.restitution = float(r.Number("restitution", 0.1));
            p.collisionGroup = r.Int("group");
            p.linearDamping = float(r.Number("lindamp", 0.1));
            p.angularDamping = float(r.Number("angdamp", 0.1));
            p.friction = float(r.Number("friction", 0.2));
            p.physicsSensor = r.Flag("sensor");
            p.awake = r.Flag("awake", true);
            p.kinematic = r.Flag("kinematic");
        }
        const std::string events = r.Name("events");
        if (!events.empty()) {
            for (const std::string& text : Split(events, ' ')) {
                ManifestEvent event;
                std::string message;
                if (!ParseEvent(text, byName, &event, &message)) r.Fail(message);
                o.events.push_back(event);
            }
        }
        std::sort(o.events.begin(), o.events.end(), [](const ManifestEvent& a, const ManifestEvent& b) {
            return a.type != b.type ? a.type < b.type : a.subtype < b.subtype;
        });
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
        manifest->objects.push_back(std::move(o));
    }
    return true;
}

template <typename Entry, typename Fill>
bool LoadIndexed(const std::string& folder, const char* file, std::vector<Entry>* entries, std::string* error,
                 Fill fill)
{
    ManifestTable table;
    if (!ReadTable(folder, file, &table, error)) return false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        RowReader r(table, table.rows[i], std::string(file) + " row " + std::to_string(i));
        CheckIndex(r, i);
        Entry entry;
        fill(r, entry);
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
        entries->push_back(std::move(entry));
    }
    return true;
}

bool ParseView(const std::string& text, RoomViewDescription* view)
{
    const std::vector<std::string> f = Split(text, ',');
    if (f.size() != 9) return false;
    int32_t v[9];
    for (size_t i = 0; i < 9; ++i) v[i] = int32_t(std::strtol(f[i].c_str(), nullptr, 10));
    view->visible = v[0];
    view->viewX = v[1];
    view->viewY = v[2];
    view->viewW = v[3];
    view->viewH = v[4];
    view->portX = v[5];
    view->portY = v[6];
    view->portW = v[7];
    view->portH = v[8];
    return true;
}

// sprite_masks.tsv: how each sprite listed there collides, by name: its
// bounding-box mode (a manual box within the image), whether it is precise,
// and a shape (a polygon or "disc") that clears the image outside it. A
// sprite not listed has an automatic box and is not precise.
bool LoadSpriteMasks(const std::string& folder, Manifest* manifest, std::string* error)
{
    ManifestTable table;
    if (!ReadTable(folder, "sprite_masks.tsv", &table, error)) return false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        RowReader r(table, table.rows[i], "sprite_masks.tsv row " + std::to_string(i));
        const std::string name = r.Name("name");
        const auto s = std::find_if(manifest->sprites.begin(), manifest->sprites.end(),
                                    [&](const ManifestSprite& sprite) { return sprite.name == name; });
        if (s == manifest->sprites.end()) {
            r.Fail("no sprite \"" + name + "\"");
        } else {
            s->bboxMode = r.Int("mode");
            if (s->bboxMode < 0 || s->bboxMode > 2) r.Fail("\"mode\" is not 0, 1 or 2");
            s->precise = r.Flag("precise");
            const std::string box = r.Name("bbox");
            if (!box.empty() != (s->bboxMode == 2)) r.Fail("a manual box goes with mode 2, and only with it");
            if (!box.empty()) {
                const std::vector<std::string> sides = Split(box, ',');
                bool numbers = sides.size() == 4;
                for (size_t k = 0; numbers && k < 4; ++k) {
                    char* end = nullptr;
                    s->bbox[k] = int32_t(std::strtol(sides[k].c_str(), &end, 10));
                    numbers = end != sides[k].c_str() && *end == 0;
                }
                if (!numbers || s->bbox[0] > s->bbox[2] || s->bbox[1] > s->bbox[3] || s->bbox[0] < 0 || s->bbox[1] < 0 ||
                    s->bbox[2] >= s->width || s->bbox[3] >= s->height)
                    r.Fail("\"bbox\" is not left,top,right,bottom inside the image: " + box);
            }
            const std::string shape = r.Name("shape");
            s->disc = shape == "disc";
            if (shape.rfind("disc ", 0) == 0) {
                char* end = nullptr;
                const long across = std::strtol(shape.c_str() + 5, &end, 10);
                // On each axis the disc covers the pixels from origin - N / 2
                // to origin + (N - 1) / 2 (whole divisions): one that the
                // image cuts off (about an origin near its edge) was taken
                // as whole and built as a part of a disc.
                const auto within = [&](int32_t origin, int32_t size) {
                    return origin - across / 2 >= 0 && origin + (across - 1) / 2 < size;
                };
                if (end == shape.c_str() + 5 || *end != 0 || across < 1 || !within(s->originX, s->width) ||
                    !within(s->originY, s->height))
                    r.Fail("\"disc N\" is not a disc of 1 or more across about the origin within the image: " + shape);
                s->discAcross = int32_t(across);
            } else if (!s->disc && (!ParsePoints(shape, &s->shape) || (!s->shape.empty() && s->shape.size() < 3))) {
                r.Fail("\"shape\" is not \"disc\", \"disc N\" or a polygon of x,y points: " + shape);
            }
        }
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
    }
    return true;
}

bool LoadRooms(const std::string& folder, Manifest* manifest, std::string* error)
{
    bool ok = LoadIndexed(folder, "rooms.tsv", &manifest->rooms, error, [](RowReader& r, ManifestRoom& room) {
        room.name = r.Name("name");
        room.width = r.Int("width");
        room.height = r.Int("height");
        room.speed = r.Int("speed", 60);
        room.colour = uint32_t(std::strtoul(r.Text("colour").c_str(), nullptr, 0));
        room.physicsWorld = r.Flag("physics");
        room.gravityX = float(r.Number("gravityx"));
        room.gravityY = float(r.Number("gravityy"));
        room.pixelsToMetres = float(r.Number("pixelstometres", 0.1));
        const std::string views = r.Name("views");
        room.views = !views.empty();
        if (room.views) {
            for (const std::string& text : Split(views, ';')) {
                RoomViewDescription view;
                if (!ParseView(text, &view)) r.Fail("bad view \"" + text + "\"");
                room.viewList.push_back(view);
            }
        }
    });
    if (!ok) return false;
    ManifestTable table;
    if (!ReadTable(folder, "instances.tsv", &table, error)) return false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        RowReader r(table, table.rows[i], "instances.tsv row " + std::to_string(i));
        const std::string roomName = r.Name("room");
        auto room = std::find_if(manifest->rooms.begin(), manifest->rooms.end(),
                                 [&](const ManifestRoom& m) { return m.name == roomName; });
        if (room == manifest->rooms.end()) r.Fail("unknown room \"" + roomName + "\"");
        ManifestPlacement p;
        p.object = r.Name("object");
        p.id = r.Int("id");
        p.x = r.Int("x");
        p.y = r.Int("y");
        p.xScale = float(r.Number("xscale", 1.0));
        p.yScale = float(r.Number("yscale", 1.0));
        p.rotation = float(r.Number("rotation"));
        p.creationCode = r.Int("code", -1);
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
        room->instances.push_back(p);
    }
    return true;
}

uint32_t Fnv(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// The colour cells of the textures that models are drawn with under the
// game's light (lit only or both ways): each texture carries the colours of
// the coloured parts of every model drawn with it, in the order of the models
// and of their parts, and a model drawn with several finds each colour in the
// same cell in all. The models drawn with several take their cells first:
// where one shares a texture with a model drawn with that one alone (the
// turtle's body, the dragon's too in red, and the turtle's head), the shared
// texture then holds its colours in the same cells as its others. A painted
// picture holds them in its spots, as many as it places.
bool GiveColourCells(Manifest* manifest, std::string* error)
{
    std::map<std::string, ManifestBackground*> byName;
    for (ManifestBackground& b : manifest->backgrounds) byName[b.name] = &b;
    const auto colours = [](const ManifestModel& m) {
        std::vector<uint32_t> out;
        for (const ModelPart& part : m.parts)
            if (part.colour != 0xFFFFFF && std::find(out.begin(), out.end(), part.colour) == out.end())
                out.push_back(part.colour);
        return out;
    };
    std::vector<const ManifestModel*> order;
    for (const ManifestModel& m : manifest->models)
        if (m.CellTextures().size() > 1) order.push_back(&m);
    for (const ManifestModel& m : manifest->models)
        if (m.CellTextures().size() == 1) order.push_back(&m);
    for (const ManifestModel* m : order)
        for (const std::string& name : m->CellTextures()) {
            const auto found = byName.find(name);
            const bool painted = found != byName.end() && !found->second->coloured;
            if (found == byName.end() || found->second->plain ||
                (painted && ContentPictures_SpotPlaces(name).empty())) {
                *error = "models.tsv: " + m->path + " is lit with \"" + name +
                         "\", which is no woven background nor a painted one with spots";
                return false;
            }
            std::vector<uint32_t>& cells = found->second->cells;
            for (uint32_t c : colours(*m))
                if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
            const size_t most = painted ? ContentPictures_SpotPlaces(name).size() : size_t(ModelCellCount);
            if (cells.size() > most) {
                *error = "models.tsv: " + name + " would carry more than " + std::to_string(most) + " colour " +
                         (painted ? "spots" : "cells");
                return false;
            }
        }
    for (ManifestModel& m : manifest->models) {
        const std::vector<std::string> textures = m.CellTextures();
        if (textures.empty()) continue;
        m.cells = byName[textures[0]]->cells;
        if (!byName[textures[0]]->coloured) {
            m.cellPlaces = ContentPictures_SpotPlaces(textures[0]);
            m.cellPlaces.resize(m.cells.size());
        }
        for (const std::string& name : textures) {
            if (byName[name]->coloured != byName[textures[0]]->coloured ||
                (!byName[name]->coloured && ContentPictures_SpotPlaces(name) != ContentPictures_SpotPlaces(textures[0]))) {
                *error = "models.tsv: " + m.path + " is lit with backgrounds whose colours lie in other places";
                return false;
            }
            for (uint32_t c : colours(m)) {
                const std::vector<uint32_t>& cells = byName[name]->cells;
                if (std::find(cells.begin(), cells.end(), c) - cells.begin() !=
                    std::find(m.cells.begin(), m.cells.end(), c) - m.cells.begin()) {
                    *error = "models.tsv: " + m.path + " finds its colours in other cells of " + name + " than of " +
                             textures[0];
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> ManifestModel::CellTextures() const
{
    std::vector<std::string> out = litTextures;
    out.insert(out.end(), bothTextures.begin(), bothTextures.end());
    return out;
}

bool ManifestTable_Parse(const std::string& text, ManifestTable* table, std::string* error)
{
    table->columns.clear();
    table->rows.clear();
    size_t lineNumber = 0;
    for (std::string line : Split(text, '\n')) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells = Split(line, '\t');
        if (table->columns.empty()) {
            table->columns = std::move(cells);
            continue;
        }
        if (cells.size() != table->columns.size()) {
            *error = "line " + std::to_string(lineNumber) + " has " + std::to_string(cells.size()) +
                     " cells, the header " + std::to_string(table->columns.size());
            return false;
        }
        table->rows.push_back(std::move(cells));
    }
    return true;
}

bool Manifest_Load(const std::string& folder, Manifest* manifest, std::string* error)
{
    *manifest = Manifest();
    if (!LoadObjects(folder, manifest, error)) return false;
    if (!LoadIndexed(folder, "scripts.tsv", &manifest->scripts, error, [manifest](RowReader& r, std::string& name) {
            name = r.Name("name");
            manifest->placeholderScripts.push_back(r.Text("note").rfind("placeholder", 0) == 0);
        }))
        return false;
    if (!LoadIndexed(folder, "sprites.tsv", &manifest->sprites, error, [](RowReader& r, ManifestSprite& s) {
            s.name = r.Name("name");
            s.width = r.Int("width", 32);
            s.height = r.Int("height", 32);
            s.originX = r.Int("originx");
            s.originY = r.Int("originy");
            s.frames = std::max(1, r.Int("frames", 1));
        }))
        return false;
    if (!LoadSpriteMasks(folder, manifest, error)) return false;
    if (!LoadIndexed(folder, "backgrounds.tsv", &manifest->backgrounds, error,
                     [](RowReader& r, ManifestBackground& b) {
                         b.name = r.Name("name");
                         b.width = r.Int("width", 64);
                         b.height = r.Int("height", 64);
                         const std::string& colour = r.Text("colour");
                         if (colour != "-") {
                             char* end = nullptr;
                             b.colour = uint32_t(std::strtoul(colour.c_str(), &end, 16));
                             b.coloured = colour.size() == 6 && end && *end == '\0';
                             if (!b.coloured) r.Fail("colour \"" + colour + "\" is not RRGGBB or -");
                         }
                         const std::string& look = r.Text("look");
                         b.plain = look == "plain";
                         if (look != (b.coloured ? (b.plain ? "plain" : "weave") : "-"))
                             r.Fail("look \"" + look + "\": \"plain\" or \"weave\" with a colour, \"-\" without");
                         const std::string stored = r.Name("stored");
                         const auto powerOfTwo = [](int32_t n) { return n > 0 && (n & (n - 1)) == 0; };
                         if (stored == "alone") {
                             b.alone = true;
                             if (!powerOfTwo(b.width) || !powerOfTwo(b.height))
                                 r.Fail("\"alone\" needs sides that are powers of two, not " + std::to_string(b.width) +
                                        " x " + std::to_string(b.height));
                         } else if (!stored.empty()) {
                             const std::vector<std::string> sides = Split(stored, ',');
                             bool numbers = sides.size() == 4;
                             for (size_t k = 0; numbers && k < 4; ++k) {
                                 char* end = nullptr;
                                 b.stored[k] = int32_t(std::strtol(sides[k].c_str(), &end, 10));
                                 numbers = end != sides[k].c_str() && *end == 0;
                             }
                             if (!numbers || b.stored[0] < 0 || b.stored[1] < 0 || b.stored[2] < 1 || b.stored[3] < 1 ||
                                 b.stored[0] + b.stored[2] > b.width || b.stored[1] + b.stored[3] > b.height)
                                 r.Fail("\"stored\" is not x,y,width,height inside the image: " + stored);
                         }
                     }))
        return false;
    if (!LoadIndexed(folder, "sounds.tsv", &manifest->sounds, error, [](RowReader& r, ManifestSound& s) {
            s.name = r.Name("name");
            s.kind = r.Name("kind");
            if (s.kind != "wav" && s.kind != "ogg" && s.kind != "stream") r.Fail("unknown kind \"" + s.kind + "\"");
            s.seconds = r.Number("seconds", 0.3);
            s.gain = float(r.Number("gain", 1.0));
            s.rate = r.Int("rate", 22050);
            s.channels = r.Int("channels", 1);
            if (s.channels != 1 && s.channels != 2) r.Fail("channels other than 1 or 2");
            s.audo = r.Int("audo", -1);
            if (s.audo >= 0 && s.kind == "stream") r.Fail("a streamed sound has no AUDO entry");
            const std::string aliases = r.Name("aliases");
            if (!aliases.empty()) s.aliases = Split(aliases, ',');
        }))
        return false;
    if (!LoadIndexed(folder, "fonts.tsv", &manifest->fonts, error, [](RowReader& r, ManifestFont& f) {
            f.name = r.Name("name");
            f.file = r.Name("file");
            f.size = r.Int("size", 12);
            f.first = r.Int("first", 32);
            f.last = r.Int("last", 127);
            f.bold = r.Flag("bold");
            f.antialias = r.Int("antialias", -1);
            f.cell = r.Int("cell", 0);
            f.outline = r.Int("outline", 0);
            if (f.outline < 0 || f.outline > 8) r.Fail("outline outside 0 to 8 pixels");
            // "-": the face's own dots; else "gap,height" in pixels.
            const std::string dots = r.Name("dots");
            if (!dots.empty()) {
                const std::vector<std::string> parts = Split(dots, ',');
                char* end = nullptr;
                if (parts.size() == 2) f.dotGap = int32_t(std::strtol(parts[0].c_str(), &end, 10));
                if (parts.size() == 2 && *end == 0) f.dotHeight = int32_t(std::strtol(parts[1].c_str(), &end, 10));
                if (parts.size() != 2 || *end != 0 || f.dotGap < 1 || f.dotGap > 16 || f.dotHeight < 1 ||
                    f.dotHeight > 16)
                    r.Fail("dots: \"" + dots + "\" is not a gap and a height of 1 to 16 pixels");
            }
            f.edgePower = r.Number("edges", 1);
            if (!(f.edgePower >= 0.25 && f.edgePower <= 1)) r.Fail("edges outside 0.25 to 1");
            if (f.first > f.last) r.Fail("first character after the last");
            // "-": every code of the range; else codes and ranges ("1,32-291,9647").
            const std::string glyphs = r.Name("glyphs");
            if (glyphs.empty())
                for (int32_t c = f.first; c <= f.last; ++c) f.codes.push_back(c);
            for (const std::string& part : glyphs.empty() ? std::vector<std::string>() : Split(glyphs, ',')) {
                const size_t dash = part.find('-');
                char* end = nullptr;
                const long from = std::strtol(part.c_str(), &end, 10);
                const long to = dash == std::string::npos ? from : std::strtol(part.c_str() + dash + 1, &end, 10);
                if (part.empty() || *end != 0 || from > to || (!f.codes.empty() && from <= f.codes.back()))
                    r.Fail("glyphs: \"" + part + "\" is not a code or range above the last");
                for (long c = from; c <= to && r.error.empty(); ++c) f.codes.push_back(int32_t(c));
            }
            if (f.codes.empty() || f.codes.front() < f.first || f.codes.back() > f.last)
                r.Fail("glyphs outside the range first to last");
        }))
        return false;
    ManifestTable variables;
    if (!ReadTable(folder, "variables.tsv", &variables, error)) return false;
    for (size_t i = 0; i < variables.rows.size(); ++i) {
        RowReader r(variables, variables.rows[i], "variables.tsv row " + std::to_string(i));
        if (r.Int("slot", -1) != int32_t(i)) r.Fail("slot out of order");
        const bool global = r.Name("scope") == "global";
        if (global != (int32_t(i) < ManifestGlobalCount)) r.Fail("globals come first, in slots 0 to 72");
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
        manifest->variables.push_back(r.Name("name"));
        if (global) ++manifest->globalCount;
    }
    if (manifest->variables.size() != ManifestVariableCount) {
        *error = "variables.tsv holds " + std::to_string(manifest->variables.size()) + " slots; the game has 1370";
        return false;
    }
    ManifestTable models;
    if (!ReadTable(folder, "models.tsv", &models, error)) return false;
    ModelForms forms;
    if (models.Column("form") >= 0) {
        std::ifstream in(folder + "/model_parts.tsv", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || !ModelForms_Parse(text.str(), &forms, error)) {
            if (!in) *error = folder + "/model_parts.tsv: cannot be read";
            return false;
        }
    }
    for (size_t i = 0; i < models.rows.size(); ++i) {
        RowReader r(models, models.rows[i], "models.tsv row " + std::to_string(i));
        ManifestModel m;
        m.path = r.Name("path");
        m.shape = r.Name("shape");
        m.x = float(r.Number("x", 16));
        m.y = float(r.Number("y", 16));
        m.z = float(r.Number("z", 16));
        if (m.shape != "block" && m.shape != "cylinder" && m.shape != "cone" && m.shape != "ellipsoid")
            r.Fail("unknown shape \"" + m.shape + "\"");
        if (models.Column("form") >= 0) m.form = r.Name("form");
        if (const size_t at = m.form.find('@'); at != std::string::npos) {
            char* end = nullptr;
            m.turn = std::strtof(m.form.c_str() + at + 1, &end);
            if (end == m.form.c_str() + at + 1 || *end != 0) r.Fail("the turn of form \"" + m.form + "\" is not a number");
            m.form.erase(at);
        }
        if (!m.form.empty()) {
            const auto form = forms.find(m.form);
            if (form == forms.end()) r.Fail("no form \"" + m.form + "\" in model_parts.tsv");
            else m.parts = form->second;
        }
        if (m.path.empty() || m.path[0] == '/' || m.path.find("..") != std::string::npos)
            r.Fail("the path must stay inside the build folder");
        if (models.Column("lit") >= 0) {
            // "both:" marks textures the model is drawn with unlit as well.
            static const std::string both = "both:";
            if (const std::string lit = r.Name("lit"); lit.rfind(both, 0) == 0)
                m.bothTextures = Split(lit.substr(both.size()), ',');
            else if (!lit.empty())
                m.litTextures = Split(lit, ',');
        }
        if (!m.CellTextures().empty() && m.parts.empty()) r.Fail("only a model of parts has colours for cells");
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
        manifest->models.push_back(std::move(m));
    }
    if (!GiveColourCells(manifest, error)) return false;
    if (!LoadRooms(folder, manifest, error)) return false;
    ManifestTable codes;
    if (!ReadTable(folder, "creation_codes.tsv", &codes, error)) return false;
    for (size_t i = 0; i < codes.rows.size(); ++i) {
        RowReader r(codes, codes.rows[i], "creation_codes.tsv row " + std::to_string(i));
        ManifestCreationCode code{r.Int("index"), r.Name("room")};
        if (code.codeIndex != ManifestFirstCreationCode + int32_t(i)) r.Fail("index out of order");
        if (!r.error.empty()) {
            *error = r.error;
            return false;
        }
        manifest->creationCodes.push_back(code);
    }
    size_t events = 0;
    for (const ManifestObject& o : manifest->objects) events += o.events.size();
    if (manifest->scripts.size() != ManifestScriptCount || events > size_t(ManifestEventCount) ||
        manifest->creationCodes.size() != ManifestCreationCodeCount) {
        *error = "the manifest holds " + std::to_string(manifest->scripts.size()) + " scripts, " +
                 std::to_string(events) + " events and " + std::to_string(manifest->creationCodes.size()) +
                 " creation codes; the game has 100, at most 1005 and 50";
        return false;
    }
    return true;
}

std::vector<std::string> Manifest_FunctionNames(const Manifest& manifest)
{
    std::vector<std::string> names(ManifestFunctionCount);
    for (size_t i = 0; i < manifest.scripts.size(); ++i) names[i] = "kwl_Script_" + manifest.scripts[i];
    size_t next = ManifestFirstEventCode;
    for (const ManifestObject& o : manifest.objects)
        for (const ManifestEvent& e : o.events) names[next++] = "kwl_Object_" + o.name + "_" + e.name;
    for (size_t i = 0; i < manifest.creationCodes.size(); ++i) {
        const ManifestCreationCode& code = manifest.creationCodes[i];
        names[ManifestFirstCreationCode + i] =
            "kwl_RoomCC_" + code.room + "_" + std::to_string(code.codeIndex) + "_Create";
    }
    return names;
}

std::string Manifest_ModelText(const ManifestModel& model)
{
    if (!model.parts.empty()) {
        // The players and what they hold fill the character pages.
        const bool close = model.path.rfind("PlayerParts/", 0) == 0 || model.path.rfind("Weapons/", 0) == 0;
        return ModelParts_Text(model.parts, model.x, model.y, model.z, close ? ModelView::Close : ModelView::Match,
                               model.turn, model.cells,
                               model.bothTextures.empty() ? CellColours::AlsoOnVertices : CellColours::Only,
                               model.cellPlaces);
    }
    // Model command kinds of the shapes, and their last two values (closed
    // and steps for the round ones).
    int kind = 10;
    float value9 = 0, value10 = 0;
    if (model.shape == "cylinder") kind = 11, value9 = 1, value10 = 16;
    if (model.shape == "cone") kind = 12, value9 = 1, value10 = 16;
    if (model.shape == "ellipsoid") kind = 13, value9 = 16;
    const float values[10] = {-model.x / 2, -model.y / 2, 0, model.x / 2, model.y / 2, model.z, 1, 1, value9, value10};
    char line[256];
    int used = std::snprintf(line, sizeof line, "%d", kind);
    for (float v : values) used += std::snprintf(line + used, sizeof line - size_t(used), " %10.4f", double(v));
    return std::string("100\r\n1\r\n") + line + "\r\n";
}

ImageDescription Manifest_PlaceholderImage(const std::string& name, int32_t width, int32_t height)
{
    static const struct {
        const char* word;
        uint32_t colour;
    } Named[] = {{"red", 0xD03030}, {"green", 0x30A040}, {"blue", 0x3050D0}, {"white", 0xF0F0F0},
                 {"black", 0x181818}, {"gray", 0x808080}, {"grey", 0x808080}, {"yellow", 0xE0D030},
                 {"orange", 0xE08020}, {"purple", 0x8040C0}, {"pink", 0xE080B0}, {"brown", 0x805030},
                 {"water", 0x3080C0}, {"grass", 0x40A040}, {"sky", 0x80B0E0}};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    uint32_t colour = Fnv(name) & 0x7F7F7F;
    colour |= 0x404040;
    for (const auto& entry : Named)
        if (lower.find(entry.word) != std::string::npos) {
            colour = entry.colour;
            break;
        }
    const uint32_t edge = (colour >> 1) & 0x7F7F7F;
    ImageDescription image;
    image.width = std::max(1, width);
    image.height = std::max(1, height);
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const bool border = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
            image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = 0xFF000000u | (border ? edge : colour);
        }
    return image;
}

namespace {

bool AddFonts(const Manifest& manifest, const ManifestBuildOptions& options, ArchiveDescription* archive,
              std::string* error)
{
    for (const ManifestFont& f : manifest.fonts) {
        FontDescription font;
        if (!Manifest_BuildFont(f, options, &font, error)) return false;
        archive->fonts.emplace_back(std::move(font));
    }
    return true;
}

// Short effects shaped by what each sound is, little tunes for jingles and
// music; the pitch follows the name so that sounds are told apart by ear.
// Every record names its file (the sound's name and its type) and carries its
// gain; the AUDO entries follow sound order, streamed sounds having none.
bool AddSounds(const Manifest& manifest, ArchiveDescription* archive, std::vector<ManifestFile>* beside,
               std::string* error)
{
    AudioDescription audio;
    for (const ManifestSound& s : manifest.sounds) {
        const bool music = s.kind != "wav";
        const std::vector<int16_t> mono = ContentSounds_Samples(s.name, music, s.seconds, s.rate);
        std::vector<int16_t> samples;
        for (int16_t v : mono) samples.insert(samples.end(), size_t(s.channels), v);
        SoundDescription d;
        d.name = s.name;
        d.volume = s.gain;
        if (s.kind != "stream") {
            d.audoIndex = int32_t(audio.entries.size());
            if (s.audo >= 0 && s.audo != d.audoIndex) {
                *error = s.name + ": AUDO entry " + std::to_string(s.audo) + " stated, the sounds before it give " +
                         std::to_string(d.audoIndex);
                return false;
            }
        }
        if (s.kind == "wav") {
            d.kind = 101;
            audio.entries.push_back(ArchiveAudio_Wav(samples, s.rate, s.channels));
        } else {
            std::vector<uint8_t> ogg = ArchiveAudio_EncodeOgg(samples, s.rate, s.channels);
            if (ogg.empty()) {
                *error = s.name + ": the Ogg encoder (oggenc) failed";
                return false;
            }
            d.extension = ".ogg";
            if (s.kind == "ogg") {
                d.kind = 102;
                audio.entries.push_back(std::move(ogg));
            } else {
                d.kind = 100;
                d.audoIndex = -1;
                beside->push_back(ManifestFile{s.name + d.extension, std::move(ogg)});
            }
        }
        d.fileName = s.name + d.extension;
        audio.sounds.emplace_back(std::move(d));
    }
    // No audio groups: the game's AGRP chunk is empty, every sound in the archive's own group 0.
    ArchiveAudio_Add(*archive, audio);
    return true;
}

}  // namespace

bool Manifest_BuildFont(const ManifestFont& f, const ManifestBuildOptions& options, FontDescription* font,
                        std::string* error)
{
    const std::string path = options.fontFolder + "/" + f.file;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FontRaster raster;
    raster.codes = f.codes;
    raster.outline = f.outline;
    raster.dotGap = f.dotGap;
    raster.dotHeight = f.dotHeight;
    raster.edgePower = f.edgePower;
    raster.cell = f.cell;
    raster.antialias = f.antialias != 0;
    *font = FontDescription();
    if (file.empty() || !ArchiveAssets_RasteriseFontCodes(file, f.size, raster, font)) {
        *error = f.name + ": the font file " + path + " cannot be rasterised";
        return false;
    }
    font->name = f.name;
    font->faceName = f.file.substr(0, f.file.find('.'));
    font->size = f.size;
    font->bold = f.bold;
    font->first = f.first;
    font->last = f.last;
    font->antialias = f.antialias;
    return true;
}

bool Manifest_BuildArchive(const Manifest& manifest, const ManifestBuildOptions& options, ArchiveDescription* archive,
                           std::vector<ManifestFile>* beside, std::string* error)
{
    *archive = ArchiveDescription();
    std::map<std::string, int32_t> objectIndex, spriteIndex;
    for (size_t i = 0; i < manifest.objects.size(); ++i) objectIndex[manifest.objects[i].name] = int32_t(i);
    for (size_t i = 0; i < manifest.sprites.size(); ++i) spriteIndex[manifest.sprites[i].name] = int32_t(i);
    auto lookup = [&](const std::map<std::string, int32_t>& table, const std::string& name, const std::string& who,
                      int32_t* index) {
        if (name.empty()) {
            *index = -1;
            return true;
        }
        auto it = table.find(name);
        if (it == table.end()) {
            *error = who + " names \"" + name + "\", which the manifest does not hold";
            return false;
        }
        *index = it->second;
        return true;
    };

    int32_t nextCode = ManifestFirstEventCode;
    for (const ManifestObject& o : manifest.objects) {
        ObjectDescription d = o.physicsFields;
        d.name = o.name;
        int32_t sprite = -1;
        if (!lookup(spriteIndex, o.sprite, o.name, &sprite) || !lookup(spriteIndex, o.mask, o.name, &d.mask) ||
            !lookup(objectIndex, o.parent, o.name, &d.parent))
            return false;
        d.spriteWord = uint32_t(sprite);
        d.visible = o.visible;
        d.solid = o.solid;
        d.depth = o.depth;
        d.persistent = o.persistent;
        d.physicsEnabled = o.physics;
        for (const ManifestEvent& e : o.events) d.events.push_back({e.type, e.subtype, nextCode++, 1});
        archive->objects.emplace_back(std::move(d));
    }
    for (size_t i = 0; i < manifest.scripts.size(); ++i)
        archive->scripts.emplace_back(ScriptDescription{manifest.scripts[i], int32_t(i)});

    const PictureText text(options.fontFolder);
    for (const ManifestSprite& s : manifest.sprites) {
        SpriteDescription d;
        d.name = s.name;
        d.originX = s.originX;
        d.originY = s.originY;
        d.bboxMode = s.bboxMode;
        d.precise = s.precise;
        // One mask for all frames, also where collisions only use the box.
        d.storeMasks = true;
        std::copy(std::begin(s.bbox), std::end(s.bbox), std::begin(d.bbox));
        for (int32_t frame = 0; frame < s.frames; ++frame) {
            ImageDescription image;
            if (!options.withMedia || !ContentPictures_Sprite(text, s.name, s.width, s.height, frame, &image)) {
                if (frame > 0) {  // the placeholder is the same for every frame
                    d.frames.push_back(d.frames.back());
                    continue;
                }
                image = Manifest_PlaceholderImage(s.name, s.width, s.height);
            }
            if (!s.shape.empty()) ClearOutside(&image, s.shape, s.originX, s.originY);
            if (s.disc) ClearOutsideDisc(&image);
            if (s.discAcross > 0) ClearOutsideDiscAbout(&image, s.discAcross, s.originX, s.originY);
            d.frames.push_back(std::move(image));
        }
        archive->sprites.emplace_back(std::move(d));
    }
    for (const ManifestBackground& b : manifest.backgrounds) {
        // With a stored rectangle the picture is that rectangle, placed in a
        // clear frame of the full size: the margins the entry leaves out are
        // never drawn.
        const bool trimmed = b.stored[2] > 0;
        const int32_t w = trimmed ? b.stored[2] : b.width, h = trimmed ? b.stored[3] : b.height;
        ImageDescription image;
        if (!options.withMedia)
            image = Manifest_PlaceholderImage(b.name, w, h);
        else if (b.coloured)
            image = b.plain ? ContentPictures_Plain(b.colour, w, h) : ContentPictures_Texture(b.colour, w, h, b.cells);
        else if (!ContentPictures_Sprite(text, b.name, w, h, 0, &image))
            image = Manifest_PlaceholderImage(b.name, w, h);
        if (options.withMedia && !b.coloured && !b.cells.empty()) ContentPictures_PaintSpots(b.name, b.cells, &image);
        BackgroundDescription d{b.name, {}};
        d.alone = b.alone;
        if (trimmed) {
            d.image.width = b.width;
            d.image.height = b.height;
            d.image.pixels.assign(size_t(b.width) * size_t(b.height), 0);
            for (int32_t y = 0; y < h; ++y)
                std::copy_n(image.pixels.begin() + std::ptrdiff_t(size_t(y) * size_t(w)), w,
                            d.image.pixels.begin() +
                                std::ptrdiff_t(size_t(b.stored[1] + y) * size_t(b.width) + size_t(b.stored[0])));
            std::copy_n(b.stored, 4, d.stored);
        } else {
            d.image = std::move(image);
        }
        archive->backgrounds.emplace_back(std::move(d));
    }

    for (size_t i = 0; i < manifest.rooms.size(); ++i) {
        const ManifestRoom& m = manifest.rooms[i];
        RoomDescription room;
        room.name = m.name;
        room.width = m.width;
        room.height = m.height;
        room.speed = m.speed;
        room.colour = m.colour;
        room.flags = m.views ? 1u : 0u;
        for (size_t v = 0; v < m.viewList.size() && v < room.views.size(); ++v) room.views[v] = m.viewList[v];
        room.physicsWorld = m.physicsWorld;
        room.gravityX = m.gravityX;
        room.gravityY = m.gravityY;
        room.pixelsToMetres = m.pixelsToMetres;
        for (const ManifestPlacement& p : m.instances) {
            PlacedInstanceDescription placed;
            if (!lookup(objectIndex, p.object, m.name, &placed.objectIndex)) return false;
            placed.x = p.x;
            placed.y = p.y;
            placed.id = p.id;
            placed.creationCode = p.creationCode;
            placed.xScale = p.xScale;
            placed.yScale = p.yScale;
            placed.rotation = p.rotation;
            room.instances.push_back(placed);
        }
        archive->rooms.emplace_back(std::move(room));
        archive->header.roomOrder.push_back(int32_t(i));
    }
    // The game's header counter stands one past the highest id placed (the
    // last placed is 100880, the counter 100881), so the first instance made
    // in play is 100882. A manifest that places nothing counts from one
    // below the first instance id, so that the first instance made takes it
    // (from 0, its instances took ids 2, 3 ..., which instance ids never are).
    int32_t lastId = 100000 - 2;
    for (const ManifestRoom& m : manifest.rooms)
        for (const ManifestPlacement& p : m.instances) lastId = std::max(lastId, p.id);
    archive->header.lastInstanceId = lastId + 1;
    archive->texturePageSize = 1024;
    // The game's options: the writer's defaults are this game's flag word
    // (full screen, the new audio system, ...) and its two constants. The
    // window colour fills the bars beside the picture when the window's shape
    // is not the picture's: black, as the frame of a picture is; the writer's
    // white made bright bars that looked part of the game.
    ResourceDescription resources;
    resources.options = OptionsDescription();
    resources.options->windowColour = 0x000000;
    ArchiveResources_Add(*archive, resources);
    if (!options.withMedia) return true;
    return AddFonts(manifest, options, archive, error) && AddSounds(manifest, archive, beside, error);
}
