// The base of every object script code can hold a reference to: instances,
// the global object and the plain objects of the script object layer. User
// variables are values addressed by slot number (a slot array, or a member
// map of pooled cells); named members exist only in script-object mode.
// Registered objects sit in the live-object table the collector walks.
//
// Instances keep their user variables in a dense array of cells laid out by
// their object: the object's VariableLayout maps slot numbers to dense
// indexes and is shared by all its instances, so a variable on self is an
// index load and a cell load. The member map still records which cells exist
// (in the order they were made), so its iteration order, default kinds and
// everything that walks it stay as they were; it just points into the dense
// array instead of at pooled cells.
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

// The kind word of a dense cell that was never made for its instance: the
// instance reads as if it had no cell for the slot yet. Never seen outside
// the dense array.
constexpr uint32_t VALUE_CELL_UNMADE = 0x00FFFFFE;

// Slot number -> dense index for the instances of one object; grows as its
// instances reach new slots and is never reordered, so indexes stay valid.
struct VariableLayout {
    int32_t* index;   // -1: the slot has no dense index yet
    int32_t limit;    // slots covered by index
    int32_t count;    // dense indexes handed out
    int32_t refs;     // the object and each instance using it
};
// Slots from here up (no game has this many) keep pooled cells in the
// member map, so a stray slot number cannot blow up every layout.
constexpr int32_t VARIABLE_LAYOUT_MAX_SLOTS = 65536;
VariableLayout* VariableLayout_New();
void VariableLayout_Retain(VariableLayout* layout);
void VariableLayout_Release(VariableLayout* layout);
// The slot's dense index, given out now when it has none.
int32_t VariableLayout_IndexFor(VariableLayout* layout, int32_t slot);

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
        if (RValue* cell = DenseCell(slot); cell && cell->kind != VALUE_CELL_UNMADE) return cell;
        if (memberMap && !layout) {
            int32_t i = memberMap->Find(slot);
            if (i >= 0) return memberMap->At(i).value;
        }
        return GetMapSlotRef(slot);
    }
    RValue* GetMapSlotRef(int32_t slot);
    RValue* GetMapSlotRefVirtual(int32_t slot) { return GetMapSlotRef(slot); }
    // The dense cell of a slot when the layout gives it one this object
    // already has room for (it may still be unmade); null otherwise.
    RValue* DenseCell(int32_t slot) const
    {
        const VariableLayout* l = layout;
        if (!l || uint32_t(slot) >= uint32_t(l->limit)) return nullptr;
        const uint32_t d = uint32_t(l->index[slot]);
        return d < uint32_t(denseCount) ? dense + d : nullptr;
    }
    // Lays the user variables out densely by the given layout (instances,
    // before their first variable is made).
    void UseLayout(VariableLayout* layout);
    // Releases every user-variable cell and forgets the member map; dense
    // cells become unmade, pooled cells go back to the pool.
    void ClearUserCells();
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
    VariableLayout* layout;      // null: cells come from the pool
    RValue* dense;               // layout->count cells or fewer
    int32_t denseCount;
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
