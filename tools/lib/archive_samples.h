// A few representative archives: fuzzing seeds and quick manual checks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/lib/archive_writer.h"

// A game of a given size: objects with parents, events and physics, rooms
// with backgrounds, views, placed instances and tiles, and scripts. Code
// indices stay below codeCount.
ArchiveDescription ArchiveSamples_Game(int objectCount, int roomCount, int codeCount);

// Sprites (strips of 1 to 3 frames, some precise), backgrounds and a font.
void ArchiveSamples_AddAssets(ArchiveDescription& d, int spriteCount, int backgroundCount);

// Named sample archives covering the header formats and every list kind.
std::vector<std::pair<std::string, ArchiveDescription>> ArchiveSamples_All();
