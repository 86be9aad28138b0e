// The ten best scores with a name each, kept in hiscore.dat in the save area:
// loaded when the built-ins are registered, written at shutdown when changed.
#pragma once

#include <cstdint>

constexpr int32_t HIGHSCORE_ENTRIES = 10;

// Every entry to "<nobody>" and 0 (runner start-up; highscore_clear).
void HighScore_Init();
void HighScore_Clear();
// Places 1..10; other places are ignored (getters answer 0 and null).
void HighScore_Set(int32_t place, const char* name, int32_t score);
int32_t HighScore_GetValue(int32_t place);
const char* HighScore_GetName(int32_t place);  // the table's own text; may be null
// Inserts before the first entry with a strictly lower score (equal scores
// keep the older entry above); the tenth entry drops out.
void HighScore_Add(const char* name, int32_t score);
bool HighScore_IsModified();
// Shown in no window of its own on this platform.
void HighScore_Show();

// hiscore.dat in the save area.
void HighScore_Load();
void HighScore_SaveAtExit();
// The same by a path already translated.
void HighScore_ReadFile(const char* path);
void HighScore_WriteFile(const char* path);

// The default name of empty entries ("<nobody>"); highscore_set_strings
// replaces it.
const char* HighScore_DefaultName();
void HighScore_SetDefaultName(const char* name);
