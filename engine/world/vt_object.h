// The base of every object script code can hold a reference to: instances,
// the global object and the plain objects of the script object layer. User
// variables are values addressed by slot number (a slot array, or a member
// map of pooled cells); named members exist only in script-object mode.
// Registered objects sit in the live-object table the collector walks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/member_map.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/value.h"

class CVariableList;

enum VTObjectClass : int32_t {
    VT_OBJECT_PLAIN = 0,
    VT_OBJECT_INSTANCE = 1,
    VT_OBJECT_ACCESSOR = 2,  // two slots: getter, setter
};

struct CInstanceBase {
    virtual ~CInstanceBase() = default;
    virtual RValue* SlotRef(int32_t slot) = 0;
};

struct VTObjectBase : CInstanceBase {
    VTObjectBase(int32_t slotCount, uint32_t defaultKind);
    ~VTObjectBase() override;
    VTObjectBase(const VTObjectBase&) = delete;
    VTObjectBase& operator=(const VTObjectBase&) = delete;

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    RValue* SlotRef(int32_t slot) override;
    // The value cell of a slot (no bound check: callers pass a slot below
    // the slot count). Cells of the member map are made on first use.
    RValue* GetSlotRef(int32_t slot)
    {
        if (slots) return slots + slot;
        if (memberMap) {
            int32_t i = memberMap->Find(slot);
            if (i >= 0) return memberMap->At(i).value;
        }
        return GetMapSlotRef(slot);
    }
    RValue* GetMapSlotRef(int32_t slot);
    RValue* GetMapSlotRefVirtual(int32_t slot) { return GetMapSlotRef(slot); }
    // The cell of a member by name: a known variable slot below the slot
    // count, else a named member (added when missing).
    RValue* GetOrAddMember(const char* name);

    void SetMemberObject(const char* name, VTObjectBase* object, uint32_t propertyFlags);
    void SetMemberBool(const char* name, bool value, uint32_t propertyFlags);
    void SetMemberInt(const char* name, int64_t value, uint32_t propertyFlags);
    void SetMemberReal(const char* name, double value, uint32_t propertyFlags);
    void SetMemberString(const char* name, const char* text, uint32_t propertyFlags);
    void SetMemberPointer(const char* name, void* pointer, uint32_t propertyFlags);
    void SetMemberNull(const char* name, uint32_t propertyFlags);
    void SetMemberValue(const char* name, const RValue* value, uint32_t propertyFlags);

    // False only when an own "[[Extensible]]" member holds zero.
    bool IsExtensible();
    // Marks this object and everything reachable from it in the collector's
    // flag buffer (one byte per live-object slot) for the current pass.
    void FlagReachable(uint8_t* flags, int32_t length);

    RValue* slots;               // null for instances: they use the member map
    VTObjectBase* recycleLink;
    int32_t slotCount;
    int32_t slotCapacity;
    CVariableList* members;      // script-object mode only
    uint32_t visitStamp;
    int32_t liveSlot;            // -1 when not registered
    int32_t objectClass;
    uint32_t defaultKind;        // kind given to cells made on demand
    MemberMap* memberMap;
};

// Collection pass number: advanced once per collector run.
extern uint32_t GCPassNumber;

// The live-object table.
int32_t GCSlots_Add(VTObjectBase* object);
void GCSlots_Remove(VTObjectBase* object);
int32_t GCSlots_Capacity();
int32_t GCSlots_Count();
VTObjectBase* GCSlots_Get(int32_t index);   // null outside the table or for a free entry

// A registered object: the most recently released plain object when there
// is one, else a new one; allocateSlots gives it a slot array of n cells.
VTObjectBase* VTObjectBase_Acquire(int32_t slotCount, uint32_t defaultKind, bool allocateSlots);
// Unregisters; plain objects are emptied and recycled, others destroyed.
void VTObjectBase_Release(VTObjectBase* object);
void VTObjectBase_FreeRecycled();

// Visits the object held by a value of kind object or accessor.
void Value_FlagReachable(const RValue* value, uint8_t* flags, int32_t length);

// The pool of 16-byte value cells behind member maps.
RValue* ValueCell_Take();
void ValueCell_Return(RValue* cell);
struct ValueCellStats {
    int32_t pageCount;
    int64_t freeCells;
    int64_t cellsInUse;
};
ValueCellStats ValueCell_Stats();
// True when the cell lies in one of the pool's pages.
bool ValueCell_IsPooled(const void* cell);
