#include "engine/net/debugger_records.h"

#include <cstring>

#include "engine/assets/sprite.h"
#include "engine/base/console.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/gpu_state.h"
#include "engine/net/debugger.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/buffer.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/vt_object.h"

namespace {

template <class T>
void Raw(Buffer* b, T value)
{
    b->WriteBytes(&value, int32_t(sizeof value), 1);
}

void U32(Buffer* b, uint32_t v) { Raw(b, v); }
void S32(Buffer* b, int32_t v) { Raw(b, v); }
void F32(Buffer* b, float v) { Raw(b, v); }
void F64(Buffer* b, double v) { Raw(b, v); }
void U64(Buffer* b, uint64_t v) { Raw(b, v); }

// A count written now and patched once it is known.
struct PatchedCount {
    explicit PatchedCount(Buffer* b) : buffer(b), at(b->position) { U32(b, 0); }
    void Set(uint32_t count) const
    {
        if (buffer->data && at + 4 <= buffer->size) std::memcpy(buffer->data + at, &count, 4);
    }
    Buffer* buffer;
    int32_t at;
};

bool IsSet(const RValue* v) { return v && (v->kind & KIND_MASK) != VALUE_UNSET; }

// A user-variable cell of an object without making one that is not there.
const RValue* PeekSlot(VTObjectBase* object, int32_t slot)
{
    if (object->slots) return object->slots + slot;
    if (const RValue* cell = object->DenseCell(slot)) return cell->kind == VALUE_CELL_UNMADE ? nullptr : cell;
    if (object->memberMap && !object->layout) {
        const int32_t i = object->memberMap->Find(slot);
        if (i >= 0) return object->memberMap->At(i).value;
    }
    return nullptr;
}

void WriteLocalsOf(Buffer* b, const VMRunInfo* run, bool include)
{
    PatchedCount count(b);
    if (!include || !run || !run->locals) return;
    uint32_t n = 0;
    for (int32_t i = 0; i < run->localCount; ++i) {
        if (!IsSet(&run->locals[i])) continue;
        S32(b, 200000 + i);
        DebugValue_Write(b, &run->locals[i]);
        ++n;
    }
    count.Set(n);
}

int32_t InstanceId(CInstance* instance) { return instance ? instance->id : 0; }

float PhysicsValue(CInstance* instance, int32_t variable)
{
    double v = 0;
    return Physics_GetInstanceVariable(instance, variable, ARRAY_INDEX_NONE, &v) ? float(v) : 0.0f;
}

template <class Container, class Visit>
bool EditSlot(Container* c, Visit slotOf, const RValue* value)
{
    if (!c) return false;
    RValue* slot = slotOf(c);
    if (!slot) return false;
    Value_Assign(slot, value);  // frees the old value
    return true;
}

}  // namespace

void DebugValue_Write(Buffer* b, const RValue* v)
{
    U32(b, v->kind);
    switch (v->kind & 0x0FFFFFFFu) {
    case VALUE_REAL:
    case VALUE_BOOL: F64(b, v->real); break;
    case VALUE_STRING: DebugBuffer_WriteString(b, Value_StringText(v)); break;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT: U64(b, uint64_t(int64_t(reinterpret_cast<intptr_t>(v->ptr)))); break;
    case VALUE_INT32: S32(b, v->v32); break;
    case VALUE_INT64: U64(b, uint64_t(v->v64)); break;
    default: break;
    }
}

int32_t VM_DebugWriteSliceHeader(Buffer* b, int32_t total, int32_t* start)
{
    int32_t n;
    if (*start >= 0) {
        n = total - *start;
        if (n > DEBUG_SLICE_LIMIT) n = DEBUG_SLICE_LIMIT;
        if (n < 0) n = 0;
    } else {
        *start = 0;
        n = total <= DEBUG_SLICE_LIMIT ? total : 0;
    }
    U32(b, uint32_t(total));
    U32(b, uint32_t(n));
    return n;
}

void VM_DebugWriteListSlice(Buffer* b, int32_t list, int32_t start)
{
    CDS_List* l = DS_Lists.Get(list);
    if (!l) return U32(b, DEBUG_NO_CONTAINER);
    const int32_t n = VM_DebugWriteSliceHeader(b, l->Size(), &start);
    for (int32_t i = 0; i < n; ++i) DebugValue_Write(b, l->Get(start + i));
}

void VM_DebugWriteStackSlice(Buffer* b, int32_t stack, int32_t start)
{
    CDS_Stack* s = DS_Stacks.Get(stack);
    if (!s) return U32(b, DEBUG_NO_CONTAINER);
    const int32_t n = VM_DebugWriteSliceHeader(b, s->Size(), &start);
    for (int32_t i = 0; i < n; ++i) DebugValue_Write(b, &s->items[s->count - 1 - (start + i)]);
}

