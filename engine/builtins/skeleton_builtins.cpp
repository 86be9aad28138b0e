// Skeleton animation built-ins of the Graphic group. This program has no
// skeletal animation runtime: a skeletal sprite keeps its records but its
// skeleton never loads, so no instance ever has a skeleton state. Every row
// gives the answer it gives when there is nothing to work on; the listing
// rows check their sprite and list, then list what the skeleton holds.
#include "engine/assets/skeleton_sprite.h"
#include "engine/assets/sprite.h"
#include "engine/base/console.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/instance.h"
#include "engine/services/ds_table.h"
#include "engine/world/runtime_services.h"

namespace {

void SetReal(RValue& result, double d) { result = Value_Real(d); }
void EmptyName(RValue& result) { Value_SetString(&result, ""); }

void MinusOne(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, -1); }
void Zero(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, 0); }
void Name(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Undefined();
    EmptyName(result);
}

void AttachmentCreate(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, -1); }

void MinMax(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const double none[4] = {0, 0, 0, 0};
    Graphic_ResultRealArray(result, none, 4);
}

void Bounds(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const double count[1] = {0};
    Graphic_ResultRealArray(result, count, 1);
    RValue name = Value_Undefined();
    Value_SetString(&name, "");
    Value_ArraySetElement(&result, &name, ArrayIndex_Make(0, 1));
    Value_Clear(&name);
}

void DrawInstance(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    int32_t id = VTGI32(a, 0);
    SetReal(result, -1);
    CInstance* instance = InstanceId_Lookup(id);
    if (!instance)
        RunnerConsole->Print("skeleton_draw_instance: could not find specified instance %d\n", id);
    else if (!instance->GetSkeleton())
        RunnerConsole->Print("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
}

// The sprite's skeleton asset, or null after reporting the row's error.
const CSkeletonAsset* ListTarget(RValue& result, RValue* a, const char* notSkeleton)
{
    SetReal(result, -1);
    CSprite* sprite = Sprite_FromIndex(VTGI32(a, 0));
    if (!sprite || sprite->kind != SPRITE_KIND_SKELETAL || !sprite->skeleton) {
        Error_ReportRuntime(notSkeleton, false);
        return nullptr;
    }
    if (!DS_Lists.Get(VTGI32(a, 1))) {
        Error_ReportRuntime("Data structure with index does not exist.", false);
        return nullptr;
    }
    return sprite->skeleton;
}
void AnimationList(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    if (const CSkeletonAsset* s = ListTarget(result, a, "skeleton_animation_list: Sprite is not a Skeleton"))
        s->ListAnimations(VTGI32(a, 1));
}
void SkinList(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    if (const CSkeletonAsset* s = ListTarget(result, a, "skeleton_skin_list: Sprite is not a Skeleton"))
        s->ListSkins(VTGI32(a, 1));
}
void SlotData(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    if (const CSkeletonAsset* s = ListTarget(result, a, "skeleton_slot_map: Sprite is not a Skeleton"))
        s->ListSlots(VTGI32(a, 1));
}

const BuiltinRow kRows[] = {
    {"skeleton_animation_set", Zero, 1, 0},
    {"skeleton_animation_get", Name, 0, 0},
    {"skeleton_animation_mix", MinusOne, 3, 0},
    {"skeleton_animation_set_ext", MinusOne, 2, 0},
    {"skeleton_animation_get_ext", Name, 1, 0},
    {"skeleton_animation_get_duration", Zero, 1, 0},
    {"skeleton_animation_get_frames", Zero, 1, 0},
    {"skeleton_animation_clear", MinusOne, 1, 0},
    {"skeleton_skin_set", MinusOne, 2, 0},
    {"skeleton_skin_get", Name, 2, 0},
    {"skeleton_attachment_set", MinusOne, 2, 0},
    {"skeleton_attachment_get", Name, 2, 0},
    {"skeleton_attachment_create", AttachmentCreate, 8, 0},
    {"skeleton_collision_draw_set", MinusOne, 1, 0},
    {"skeleton_bone_data_get", Zero, 2, 0},
    {"skeleton_bone_data_set", MinusOne, 2, 0},
    {"skeleton_bone_state_get", Zero, 2, 0},
    {"skeleton_bone_state_set", MinusOne, 2, 0},
    {"draw_skeleton", MinusOne, 11, 0},
    {"draw_skeleton_time", MinusOne, 11, 0},
    {"draw_skeleton_instance", DrawInstance, 11, 0},
    {"draw_skeleton_collision", MinusOne, 9, 0},
    {"skeleton_animation_list", AnimationList, 2, 0},
    {"skeleton_skin_list", SkinList, 2, 0},
    {"skeleton_slot_data", SlotData, 2, 0},
    {"skeleton_animation_get_frame", Zero, 1, 0},
    {"skeleton_animation_set_frame", MinusOne, 2, 0},
    {"skeleton_get_minmax", MinMax, 0, 0},
    {"skeleton_get_num_bounds", Zero, 0, 0},
    {"skeleton_get_bounds", Bounds, 1, 0},
};

}  // namespace

BuiltinRowSet SkeletonBuiltins_Rows() { return BuiltinRows_Of(kRows); }
