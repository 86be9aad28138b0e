// Script-visible objects: slots and member cells, the live-object table, the
// recycle pool of plain objects and the value-cell pool.
#include "engine/world/vt_object.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/out_of_memory.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/archive.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"

uint32_t GCPassNumber = 0;

namespace {

// ---- Value-cell pool ------------------------------------------------------------

constexpr size_t CELL_PAGE_BYTES = 1048596;
constexpr int32_t CELLS_PER_PAGE = 65535;

struct CellPool {
    uint8_t* lastPage = nullptr;  // pages link to the previous one in their first word
    void* freeList = nullptr;     // through each free cell's first word
    int32_t pageCount = 0;
    int64_t freeCells = 0;
    int64_t cellsInUse = 0;
};
CellPool cellPool;

uint8_t* PageCells(uint8_t* page)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(page) + 20) & ~uintptr_t(15));
}

void AddCellPage()
{
    auto* page = static_cast<uint8_t*>(std::malloc(CELL_PAGE_BYTES));
    if (!page) Memory_OutOfMemory(CELL_PAGE_BYTES);
    std::memset(page, 0x78, CELL_PAGE_BYTES);
    std::memcpy(page, &cellPool.lastPage, sizeof(uint8_t*));
    cellPool.lastPage = page;
    ++cellPool.pageCount;
    // Pushed in address order: the highest cell is handed out first.
    uint8_t* cells = PageCells(page);
    for (int32_t i = 0; i < CELLS_PER_PAGE; ++i) {
        void* cell = cells + size_t(i) * 16;
        std::memcpy(cell, &cellPool.freeList, sizeof(void*));
        cellPool.freeList = cell;
    }
    cellPool.freeCells += CELLS_PER_PAGE;
}

// ---- Live-object table ------------------------------------------------------------

struct LiveTable {
    VTObjectBase** items = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t hint = 0;
};
LiveTable liveTable;

void EnsureLiveTable()
{
    if (liveTable.items) return;
    liveTable.capacity = 128;
    liveTable.items = static_cast<VTObjectBase**>(std::calloc(size_t(liveTable.capacity), sizeof(VTObjectBase*)));
    if (!liveTable.items) Memory_OutOfMemory(sizeof(VTObjectBase*) * 128);
}

VTObjectBase* recyclePool = nullptr;

void ReleaseCell(RValue* cell)
{
    if (Value_IsReleasable(cell)) Value_Free(cell);
    *cell = Value_Undefined();
}

void SetCellKinds(VTObjectBase* object, int32_t n, uint32_t kind)
{
    if (kind == VALUE_UNDEFINED || !object->slots) return;
    for (int32_t i = 0; i < n; ++i) object->slots[i].kind = kind;
}

void FreeMemberMap(VTObjectBase* object) { object->ClearUserCells(); }

bool IsDense(const VTObjectBase* object, const RValue* cell)
{
    return object->dense && cell >= object->dense && cell < object->dense + object->denseCount;
}

void MarkUnmade(RValue* cells, int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i) {
        cells[i].v64 = 0;
        cells[i].flags = 0;
        cells[i].kind = VALUE_CELL_UNMADE;
    }
}

// Makes room for n dense cells. The cells move, so array payloads learn
// their owner's new place and the member map its new cell addresses.
void GrowDense(VTObjectBase* object, int32_t n)
{
    RValue* old = object->dense;
    const int32_t oldCount = object->denseCount;
    auto* grown = static_cast<RValue*>(MemoryManager_AllocBlock(sizeof(RValue) * size_t(n), __FILE__, __LINE__, false));
    if (oldCount) std::memcpy(static_cast<void*>(grown), old, sizeof(RValue) * size_t(oldCount));
    MarkUnmade(grown, oldCount, n);
    object->dense = grown;
    object->denseCount = n;
    if (!old) return;
    ValueItems_Moved(grown, oldCount, reinterpret_cast<uintptr_t>(old));
    if (MemberMap* map = object->memberMap) {
        for (int32_t i = 0; i < map->SlotCount(); ++i) {
            MemberMap::Slot& slot = map->At(i);
            if (slot.hash != 0 && slot.value >= old && slot.value < old + oldCount) slot.value = grown + (slot.value - old);
        }
    }
    MemoryManager_FreeBlock(old);
}

bool HoldsObject(const RValue* v)
{
    uint32_t kind = Value_Kind(v);
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && v->obj != nullptr;
}

}  // namespace

