#include "tools/lib/archive_writer.h"

#include <cstdio>
#include <cstring>

const char* const ArchiveChunkOrder[24] = {"GEN8", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "SPRT", "BGND",
                                           "PATH", "SCPT", "GLOB", "SHDR", "FONT", "TMLN", "OBJT", "ROOM",
                                           "DAFL", "TPAG", "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO"};

// ---- ArchiveBuilder --------------------------------------------------------------

void ArchiveBuilder::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void ArchiveBuilder::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
}

void ArchiveBuilder::F32(float v)
{
    uint32_t w;
    std::memcpy(&w, &v, 4);
    U32(w);
}

void ArchiveBuilder::U64(uint64_t v)
{
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
}

void ArchiveBuilder::Bytes(const void* data, size_t n)
{
    auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
}

void ArchiveBuilder::Align4()
{
    while (bytes.size() % 4) U8(0);
}

void ArchiveBuilder::PageEntryRef(uint32_t index)
{
    pageEntryRefs.emplace_back(Placeholder(), index);
}

uint32_t ArchiveBuilder::Placeholder()
{
    uint32_t at = Here();
    U32(0);
    return at;
}

void ArchiveBuilder::Patch(uint32_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

void ArchiveBuilder::StringRef(const std::string& text, bool emptyIsNone)
{
    if (emptyIsNone && text.empty()) {
        U32(0);
        return;
    }
    stringRefs.emplace_back(Placeholder(), text);
}

// ---- Chunks ------------------------------------------------------------------------

namespace {

// Offset position of the room order in GEN8 by format.
uint32_t RoomOrderPosition(int format)
{
    if (format <= 7) return 36;
    if (format <= 9) return 100;
    if (format == 10) return 104;
    if (format == 11) return 112;
    if (format == 12) return 120;
    if (format == 13) return 124;
    return 128;
}

void WriteHeader(ArchiveBuilder& b, const HeaderDescription& h)
{
    uint32_t start = b.Here();
    int format = h.format;
    uint32_t orderAt = RoomOrderPosition(format);
    // The fixed fields, cut at the room order of older formats.
    ArchiveBuilder f;
    f.U8(h.debugByte);
    f.U8(h.format);
    f.U16(0);
    f.StringRef(h.fileName);
    f.StringRef(h.configName);
    f.I32(h.lastInstanceId);
    f.I32(h.lastTileId);
    f.I32(h.gameId);
    f.Bytes(h.guid, 16);
    f.StringRef(h.gameName);
    f.I32(h.major);
    f.I32(h.minor);
    f.I32(h.release);
    f.I32(h.build);
    f.I32(h.windowWidth);
    f.I32(h.windowHeight);
    f.U32(h.optionFlags);
    f.Zeros(28);
    f.StringRef(h.displayName, true);
    f.U64(h.activeTargets);
    f.U64(h.functionClassifications);
    f.I32(h.steamAppId);
    f.I32(h.debuggerPort);
    size_t keep = orderAt;
    for (size_t i = 0; i < keep; ++i) b.U8(f.bytes[i]);
    for (auto& ref : f.stringRefs)
        if (ref.first < keep) b.stringRefs.emplace_back(start + ref.first, ref.second);
    b.U32(uint32_t(h.roomOrder.size()));
    for (int32_t room : h.roomOrder) b.I32(room);
    if (format >= 14 && h.major >= 2) {
        b.Zeros(40);
        b.F32(h.gameSpeed);
    }
    // Older formats overlay later fields on the room order; keep the record
    // long enough for the fields the reader takes from it.
    while (b.Here() - start < 48) b.U8(0);
}

// An ArchiveList whose entries are written by entry(i) right after it.
template <typename Entry>
void WriteList(ArchiveBuilder& b, size_t count, const std::function<bool(size_t)>& present, Entry entry)
{
    b.U32(uint32_t(count));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < count; ++i) slots.push_back(b.Placeholder());
    for (size_t i = 0; i < count; ++i) {
        if (!present(i)) continue;
        b.Align4();
        b.Patch(slots[i], b.Here());
        entry(i);
    }
}

void WriteObject(ArchiveBuilder& b, const ObjectDescription& o, int format)
{
    b.StringRef(o.name);
    b.U32(o.spriteWord);
    b.U32(o.visible);
    b.U32(o.solid);
    b.I32(o.depth);
    b.U32(o.persistent);
    b.I32(o.parent);
    b.I32(o.mask);
    if (format >= 6) {
        b.U32(o.physicsEnabled);
        b.U32(o.physicsSensor);
        b.I32(o.physicsShape);
        b.F32(o.density);
        b.F32(o.restitution);
        b.I32(o.collisionGroup);
        b.F32(o.linearDamping);
        b.F32(o.angularDamping);
        b.U32(uint32_t(o.shapePoints.size()));
        if (format >= 9) {
            b.F32(o.friction);
            b.U32(o.awake);
            b.U32(o.kinematic);
        }
        for (auto& p : o.shapePoints) {
            b.F32(p.first);
            b.F32(p.second);
        }
    }
    int32_t typeCount = o.eventTypeCount;
    for (const EventDescription& e : o.events)
        if (e.type + 1 > typeCount) typeCount = e.type + 1;
    b.U32(uint32_t(typeCount));
    std::vector<uint32_t> typeSlots;
    for (int32_t t = 0; t < typeCount; ++t) typeSlots.push_back(b.Placeholder());
    for (int32_t t = 0; t < typeCount; ++t) {
        std::vector<const EventDescription*> list;
        for (const EventDescription& e : o.events)
            if (e.type == t) list.push_back(&e);
        b.Patch(typeSlots[t], b.Here());
        WriteList(b, list.size(), [](size_t) { return true; }, [&](size_t i) {
            const EventDescription& e = *list[i];
            b.I32(e.subtype);
            b.U32(uint32_t(e.actionCount > 0 ? e.actionCount : 0));
            std::vector<uint32_t> actionSlots;
            for (int32_t a = 0; a < e.actionCount; ++a) actionSlots.push_back(b.Placeholder());
            for (int32_t a = 0; a < e.actionCount; ++a) {
                // An action record of 14 words; the runner reads word 8, the code index.
                b.Patch(actionSlots[a], b.Here());
                for (int w = 0; w < 14; ++w) b.I32(w == 8 ? e.codeIndex : 0);
            }
        });
    }
}

void WriteRoomLayer(ArchiveBuilder& b, const RoomLayerDescription& l)
{
    auto all = [](size_t) { return true; };
    b.StringRef(l.name, true);
    b.I32(l.id);
    b.U32(l.type);
    b.I32(l.depth);
    b.F32(l.xOffset);
    b.F32(l.yOffset);
    b.F32(l.hSpeed);
    b.F32(l.vSpeed);
    b.U32(l.visible);
    switch (l.type) {
    case 1:
        b.U32(l.backgroundVisible);
        b.U32(l.foreground);
        b.I32(l.backgroundSprite);
        b.U32(l.tileH);
        b.U32(l.tileV);
        b.U32(l.stretch);
        b.U32(l.backgroundColour);
        b.F32(l.imageIndex);
        b.F32(l.imageSpeed);
        b.I32(l.speedType);
        break;
    case 2:
        b.U32(uint32_t(l.instanceIds.size()));
        for (int32_t id : l.instanceIds) b.I32(id);
        break;
    case 3: {
        uint32_t tilesAt = b.Placeholder();
        uint32_t spritesAt = b.Placeholder();
        b.Patch(tilesAt, b.Here());
        WriteList(b, l.tiles.size(), all, [&](size_t i) {
            const RoomLayerTileDescription& t = l.tiles[i];
            for (int32_t w : {t.x, t.y, t.sprite, t.sourceLeft, t.sourceTop, t.width, t.height, t.depth, t.id}) b.I32(w);
            b.F32(t.xScale);
            b.F32(t.yScale);
            b.U32(t.colour);
        });
        b.Patch(spritesAt, b.Here());
        WriteList(b, l.sprites.size(), all, [&](size_t i) {
            const RoomLayerSpriteDescription& s = l.sprites[i];
            b.StringRef(s.name, true);
            b.I32(s.sprite);
            b.I32(s.x);
            b.I32(s.y);
            b.F32(s.xScale);
            b.F32(s.yScale);
            b.U32(s.colour);
            b.F32(s.imageSpeed);
            b.I32(s.speedType);
            b.F32(s.imageIndex);
            b.F32(s.angle);
        });
        break;
    }
    case 4:
        b.I32(l.tileSet);
        b.I32(l.mapWidth);
        b.I32(l.mapHeight);
        for (int32_t c = 0; c < l.mapWidth * l.mapHeight; ++c)
            b.U32(size_t(c) < l.cells.size() ? l.cells[size_t(c)] : 0);
        break;
    default: break;
    }
}

void WriteRoom(ArchiveBuilder& b, const RoomDescription& r)
{
    b.StringRef(r.name);
    b.StringRef(r.caption);
    b.I32(r.width);
    b.I32(r.height);
    b.I32(r.speed);
    b.U32(r.persistent);
    b.U32(r.colour);
    b.U32(r.showColour);
    b.I32(r.creationCode);
    b.U32(r.flags);
    uint32_t backgroundsAt = b.Placeholder();
    uint32_t viewsAt = b.Placeholder();
    uint32_t instancesAt = b.Placeholder();
    uint32_t tilesAt = b.Placeholder();
    b.U32(r.physicsWorld);
    for (int32_t w : r.unused) b.I32(w);
    b.F32(r.gravityX);
    b.F32(r.gravityY);
    b.F32(r.pixelsToMetres);
    bool withLayers = (r.flags >> 16) >= 2;
    uint32_t layersAt = withLayers ? b.Placeholder() : 0;
    auto all = [](size_t) { return true; };

    b.Patch(backgroundsAt, b.Here());
    WriteList(b, r.backgrounds.size(), all, [&](size_t i) {
        const RoomBackgroundDescription& g = r.backgrounds[i];
        for (int32_t w : {g.visible, g.foreground, g.index, g.x, g.y, g.tileH, g.tileV, g.speedH, g.speedV, g.stretch})
            b.I32(w);
    });
    b.Patch(viewsAt, b.Here());
    WriteList(b, r.views.size(), all, [&](size_t i) {
        const RoomViewDescription& v = r.views[i];
        for (int32_t w : {v.visible, v.viewX, v.viewY, v.viewW, v.viewH, v.portX, v.portY, v.portW, v.portH, v.borderH,
                          v.borderV, v.speedH, v.speedV, v.follow})
            b.I32(w);
    });
    b.Patch(instancesAt, b.Here());
    WriteList(b, r.instances.size(), all, [&](size_t i) {
        const PlacedInstanceDescription& p = r.instances[i];
        b.I32(p.x);
        b.I32(p.y);
        b.I32(p.objectIndex);
        b.I32(p.id);
        b.I32(p.creationCode);
        b.F32(p.xScale);
        b.F32(p.yScale);
        b.U32(p.colour);
        b.F32(p.rotation);
    });
    b.Patch(tilesAt, b.Here());
    WriteList(b, r.tiles.size(), all, [&](size_t i) {
        const PlacedTileDescription& t = r.tiles[i];
        for (int32_t w : {t.x, t.y, t.background, t.sourceX, t.sourceY, t.width, t.height, t.depth, t.id}) b.I32(w);
        b.F32(t.xScale);
        b.F32(t.yScale);
        b.U32(t.colour);
    });
    if (withLayers) {
        b.Patch(layersAt, b.Here());
        WriteList(b, r.layers.size(), all, [&](size_t i) { WriteRoomLayer(b, r.layers[i]); });
    }
}

}  // namespace