void VM_DebugWriteQueueSlice(Buffer* b, int32_t queue, int32_t start)
{
    CDS_Queue* q = DS_Queues.Get(queue);
    if (!q) return U32(b, DEBUG_NO_CONTAINER);
    const int32_t n = VM_DebugWriteSliceHeader(b, q->Size(), &start);
    for (int32_t i = 0; i < n; ++i) DebugValue_Write(b, &q->items[q->head + start + i]);
}

void VM_DebugWritePrioritySlice(Buffer* b, int32_t priority, int32_t start)
{
    CDS_Priority* p = DS_Priorities.Get(priority);
    if (!p) return U32(b, DEBUG_NO_CONTAINER);
    const int32_t n = VM_DebugWriteSliceHeader(b, p->Size(), &start);
    for (int32_t i = 0; i < n; ++i) {
        DebugValue_Write(b, &p->values[start + i]);
        F64(b, Value_ToReal(&p->priorities[start + i]));
    }
}

void GetDSMap(Buffer* b, int32_t map, int32_t start)
{
    DsMutexGuard lock;
    CDS_HashMap* m = DS_Maps.Get(map);
    if (!m) return U32(b, DEBUG_NO_CONTAINER);
    const int32_t n = VM_DebugWriteSliceHeader(b, m->Size(), &start);
    CDS_MapNode* node = m->FirstNode();
    for (int32_t i = 0; i < start && node; ++i) node = m->NextNode(node);
    for (int32_t i = 0; i < n; ++i) {
        if (!node) {
            RunnerConsole->Print("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", m->Size(), start, i);
            continue;
        }
        DebugValue_Write(b, &node->element.key);
        DebugValue_Write(b, &node->element.value);
        node = m->NextNode(node);
    }
}

void VM_DebugWriteGridSlice(Buffer* b, int32_t grid, int32_t start)
{
    CDS_CellGrid* g = DS_Grids.Get(grid);
    if (!g) return U32(b, DEBUG_NO_CONTAINER);
    const int32_t width = g->Width(), height = g->Height();
    U32(b, uint32_t(width));
    U32(b, uint32_t(height));
    int32_t columns;
    if (start >= 0) {
        columns = 1;
    } else {
        start = 0;
        columns = int64_t(width) * height <= 400 ? width : 0;
    }
    if (start + columns > width) columns = start < width ? width - start : 0;  // never past the last column
    U32(b, uint32_t(columns));
    for (int32_t x = start; x < start + columns; ++x)
        for (int32_t y = 0; y < height; ++y) DebugValue_Write(b, g->Cell(x, y));
}

void VM_DebugWriteLocals(Buffer* b, bool include)
{
    VMRunInfo run;
    WriteLocalsOf(b, VM_GetRun(0, &run) ? &run : nullptr, include);
}

void VM_DebugWriteMembers(Buffer* b, VTObjectBase* object, bool include, int32_t idBase)
{
    PatchedCount count(b);
    if (!include || !object) return;
    uint32_t n = 0;
    for (int32_t i = 0; i < object->slotCount; ++i) {
        const RValue* v = PeekSlot(object, i);
        if (!IsSet(v)) continue;
        S32(b, idBase + i);
        DebugValue_Write(b, v);
        ++n;
    }
    count.Set(n);
}

void VM_DebugWriteObjectProperties(Buffer* b, VTObjectBase* object, bool include)
{
    PatchedCount count(b);
    if (!include || !object || !object->members) return;
    uint32_t n = 0;
    VariableListIterator it;
    for (VariableNode* node = VariableListIterator_Begin(&it, object->members); node;
         node = VariableListIterator_Next(&it), ++n) {
        DebugBuffer_WriteString(b, (node->key.kind & KIND_MASK) == VALUE_STRING ? Value_StringText(&node->key) : nullptr);
        DebugValue_Write(b, &node->value);
    }
    count.Set(n);
}

void VM_DebugWriteGlobals(Buffer* b, bool include)
{
    PatchedCount count(b);
    if (!include || !GlobalObject) return;
    uint32_t n = 0;
    for (int32_t i = 0; i < GlobalObject->slotCount; ++i) {
        const RValue* v = PeekSlot(GlobalObject, i);
        if (!IsSet(v)) continue;
        S32(b, i);
        DebugValue_Write(b, v);
        ++n;
    }
    count.Set(n);
}

void VM_DebugWriteRoomInstances(Buffer* b, bool include)
{
    PatchedCount count(b);
    if (!include || !ActiveRoom) return;
    uint32_t n = 0;
    for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) {
        U32(b, uint32_t(i->id));
        U32(b, uint32_t(i->object_index));
        ++n;
    }
    count.Set(n);
}

