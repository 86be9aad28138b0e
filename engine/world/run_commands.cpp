#include "engine/world/run_commands.h"

#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zip.h>

#include "engine/assets/sprite.h"
#include "engine/base/console.h"
#include "engine/base/path_parts.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/services/ds_neighbour_services.h"
#include "engine/services/file_io.h"
#include "engine/world/collision_tree.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/room_upkeep.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/vt_object.h"

CollisionQueryState CollisionQuery = {};

// Mend: before the first room there is no active room: the commands that
// need one create, wrap and destroy nothing and the queries find nothing,
// instead of reading through null.

namespace {

void ReportNumber(const char* message, int32_t number, bool fatal)
{
    Error_ReportRuntime(RunCmd_FormatNumberMessage(message, number), fatal);
}

// False, after the report, for an object that does not exist.
bool CreatableObject(int32_t object)
{
    if (Object_Exists(object)) return true;
    ReportNumber("Creating instance for non-existing object: ", object, false);
    return false;
}

// The instance made, Create performed; null when none was made.
CInstance* Created(CInstance* instance)
{
    if (!instance) return nullptr;
    Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
    instance->created = 1;
    return instance;
}

// A new instance on the layer, Create performed; null without one.
CInstance* CreatedOnLayer(int32_t object, float x, float y, CRoomLayer* layer)
{
    if (!CreatableObject(object)) return nullptr;
    return Created(ActiveRoom ? ActiveRoom->CreateInstanceOnLayer(x, y, layer, object) : nullptr);
}

// Calls visit for every instance a target names until it answers false:
// the room's list for all, the object's list with descendants, or one id.
template <typename F>
void ForEachTargeted(int32_t target, F&& visit)
{
    if (target == TARGET_ALL) {
        if (!ActiveRoom) return;
        for (CInstance* instance = ActiveRoom->activeHead; instance;) {
            CInstance* next = instance->roomNext;
            if (!visit(instance)) return;
            instance = next;
        }
    } else if (target >= TARGET_FIRST_INSTANCE_ID) {
        if (CInstance* instance = InstanceIdMap_Get().Find(target)) visit(instance);
    } else {
        for (ObjectInstanceNode* node = Object_FamilyHead(Object_Get(target)); node;) {
            ObjectInstanceNode* next = node->next;
            if (!visit(node->instance)) return;
            node = next;
        }
    }
}

template <typename Test>
CInstance* FirstHit(CInstance* self, int32_t target, bool notSelf, Test&& hits)
{
    if (target >= TARGET_FIRST_INSTANCE_ID && notSelf && self && self->id == target) return nullptr;
    CInstance* found = nullptr;
    ForEachTargeted(target, [&](CInstance* instance) {
        if (!instance->Usable() || (notSelf && instance == self) || !hits(instance)) return true;
        found = instance;
        return false;
    });
    return found;
}

CInstance* Extreme(float x, float y, int32_t target, bool nearest)
{
    if (target >= TARGET_FIRST_INSTANCE_ID) return nullptr;
    CInstance* best = nullptr;
    // The running best is kept in single precision, so near ties resolve as
    // the game expects.
    float bestDistance = nearest ? FLT_MAX : -1.0f;
    ForEachTargeted(target, [&](CInstance* instance) {
        if (!instance->Usable()) return true;
        double dx = double(instance->x) - x, dy = double(instance->y) - y;
        double d = dx * dx + dy * dy;
        if (nearest ? d < bestDistance : d > bestDistance) {
            bestDistance = float(d);
            best = instance;
        }
        return true;
    });
    return best;
}

bool TargetMatches(const CInstance* instance, int32_t target, const char* oddTargetMessage)
{
    if (target == TARGET_ALL) return true;
    if (target >= TARGET_FIRST_INSTANCE_ID) return instance->id == target;
    if (target >= 0) return instance->object_index == target || (instance->object && instance->object->IsDescendantOf(target));
    RunnerConsole->Print("%s", oddTargetMessage);
    return false;
}

bool IsInstance(const CInstance* candidate) { return candidate && candidate->objectClass == VT_OBJECT_INSTANCE; }

bool MeetingCandidate(CInstance* candidate, bool solidOnly)
{
    const CollisionQueryState& q = CollisionQuery;
    if (!IsInstance(candidate)) return false;
    if (q.exclude && candidate == q.excluded) return false;
    if (!candidate->Usable() || (q.instance && candidate->id == q.instance->id)) return false;
    if (solidOnly && !candidate->solid) return false;
    return Collision_Instance(candidate, q.instance, true);
}

// The rectangle and line queries: the first usable instance of the target,
// other than the excluded one, that the shape touches stops the walk.
template <bool (CInstance::*Collides)(float, float, float, float, bool)>
bool ShapeQuery(CInstance* candidate)
{
    CollisionQueryState& q = CollisionQuery;
    if (!IsInstance(candidate) || !candidate->Usable()) return true;
    if (!TargetMatches(candidate, q.target, "not sure if this should happen")) return true;
    if (q.exclude && candidate == q.excluded) return true;
    if (!(candidate->*Collides)(q.x1, q.y1, q.x2, q.y2, q.precise)) return true;
    q.result = candidate;
    return false;
}

// The first block an unzipped entry is read into, when it claims more.
constexpr zip_uint64_t UNZIP_FIRST_BLOCK = 65536;

// Where an entry's path (the folder, "/" and the name) leads, read part by
// part as the file layer reads it: "/" and "\" separate parts, empty and "."
// parts stay, ".." climbs one. A name that climbs above the folder leaves it;
// one that ends on a folder (".", "sub/", "d/..") names no file: a write to a
// folder fails, but the file layer, reading the path to its folder, would put
// the data in that folder's place as a file.
enum class EntryPlace { File, Folder, Outside };

EntryPlace PlaceOfEntry(const char* name)
{
    const PathParts parts = Path_ResolveParts(name, "/\\");
    if (parts.climbsOut) return EntryPlace::Outside;
    return parts.namesFolder ? EntryPlace::Folder : EntryPlace::File;
}

}  // namespace

