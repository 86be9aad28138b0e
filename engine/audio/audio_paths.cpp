#include "engine/audio/audio_paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/world/game_data.h"

bool AudioPath_MapToProgramDir(const char* name, char* out, size_t size)
{
    if (!name || size == 0) return false;
    const bool absolute = name[0] == '/' || name[0] == '\\';
    const char* directory = Runner_ProgramDirectory();
    int n = absolute ? std::snprintf(out, size, "%s", name)
                     : std::snprintf(out, size, "%s/%s", directory ? directory : ".", name);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = 0;
        return false;
    }
    for (char* p = out; *p; ++p)
        if (*p == '\\') *p = '/';
    struct stat info;
    return stat(out, &info) == 0 && S_ISREG(info.st_mode);
}

uint8_t* AudioPath_ReadFromProgramDir(const char* name, uint32_t* size)
{
    char path[1024];
    *size = 0;
    if (!AudioPath_MapToProgramDir(name, path, sizeof path)) return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    uint8_t* block = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && length < 0x7fffffff && std::fseek(file, 0, SEEK_SET) == 0) {
            block = static_cast<uint8_t*>(KW_ALLOC(static_cast<size_t>(length) + 1));
            if (std::fread(block, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length)) {
                *size = static_cast<uint32_t>(length);
            } else {
                KW_FREE(block);
                block = nullptr;
            }
        }
    }
    std::fclose(file);
    return block;
}
