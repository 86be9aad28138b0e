// Achievement and score posts waiting for the store, kept in
// playerachievementcache.dat in the save area so none is lost between runs.
// The store's achievements are never available on this platform, so the
// cache is only loaded at start and saved at shutdown.
#pragma once

#include <cstdint>
#include <string>

struct AchievementRecord {
    AchievementRecord* next;
    AchievementRecord* previous;
    uint32_t kind;  // 1 achievement, 2 and 3 score
    char* name;     // owned
    int32_t value;
};

// Largest number of records: an add is refused above it.
constexpr int32_t ACHIEVEMENT_CACHE_LIMIT = 2049;

// The cache file's name: the platform user's name, then "achievementcache.dat".
std::string AchievementCache_FileName();

// Appends a record and saves the cache at once; false when the cache is full.
bool AchievementCache_Add(uint32_t kind, const char* name, int32_t value);
void AchievementCache_Append(AchievementRecord* record);
void AchievementCache_Unlink(AchievementRecord* record);
// Unlinks and frees the record, then saves.
void AchievementCache_Remove(AchievementRecord* record);
// Writes every record (kind, name with its zero, value; little-endian); an
// empty cache writes nothing.
void AchievementCache_Save();
// Reads the file into an empty cache; a damaged tail is ignored.
void AchievementCache_Load();
// Hands records to the store, one at a time (only while achievements are
// available).
void AchievementCache_Step();
// Empties the cache without saving.
void AchievementCache_Clear();

int32_t AchievementCache_Count();
const AchievementRecord* AchievementCache_Head();

void Achievements_SetAvailable(bool available);
bool Achievements_Available();
