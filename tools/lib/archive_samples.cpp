#include "tools/lib/archive_samples.h"

#include "tools/lib/archive_resources.h"

ArchiveDescription ArchiveSamples_Game(int objectCount, int roomCount, int codeCount)
{
    ArchiveDescription d;
    d.header.gameName = "Sample";
    d.header.displayName = "Sample game";
    int code = 0;
    auto nextCode = [&] { return codeCount > 0 ? code++ % codeCount : -1; };
    for (int i = 0; i < objectCount; ++i) {
        ObjectDescription o;
        o.name = "obj_" + std::to_string(i);
        o.spriteWord = uint32_t(i % 7 == 0 ? -1 : i % 13);
        o.depth = -i;
        o.solid = i % 3 == 0;
        o.persistent = i % 11 == 0;
        // Chains of parents: every object whose index is not a multiple of 4 has the previous one as parent.
        o.parent = i % 4 == 0 ? -1 : i - 1;
        o.physicsEnabled = i % 5 == 0;
        if (o.physicsEnabled) o.shapePoints = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
        o.events = {{0, 0, nextCode()}, {3, 0, nextCode()}, {8, 0, nextCode()}};
        if (i % 2 == 0) o.events.push_back({2, i % 12, nextCode()});
        if (i > 0 && i % 3 == 0) o.events.push_back({4, i - 1, nextCode()});
        if (i % 6 == 0) o.events.push_back({7, 10 + i % 16, nextCode()});
        d.objects.push_back(o);
    }
    int nextId = 100001;
    for (int r = 0; r < roomCount; ++r) {
        RoomDescription room;
        room.name = "rm_" + std::to_string(r);
        room.caption = "Room " + std::to_string(r);
        room.width = 1920;
        room.height = 1080;
        room.speed = 60;
        room.flags = r % 2;
        room.creationCode = r % 3 == 0 ? nextCode() : -1;
        room.backgrounds[0] = {1, 0, r, 0, 0, 1, 1, 0, 0, 0};
        room.views[0] = {1, 0, 0, 1920, 1080, 0, 0, 1920, 1080, 32, 32, -1, -1, -1};
        for (int k = 0; k < 20 && objectCount > 0; ++k)
            room.instances.push_back({k * 32, k * 16, (k * 7 + r) % objectCount, nextId++,
                                      k % 5 == 0 ? nextCode() : -1, 1.0f, 1.0f, 0xFFFFFFFFu, float(k)});
        for (int k = 0; k < 10; ++k)
            room.tiles.push_back({k * 16, 0, 0, 0, 0, 16, 16, 1000 - k, 10000001 + r * 10 + k, 1.0f, 1.0f, 0xFFFFFFFFu});
        room.physicsWorld = r % 4 == 1;
        d.rooms.push_back(room);
        d.header.roomOrder.push_back(r);
    }
    for (int s = 0; s < 10; ++s) d.scripts.push_back(ScriptDescription{"scr_" + std::to_string(s), nextCode()});
    d.globalInitCodes = {nextCode()};
    return d;
}

