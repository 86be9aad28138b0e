// The per-instance built-in variables: motion, alarms, flags, depth and
// layer, bounding box, sprite and image values, path and time line, and the
// physics values of the instance's body.
#include <cmath>

#include "engine/assets/sprite.h"
#include "engine/core/archive.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/game_step.h"
#include "engine/core/instance.h"
#include "engine/core/neighbour_services.h"
#include "engine/core/room.h"
#include "engine/core/room_switch.h"
#include "engine/core/step_dispatch.h"
#include "engine/graphics/display.h"

namespace {

inline bool Number(RValue* result, double value)
{
    BuiltinVariable_PutReal(result, value);
    return true;
}

// A getter of a field and a plain setter storing it through a rule.
#define FIELD_GETTER(Name, expr) \
    bool GV_##Name(CInstance* self, ArrayIndex, RValue* result) { return Number(result, double(expr)); }
#define PLAIN_SETTER(Name, field, rule) \
    bool SV_##Name(CInstance* self, ArrayIndex, RValue* value) \
    { \
        self->field = rule(value); \
        return true; \
    }
#define CALL_SETTER(Name, call, rule) \
    bool SV_##Name(CInstance* self, ArrayIndex, RValue* value) \
    { \
        self->call(rule(value)); \
        return true; \
    }

// ---- Position and motion ----

FIELD_GETTER(X, self->x)
FIELD_GETTER(Y, self->y)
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
FIELD_GETTER(XPrevious, self->xprevious)
FIELD_GETTER(YPrevious, self->yprevious)
FIELD_GETTER(XStart, self->xstart)
FIELD_GETTER(YStart, self->ystart)
PLAIN_SETTER(XPrevious, xprevious, Convert_Single)
PLAIN_SETTER(YPrevious, yprevious, Convert_Single)
PLAIN_SETTER(XStart, xstart, Convert_Single)
PLAIN_SETTER(YStart, ystart, Convert_Single)
FIELD_GETTER(HSpeed, self->hspeed)
FIELD_GETTER(VSpeed, self->vspeed)
FIELD_GETTER(Direction, self->direction)
FIELD_GETTER(Speed, self->speed)
CALL_SETTER(HSpeed, SetHSpeed, Convert_Single)
CALL_SETTER(VSpeed, SetVSpeed, Convert_Single)
CALL_SETTER(Direction, SetDirection, Convert_Single)
CALL_SETTER(Speed, SetSpeed, Convert_Single)
FIELD_GETTER(Friction, self->friction)
FIELD_GETTER(Gravity, self->gravity)
FIELD_GETTER(GravityDirection, self->gravity_direction)
PLAIN_SETTER(Friction, friction, Convert_Single)
PLAIN_SETTER(Gravity, gravity, Convert_Single)
PLAIN_SETTER(GravityDirection, gravity_direction, Convert_Single)

// ---- Identity, flags, alarms, depth, layer ----

FIELD_GETTER(ObjectIndex, self->object_index)
FIELD_GETTER(Id, self->id)
FIELD_GETTER(Solid, self->solid)
FIELD_GETTER(Visible, self->visible)
FIELD_GETTER(Persistent, self->persistent)
PLAIN_SETTER(Solid, solid, Convert_NonZeroSwitch)
PLAIN_SETTER(Visible, visible, Convert_NonZeroSwitch)
PLAIN_SETTER(Persistent, persistent, Convert_NonZeroSwitch)

bool GV_Alarm(CInstance* self, ArrayIndex index, RValue* result)
{
    return Number(result, self->GetAlarm(BuiltinVariable_Slot(index, 11)));
}
bool SV_Alarm(CInstance* self, ArrayIndex index, RValue* value)
{
    self->SetAlarm(BuiltinVariable_Slot(index, 11), Convert_NarrowInteger(value));
    return true;
}

FIELD_GETTER(Depth, self->depth)
bool SV_Depth(CInstance* self, ArrayIndex, RValue* value)
{
    float depth = float(Convert_Real(value));
    if (depth == self->depth) return true;
    self->depth = depth;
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
    if (CRoomLayer* layer = Layer_FindById(ActiveRoom, self->layerId)) Layer_PlaceInstance(ActiveRoom, layer, self);
    return true;
}

// ---- Bounding box, sprite, image ----

int32_t BoxEdge(CInstance* self, int32_t InstanceBox::*edge)
{
    if (self->bboxDirty) Compute_BoundingBox(self, true);
    InstanceBox box = self->Box();
    return box.*edge;
}
bool GV_BBoxLeft(CInstance* self, ArrayIndex, RValue* result) { return Number(result, BoxEdge(self, &InstanceBox::left)); }
bool GV_BBoxRight(CInstance* self, ArrayIndex, RValue* result) { return Number(result, BoxEdge(self, &InstanceBox::right)); }
bool GV_BBoxTop(CInstance* self, ArrayIndex, RValue* result) { return Number(result, BoxEdge(self, &InstanceBox::top)); }
bool GV_BBoxBottom(CInstance* self, ArrayIndex, RValue* result) { return Number(result, BoxEdge(self, &InstanceBox::bottom)); }

FIELD_GETTER(SpriteIndex, self->sprite_index)
CALL_SETTER(SpriteIndex, SetSpriteIndex, Convert_Int32)
FIELD_GETTER(ImageIndex, self->image_index)
PLAIN_SETTER(ImageIndex, image_index, Convert_Single)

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

FIELD_GETTER(ImageNumber, self->GetImageNumber())

double SpriteValue(CInstance* self, int32_t CSprite::*field, float scale)
{
    CSprite* sprite = Sprite_FromIndex(self->sprite_index);
    return sprite ? double(sprite->*field) * scale : 0.0;
}
bool GV_SpriteWidth(CInstance* self, ArrayIndex, RValue* result)
{
    return Number(result, SpriteValue(self, &CSprite::width, self->image_xscale));
}
bool GV_SpriteHeight(CInstance* self, ArrayIndex, RValue* result)
{
    return Number(result, SpriteValue(self, &CSprite::height, self->image_yscale));
}
bool GV_SpriteXOffset(CInstance* self, ArrayIndex, RValue* result)
{
    return Number(result, SpriteValue(self, &CSprite::xorigin, self->image_xscale));
}
bool GV_SpriteYOffset(CInstance* self, ArrayIndex, RValue* result)
{
    return Number(result, SpriteValue(self, &CSprite::yorigin, self->image_yscale));
}

FIELD_GETTER(ImageXScale, self->image_xscale)
FIELD_GETTER(ImageYScale, self->image_yscale)
FIELD_GETTER(ImageAngle, self->image_angle)
CALL_SETTER(ImageXScale, SetImageXScale, Convert_Single)
CALL_SETTER(ImageYScale, SetImageYScale, Convert_Single)
CALL_SETTER(ImageAngle, SetImageAngle, Convert_Single)
FIELD_GETTER(ImageAlpha, self->image_alpha)
FIELD_GETTER(ImageSpeed, self->image_speed)
PLAIN_SETTER(ImageAlpha, image_alpha, Convert_Single)
PLAIN_SETTER(ImageSpeed, image_speed, Convert_Single)
FIELD_GETTER(ImageBlend, self->image_blend)
bool SV_ImageBlend(CInstance* self, ArrayIndex, RValue* value)
{
    self->image_blend = uint32_t(Convert_NarrowInteger(value));
    return true;
}
FIELD_GETTER(MaskIndex, self->mask_index)
CALL_SETTER(MaskIndex, SetMaskIndex, Convert_NarrowInteger)

// ---- Path and time line ----

FIELD_GETTER(PathIndex, self->path_index)
FIELD_GETTER(PathPosition, self->path_position)
FIELD_GETTER(PathPositionPrevious, self->path_positionprevious)
CALL_SETTER(PathPosition, SetPathPosition, Convert_Single)
CALL_SETTER(PathPositionPrevious, SetPathPositionPrevious, Convert_Single)
FIELD_GETTER(PathSpeed, self->path_speed)
FIELD_GETTER(PathScale, self->path_scale)
FIELD_GETTER(PathOrientation, self->path_orientation)
FIELD_GETTER(PathEndAction, self->path_endaction)
PLAIN_SETTER(PathSpeed, path_speed, Convert_Single)
PLAIN_SETTER(PathScale, path_scale, Convert_Single)
PLAIN_SETTER(PathOrientation, path_orientation, Convert_Single)
PLAIN_SETTER(PathEndAction, path_endaction, Convert_NarrowInteger)
FIELD_GETTER(TimelineIndex, self->timeline_index)
FIELD_GETTER(TimelinePosition, self->timeline_position)
FIELD_GETTER(TimelineSpeed, self->timeline_speed)
FIELD_GETTER(TimelineRunning, self->timeline_running)
FIELD_GETTER(TimelineLoop, self->timeline_loop)
PLAIN_SETTER(TimelineIndex, timeline_index, Convert_NarrowInteger)
PLAIN_SETTER(TimelinePosition, timeline_position, Convert_Single)
PLAIN_SETTER(TimelineSpeed, timeline_speed, Convert_Single)
PLAIN_SETTER(TimelineRunning, timeline_running, Convert_Switch)
PLAIN_SETTER(TimelineLoop, timeline_loop, Convert_Switch)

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
    BuiltinVariable_Register("x", GV_X, SV_X);
    BuiltinVariable_Register("y", GV_Y, SV_Y);
    BuiltinVariable_Register("xprevious", GV_XPrevious, SV_XPrevious);
    BuiltinVariable_Register("yprevious", GV_YPrevious, SV_YPrevious);
    BuiltinVariable_Register("xstart", GV_XStart, SV_XStart);
    BuiltinVariable_Register("ystart", GV_YStart, SV_YStart);
    BuiltinVariable_Register("hspeed", GV_HSpeed, SV_HSpeed);
    BuiltinVariable_Register("vspeed", GV_VSpeed, SV_VSpeed);
    BuiltinVariable_Register("direction", GV_Direction, SV_Direction);
    BuiltinVariable_Register("speed", GV_Speed, SV_Speed);
    BuiltinVariable_Register("friction", GV_Friction, SV_Friction);
    BuiltinVariable_Register("gravity", GV_Gravity, SV_Gravity);
    BuiltinVariable_Register("gravity_direction", GV_GravityDirection, SV_GravityDirection);
    BuiltinVariable_Register("object_index", GV_ObjectIndex, nullptr);
    BuiltinVariable_Register("id", GV_Id, nullptr);
    BuiltinVariable_Register("alarm", GV_Alarm, SV_Alarm);
    BuiltinVariable_Register("solid", GV_Solid, SV_Solid);
    BuiltinVariable_Register("visible", GV_Visible, SV_Visible);
    BuiltinVariable_Register("persistent", GV_Persistent, SV_Persistent);
    BuiltinVariable_Register("depth", GV_Depth, SV_Depth);
    BuiltinVariable_Register("bbox_left", GV_BBoxLeft, nullptr);
    BuiltinVariable_Register("bbox_right", GV_BBoxRight, nullptr);
    BuiltinVariable_Register("bbox_top", GV_BBoxTop, nullptr);
    BuiltinVariable_Register("bbox_bottom", GV_BBoxBottom, nullptr);
    BuiltinVariable_Register("sprite_index", GV_SpriteIndex, SV_SpriteIndex);
    BuiltinVariable_Register("image_index", GV_ImageIndex, SV_ImageIndex);
    BuiltinVariable_Register("image_single", GV_ImageSingle, SV_ImageSingle);
    BuiltinVariable_Register("image_number", GV_ImageNumber, nullptr);
    BuiltinVariable_Register("sprite_width", GV_SpriteWidth, nullptr);
    BuiltinVariable_Register("sprite_height", GV_SpriteHeight, nullptr);
    BuiltinVariable_Register("sprite_xoffset", GV_SpriteXOffset, nullptr);
    BuiltinVariable_Register("sprite_yoffset", GV_SpriteYOffset, nullptr);
    BuiltinVariable_Register("image_xscale", GV_ImageXScale, SV_ImageXScale);
    BuiltinVariable_Register("image_yscale", GV_ImageYScale, SV_ImageYScale);
    BuiltinVariable_Register("image_angle", GV_ImageAngle, SV_ImageAngle);
    BuiltinVariable_Register("image_alpha", GV_ImageAlpha, SV_ImageAlpha);
    BuiltinVariable_Register("image_blend", GV_ImageBlend, SV_ImageBlend);
    BuiltinVariable_Register("image_speed", GV_ImageSpeed, SV_ImageSpeed);
    BuiltinVariable_Register("mask_index", GV_MaskIndex, SV_MaskIndex);
    BuiltinVariable_Register("path_index", GV_PathIndex, nullptr);
    BuiltinVariable_Register("path_position", GV_PathPosition, SV_PathPosition);
    BuiltinVariable_Register("path_positionprevious", GV_PathPositionPrevious, SV_PathPositionPrevious);
    BuiltinVariable_Register("path_speed", GV_PathSpeed, SV_PathSpeed);
    BuiltinVariable_Register("path_scale", GV_PathScale, SV_PathScale);
    BuiltinVariable_Register("path_orientation", GV_PathOrientation, SV_PathOrientation);
    BuiltinVariable_Register("path_endaction", GV_PathEndAction, SV_PathEndAction);
    BuiltinVariable_Register("timeline_index", GV_TimelineIndex, SV_TimelineIndex);
    BuiltinVariable_Register("timeline_position", GV_TimelinePosition, SV_TimelinePosition);
    BuiltinVariable_Register("timeline_speed", GV_TimelineSpeed, SV_TimelineSpeed);
    BuiltinVariable_Register("timeline_running", GV_TimelineRunning, SV_TimelineRunning);
    BuiltinVariable_Register("timeline_loop", GV_TimelineLoop, SV_TimelineLoop);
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
