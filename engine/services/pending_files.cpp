// The file module until it lands: whole-file reads find nothing in the save
// area or the program directory and whole-file writes fail, so nothing of
// the game's files is touched. A path to write is used as it is given, and
// the folders of a path are made one level at a time (failures ignored).
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "engine/graphics/neighbours.h"
#include "engine/services/ds_neighbour_services.h"

bool File_ExistsInSaveArea(const char*) { return false; }
bool File_ExistsInProgramDir(const char*) { return false; }
char* File_ReadFromSaveArea(const char*, uint32_t*) { return nullptr; }
char* File_ReadFromProgramDir(const char*, uint32_t*) { return nullptr; }
bool File_WriteWhole(const char*, const void*, uint32_t) { return false; }

void Path_MapToSaveArea(char* out, int32_t size, const char* path)
{
    std::snprintf(out, static_cast<size_t>(size), "%s", path ? path : "");
}

void File_CreatePathFolders(const char* path)
{
    char folder[2048];
    for (size_t i = 0; path && path[i] && i + 1 < sizeof folder; ++i) {
        if ((path[i] == '/' || path[i] == '\\') && i > 0) {
            std::memcpy(folder, path, i);
            folder[i] = 0;
            mkdir(folder, 0755);
        }
    }
}
