// ds_stack_* and ds_queue_* built-ins (main thread, no lock).
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_stack_queue.h"

namespace {

// A destroyed slot is reported like an id out of range.
template <class T>
void DestroyIn(DsSlotTable<T>& table, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    T* c = table.Get(id);
    if (!c) {
        Ds_ReportMissing();
        return;
    }
    delete c;
    table.slots[id] = nullptr;
}

// The optional third argument of the _read built-ins: legacy values when above 0.
bool LegacyArgument(int argc, RValue* args) { return argc == 3 && VTGI32(args, 2) > 0; }

void F_DsStackCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Ds_SetResultReal(result, DsStack_NewIndex());
}

void F_DsStackDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { DestroyIn(DS_Stacks, args); }

void F_DsStackClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0)) s->Clear();
}

void F_DsStackCopy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Stack* dst = Ds_FindArg(DS_Stacks, args, 0);
    if (!dst) return;
    if (CDS_Stack* src = Ds_FindArg(DS_Stacks, args, 1)) dst->CopyFrom(src);
}

void F_DsStackSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0)) Ds_SetResultReal(result, s->Size());
}

void F_DsStackEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0)) Ds_SetResultReal(result, s->IsEmpty() ? 1.0 : 0.0);
}

void F_DsStackPush(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) {
        Ds_ReportMissing();
        return;
    }
    CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0);
    if (!s) return;
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

void F_DsStackPop(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0);
    if (!s) return;
    if (RValue* v = s->Pop()) Ds_SetResultCopy(result, v);
    else Value_Clear(&result);
}

void F_DsStackTop(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0);
    if (!s) return;
    if (RValue* v = s->Top()) Ds_SetResultCopy(result, v);
    else Value_Clear(&result);
}

void F_DsStackWrite(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0)) Ds_SetResultText(result, s->WriteToString());
}

void F_DsStackRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0);
    if (!s) return;
    const char* text = VTGS(args, 1);
    bool legacy = LegacyArgument(argc, args);
    if (text) s->ReadFromString(text, legacy);
}

void F_DsQueueDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { DestroyIn(DS_Queues, args); }

void F_DsQueueCopy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Queue* dst = Ds_FindArg(DS_Queues, args, 0);
    if (!dst) return;
    if (CDS_Queue* src = Ds_FindArg(DS_Queues, args, 1)) dst->CopyFrom(src);
}

void F_DsQueueEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) Ds_SetResultReal(result, q->IsEmpty() ? 1.0 : 0.0);
}

void F_DsQueueHead(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0);
    if (!q) return;
    if (RValue* v = q->Head()) Ds_SetResultCopy(result, v);
    else Value_Clear(&result);
}

void F_DsQueueTail(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0);
    if (!q) return;
    if (RValue* v = q->Tail()) Ds_SetResultCopy(result, v);
    else Value_Clear(&result);
}

void F_DsQueueWrite(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) Ds_SetResultText(result, q->WriteToString());
}

void F_DsQueueRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0);
    if (!q) return;
    const char* text = VTGS(args, 1);
    bool legacy = LegacyArgument(argc, args);
    if (text) q->ReadFromString(text, legacy);
}

}  // namespace

void F_DsQueueCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Ds_SetResultReal(result, DsQueue_NewIndex());
}

void F_DsQueueClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) q->Clear();
}

void F_DsQueueSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) Ds_SetResultReal(result, q->Size());
}

void F_DsQueueEnqueue(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) return;
    CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0);
    if (!q) return;
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

void F_DsQueueDequeue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0);
    if (!q) return;
    if (RValue* v = q->Dequeue()) Ds_SetResultCopy(result, v);
    else Value_Clear(&result);
}

void DsBuiltins_RegisterStackQueue()
{
    Code_Function_Register("ds_stack_create", F_DsStackCreate, 0, 1);
    Code_Function_Register("ds_stack_destroy", F_DsStackDestroy, 1, 1);
    Code_Function_Register("ds_stack_clear", F_DsStackClear, 1, 1);
    Code_Function_Register("ds_stack_copy", F_DsStackCopy, 2, 1);
    Code_Function_Register("ds_stack_size", F_DsStackSize, 1, 1);
    Code_Function_Register("ds_stack_empty", F_DsStackEmpty, 1, 1);
    Code_Function_Register("ds_stack_push", F_DsStackPush, -1, 1);
    Code_Function_Register("ds_stack_pop", F_DsStackPop, 1, 1);
    Code_Function_Register("ds_stack_top", F_DsStackTop, 1, 1);
    Code_Function_Register("ds_stack_write", F_DsStackWrite, 1, 1);
    Code_Function_Register("ds_stack_read", F_DsStackRead, 2, 1);

    Code_Function_Register("ds_queue_create", F_DsQueueCreate, 0, 1);
    Code_Function_Register("ds_queue_destroy", F_DsQueueDestroy, 1, 1);
    Code_Function_Register("ds_queue_clear", F_DsQueueClear, 1, 1);
    Code_Function_Register("ds_queue_copy", F_DsQueueCopy, 2, 1);
    Code_Function_Register("ds_queue_size", F_DsQueueSize, 1, 1);
    Code_Function_Register("ds_queue_empty", F_DsQueueEmpty, 1, 1);
    Code_Function_Register("ds_queue_enqueue", F_DsQueueEnqueue, -1, 1);
    Code_Function_Register("ds_queue_dequeue", F_DsQueueDequeue, 1, 1);
    Code_Function_Register("ds_queue_head", F_DsQueueHead, 1, 1);
    Code_Function_Register("ds_queue_tail", F_DsQueueTail, 1, 1);
    Code_Function_Register("ds_queue_write", F_DsQueueWrite, 1, 1);
    Code_Function_Register("ds_queue_read", F_DsQueueRead, 2, 1);
}