namespace {

// Lays the archive out once. With no string table the STRG chunk is left
// empty (the pass only gathers the texts); with one it is written and every
// string reference is patched.
ArchiveBuilder Layout(const ArchiveDescription& d, const std::vector<std::string>* table)
{
    ArchiveBuilder b;
    b.Bytes("FORM", 4);
    uint32_t formLength = b.Placeholder();
    std::map<std::string, uint32_t> textOffsets;

    auto chunk = [&](const char* tag, const std::function<void()>& body) {
        b.Bytes(tag, 4);
        uint32_t sizeAt = b.Placeholder();
        uint32_t start = b.Here();
        body();
        b.Align4();
        b.Patch(sizeAt, b.Here() - start);
    };
    auto present = [](const auto& list) { return [&list](size_t i) { return list[i].has_value(); }; };
    auto all = [](size_t) { return true; };
    int format = d.header.format;

    for (const char* tag : ArchiveChunkOrder) {
        std::string t = tag;
        auto writer = d.chunkWriters.find(t);
        if (writer != d.chunkWriters.end()) {
            chunk(tag, [&] { writer->second(b); });
        } else if (t == "GEN8") {
            chunk(d.header.tag.c_str(), [&] { WriteHeader(b, d.header); });
        } else if (t == "SCPT") {
            chunk(tag, [&] {
                WriteList(b, d.scripts.size(), present(d.scripts), [&](size_t i) {
                    b.StringRef(d.scripts[i]->name);
                    b.I32(d.scripts[i]->codeIndex);
                });
            });
        } else if (t == "GLOB") {
            chunk(tag, [&] {
                if (d.globalInitCodes.empty()) return;
                b.U32(uint32_t(d.globalInitCodes.size()));
                for (int32_t c : d.globalInitCodes) b.I32(c);
            });
        } else if (t == "OBJT") {
            chunk(tag, [&] {
                WriteList(b, d.objects.size(), present(d.objects), [&](size_t i) { WriteObject(b, *d.objects[i], format); });
            });
        } else if (t == "ROOM") {
            chunk(tag, [&] { WriteList(b, d.rooms.size(), present(d.rooms), [&](size_t i) { WriteRoom(b, *d.rooms[i]); }); });
        } else if (t == "TPAG") {
            chunk(tag, [&] {
                if (d.texturePageEntries.empty()) return;
                // The entries follow each other 22 bytes apart, unpadded: the
                // list's offsets are what readers follow, the spacing is the format's.
                const size_t n = d.texturePageEntries.size();
                b.pageEntryOffsets.assign(n, 0);
                b.U32(uint32_t(n));
                std::vector<uint32_t> slots;
                for (size_t i = 0; i < n; ++i) slots.push_back(b.Placeholder());
                for (size_t i = 0; i < n; ++i) {
                    b.Patch(slots[i], b.Here());
                    b.pageEntryOffsets[i] = b.Here();
                    for (int16_t f : d.texturePageEntries[i].fields) b.U16(uint16_t(f));
                }
            });
        } else if (t == "TXTR") {
            chunk(tag, [&] {
                if (d.texturePages.empty()) return;
                // Page records carry a mipmap count whenever the game has layers.
                bool layers = d.header.major >= 2;
                std::vector<uint32_t> dataSlots;
                WriteList(b, d.texturePages.size(), all, [&](size_t i) {
                    b.U32(d.texturePages[i].flags);
                    if (layers) b.U32(d.texturePages[i].mipLevels);
                    dataSlots.push_back(b.Placeholder());
                });
                for (size_t i = 0; i < d.texturePages.size(); ++i) {
                    b.Align4();
                    b.Patch(dataSlots[i], b.Here());
                    b.Bytes(d.texturePages[i].image.data(), d.texturePages[i].image.size());
                }
            });
        } else if (t == "STRG") {
            // {count, offsets}, then each string as {length, bytes, NUL};
            // references elsewhere point at the bytes.
            chunk(tag, [&] {
                if (!table || table->empty()) return;
                WriteList(b, table->size(), all, [&](size_t i) {
                    const std::string& text = (*table)[i];
                    b.U32(uint32_t(text.size()));
                    textOffsets[text] = b.Here();
                    b.Bytes(text.data(), text.size());
                    b.U8(0);
                });
            });
        } else {
            chunk(tag, [] {});
        }
    }
    for (const ExtraChunk& e : d.extraChunks) {
        b.Bytes(e.tag.data(), 4);
        b.U32(uint32_t(e.data.size()));
        b.Bytes(e.data.data(), e.data.size());
    }
    b.Patch(formLength, b.Here() - 8);
    for (auto& ref : b.pageEntryRefs)
        if (ref.second < b.pageEntryOffsets.size()) b.Patch(ref.first, b.pageEntryOffsets[ref.second]);
    if (table)
        for (auto& ref : b.stringRefs) b.Patch(ref.first, textOffsets[ref.second]);
    return b;
}

}  // namespace

std::vector<uint8_t> ArchiveWriter_Build(const ArchiveDescription& description)
{
    ArchiveDescription packed;
    bool assets = !description.sprites.empty() || !description.backgrounds.empty() || !description.fonts.empty();
    if (assets) {
        packed = description;
        ArchiveAssets_Pack(packed);
    }
    const ArchiveDescription& d = assets ? packed : description;
    ArchiveBuilder gather = Layout(d, nullptr);
    std::vector<std::string> table;
    std::map<std::string, bool> seen;
    for (const std::string& s : d.strings)
        if (seen.emplace(s, true).second) table.push_back(s);
    for (auto& ref : gather.stringRefs)
        if (seen.emplace(ref.second, true).second) table.push_back(ref.second);
    return Layout(d, &table).bytes;
}

bool ArchiveWriter_WriteFile(const ArchiveDescription& description, const char* path)
{
    std::vector<uint8_t> bytes = ArchiveWriter_Build(description);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