void VM_DebugWriteContainerCounts(Buffer* b)
{
    for (int32_t count : {DS_Lists.count, DS_Stacks.count, DS_Maps.count, DS_Queues.count, DS_Priorities.count,
                          DS_Grids.count})
        U32(b, uint32_t(count));
}

void VM_DebugWriteGraphicsState(Buffer* b, bool include)
{
    if (!include) return U32(b, 0);
    U32(b, 38);
    uint8_t states[35 * 4] = {};
    GpuState_WriteRenderStates(states);
    b->WriteBytes(states, 1, int32_t(sizeof states));
    // The colour in the engine's order (red in the low byte), as every other
    // colour the debugger shows, not the drawing state's vertex word, whose red
    // and blue would read swapped.
    U32(b, Draw_GetColour());
    U32(b, DrawAlphaByte);
    U32(b, Mode3D ? 1 : 0);
}

void VM_DebugWriteFrames(Buffer* b, bool include)
{
    VMRunInfo run;
    if (!include || !VM_GetRun(0, &run)) return U32(b, DEBUG_NO_CONTAINER);
    U32(b, uint32_t(run.argumentCount));
    for (int32_t i = 0; i < run.argumentCount; ++i) DebugValue_Write(b, &run.arguments[i]);
    PatchedCount count(b);
    uint32_t n = 0;
    VMRunInfo caller;
    for (int32_t depth = 1; VM_GetRun(depth, &caller); ++depth, ++n) {
        U64(b, uint64_t(reinterpret_cast<uintptr_t>(caller.buffer ? caller.buffer->words : nullptr)));
        U32(b, uint32_t(caller.pc));
        U32(b, uint32_t(InstanceId(caller.self)));
        U32(b, uint32_t(InstanceId(caller.other)));
        U32(b, uint32_t(caller.argumentCount));
        for (int32_t i = 0; i < caller.argumentCount; ++i) DebugValue_Write(b, &caller.arguments[i]);
        WriteLocalsOf(b, &caller, true);
    }
    count.Set(n);
}

void VM_DebugWriteInstance(Buffer* b, CInstance* in)
{
    U32(b, uint32_t(in->id));
    U32(b, uint32_t(in->object_index));
    for (float f : {in->x, in->y, in->direction, in->friction, in->gravity, in->gravity_direction, in->hspeed,
                    in->vspeed, in->speed, in->xprevious, in->yprevious})
        F32(b, f);
    U32(b, uint32_t(in->sprite_index));
    F32(b, in->image_alpha);
    F32(b, in->image_angle);
    U32(b, in->image_blend);
    F32(b, in->image_index);
    U32(b, uint32_t(in->GetImageNumber()));
    F32(b, in->image_speed);
    F32(b, in->image_xscale);
    F32(b, in->image_yscale);
    for (int32_t alarm : in->alarm) U32(b, uint32_t(alarm));
    U32(b, uint32_t(in->path_index));
    F32(b, in->path_position);
    F32(b, in->path_positionprevious);
    U32(b, uint32_t(in->path_endaction));
    F32(b, in->path_scale);
    F32(b, in->path_speed);
    F32(b, in->path_orientation);
    F32(b, in->xstart);
    F32(b, in->ystart);
    U32(b, in->persistent);
    F32(b, in->depth);
    U32(b, in->visible);
    S32(b, in->mask_index);
    U32(b, in->solid);
    if (in->bboxDirty) Compute_BoundingBox(in, true);
    for (int32_t edge : {in->bbox_top, in->bbox_bottom, in->bbox_left, in->bbox_right}) S32(b, edge);
    const CSprite* sprite = Sprite_FromIndex(in->sprite_index);
    F32(b, sprite ? float(sprite->width) * in->image_xscale : 0.0f);
    F32(b, sprite ? float(sprite->height) * in->image_yscale : 0.0f);
    F32(b, sprite ? float(sprite->xorigin) * in->image_xscale : 0.0f);
    F32(b, sprite ? float(sprite->yorigin) * in->image_yscale : 0.0f);
    if (in->physicsObject) {
        auto flag = [&](int32_t variable) { U32(b, PhysicsValue(in, variable) != 0.0f ? 1u : 0u); };
        flag(PHY_ACTIVE);
        flag(PHY_FIXED_ROTATION);
        for (int32_t v : {PHY_ANGULAR_VELOCITY, PHY_LINEAR_VELOCITY_X, PHY_LINEAR_VELOCITY_Y, PHY_SPEED_X, PHY_SPEED_Y,
                          PHY_POSITION_X, PHY_POSITION_Y, PHY_ROTATION})
            F32(b, PhysicsValue(in, v));
        flag(PHY_BULLET);
        F32(b, PhysicsValue(in, PHY_COM_X));
        F32(b, PhysicsValue(in, PHY_COM_Y));
        flag(PHY_DYNAMIC);
        flag(PHY_KINEMATIC);
        F32(b, PhysicsValue(in, PHY_INERTIA));
        F32(b, PhysicsValue(in, PHY_MASS));
        flag(PHY_SLEEPING);
    } else {
        for (int i = 0; i < 18; ++i) U32(b, 0);
    }
    U32(b, uint32_t(in->timeline_index));
    U32(b, in->timeline_running);
    F32(b, in->timeline_speed);
    F32(b, in->timeline_position);
    U32(b, in->timeline_loop);
    VM_DebugWriteMembers(b, in, true, 100000);
}

