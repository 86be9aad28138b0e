// ds_stack and ds_queue: flat slot arrays that only grow. A removed value is
// handed out as a pointer to its slot, which keeps the value (and its
// references) until the slot is written again or the container is cleared.
#pragma once

#include <cstdint>

#include "engine/services/ds_value.h"

class CDS_Stack {
public:
    CDS_Stack();
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    int32_t Size() const { return count; }
    bool IsEmpty() const { return count == 0; }
    void Push(const RValue* value);
    RValue* Pop();          // null when empty
    RValue* Top();          // null when empty
    void Clear();           // releases every slot, frees the array
    void CopyFrom(const CDS_Stack* source);
    void GCMark(DsValueVisitor visit, void* context);
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void AdoptItems(RValue* newItems, int32_t n);

    int32_t count;
    int32_t capacity;
    RValue* items;

private:
    int32_t allocated;
};

class CDS_Queue {
public:
    CDS_Queue();
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    int32_t Size() const { return tail - head; }
    bool IsEmpty() const { return head == tail; }
    void Enqueue(const RValue* value);
    RValue* Dequeue();      // null when empty
    RValue* Head();         // the oldest value, null when empty
    RValue* Tail();         // the newest value, null when empty
    void Clear();           // releases every slot; the array stays for reuse
    void CopyFrom(const CDS_Queue* source);
    void GCMark(DsValueVisitor visit, void* context);
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void AdoptItems(RValue* newItems, int32_t n, int32_t newTail, int32_t newHead);

    int32_t tail;
    int32_t head;
    int32_t capacity;
    RValue* items;

private:
    // Slots from `from` up to the capacity are released and made new slots
    // (the real 0).
    void Drop(int32_t from);

    int32_t allocated;
};

// Engine functions that drive a queue through its built-ins (the extension
// script-call queue). Each does nothing for a negative id.
int32_t DsQueue_Create();
// count pairs {double real, void* pointer}: the pointer when not null, else the
// real. Pass exactly a double and a pointer per pair.
void DsQueue_EnqueueValues(int32_t id, int32_t count, ...);
void DsQueue_Dequeue(int32_t id, RValue* out);
int32_t DsQueue_Size(int32_t id);
void DsQueue_Clear(int32_t id);