RValue* ValueCell_Take()
{
    if (!cellPool.freeList) AddCellPage();
    void* cell = cellPool.freeList;
    std::memcpy(&cellPool.freeList, cell, sizeof(void*));
    --cellPool.freeCells;
    ++cellPool.cellsInUse;
    return static_cast<RValue*>(cell);
}

void ValueCell_Return(RValue* cell)
{
    if (!cell) return;
    std::memcpy(static_cast<void*>(cell), &cellPool.freeList, sizeof(void*));
    cellPool.freeList = cell;
    ++cellPool.freeCells;
    --cellPool.cellsInUse;
}

ValueCellStats ValueCell_Stats() { return {cellPool.pageCount, cellPool.freeCells, cellPool.cellsInUse}; }

bool ValueCell_IsPooled(const void* cell)
{
    auto* p = static_cast<const uint8_t*>(cell);
    for (uint8_t* page = cellPool.lastPage; page;) {
        if (p >= page + 4 && p < page + 1048580) return true;
        uint8_t* previous;
        std::memcpy(&previous, page, sizeof(uint8_t*));
        page = previous;
    }
    return false;
}

// ---- Live-object table ------------------------------------------------------------

int32_t GCSlots_Add(VTObjectBase* object)
{
    EnsureLiveTable();
    if (liveTable.count >= liveTable.capacity) {
        int32_t grown = liveTable.capacity * 3 / 2;
        auto* items = static_cast<VTObjectBase**>(std::realloc(liveTable.items, sizeof(VTObjectBase*) * size_t(grown)));
        if (!items) Memory_OutOfMemory(sizeof(VTObjectBase*) * size_t(grown));
        for (int32_t i = liveTable.capacity; i < grown; ++i) items[i] = nullptr;
        liveTable.items = items;
        liveTable.capacity = grown;
    }
    int32_t index = liveTable.hint < liveTable.capacity ? liveTable.hint : 0;
    while (liveTable.items[index]) index = (index + 1) % liveTable.capacity;
    liveTable.items[index] = object;
    ++liveTable.count;
    liveTable.hint = index;
    object->liveSlot = index;
    return index;
}

void GCSlots_Remove(VTObjectBase* object)
{
    int32_t index = object->liveSlot;
    if (index >= 0 && index < liveTable.capacity && liveTable.items[index] == object) {
        liveTable.items[index] = nullptr;
        --liveTable.count;
        liveTable.hint = index;
    }
    object->liveSlot = -1;
}

int32_t GCSlots_Capacity()
{
    EnsureLiveTable();
    return liveTable.capacity;
}

int32_t GCSlots_Count() { return liveTable.count; }

VTObjectBase* GCSlots_Get(int32_t index)
{
    if (index < 0 || index >= liveTable.capacity) return nullptr;
    return liveTable.items[index];
}

// ---- Variable layouts ---------------------------------------------------------------------

VariableLayout* VariableLayout_New()
{
    auto* layout = new VariableLayout{nullptr, 0, 0, 1};
    return layout;
}

void VariableLayout_Retain(VariableLayout* layout)
{
    if (layout) ++layout->refs;
}

void VariableLayout_Release(VariableLayout* layout)
{
    if (!layout || --layout->refs > 0) return;
    std::free(layout->index);
    delete layout;
}

int32_t VariableLayout_IndexFor(VariableLayout* layout, int32_t slot)
{
    if (slot >= layout->limit) {
        int32_t limit = layout->limit ? layout->limit : 16;
        while (limit <= slot) limit *= 2;
        auto* index = static_cast<int32_t*>(std::realloc(layout->index, sizeof(int32_t) * size_t(limit)));
        if (!index) Memory_OutOfMemory(sizeof(int32_t) * size_t(limit));
        for (int32_t i = layout->limit; i < limit; ++i) index[i] = -1;
        layout->index = index;
        layout->limit = limit;
    }
    if (layout->index[slot] < 0) layout->index[slot] = layout->count++;
    return layout->index[slot];
}

// ---- VTObjectBase ---------------------------------------------------------------------

VTObjectBase::VTObjectBase(int32_t n, uint32_t kind)
    : slots(nullptr), recycleLink(nullptr), slotCount(n), slotCapacity(n), members(nullptr), visitStamp(0),
      liveSlot(-1), objectClass(VT_OBJECT_PLAIN), defaultKind(kind), memberMap(nullptr), layout(nullptr),
      dense(nullptr), denseCount(0)
{
    if (ScriptObjectMode) members = new CVariableList();
}

