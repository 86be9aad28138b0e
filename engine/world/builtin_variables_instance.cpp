// The per-instance built-in variables: motion, alarms, flags, depth and
// layer, bounding box, sprite and image values, path and time line, and the
// physics values of the instance's body.
#include <cmath>

#include "engine/assets/sprite.h"
#include "engine/graphics/display.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/step_dispatch.h"

namespace {

inline bool Number(RValue* result, double value)
{
    BuiltinVariable_PutReal(result, value);
    return true;
}

// The getter of a field, and setters storing a value through a rule into a
// field or handing it to a member function.
template <auto Field>
bool GV_Field(CInstance* self, ArrayIndex, RValue* result)
{
    return Number(result, double(self->*Field));
}

template <auto Field, auto Rule>
bool SV_Field(CInstance* self, ArrayIndex, RValue* value)
{
    self->*Field = Rule(value);
    return true;
}

template <auto Method, auto Rule>
bool SV_Method(CInstance* self, ArrayIndex, RValue* value)
{
    (self->*Method)(Rule(value));
    return true;
}

template <auto Field, auto Rule>
void RegisterField(const char* name)
{
    BuiltinVariable_Register(name, GV_Field<Field>, SV_Field<Field, Rule>);
}

// ---- Position and motion ----

bool SV_X(CInstance* self, ArrayIndex, RValue* value)
{
    self->SetPosition(Convert_Single(value), self->y);
    return true;
}
bool SV_Y(CInstance* self, ArrayIndex, RValue* value)
{
    self->SetPosition(self->x, Convert_Single(value));
    return true;
}

// ---- Identity, flags, alarms, depth, layer ----

bool GV_Alarm(CInstance* self, ArrayIndex index, RValue* result)
{
    return Number(result, self->GetAlarm(BuiltinVariable_Slot(index, 11)));
}
bool SV_Alarm(CInstance* self, ArrayIndex index, RValue* value)
{
    self->SetAlarm(BuiltinVariable_Slot(index, 11), Convert_NarrowInteger(value));
    return true;
}

bool SV_Depth(CInstance* self, ArrayIndex, RValue* value)
{
    float depth = float(Convert_Real(value));
    if (depth == self->depth) return true;
    self->depth = depth;
    self->carriedLayerId = -1;  // put by its depth now, not back on a layer it was on
    Layer_OnDepthChanged(ActiveRoom, self);
    DeferredDepthList.AddOnce(self);
    return true;
}

bool GV_Layer(CInstance* self, ArrayIndex, RValue* result)
{
    int32_t id = -1;
    if (self->onLayer) {
        CRoomLayer* layer = Layer_FindById(ActiveRoom, self->layerId);
        if (layer && !Layer_IsDynamic(layer)) id = self->layerId;
    }
    return Number(result, id);
}
bool SV_Layer(CInstance* self, ArrayIndex, RValue* value)
{
    Layer_DetachInstance(ActiveRoom, self);
    double id = std::trunc(Convert_Real(value));
    self->layerId = (id > -2147483649.0 && id < 2147483648.0) ? int32_t(id) : INT32_MIN;
    self->carriedLayerId = -1;
    if (CRoomLayer* layer = Layer_FindById(ActiveRoom, self->layerId)) {
        Layer_PlaceInstance(ActiveRoom, layer, self);
    } else if (self->roomList != ROOM_LIST_NONE) {
        // Mend: a layer the room lacks left the instance on none: it stepped
        // but was never drawn, and setting its depth did not bring it back.
        // It goes on a layer of its depth, as a room's start puts one whose
        // layer the room lacks, keeping its depth.
        Layer_ReattachInstance(ActiveRoom, self);
    }
    return true;
}

// ---- Bounding box, sprite, image ----

// An edge of the bounding box, brought up to date first.
template <int32_t InstanceBox::*Edge>
bool GV_BBox(CInstance* self, ArrayIndex, RValue* result)
{
    if (self->bboxDirty) Compute_BoundingBox(self, true);
    InstanceBox box = self->Box();
    return Number(result, box.*Edge);
}

bool GV_ImageSingle(CInstance* self, ArrayIndex, RValue* result)
{
    return Number(result, self->image_speed != 0.0f ? -1.0 : double(self->image_index));
}
bool SV_ImageSingle(CInstance* self, ArrayIndex, RValue* value)
{
    double v = Convert_Real(value);
    if (v < 0.0) {
        self->image_speed = 1.0f;
    } else {
        self->image_index = float(v);
        self->image_speed = 0.0f;
    }
    return true;
}

bool GV_ImageNumber(CInstance* self, ArrayIndex, RValue* result) { return Number(result, self->GetImageNumber()); }

// A size or origin of the instance's sprite times its scale on that axis; 0 without a sprite.
template <int32_t CSprite::*Field, float CInstance::*Scale>
bool GV_Sprite(CInstance* self, ArrayIndex, RValue* result)
{
    CSprite* sprite = Sprite_FromIndex(self->sprite_index);
    return Number(result, sprite ? double(sprite->*Field) * (self->*Scale) : 0.0);
}

bool SV_ImageBlend(CInstance* self, ArrayIndex, RValue* value)
{
    self->image_blend = uint32_t(Convert_NarrowInteger(value));
    return true;
}

// ---- Engine-wide values registered with the instance group ----

bool GV_AsyncLoad(CInstance*, ArrayIndex, RValue* result) { return Number(result, AsyncLoadMap); }
bool GV_EventData(CInstance*, ArrayIndex, RValue* result) { return Number(result, EventDataMap); }
bool GV_DisplayAA(CInstance*, ArrayIndex, RValue* result) { return Number(result, DisplayAALevels); }
bool GV_DeltaTime(CInstance*, ArrayIndex, RValue* result) { return Number(result, double(DeltaTime)); }
bool GV_WebglEnabled(CInstance*, ArrayIndex, RValue* result) { return Number(result, 1); }

// ---- Physics ----

bool HasWorld() { return ActiveRoom && ActiveRoom->physicsWorld; }

// Body values: false without a physics object (and, for W, without a world).
template <int32_t Variable, bool NeedsWorld>
bool GV_Physics(CInstance* self, ArrayIndex index, RValue* result)
{
    if (!self->physicsObject || (NeedsWorld && !HasWorld())) return false;
    double v;
    if (!Physics_GetInstanceVariable(self, Variable, index, &v)) return false;
    return Number(result, float(v));
}

// Contact values need the room's world only.
template <int32_t Variable>
bool GV_PhysicsContact(CInstance* self, ArrayIndex index, RValue* result)
{
    if (!HasWorld()) return false;
    double v;
    if (!Physics_GetInstanceVariable(self, Variable, index, &v)) return false;
    return Number(result, float(v));
}

template <int32_t Variable, bool NeedsWorld, double (*Rule)(RValue*)>
bool SV_Physics(CInstance* self, ArrayIndex, RValue* value)
{
    if (!self->physicsObject || (NeedsWorld && !HasWorld())) return false;
    return Physics_SetInstanceVariable(self, Variable, Rule(value));
}

double RealRule(RValue* v) { return Convert_Real(v); }
double SingleRule(RValue* v) { return Convert_Single(v); }
double HalfSwitchRule(RValue* v) { return Convert_HalfSwitch(v) ? 1.0 : 0.0; }

}  // namespace