void VM_DebugWriteState(Buffer* b, uint32_t flags)
{
    VMRunInfo run;
    if (VM_GetRun(0, &run)) {
        U64(b, uint64_t(reinterpret_cast<uintptr_t>(run.buffer ? run.buffer->words : nullptr)));
        U32(b, uint32_t(run.current));
        U32(b, uint32_t(InstanceId(run.self)));
        U32(b, uint32_t(InstanceId(run.other)));
        WriteLocalsOf(b, &run, (flags & DEBUG_WANT_LOCALS) != 0);
        if ((flags & DEBUG_WANT_SELF) && run.self) {
            U32(b, 1);
            VM_DebugWriteInstance(b, run.self);
        } else {
            U32(b, 0);
        }
        VM_DebugWriteFrames(b, (flags & DEBUG_WANT_FRAMES) != 0);
    } else {
        U64(b, ~uint64_t(0));
    }
    VM_DebugWriteGlobals(b, (flags & DEBUG_WANT_GLOBALS) != 0);
    Debug_WriteOutputText(b);
    VM_DebugWriteContainerCounts(b);
    VM_DebugWriteRoomInstances(b, (flags & DEBUG_WANT_INSTANCES) != 0);
    VM_DebugWriteGraphicsState(b, (flags & DEBUG_WANT_GRAPHICS) != 0);
    Debug_WriteTextureInfo(b, (flags & DEBUG_WANT_TEXTURES) != 0);
    Debug_WritePendingMessage(b);
}

void VM_DebugWriteGlobalsAndInstances(Buffer* b, uint32_t flags)
{
    VM_DebugWriteGlobals(b, (flags & DEBUG_WANT_GLOBALS) != 0);
    VM_DebugWriteContainerCounts(b);
    VM_DebugWriteRoomInstances(b, (flags & DEBUG_WANT_INSTANCES) != 0);
}

bool VM_DebugSetListItem(int32_t list, int32_t position, const RValue* value)
{
    return EditSlot(DS_Lists.Get(list), [&](CDS_List* l) { return l->Get(position); }, value);
}

bool VM_DebugSetStackItem(int32_t stack, int32_t position, const RValue* value)
{
    return EditSlot(
        DS_Stacks.Get(stack),
        [&](CDS_Stack* s) { return position >= 0 && position < s->count ? &s->items[s->count - 1 - position] : nullptr; },
        value);
}

bool VM_DebugSetQueueItem(int32_t queue, int32_t position, const RValue* value)
{
    return EditSlot(
        DS_Queues.Get(queue),
        [&](CDS_Queue* q) { return position >= 0 && position < q->Size() ? &q->items[q->head + position] : nullptr; },
        value);
}

bool VM_DebugSetPriorityItem(int32_t priority, int32_t position, const RValue* value)
{
    return EditSlot(
        DS_Priorities.Get(priority),
        [&](CDS_Priority* p) { return position >= 0 && position < p->Size() ? &p->values[position] : nullptr; },
        value);
}

bool VM_DebugSetMapItem(int32_t map, int32_t position, const RValue* value)
{
    DsMutexGuard lock;
    return EditSlot(
        DS_Maps.Get(map),
        [&](CDS_HashMap* m) -> RValue* {
            if (position < 0) return nullptr;
            CDS_MapNode* node = m->FirstNode();
            for (int32_t i = 0; i < position && node; ++i) node = m->NextNode(node);
            return node ? &node->element.value : nullptr;
        },
        value);
}

bool VM_DebugSetGridCell(int32_t grid, int32_t x, int32_t y, const RValue* value)
{
    CDS_CellGrid* g = DS_Grids.Get(grid);
    if (!g || !g->Contains(x, y)) return false;
    g->SetCell(x, y, value);
    return true;
}
