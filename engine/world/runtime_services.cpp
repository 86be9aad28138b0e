// Runtime services: text copies, lookups, name-map walking, script objects
// and the collector of script objects.
#include "engine/world/runtime_services.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/world/archive.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/vt_object.h"

int32_t ScriptObjectSlotCount = 0;

namespace {

GCContainerVisitor containerVisitor = nullptr;

void FlagList(CInstance* head, uint8_t* flags, int32_t length)
{
    for (CInstance* instance = head; instance; instance = instance->roomNext) instance->FlagReachable(flags, length);
}

}  // namespace

char* String_Duplicate(const char* text)
{
    if (!text) return nullptr;
    MemLabel_Push("string copy");
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(n, __FILE__, __LINE__, false));
    MemLabel_Pop();
    std::memcpy(copy, text, n);
    return copy;
}

char* String_Concat(const char* a, const char* b)
{
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    size_t na = std::strlen(a), nb = std::strlen(b);
    auto* text = static_cast<char*>(MemoryManager_AllocBlock(na + nb + 1, __FILE__, __LINE__, false));
    std::memcpy(text, a, na);
    std::memcpy(text + na, b, nb + 1);
    return text;
}

int32_t Text_BoundedLength(const char* text, int32_t maximum)
{
    if (!text) return 0;
    for (int32_t i = 0; i < maximum; ++i)
        if (text[i] == '\0') return i;
    return maximum;
}

void VM_Free(void* block) { MemoryManager_FreeBlock(block); }

RValue* NameMap_NthEntry(const MemberMap* map, int32_t n, int32_t* key)
{
    if (!map || n < 0 || n >= map->Count()) return nullptr;
    int32_t cursor = -1;
    for (const MemberMap::Slot* slot = map->Next(&cursor); slot; slot = map->Next(&cursor)) {
        if (n-- == 0) {
            if (key) *key = slot->key;
            return slot->value;
        }
    }
    return nullptr;
}

const char* Value_GetStringText(const RValue* value)
{
    if (Value_Kind(value) != VALUE_STRING || !value->str) return nullptr;
    return value->str->text;
}

CObjectDef* ObjectIndex_Lookup(int32_t objectIndex) { return Object_Get(objectIndex); }

CInstance* InstanceId_Lookup(int32_t id)
{
    if (id < 0) return nullptr;
    return InstanceIdMap_Get().Find(id);
}

VTObjectBase* Value_MakeObject(RValue* value)
{
    VTObjectBase* object = VTObjectBase_Acquire(ScriptObjectSlotCount, VALUE_UNSET, false);
    if (Value_IsReleasable(value)) Value_Free(value);
    value->v64 = 0;
    value->obj = object;
    value->flags = 0;
    value->kind = VALUE_OBJECT;
    return object;
}

VTObjectBase* VM_NewActivationObject(int32_t slotCount)
{
    return VTObjectBase_Acquire(slotCount, VALUE_UNSET, true);
}

void GC_SetContainerVisitor(GCContainerVisitor visitor) { containerVisitor = visitor; }

bool GC_CollectObjects(VTObjectBase* object)
{
    if (!ScriptObjectMode) return false;
    int32_t length = GCSlots_Capacity();
    auto* flags = static_cast<uint8_t*>(MemoryManager_AllocBlock(size_t(length), __FILE__, __LINE__, true));
    ++GCPassNumber;
    if (GlobalObject) GlobalObject->FlagReachable(flags, length);
    if (ActiveRoom) {
        FlagList(ActiveRoom->activeHead, flags, length);
        FlagList(ActiveRoom->deactivatedHead, flags, length);
    }
    // The kept copies of persistent rooms hold their instances too, awake and
    // asleep, until the room is entered again: released while another room
    // played, they were freed under the copy that still held them.
    for (int32_t i = 0; i < RoomCopies.count; ++i) {
        CRoomData* kept = RoomCopies.items[i];
        if (!kept || kept == ActiveRoom) continue;
        FlagList(kept->activeHead, flags, length);
        FlagList(kept->deactivatedHead, flags, length);
    }
    if (LayerScriptInstance) LayerScriptInstance->FlagReachable(flags, length);
    if (CameraScriptInstance) CameraScriptInstance->FlagReachable(flags, length);
    if (containerVisitor) containerVisitor(flags, length);
    bool result = false;
    if (object) {
        result = object->liveSlot >= 0 && object->liveSlot < length && flags[object->liveSlot] == 0;
    } else {
        for (int32_t i = 0; i < length; ++i) {
            VTObjectBase* candidate = GCSlots_Get(i);
            if (candidate && !flags[i]) VTObjectBase_Release(candidate);
        }
    }
    MemoryManager_FreeBlock(flags);
    return result;
}