const char* RunCmd_FormatNumberMessage(const char* message, int32_t number)
{
    static char text[1024];
    std::snprintf(text, sizeof text, "%s%d", message ? message : "", number);
    return text;
}

// ---- Instances -------------------------------------------------------------------------

CInstance* RunCmd_CreateInstance(int32_t object, float x, float y)
{
    if (!CreatableObject(object) || !ActiveRoom) return nullptr;
    return Created(ActiveRoom->CreateInstance(x, y, object));
}

CInstance* RunCmd_CreateInstanceDepth(int32_t object, float x, float y, float depth)
{
    if (!CreatableObject(object) || !ActiveRoom) return nullptr;
    return Created(ActiveRoom->CreateInstanceDepth(x, y, depth, object));
}

CInstance* RunCmd_CreateInstanceLayer(int32_t object, float x, float y, int32_t layerId)
{
    CRoomLayer* layer = Layer_FindById(ActiveRoom, layerId);
    if (!layer) {
        RunnerConsole->Print("Specified layer does not exist");
        return nullptr;
    }
    return CreatedOnLayer(object, x, y, layer);
}

CInstance* RunCmd_CreateInstanceLayerNamed(int32_t object, float x, float y, const char* layerName)
{
    CRoomLayer* layer = Run_Services.layerFindByName ? Run_Services.layerFindByName(ActiveRoom, layerName) : nullptr;
    if (!layer) {
        Error_Runtime("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
        return nullptr;
    }
    return CreatedOnLayer(object, x, y, layer);
}

void RunCmd_DestroyInstance(CInstance* instance)
{
    // No instance (a built-in called outside any) has nothing to destroy:
    // nothing, instead of reading through null.
    if (!instance || instance->destroyStarted) return;
    instance->destroyStarted = 1;
    Instance_PerformEvent(instance, instance, EVENT_DESTROY, 0);
    Instance_PerformEvent(instance, instance, EVENT_CLEAN_UP, 0);
    instance->destroyed = 1;
    ++DestroyedCount;
}

void RunCmd_ChangeInstance(CInstance* instance, int32_t object, bool performEvents)
{
    if (!Object_Exists(object)) {
        ReportNumber("Asking to change into non-existing object: ", object, false);
        return;
    }
    // No instance to change (called outside any): nothing, instead of
    // reading through null.
    if (!instance || object == instance->object_index) return;
    if (performEvents && !instance->destroyStarted) {
        Instance_PerformEvent(instance, instance, EVENT_DESTROY, 0);
        Instance_PerformEvent(instance, instance, EVENT_CLEAN_UP, 0);
    }
    instance->ChangeObject(object);
    if (performEvents) Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
}

void RunCmd_SetSprite(CInstance* instance, int32_t sprite)
{
    if (!Sprite_IsValid(sprite)) {
        ReportNumber("Setting instance to non-existing sprite: ", sprite, false);
        return;
    }
    // No instance (called outside any): nothing to set, instead of
    // writing through null.
    if (instance) instance->SetSpriteIndex(sprite);
}

void RunCmd_SnapToGrid(CInstance* instance, float width, float height)
{
    double x = instance->x, y = instance->y;
    if (width > 0.0f) x = std::nearbyint(x / width) * width;
    if (height > 0.0f) y = std::nearbyint(y / height) * height;
    instance->SetPosition(float(x), float(y));
}

void RunCmd_WrapInRoom(CInstance* instance, bool horizontal, bool vertical)
{
    if (!ActiveRoom) return;
    double marginX = 0.0, marginY = 0.0;
    if (CSprite* sprite = Sprite_FromIndex(instance->sprite_index)) {
        marginX = double(sprite->width) * instance->image_xscale;
        marginY = double(sprite->height) * instance->image_yscale;
    }
    const double width = ActiveRoom->width, height = ActiveRoom->height;
    double x = instance->x, y = instance->y;
    if (horizontal) {
        if (instance->hspeed < 0.0f && x < 0.0)
            x = width + x + marginX;
        else if (instance->hspeed > 0.0f && x >= width)
            x = x - width - marginX;
    }
    if (vertical) {
        if (instance->vspeed < 0.0f && y < 0.0)
            y = height + y + marginY;
        else if (instance->vspeed > 0.0f && y >= height)
            y = y - height - marginY;
    }
    instance->SetPosition(float(x), float(y));
}

void RunCmd_MoveTowards(CInstance* instance, float x, float y, float speed)
{
    instance->SetHSpeed(x - instance->x);
    instance->SetVSpeed(y - instance->y);
    instance->SetSpeed(speed);
}

// ---- Rooms and the game ------------------------------------------------------------------

void RunCmd_GotoRoom(int32_t index)
{
    PendingRoomCode = index;
    TransitionKind = 0;
    if (!Room_Exists(index)) {
        ReportNumber("Unexisting room number: ", index, true);
        PendingRoomCode = -400;
    }
}

void RunCmd_GotoPreviousRoom()
{
    if (ActiveRoomIndex == Room_First()) {
        Error_ReportRuntime("Moving to previous room before the first room.", true);
        PendingRoomCode = -400;
        return;
    }
    RunCmd_GotoRoom(Room_Previous(ActiveRoomIndex));
}

void RunCmd_GotoNextRoom()
{
    if (ActiveRoomIndex == Room_Last()) {
        Error_ReportRuntime("Moving to next room after the last room.", true);
        PendingRoomCode = -400;
        return;
    }
    RunCmd_GotoRoom(Room_Next(ActiveRoomIndex));
}

void RunCmd_RestartRoom() { RunCmd_GotoRoom(ActiveRoomIndex); }

void RunCmd_EndGame() { PendingRoomCode = -100; }

void RunCmd_RestartGame() { PendingRoomCode = -200; }

// ---- Queries ---------------------------------------------------------------------------

CInstance* RunCmd_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notSelf)
{
    return FirstHit(self, target, notSelf, [&](CInstance* i) { return i->CollidesPoint(x, y, precise); });
}