void ArchiveSamples_AddAssets(ArchiveDescription& d, int spriteCount, int backgroundCount)
{
    for (int i = 0; i < spriteCount; ++i) {
        SpriteDescription s;
        s.name = "spr_" + std::to_string(i);
        int size = 16 + 4 * (i % 5);
        s.originX = s.originY = size / 2;
        s.precise = i % 3 == 0;
        for (int f = 0; f < 1 + i % 3; ++f) {
            ImageDescription frame{size, size, std::vector<uint32_t>(size_t(size) * size_t(size), 0)};
            // A disc whose colour moves with the frame.
            uint32_t colour = 0xFF000000u | uint32_t((i * 53 + f * 90) % 256) << 16 | uint32_t((i * 97) % 256) << 8 |
                              uint32_t(255 - (i * 31) % 256);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
                    if (dx * dx + dy * dy <= size * size) frame.pixels[size_t(y) * size_t(size) + size_t(x)] = colour;
                }
            s.frames.push_back(frame);
        }
        d.sprites.emplace_back(s);
    }
    for (int b = 0; b < backgroundCount; ++b) {
        BackgroundDescription bg;
        bg.name = "bg_" + std::to_string(b);
        bg.image = ImageDescription{32, 32, std::vector<uint32_t>(32 * 32, 0)};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                bg.image.pixels[size_t(y) * 32 + size_t(x)] = ((x / 8 + y / 8) % 2) ? 0xFF305030u : 0xFF406840u + uint32_t(b) * 0x1010;
        d.backgrounds.emplace_back(bg);
    }
    FontDescription font;
    font.name = "fnt_sample";
    font.faceName = "Sample";
    for (uint16_t c = 32; c < 127; ++c) {
        FontGlyphDescription g;
        g.character = c;
        int w = c == ' ' ? 1 : 5;
        g.image = ImageDescription{w, 9, std::vector<uint32_t>(size_t(w) * 9, c == ' ' ? 0u : 0xFFFFFFFFu)};
        g.shift = int16_t(w + 1);
        font.glyphs.push_back(g);
    }
    d.fonts.emplace_back(font);
}

std::vector<std::pair<std::string, ArchiveDescription>> ArchiveSamples_All()
{
    std::vector<std::pair<std::string, ArchiveDescription>> all;
    all.emplace_back("small", ArchiveSamples_Game(6, 2, 8));

    ArchiveDescription pages = ArchiveSamples_Game(2, 1, 8);
    TexturePageEntryDescription entry;
    entry.fields[10] = 0;
    pages.texturePageEntries = {entry, entry};
    pages.texturePages = {{1, 0, {0x89, 'P', 'N', 'G', 13, 10, 26, 10}}};
    pages.strings = {"hello", "world"};
    all.emplace_back("pages", pages);

    ArchiveDescription old = ArchiveSamples_Game(3, 1, 8);
    old.header.format = 7;
    all.emplace_back("format7", old);

    ArchiveDescription layers = ArchiveSamples_Game(3, 2, 8);
    layers.header.major = 2;
    layers.header.gameSpeed = 60.0f;
    all.emplace_back("layers", layers);

    // Sprites for the objects' sprite indices, a background per room and a
    // font, packed onto texture pages by the writer.
    ArchiveDescription assets = ArchiveSamples_Game(14, 2, 8);
    ArchiveSamples_AddAssets(assets, 13, 2);
    all.emplace_back("assets", assets);

    // Paths (one slot empty), time lines, the game's options (in a window),
    // a language table and a shader that tints what it draws.
    ArchiveDescription resources = ArchiveSamples_Game(3, 1, 8);
    ResourceDescription r;
    PathDescription straight{"pth_square", 0, true, 4, {{0, 0, 100}, {64, 0, 50}, {64, 64, 100}, {0, 64, 100}}};
    PathDescription smooth{"pth_curve", 1, false, 8, {{0, 0, 100}, {100, 20, 100}, {40, 90, 100}}};
    r.paths = {straight, std::nullopt, smooth};
    r.timeLines = {TimeLineDescription{"tl_wave", {{0, 1}, {30, 2}, {90, 3}}}, TimeLineDescription{"tl_empty", {}}};
    r.options = OptionsDescription{};
    r.options->flags &= ~uint64_t(1);
    r.options->constants.push_back({"VersionMajor", "1"});
    r.language = LanguageDescription{{"English", "Deutsch"}, {{"greeting", "", {"Hello", "Hallo"}}}};
    r.shaders = {ArchiveResources_Shader("sh_tint",
                                         "sampler2D kw_BaseTexture : register(s0);\n"
                                         "float4 tint;\n"
                                         "struct PixelIn { float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n"
                                         "float4 main(PixelIn p) : COLOR0\n"
                                         "{\n"
                                         "    return tex2D(kw_BaseTexture, p.uv) * p.colour * tint;\n"
                                         "}\n")};
    ArchiveResources_Add(resources, r);
    all.emplace_back("resources", resources);

    ArchiveDescription empty;
    all.emplace_back("empty", empty);
    return all;
}