VTObjectBase::~VTObjectBase()
{
    FreeMemberMap(this);
    if (slots) {
        for (int32_t i = 0; i < slotCapacity; ++i) ReleaseCell(&slots[i]);
        MemoryManager_FreeBlock(slots);
        slots = nullptr;
    }
    delete members;
    members = nullptr;
    slotCount = 0;
    MemoryManager_FreeBlock(dense);
    dense = nullptr;
    denseCount = 0;
    VariableLayout_Release(layout);
    layout = nullptr;
}

void VTObjectBase::UseLayout(VariableLayout* newLayout)
{
    if (layout == newLayout || memberMap || dense) return;
    VariableLayout_Retain(newLayout);
    VariableLayout_Release(layout);
    layout = newLayout;
    // Room for what the object's instances use so far: later instances of
    // an object rarely need to grow.
    if (layout && layout->count > 0) GrowDense(this, layout->count);
}

void VTObjectBase::ClearUserCells()
{
    if (!memberMap) return;
    int32_t cursor = -1;
    while (const MemberMap::Slot* slot = memberMap->Next(&cursor)) {
        ReleaseCell(slot->value);
        if (IsDense(this, slot->value))
            MarkUnmade(slot->value, 0, 1);
        else
            ValueCell_Return(slot->value);
    }
    delete memberMap;
    memberMap = nullptr;
}

RValue* VTObjectBase::SlotRef(int32_t slot) { return GetSlotRef(slot); }

RValue* VTObjectBase::GetMapSlotRef(int32_t slot)
{
    if (!memberMap) memberMap = new MemberMap();
    int32_t i = memberMap->Find(slot);
    if (i >= 0) return memberMap->At(i).value;
    RValue* cell;
    if (layout && slot >= 0 && slot < VARIABLE_LAYOUT_MAX_SLOTS) {
        const int32_t d = VariableLayout_IndexFor(layout, slot);
        if (d >= denseCount) GrowDense(this, layout->count);
        cell = dense + d;
    } else {
        cell = ValueCell_Take();
    }
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = defaultKind;
    memberMap->Insert(slot, cell);
    return cell;
}

RValue* VTObjectBase::GetOrAddMember(const char* name)
{
    int slot = Code_Variable_SlotFor(this, name);
    if (slot >= 0 && slot < slotCount) return GetSlotRef(slot);
    // Mend: the list of named members is made when the first one is added.
    // Outside script-object mode an object has none, yet members are added
    // there too (a global named past the global object's slots by
    // variable_global_set, a built-in's function object): they would go to a
    // list that is not there.
    if (!members) members = new CVariableList();
    // A loaded member, kept under the variable's id, is this variable too.
    VariableNode* node = members->FindVariable(name);
    if (!node) {
        node = VariableNode_AllocNamed(name);
        members->Insert(node);
    }
    return &node->value;
}

bool VTObjectBase::IsExtensible()
{
    if (!members) return true;
    VariableNode* node = members->FindByName("[[Extensible]]");
    if (!node) return true;
    // Any non-zero value keeps the object extensible, negative ones too.
    return Value_ToReal(&node->value) != 0.0;
}

namespace {

// Releases a member cell and fills it; the property flags go into the flags word.
RValue* PrepareMember(VTObjectBase* object, const char* name)
{
    if (!object->IsExtensible()) return nullptr;
    RValue* cell = object->GetOrAddMember(name);
    if (Value_IsReleasable(cell)) Value_Free(cell);
    return cell;
}

}  // namespace

void VTObjectBase::SetMemberObject(const char* name, VTObjectBase* object, uint32_t propertyFlags)
{
    if (RValue* cell = PrepareMember(this, name)) {
        cell->v64 = 0;
        cell->obj = object;
        cell->flags = propertyFlags;
        cell->kind = VALUE_OBJECT;
    }
}

void VTObjectBase::SetMemberBool(const char* name, bool value, uint32_t propertyFlags)
{
    SetMemberReal(name, value ? 1.0 : 0.0, propertyFlags);
}

void VTObjectBase::SetMemberInt(const char* name, int64_t value, uint32_t propertyFlags)
{
    SetMemberReal(name, double(value), propertyFlags);
}

void VTObjectBase::SetMemberReal(const char* name, double value, uint32_t propertyFlags)
{
    if (RValue* cell = PrepareMember(this, name)) {
        *cell = Value_Real(value);
        cell->flags = propertyFlags;
    }
}

void VTObjectBase::SetMemberString(const char* name, const char* text, uint32_t propertyFlags)
{
    if (RValue* cell = PrepareMember(this, name)) {
        Value_MakeString(cell, text);
        cell->flags = propertyFlags;
    }
}