CInstance* RunCmd_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                   bool precise, bool notSelf)
{
    return FirstHit(self, target, notSelf, [&](CInstance* i) { return i->CollidesEllipse(x1, y1, x2, y2, precise); });
}

int32_t RunCmd_CountInstances(int32_t target)
{
    int32_t count = 0;
    ForEachTargeted(target, [&](CInstance* instance) {
        if (instance->Usable()) ++count;
        return true;
    });
    // Changed into the object during this stage, not yet in its list.
    if (target >= 0 && target < TARGET_FIRST_INSTANCE_ID)
        for (int32_t k = 0; k < DeferredObjectChangeList.count; ++k) {
            CInstance* instance = DeferredObjectChangeList.items[k];
            if (instance->object_index == target && instance->Usable()) ++count;
        }
    return count;
}

CInstance* RunCmd_InstanceAtPosition(float x, float y, int32_t target)
{
    return RunCmd_CollisionPoint(nullptr, x, y, target, true, false);
}

bool RunCmd_PositionHasInstance(float x, float y, int32_t target) { return RunCmd_InstanceAtPosition(x, y, target) != nullptr; }

CInstance* RunCmd_NearestInstance(float x, float y, int32_t target) { return Extreme(x, y, target, true); }

CInstance* RunCmd_FurthestInstance(float x, float y, int32_t target) { return Extreme(x, y, target, false); }

