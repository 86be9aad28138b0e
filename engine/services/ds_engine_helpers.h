// Plain functions over map and list ids for engine code that hands results to
// scripts as event maps (often a list of per-item maps). Most run the built-in
// itself, so locking, results and messages are exactly the built-in's.
#pragma once

#include <cstdint>

int32_t DsMap_Create();
void DsMap_Clear(int32_t map);
// These keep the first value of a key, as ds_map_add does.
void DsMap_AddInt(int32_t map, const char* key, int32_t value);   // stored as a real
void DsMap_AddReal(int32_t map, const char* key, double value);
void DsMap_AddInt64(int32_t map, const char* key, int64_t value); // stored as an int64
void DsMap_AddString(int32_t map, const char* key, const char* text);
// The list becomes a nested list of the map: it dies with the map.
void DsMap_AddList(int32_t map, const char* key, int32_t list);
// Direct adds under DsMutex for a map the caller made and still owns (the id is
// not tested); true when added.
bool DsMap_AddRealLocked(int32_t map, const char* key, double value);
bool DsMap_AddStringLocked(int32_t map, const char* key, const char* text);

int32_t DsList_Create();
void DsList_Clear(int32_t list);
void DsList_AddInt64(int32_t list, int64_t value);
// The map becomes a nested map of the list: it dies with the list.
void DsList_AddMap(int32_t list, int32_t map);