void BuiltinVariables_RegisterInstance()
{
    BuiltinVariable_Register("x", GV_Field<&CInstance::x>, SV_X);
    BuiltinVariable_Register("y", GV_Field<&CInstance::y>, SV_Y);
    RegisterField<&CInstance::xprevious, Convert_Single>("xprevious");
    RegisterField<&CInstance::yprevious, Convert_Single>("yprevious");
    RegisterField<&CInstance::xstart, Convert_Single>("xstart");
    RegisterField<&CInstance::ystart, Convert_Single>("ystart");
    BuiltinVariable_Register("hspeed", GV_Field<&CInstance::hspeed>, SV_Method<&CInstance::SetHSpeed, Convert_Single>);
    BuiltinVariable_Register("vspeed", GV_Field<&CInstance::vspeed>, SV_Method<&CInstance::SetVSpeed, Convert_Single>);
    BuiltinVariable_Register("direction", GV_Field<&CInstance::direction>,
                             SV_Method<&CInstance::SetDirection, Convert_Single>);
    BuiltinVariable_Register("speed", GV_Field<&CInstance::speed>, SV_Method<&CInstance::SetSpeed, Convert_Single>);
    RegisterField<&CInstance::friction, Convert_Single>("friction");
    RegisterField<&CInstance::gravity, Convert_Single>("gravity");
    RegisterField<&CInstance::gravity_direction, Convert_Single>("gravity_direction");
    BuiltinVariable_Register("object_index", GV_Field<&CInstance::object_index>, nullptr);
    BuiltinVariable_Register("id", GV_Field<&CInstance::id>, nullptr);
    BuiltinVariable_Register("alarm", GV_Alarm, SV_Alarm);
    RegisterField<&CInstance::solid, Convert_NonZeroSwitch>("solid");
    RegisterField<&CInstance::visible, Convert_NonZeroSwitch>("visible");
    RegisterField<&CInstance::persistent, Convert_NonZeroSwitch>("persistent");
    BuiltinVariable_Register("depth", GV_Field<&CInstance::depth>, SV_Depth);
    BuiltinVariable_Register("bbox_left", GV_BBox<&InstanceBox::left>, nullptr);
    BuiltinVariable_Register("bbox_right", GV_BBox<&InstanceBox::right>, nullptr);
    BuiltinVariable_Register("bbox_top", GV_BBox<&InstanceBox::top>, nullptr);
    BuiltinVariable_Register("bbox_bottom", GV_BBox<&InstanceBox::bottom>, nullptr);
    BuiltinVariable_Register("sprite_index", GV_Field<&CInstance::sprite_index>,
                             SV_Method<&CInstance::SetSpriteIndex, Convert_Int32>);
    RegisterField<&CInstance::image_index, Convert_Single>("image_index");
    BuiltinVariable_Register("image_single", GV_ImageSingle, SV_ImageSingle);
    BuiltinVariable_Register("image_number", GV_ImageNumber, nullptr);
    BuiltinVariable_Register("sprite_width", GV_Sprite<&CSprite::width, &CInstance::image_xscale>, nullptr);
    BuiltinVariable_Register("sprite_height", GV_Sprite<&CSprite::height, &CInstance::image_yscale>, nullptr);
    BuiltinVariable_Register("sprite_xoffset", GV_Sprite<&CSprite::xorigin, &CInstance::image_xscale>, nullptr);
    BuiltinVariable_Register("sprite_yoffset", GV_Sprite<&CSprite::yorigin, &CInstance::image_yscale>, nullptr);
    BuiltinVariable_Register("image_xscale", GV_Field<&CInstance::image_xscale>,
                             SV_Method<&CInstance::SetImageXScale, Convert_Single>);
    BuiltinVariable_Register("image_yscale", GV_Field<&CInstance::image_yscale>,
                             SV_Method<&CInstance::SetImageYScale, Convert_Single>);
    BuiltinVariable_Register("image_angle", GV_Field<&CInstance::image_angle>,
                             SV_Method<&CInstance::SetImageAngle, Convert_Single>);
    RegisterField<&CInstance::image_alpha, Convert_Single>("image_alpha");
    BuiltinVariable_Register("image_blend", GV_Field<&CInstance::image_blend>, SV_ImageBlend);
    RegisterField<&CInstance::image_speed, Convert_Single>("image_speed");
    BuiltinVariable_Register("mask_index", GV_Field<&CInstance::mask_index>,
                             SV_Method<&CInstance::SetMaskIndex, Convert_NarrowInteger>);
    BuiltinVariable_Register("path_index", GV_Field<&CInstance::path_index>, nullptr);
    BuiltinVariable_Register("path_position", GV_Field<&CInstance::path_position>,
                             SV_Method<&CInstance::SetPathPosition, Convert_Single>);
    BuiltinVariable_Register("path_positionprevious", GV_Field<&CInstance::path_positionprevious>,
                             SV_Method<&CInstance::SetPathPositionPrevious, Convert_Single>);
    RegisterField<&CInstance::path_speed, Convert_Single>("path_speed");
    RegisterField<&CInstance::path_scale, Convert_Single>("path_scale");
    RegisterField<&CInstance::path_orientation, Convert_Single>("path_orientation");
    RegisterField<&CInstance::path_endaction, Convert_NarrowInteger>("path_endaction");
    RegisterField<&CInstance::timeline_index, Convert_NarrowInteger>("timeline_index");
    RegisterField<&CInstance::timeline_position, Convert_Single>("timeline_position");
    RegisterField<&CInstance::timeline_speed, Convert_Single>("timeline_speed");
    RegisterField<&CInstance::timeline_running, Convert_Switch>("timeline_running");
    RegisterField<&CInstance::timeline_loop, Convert_Switch>("timeline_loop");
    BuiltinVariable_Register("async_load", GV_AsyncLoad, nullptr);
    BuiltinVariable_Register("event_data", GV_EventData, nullptr);
    BuiltinVariable_Register("phy_rotation", GV_Physics<PHY_ROTATION, false>, SV_Physics<PHY_ROTATION, false, RealRule>);
    BuiltinVariable_Register("phy_position_x", GV_Physics<PHY_POSITION_X, true>, SV_Physics<PHY_POSITION_X, true, SingleRule>);
    BuiltinVariable_Register("phy_position_y", GV_Physics<PHY_POSITION_Y, true>, SV_Physics<PHY_POSITION_Y, true, SingleRule>);
    BuiltinVariable_Register("phy_angular_velocity", GV_Physics<PHY_ANGULAR_VELOCITY, false>,
                             SV_Physics<PHY_ANGULAR_VELOCITY, false, RealRule>);
    BuiltinVariable_Register("phy_linear_velocity_x", GV_Physics<PHY_LINEAR_VELOCITY_X, true>,
                             SV_Physics<PHY_LINEAR_VELOCITY_X, true, SingleRule>);
    BuiltinVariable_Register("phy_linear_velocity_y", GV_Physics<PHY_LINEAR_VELOCITY_Y, true>,
                             SV_Physics<PHY_LINEAR_VELOCITY_Y, true, SingleRule>);
    BuiltinVariable_Register("phy_speed_x", GV_Physics<PHY_SPEED_X, true>, SV_Physics<PHY_SPEED_X, true, SingleRule>);
    BuiltinVariable_Register("phy_speed_y", GV_Physics<PHY_SPEED_Y, true>, SV_Physics<PHY_SPEED_Y, true, SingleRule>);
    BuiltinVariable_Register("phy_angular_damping", GV_Physics<PHY_ANGULAR_DAMPING, false>,
                             SV_Physics<PHY_ANGULAR_DAMPING, false, RealRule>);
    BuiltinVariable_Register("phy_linear_damping", GV_Physics<PHY_LINEAR_DAMPING, false>,
                             SV_Physics<PHY_LINEAR_DAMPING, false, RealRule>);
    BuiltinVariable_Register("phy_bullet", GV_Physics<PHY_BULLET, false>, SV_Physics<PHY_BULLET, false, HalfSwitchRule>);
    BuiltinVariable_Register("phy_fixed_rotation", GV_Physics<PHY_FIXED_ROTATION, false>,
                             SV_Physics<PHY_FIXED_ROTATION, false, HalfSwitchRule>);
    BuiltinVariable_Register("phy_active", GV_Physics<PHY_ACTIVE, false>, SV_Physics<PHY_ACTIVE, false, HalfSwitchRule>);
    BuiltinVariable_Register("phy_mass", GV_Physics<PHY_MASS, false>, nullptr);
    BuiltinVariable_Register("phy_inertia", GV_Physics<PHY_INERTIA, false>, nullptr);
    BuiltinVariable_Register("phy_com_x", GV_Physics<PHY_COM_X, true>, nullptr);
    BuiltinVariable_Register("phy_com_y", GV_Physics<PHY_COM_Y, true>, nullptr);
    BuiltinVariable_Register("phy_speed", GV_Physics<PHY_SPEED, true>, nullptr);
    BuiltinVariable_Register("phy_dynamic", GV_Physics<PHY_DYNAMIC, false>, nullptr);
    BuiltinVariable_Register("phy_kinematic", GV_Physics<PHY_KINEMATIC, false>, nullptr);
    BuiltinVariable_Register("phy_sleeping", GV_Physics<PHY_SLEEPING, false>, nullptr);
    BuiltinVariable_Register("phy_position_xprevious", GV_Physics<PHY_POSITION_XPREVIOUS, true>, nullptr);
    BuiltinVariable_Register("phy_position_yprevious", GV_Physics<PHY_POSITION_YPREVIOUS, true>, nullptr);
    BuiltinVariable_Register("phy_collision_points", GV_PhysicsContact<PHY_COLLISION_POINTS>, nullptr);
    BuiltinVariable_Register("phy_collision_x", GV_PhysicsContact<PHY_COLLISION_X>, nullptr);
    BuiltinVariable_Register("phy_collision_y", GV_PhysicsContact<PHY_COLLISION_Y>, nullptr);
    BuiltinVariable_Register("phy_col_normal_x", GV_PhysicsContact<PHY_COL_NORMAL_X>, nullptr);
    BuiltinVariable_Register("phy_col_normal_y", GV_PhysicsContact<PHY_COL_NORMAL_Y>, nullptr);
    BuiltinVariable_Register("display_aa", GV_DisplayAA, nullptr);
    BuiltinVariable_Register("delta_time", GV_DeltaTime, nullptr);
    BuiltinVariable_Register("webgl_enabled", GV_WebglEnabled, nullptr);
    BuiltinVariable_Register("layer", GV_Layer, SV_Layer);
}