void RunCmd_DestroyAtPosition(float x, float y)
{
    ForEachTargeted(TARGET_ALL, [&](CInstance* instance) {
        // Deactivated instances are taken too; destroyed ones never.
        if (!instance->destroyStarted && !instance->destroyed && instance->CollidesPoint(x, y, true))
            RunCmd_DestroyInstance(instance);
        return true;
    });
}

void RunCmd_ChangeAtPosition(float x, float y, int32_t object, bool performEvents)
{
    if (!Object_Exists(object)) {
        ReportNumber("Asking to change into non-existing object: ", object, false);
        return;
    }
    ForEachTargeted(TARGET_ALL, [&](CInstance* instance) {
        if (instance->Usable() && instance->CollidesPoint(x, y, true)) RunCmd_ChangeInstance(instance, object, performEvents);
        return true;
    });
}

// ---- Collision-tree queries -------------------------------------------------------------

int32_t RunCmd_QueryMode(int32_t target, CObjectDef** object)
{
    if (object) *object = nullptr;
    if (target >= TARGET_FIRST_INSTANCE_ID || !CollisionTree_Enabled()) return 2;
    if (target == TARGET_ALL) return 1;
    CObjectDef* found = Object_Get(target);
    if (object) *object = found;
    if (!found) return -1;
    return Object_FamilyCount(found) < CollisionTree_RootLevel() ? 2 : 1;
}

bool QueryCallback_Rectangle(CInstance* candidate, void*) { return ShapeQuery<&CInstance::CollidesRectangle>(candidate); }

bool QueryCallback_Line(CInstance* candidate, void*) { return ShapeQuery<&CInstance::CollidesLine>(candidate); }

bool QueryCallback_InstanceMeeting(CInstance* candidate, void*)
{
    CollisionQueryState& q = CollisionQuery;
    if (!IsInstance(candidate) || candidate == q.instance || !candidate->Usable()) return true;
    if (!TargetMatches(candidate, q.target, "wnot sure if this should happen")) return true;
    if (!Collision_Instance(candidate, q.instance, true)) return true;
    q.result = candidate;
    return false;
}

bool QueryCallback_PlaceMeeting(CInstance* candidate, void*)
{
    if (!MeetingCandidate(candidate, false)) return true;
    CollisionQuery.placeFree = false;
    return false;
}

