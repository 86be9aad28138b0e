// kwarchive: builds asset archives from JSON descriptions, lists what an
// archive holds as the engine loads it, and writes the sample archives.
//
//   kwarchive build <description.json> <out.win>
//   kwarchive dump <archive.win>
//   kwarchive samples <directory>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/world/archive.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/script.h"
#include "tools/lib/archive_json.h"
#include "tools/lib/archive_samples.h"
#include "tools/lib/archive_writer.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: kwarchive build <description.json> <out.win>\n"
                 "       kwarchive dump <archive.win>\n"
                 "       kwarchive samples <directory>\n");
    return 2;
}

bool ReadFile(const char* path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

int Build(const char* input, const char* output)
{
    std::string text, error;
    if (!ReadFile(input, &text)) {
        std::fprintf(stderr, "kwarchive: cannot read %s\n", input);
        return 1;
    }
    ArchiveDescription d;
    std::string folder = input;
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? "" : folder.substr(0, slash);
    if (!ArchiveJson_Parse(text, &d, &error, folder)) {
        std::fprintf(stderr, "kwarchive: %s: %s\n", input, error.c_str());
        return 1;
    }
    if (!ArchiveWriter_WriteFile(d, output)) {
        std::fprintf(stderr, "kwarchive: cannot write %s\n", output);
        return 1;
    }
    return 0;
}

int Dump(const char* path)
{
    std::string text;
    if (!ReadFile(path, &text)) {
        std::fprintf(stderr, "kwarchive: cannot read %s\n", path);
        return 1;
    }
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ArchiveFileName = path;
    Assets_Install();
    if (!Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())) || !LoadGameData()) return 1;
    std::printf("game \"%s\" format %d, window %dx%d, flags 0x%X\n", GameName, HeaderFormat, WindowWidth, WindowHeight,
                GameOptionFlags);
    std::printf("room order:");
    for (int i = 0; i < RoomOrderCount; ++i) std::printf(" %d", RoomOrder[i]);
    std::printf("\nscripts: %d\n", Script_Count());
    for (int i = 0; i < Script_Count(); ++i)
        if (Script_Exists(i)) std::printf("  %d %s code %d\n", i, Script_GetName(i), Script_Get(i)->codeIndex);
    std::printf("objects: %d\n", ObjectCount);
    ObjectTableIterator it;
    for (CObjectDef* o = Object_TableFirst(&it); o; o = Object_TableNext(&it)) {
        std::printf("  %d %s parent %d sprite %d depth %d flags 0x%X events", o->index, o->name ? o->name : "",
                    o->parentIndex, o->sprite, o->depth, o->flags);
        for (int t = 0; t < EVENT_TYPE_COUNT; ++t)
            for (int s = 0; s < o->events[t].count; ++s)
                if (o->events[t].events[s]) std::printf(" %d:%d", t, s);
        std::printf("\n");
    }
    std::printf("rooms: %d\n", Room_Count());
    for (int i = 0; i < Room_Count(); ++i) {
        CRoomData* r = Room_Get(i);
        if (!r) continue;
        std::printf("  %d %s %dx%d speed %d, %d instances, %d tiles\n", i, Room_GetName(i), r->width, r->height,
                    r->speed, r->placedInstances ? r->placedInstances->count : 0,
                    r->placedTiles ? r->placedTiles->count : 0);
    }
    std::printf("texture pages: %d\n", PageTextureCount);
    std::printf("sprites: %d\n", Sprite_GetCount());
    for (int i = 0; i < Sprite_GetCount(); ++i)
        if (CSprite* s = Sprite_FromIndex(i))
            std::printf("  %d %s %dx%d origin %d,%d frames %d masks %d\n", i, Sprite_GetName(i), s->width, s->height,
                        s->xorigin, s->yorigin, s->frameCount, s->archiveMaskCount);
    std::printf("backgrounds: %d\n", Background_GetCount());
    for (int i = 0; i < Background_GetCount(); ++i)
        if (Background_IsValid(i))
            std::printf("  %d %s %dx%d\n", i, Background_GetName(i), Background_GetWidth(i), Background_GetHeight(i));
    std::printf("fonts: %d\n", Font_GetCount());
    for (int i = 0; i < Font_GetCount(); ++i)
        if (CFontKW* f = Font_FromIndex(i))
            std::printf("  %d %s size %d, %d glyphs, line height %d\n", i, Font_GetName(i), f->size, f->glyphCount,
                        f->GetLineHeight());
    Sprite_ResetAll();
    Background_ResetAll();
    Font_ResetAll();
    Archive_Free();
    return 0;
}

int Samples(const char* directory)
{
    for (auto& [name, description] : ArchiveSamples_All()) {
        std::string path = std::string(directory) + "/" + name + ".win";
        if (!ArchiveWriter_WriteFile(description, path.c_str())) {
            std::fprintf(stderr, "kwarchive: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return Build(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "samples") == 0) return Samples(argv[2]);
    return Usage();
}
