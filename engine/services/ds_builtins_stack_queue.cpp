// ds_stack_* and ds_queue_* built-ins (main thread, no lock).
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_stack_queue.h"

namespace {

void F_DsStackCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Ds_SetResultReal(result, DsStack_NewIndex());
}

void F_DsStackPop(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0)) Ds_SetResultFound(result, s->Pop());
}

void F_DsStackTop(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Stack* s = Ds_FindArg(DS_Stacks, args, 0)) Ds_SetResultFound(result, s->Top());
}

void F_DsQueueHead(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) Ds_SetResultFound(result, q->Head());
}

void F_DsQueueTail(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) Ds_SetResultFound(result, q->Tail());
}

}  // namespace

void F_DsQueueCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Ds_SetResultReal(result, DsQueue_NewIndex());
}

void F_DsQueueClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_DsClear<DS_Queues>(result, self, other, argc, args);
}

void F_DsQueueSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_DsSize<DS_Queues>(result, self, other, argc, args);
}

void F_DsQueueEnqueue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_DsAddEach<DS_Queues, &CDS_Queue::Enqueue, false>(result, self, other, argc, args);
}

void F_DsQueueDequeue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Queue* q = Ds_FindArg(DS_Queues, args, 0)) Ds_SetResultFound(result, q->Dequeue());
}

void DsBuiltins_RegisterStackQueue()
{
    Code_Function_Register("ds_stack_create", F_DsStackCreate, 0, 1);
    Code_Function_Register("ds_stack_destroy", F_DsDestroy<DS_Stacks>, 1, 1);
    Code_Function_Register("ds_stack_clear", F_DsClear<DS_Stacks>, 1, 1);
    Code_Function_Register("ds_stack_copy", F_DsCopy<DS_Stacks>, 2, 1);
    Code_Function_Register("ds_stack_size", F_DsSize<DS_Stacks>, 1, 1);
    Code_Function_Register("ds_stack_empty", F_DsEmpty<DS_Stacks>, 1, 1);
    Code_Function_Register("ds_stack_push", F_DsAddEach<DS_Stacks, &CDS_Stack::Push>, -1, 1);
    Code_Function_Register("ds_stack_pop", F_DsStackPop, 1, 1);
    Code_Function_Register("ds_stack_top", F_DsStackTop, 1, 1);
    Code_Function_Register("ds_stack_write", F_DsWrite<DS_Stacks>, 1, 1);
    Code_Function_Register("ds_stack_read", F_DsRead<DS_Stacks>, 2, 1);

    Code_Function_Register("ds_queue_create", F_DsQueueCreate, 0, 1);
    Code_Function_Register("ds_queue_destroy", F_DsDestroy<DS_Queues>, 1, 1);
    Code_Function_Register("ds_queue_clear", F_DsClear<DS_Queues>, 1, 1);
    Code_Function_Register("ds_queue_copy", F_DsCopy<DS_Queues>, 2, 1);
    Code_Function_Register("ds_queue_size", F_DsSize<DS_Queues>, 1, 1);
    Code_Function_Register("ds_queue_empty", F_DsEmpty<DS_Queues>, 1, 1);
    Code_Function_Register("ds_queue_enqueue", F_DsAddEach<DS_Queues, &CDS_Queue::Enqueue, false>, -1, 1);
    Code_Function_Register("ds_queue_dequeue", F_DsQueueDequeue, 1, 1);
    Code_Function_Register("ds_queue_head", F_DsQueueHead, 1, 1);
    Code_Function_Register("ds_queue_tail", F_DsQueueTail, 1, 1);
    Code_Function_Register("ds_queue_write", F_DsWrite<DS_Queues>, 1, 1);
    Code_Function_Register("ds_queue_read", F_DsRead<DS_Queues>, 2, 1);
}
