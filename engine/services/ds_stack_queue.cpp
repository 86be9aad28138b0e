#include "engine/services/ds_stack_queue.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "engine/services/ds_builtins.h"

CDS_Stack::CDS_Stack() : count(0), capacity(0), items(nullptr), allocated(0) {}

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value)
{
    if (count >= capacity) {
        items = DsSlots_Reserve(items, &allocated, count + 16);
        capacity = count + 16;
    }
    Value_Assign(&items[count], value);
    ++count;
}

RValue* CDS_Stack::Pop()
{
    if (count <= 0) return nullptr;
    --count;
    return &items[count];
}

RValue* CDS_Stack::Top() { return count > 0 ? &items[count - 1] : nullptr; }

void CDS_Stack::Clear()
{
    DsSlots_Release(items, 0, allocated);
    DsSlots_Free(&items, &allocated);
    count = capacity = 0;
}

void CDS_Stack::CopyFrom(const CDS_Stack* source)
{
    if (source == this) return;
    // Taken down to a smaller capacity, the slots past it would go with the
    // references they hold, never released (the texts and arrays would never
    // be freed, and no collector pass reaches past the count): they are
    // released first. The block keeps its size.
    if (capacity > source->capacity) DsSlots_Release(items, source->capacity, capacity);
    count = source->count;
    items = DsSlots_Reserve(items, &allocated, source->capacity);
    capacity = source->capacity;
    for (int32_t i = 0; i < capacity; ++i) Value_Assign(&items[i], &source->items[i]);
}

void CDS_Stack::GCMark(DsValueVisitor visit, void* context)
{
    for (int32_t i = 0; i < count; ++i) visit(&items[i], context);
}

void CDS_Stack::AdoptItems(RValue* newItems, int32_t n)
{
    Clear();
    items = newItems;
    allocated = count = capacity = n;
}

CDS_Queue::CDS_Queue() : tail(0), head(0), capacity(0), items(nullptr), allocated(0) {}

CDS_Queue::~CDS_Queue()
{
    Clear();
    DsSlots_Free(&items, &allocated);
}

void CDS_Queue::Enqueue(const RValue* value)
{
    if (tail >= capacity) {
        items = DsSlots_Reserve(items, &allocated, tail + 16);
        capacity = tail + 16;
    }
    Value_Assign(&items[tail], value);
    ++tail;
}

RValue* CDS_Queue::Dequeue()
{
    if (head == tail) return nullptr;
    RValue* p = &items[head];
    ++head;
    // Compact once more than half of the used part is consumed; the copies
    // stop short of the slot just handed out.
    if (head > 16 && head > tail / 2) {
        for (int32_t i = 0; i < tail - head; ++i) Value_Assign(&items[i], &items[head + i]);
        tail -= head;
        head = 0;
    }
    return p;
}

RValue* CDS_Queue::Head() { return head == tail ? nullptr : &items[head]; }

RValue* CDS_Queue::Tail() { return head == tail ? nullptr : &items[tail - 1]; }

void CDS_Queue::Clear()
{
    // The array stays whole: slots past the 16 the next enqueue takes come
    // back, when the queue grows over them, as this clear left them
    // (undefined). Slots past the capacity hold nothing (see CopyFrom).
    DsSlots_Release(items, 0, capacity);
    tail = head = capacity = 0;
}

void CDS_Queue::Drop(int32_t from)
{
    // Only slots below the capacity can hold references; those past it stay
    // as they are (undefined where a clear left them).
    if (from >= capacity) return;
    DsSlots_Release(items, from, capacity);
    std::memset(static_cast<void*>(items + from), 0, size_t(capacity - from) * sizeof(RValue));
}

void CDS_Queue::CopyFrom(const CDS_Queue* source)
{
    if (source == this) return;
    // The slots from the source's capacity up to this queue's would keep the
    // values they held before the copy, with their references: no clear or
    // collector pass reaches past the capacity, and a later growth would
    // bring them back into the queue. They are dropped and made new slots
    // (the real 0), as a list copied over a longer one does; the slots past
    // this queue's capacity hold nothing and stay as they are.
    Drop(source->capacity);
    tail = source->tail;
    head = source->head;
    items = DsSlots_Reserve(items, &allocated, source->capacity);
    capacity = source->capacity;
    for (int32_t i = 0; i < capacity; ++i) Value_Assign(&items[i], &source->items[i]);
}

void CDS_Queue::GCMark(DsValueVisitor visit, void* context)
{
    for (int32_t i = 0; i < capacity; ++i) visit(&items[i], context);
}

void CDS_Queue::AdoptItems(RValue* newItems, int32_t n, int32_t newTail, int32_t newHead)
{
    Clear();
    // The array keeps its slots past the n read, as the clear left them: the
    // queue's text holds them once it grows over them again.
    DsSlots_Take(&items, &allocated, newItems, n);
    capacity = n;
    tail = newTail;
    head = newHead;
}

int32_t DsQueue_Create()
{
    RValue result = Value_Undefined();
    F_DsQueueCreate(result, nullptr, nullptr, 0, nullptr);
    int32_t id = Value_Kind(&result) == VALUE_REAL ? int32_t(std::lround(result.real)) : -1;
    Value_Clear(&result);
    return id;
}

void DsQueue_EnqueueValues(int32_t id, int32_t count, ...)
{
    if (id < 0) return;
    va_list ap;
    va_start(ap, count);
    for (int32_t i = 0; i < count; ++i) {
        double real = va_arg(ap, double);
        void* pointer = va_arg(ap, void*);
        RValue args[2] = {Value_Real(id), pointer ? Value_Pointer(pointer) : Value_Real(real)};
        RValue result = Value_Undefined();
        F_DsQueueEnqueue(result, nullptr, nullptr, 2, args);
        Value_Clear(&result);
    }
    va_end(ap);
}

void DsQueue_Dequeue(int32_t id, RValue* out)
{
    if (id < 0) return;
    RValue arg = Value_Real(id);
    F_DsQueueDequeue(*out, nullptr, nullptr, 1, &arg);
}

int32_t DsQueue_Size(int32_t id)
{
    if (id < 0) return 0;
    RValue arg = Value_Real(id);
    RValue result = Value_Undefined();
    F_DsQueueSize(result, nullptr, nullptr, 1, &arg);
    int32_t size = Value_Kind(&result) == VALUE_REAL ? int32_t(std::lround(result.real)) : 0;
    Value_Clear(&result);
    return size;
}

void DsQueue_Clear(int32_t id)
{
    if (id < 0) return;
    RValue arg = Value_Real(id);
    RValue result = Value_Undefined();
    F_DsQueueClear(result, nullptr, nullptr, 1, &arg);
    Value_Clear(&result);
}