void VTObjectBase::SetMemberPointer(const char* name, void* pointer, uint32_t propertyFlags)
{
    if (RValue* cell = PrepareMember(this, name)) {
        *cell = Value_Pointer(pointer);
        cell->flags = propertyFlags;
    }
}

void VTObjectBase::SetMemberNull(const char* name, uint32_t propertyFlags)
{
    if (RValue* cell = PrepareMember(this, name)) {
        cell->v64 = 0;
        cell->flags = propertyFlags;
        cell->kind = VALUE_NULL;
    }
}

void VTObjectBase::SetMemberValue(const char* name, const RValue* value, uint32_t propertyFlags)
{
    if (!IsExtensible()) return;
    RValue* cell = GetOrAddMember(name);
    // Copy before releasing: the value may live in the cell's own payload.
    RValue copy;
    Value_MakeCopy(&copy, value);
    if (Value_IsReleasable(cell)) Value_Free(cell);
    *cell = copy;
    if (Value_Kind(cell) == VALUE_ARRAY && cell->arr && cell->arr->owner == &copy) cell->arr->owner = cell;
    cell->flags = propertyFlags;
}

void VTObjectBase::FlagReachable(uint8_t* flags, int32_t length)
{
    if (visitStamp >= GCPassNumber) return;
    visitStamp = GCPassNumber;
    if (liveSlot >= 0 && liveSlot < length) flags[liveSlot] = 1;
    if (memberMap) {
        int32_t cursor = -1;
        while (const MemberMap::Slot* slot = memberMap->Next(&cursor)) Value_FlagReachable(slot->value, flags, length);
    }
    if (members) {
        for (VariableNode* bucket : members->buckets)
            for (VariableNode* node = bucket; node; node = node->next) {
                Value_FlagReachable(&node->key, flags, length);
                Value_FlagReachable(&node->value, flags, length);
            }
    }
    if (slots)
        for (int32_t i = 0; i < slotCount; ++i) Value_FlagReachable(&slots[i], flags, length);
}

void Value_FlagReachable(const RValue* value, uint8_t* flags, int32_t length)
{
    if (HoldsObject(value)) value->obj->FlagReachable(flags, length);
}

// ---- Acquire, release, recycle ------------------------------------------------------------

VTObjectBase* VTObjectBase_Acquire(int32_t n, uint32_t kind, bool allocateSlots)
{
    VTObjectBase* object = recyclePool;
    if (object) {
        recyclePool = object->recycleLink;
        object->recycleLink = nullptr;
        if (object->slotCapacity < n) {
            // A slot array, once there, is what every slot reference reads:
            // it grows with the capacity even when no slots were asked for,
            // or slots past its old end would lie outside it.
            if (object->slots) {
                auto* grown = static_cast<RValue*>(MemoryManager_AllocBlock(sizeof(RValue) * size_t(n), __FILE__, __LINE__, true));
                std::memcpy(static_cast<void*>(grown), object->slots, sizeof(RValue) * size_t(object->slotCapacity));
                ValueItems_Moved(grown, object->slotCapacity, reinterpret_cast<uintptr_t>(object->slots));
                MemoryManager_FreeBlock(object->slots);
                object->slots = grown;
            }
            object->slotCapacity = n;
        }
        object->slotCount = n;
        object->defaultKind = kind;
        SetCellKinds(object, n, kind);
    } else {
        object = new VTObjectBase(n, kind);
    }
    if (allocateSlots && !object->slots && n > 0) {
        object->slots = static_cast<RValue*>(MemoryManager_AllocBlock(sizeof(RValue) * size_t(n), __FILE__, __LINE__, true));
        // Mend: the capacity is the array's. A recycled object that had a
        // larger capacity and no array kept it over these n cells, and a
        // later acquisition of up to that capacity took the short array as
        // large enough and used the cells past its end.
        object->slotCapacity = n;
        SetCellKinds(object, n, kind);
    }
    GCSlots_Add(object);
    return object;
}

void VTObjectBase_Release(VTObjectBase* object)
{
    if (!object) return;
    GCSlots_Remove(object);
    if (object->objectClass != VT_OBJECT_PLAIN) {
        delete object;
        return;
    }
    if (object->slots)
        for (int32_t i = 0; i < object->slotCount; ++i) ReleaseCell(&object->slots[i]);
    FreeMemberMap(object);
    if (object->members) object->members->Clear();
    object->recycleLink = recyclePool;
    recyclePool = object;
}

void VTObjectBase_FreeRecycled()
{
    while (recyclePool) {
        VTObjectBase* next = recyclePool->recycleLink;
        delete recyclePool;
        recyclePool = next;
    }
}