bool QueryCallback_PlaceFree(CInstance* candidate, void*)
{
    if (!MeetingCandidate(candidate, true)) return true;
    CollisionQuery.placeFree = false;
    return false;
}

// ---- Files -----------------------------------------------------------------------------

void RunCmd_SaveScreen(const char* fileName)
{
    if (!fileName || !*fileName) {
        Error_ReportRuntime("Trying to save screen to empty image file name.", false);
        return;
    }
    const RunServices& s = Run_Services;
    if (!s.screenReadPixels) return;
    int32_t width = 0, height = 0;
    uint32_t* pixels = s.screenReadPixels(&width, &height);
    if (!pixels) return;
    for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i) {
        uint32_t p = pixels[i];
        pixels[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
    if (s.pngWriteFile) s.pngWriteFile(fileName, pixels, width, height);
    MemoryManager_FreeBlock(pixels);
}

int32_t RunCmd_Unzip(const char* archivePath, const char* folder, int32_t nameCount, int32_t nameSize, char* names)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath ? archivePath : "", 0, &error);
    if (!archive) {
        RunnerConsole->Print("Unable to open %s for decompression", archivePath ? archivePath : "");
        return 0;
    }
    if (!folder) folder = "";
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_UNCHANGED);
        if (!name) continue;
        if (i < nameCount && names && nameSize > 0)
            std::snprintf(names + i * nameSize, size_t(nameSize), "%s/%s", folder, name);
        // An entry must not reach outside the target folder.
        const EntryPlace place = PlaceOfEntry(name);
        if (place == EntryPlace::Outside) {
            RunnerConsole->Print("UNZIP: entry %s leaves the target folder and is not written", name);
            continue;
        }
        zip_file_t* entry = zip_fopen(archive, name, ZIP_FL_NOCASE);
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool sized = zip_stat(archive, name, ZIP_FL_NOCASE, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
        if (entry && sized && stat.size != 0) {
            // The size the archive states only bounds the reading: the block
            // grows (doubling) as the data arrives, so an entry that claims
            // gigabytes for a few bytes of data costs what it holds.
            const zip_uint64_t size = stat.size;
            zip_uint64_t capacity = size < UNZIP_FIRST_BLOCK ? size : UNZIP_FIRST_BLOCK;
            auto* data = static_cast<uint8_t*>(MemoryManager_AllocBlock(size_t(capacity), __FILE__, __LINE__, false));
            zip_uint64_t done = 0;
            bool whole = true;
            while (done < size) {
                if (done == capacity) {
                    capacity = capacity * 2 < size ? capacity * 2 : size;
                    // No block past the memory manager's largest: the entry
                    // is not written rather than read through a null block.
                    void* grown = MemoryManager_ResizeBlock(data, size_t(capacity), __FILE__, __LINE__);
                    if (!grown) {
                        whole = false;
                        break;
                    }
                    data = static_cast<uint8_t*>(grown);
                }
                const zip_uint64_t wanted = capacity - done;
                zip_int64_t n = zip_fread(entry, data + done, wanted);
                if (n <= 0) break;
                if (zip_uint64_t(n) < wanted) std::printf("read underflow detected");
                done += zip_uint64_t(n);
            }
            zip_fclose(entry);
            entry = nullptr;
            // The entry's path is held as the whole-file writer holds one; a
            // longer one is not written rather than written to its cut text.
            char path[FILE_PATH_CAPACITY];
            const int length = std::snprintf(path, sizeof path, "%s/%s", folder, name);
            if (!whole || place == EntryPlace::Folder || length < 0 || size_t(length) >= sizeof path ||
                !File_WriteWhole(path, data, uint32_t(done)))
                RunnerConsole->Print("UNZIP: Failed to write compressed file entry :o");
            MemoryManager_FreeBlock(data);
        }
        if (entry) zip_fclose(entry);
    }
    zip_close(archive);
    return int32_t(entries);
}
