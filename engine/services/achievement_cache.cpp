#include "engine/services/achievement_cache.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/base/named_mutex.h"
#include "engine/services/file_io.h"

namespace {

struct AchievementCacheList {
    AchievementRecord* head = nullptr;
    AchievementRecord* tail = nullptr;
    int32_t count = 0;
    bool dirty = false;
    int32_t stepState = 0;  // 0 next record, 1 waiting for the store, 2 sent, 3 refused, 4 waiting
    AchievementRecord* sending = nullptr;
    int32_t wait = 0;
};

AchievementCacheList cache;
NamedMutex cacheMutex("comsachievementcache");
bool achievementsAvailable = false;

constexpr int32_t RETRY_STEPS = 600;

void PutWord(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetWord(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::string AchievementCache_FileName() { return "playerachievementcache.dat"; }

void AchievementCache_Append(AchievementRecord* record)
{
    record->next = nullptr;
    record->previous = cache.tail;
    if (cache.tail)
        cache.tail->next = record;
    else
        cache.head = record;
    cache.tail = record;
    ++cache.count;
    cache.dirty = true;
}

void AchievementCache_Unlink(AchievementRecord* record)
{
    if (record->previous)
        record->previous->next = record->next;
    else
        cache.head = record->next;
    if (record->next)
        record->next->previous = record->previous;
    else
        cache.tail = record->previous;
    record->next = record->previous = nullptr;
    --cache.count;
    cache.dirty = true;
}

void AchievementCache_Remove(AchievementRecord* record)
{
    AchievementCache_Unlink(record);
    KW_FREE(record->name);
    delete record;
    AchievementCache_Save();
}

namespace {

bool AddRecord(uint32_t kind, const char* name, int32_t value)
{
    if (cache.count >= ACHIEVEMENT_CACHE_LIMIT) return false;
    // A null name (no caller gives one) is stored empty rather than copied
    // from nowhere.
    auto* record = new AchievementRecord{nullptr, nullptr, kind, KW_COPY_TEXT(name ? name : ""), value};
    AchievementCache_Append(record);
    return true;
}

}  // namespace

bool AchievementCache_Add(uint32_t kind, const char* name, int32_t value)
{
    if (!AddRecord(kind, name, value)) return false;
    AchievementCache_Save();
    return true;
}

void AchievementCache_Save()
{
    if (cache.head) {
        std::string out;
        for (const AchievementRecord* r = cache.head; r; r = r->next) {
            PutWord(out, r->kind);
            out.append(r->name, std::strlen(r->name) + 1);
            PutWord(out, uint32_t(r->value));
        }
        File_WriteWhole(AchievementCache_FileName().c_str(), out.data(), uint32_t(out.size()));
    }
    cache.dirty = false;
}

void AchievementCache_Load()
{
    if (cache.head) return;
    uint32_t length = 0;
    char* bytes = File_ReadFromSaveArea(AchievementCache_FileName().c_str(), &length);
    if (!bytes) return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    // Only whole records are taken: a file cut short or without a name's
    // terminating zero ends the reading there.
    uint32_t at = 0;
    while (length - at >= 4 + 1 + 4) {
        const uint32_t kind = GetWord(data + at);
        const auto* name = reinterpret_cast<const char*>(data + at + 4);
        const void* end = std::memchr(name, 0, length - at - 4);
        if (!end) break;
        const uint32_t nameBytes = uint32_t(static_cast<const char*>(end) - name) + 1;
        if (length - at - 4 - nameBytes < 4) break;
        const int32_t value = int32_t(GetWord(data + at + 4 + nameBytes));
        // Not saved record by record: the file already holds them, and a
        // write cut short mid-load would lose the rest.
        if (!AddRecord(kind, name, value)) break;
        at += 4 + nameBytes + 4;
    }
    cache.dirty = false;
    KW_FREE(bytes);
}

void AchievementCache_Step()
{
    if (!achievementsAvailable || !cache.head) return;
    cacheMutex.Lock();
    switch (cache.stepState) {
    case 0: {
        AchievementRecord* r = cache.head;
        if (r->kind >= 1 && r->kind <= 3) {
            // The store would be handed the post here; it never is available
            // on this platform, so nothing ever answers it.
            cache.sending = r;
            cache.stepState = 1;
        } else {
            AchievementCache_Remove(r);
            cache.stepState = 4;
            cache.wait = RETRY_STEPS;
        }
        break;
    }
    case 1: break;
    case 2:
        if (cache.sending) AchievementCache_Remove(cache.sending);
        cache.sending = nullptr;
        cache.stepState = 0;
        break;
    case 3:
        if (cache.sending) {
            AchievementCache_Unlink(cache.sending);
            AchievementCache_Append(cache.sending);
            AchievementCache_Save();
        }
        cache.sending = nullptr;
        cache.stepState = 4;
        cache.wait = RETRY_STEPS;
        break;
    default:
        if (--cache.wait <= 0) cache.stepState = 0;
        break;
    }
    cacheMutex.Unlock();
}

void AchievementCache_Clear()
{
    while (cache.head) {
        AchievementRecord* r = cache.head;
        AchievementCache_Unlink(r);
        KW_FREE(r->name);
        delete r;
    }
    cache = AchievementCacheList();
}

int32_t AchievementCache_Count() { return cache.count; }

const AchievementRecord* AchievementCache_Head() { return cache.head; }

void Achievements_SetAvailable(bool available) { achievementsAvailable = available; }

bool Achievements_Available() { return achievementsAvailable; }
