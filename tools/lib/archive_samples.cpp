#include "tools/lib/archive_samples.h"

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

    ArchiveDescription empty;
    all.emplace_back("empty", empty);
    return all;
}
