// Files the audio system reads beside the game: streamed music and audio
// group files. Until the file module's program-directory mapping is merged
// this is a small local mapping with the same rule: the name, with '\' read
// as '/', under the game's program directory (an absolute name as given).
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the mapped path; true when the file exists.
bool AudioPath_MapToProgramDir(const char* name, char* out, size_t size);
// The whole file beside the game as a memory-manager block, or null.
uint8_t* AudioPath_ReadFromProgramDir(const char* name, uint32_t* size);
