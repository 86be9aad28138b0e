#include "engine/builtins/action_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/message_box.h"
#include "engine/input/io_state.h"
#include "engine/physics/collision_queries.h"
#include "engine/physics/motion.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/services/file_io.h"
#include "engine/services/random.h"
#include "engine/services/text_services.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/run_state.h"

// The relative switch of the action being executed.
uint8_t ActionRelative = 0;

namespace {

// Mend: most actions act on their caller; called with no instance (or, for
// the random move, before the first room) they would read through null, so
// they do nothing, and relative positions are taken as given.

constexpr int32_t EVENT_TYPE_CREATE = 0;

bool Relative() { return ActionRelative != 0; }

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

}  // namespace

// The value's text with each "#" turned into a line break.
std::string Action_MessageText(RValue* value)
{
    char* text = Math_ValueToText(value);
    String_HashToNewline(text);
    std::string s = text;
    Mem_Free(text);
    return s;
}

namespace {

// ---- Motion ---------------------------------------------------------------------------

void F_SetRelative(RValue&, CInstance*, CInstance*, int, RValue* a) { ActionRelative = VTGB(a, 0) ? 1 : 0; }

void F_Move(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const char* directions = VTGS(a, 0);
    float speed = VTGF(a, 1);
    if (!directions || std::strlen(directions) != 9) {
        Error_ReportRuntime("Wrong argument to action_move().", false);
        return;
    }
    if (!std::strchr(directions, '1') || !self) return;
    if (Relative()) speed += self->speed;
    self->SetSpeed(speed);
    // A 3 x 3 grid read from the bottom row up; 4 is the centre (stop).
    static const float Angles[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
    int32_t pick;
    do pick = int32_t(Random_Int(9));
    while (directions[pick] != '1');
    if (pick == 4) {
        self->SetDirection(0);
        self->SetSpeed(0);
    } else {
        self->SetDirection(Angles[pick]);
    }
}

void F_SetMotion(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const float direction = VTGF(a, 0), speed = VTGF(a, 1);
    if (!self) return;
    if (Relative()) {
        self->AddMotion(direction, speed);
    } else {
        self->SetDirection(direction);
        self->SetSpeed(speed);
    }
}

void F_SetHSpeed(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) self->SetHSpeed(VTGF(a, 0) + (Relative() ? self->hspeed : 0.0f));
}
void F_SetVSpeed(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) self->SetVSpeed(VTGF(a, 0) + (Relative() ? self->vspeed : 0.0f));
}

void F_SetGravity(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (!self) return;
    float direction = VTGF(a, 0), amount = VTGF(a, 1);
    if (Relative()) {
        direction += self->gravity_direction;
        amount += self->gravity;
    }
    self->gravity_direction = direction;
    self->gravity = amount;
}

void F_SetFriction(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) self->friction = VTGF(a, 0) + (Relative() ? self->friction : 0.0f);
}

// The point given, moved by the instance's position when relative.
void At(CInstance* self, float* x, float* y)
{
    if (Relative() && self) {
        *x += self->x;
        *y += self->y;
    }
}

void F_MovePoint(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    if (!self) return;
    At(self, &x, &y);
    RunCmd_MoveTowards(self, x, y, VTGF(a, 2));
}

void F_MoveTo(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    if (!self) return;
    At(self, &x, &y);
    self->SetPosition(x, y);
}

void F_MoveStart(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->SetPosition(self->xstart, self->ystart);
}

bool HasShape(CInstance* self)
{
    return Sprite_IsValid(self->sprite_index) || Sprite_IsValid(self->mask_index);
}

void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t h = VTGI32(a, 0), v = VTGI32(a, 1);
    CRoomData* room = ActiveRoom;
    if (!self || !room) return;
    int32_t xmin = 0, xmax = room->width, ymin = 0, ymax = room->height;
    if (HasShape(self)) {
        // The box must be current before it bounds the range; halves round to even.
        if (self->bboxDirty) Compute_BoundingBox(self, true);
        xmin = int32_t(std::nearbyint(self->x - float(self->bbox_left)));
        xmax = int32_t(std::nearbyint(float(room->width) + self->x - float(self->bbox_right)));
        ymin = int32_t(std::nearbyint(self->y - float(self->bbox_top)));
        ymax = int32_t(std::nearbyint(float(room->height) + self->y - float(self->bbox_bottom)));
    }
    for (int attempt = 0; attempt < 99; ++attempt) {
        double x = xmin + double(Random_Int(xmax - xmin));
        if (h > 0) x = h * std::floor(x / h);
        double y = ymin + double(Random_Int(ymax - ymin));
        if (v > 0) y = v * std::floor(y / v);
        if (Collision_PlaceFree(self, float(x), float(y))) {
            self->SetPosition(float(x), float(y));
            return;
        }
    }
}

void F_Snap(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) RunCmd_SnapToGrid(self, VTGF(a, 0), VTGF(a, 1));
}

void F_Wrap(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t direction = VTGI32(a, 0);
    if (self) RunCmd_WrapInRoom(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}

void F_ReverseX(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->SetHSpeed(-self->hspeed);
}
void F_ReverseY(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->SetVSpeed(-self->vspeed);
}

void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) Motion_MoveContact(self, VTGF(a, 0), VTGF(a, 1), VTGB(a, 2));
}

void F_Bounce(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) Motion_MoveBounce(self, VTGB(a, 0), VTGB(a, 1));
}

void F_LinearStep(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    if (!self) return;
    At(self, &x, &y);
    Motion_LinearStep(self, x, y, VTGF(a, 2), -3, VTGB(a, 3));
}

void F_PotentialStep(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    if (!self) return;
    At(self, &x, &y);
    Motion_PotentialStep(self, x, y, VTGF(a, 2), -3, VTGI32(a, 3) > 0);
}

// ---- Paths ----------------------------------------------------------------------------

void F_Path(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float speed = VTGF(a, 1);
    const int32_t end = VTGI32(a, 2);
    const bool relative = VTGB(a, 3);
    // The action's flag asks for a relative path: absolute is its negation.
    if (self) self->StartPath(path, speed, 1.0f, 0.0f, relative, end);
}

void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->StartPath(-1, 0.0f, 1.0f, 0.0f, true, 0);
}

void F_PathPosition(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (!self) return;
    float p = VTGF(a, 0) + (Relative() ? self->path_position : 0.0f);
    if (p < 0.0f) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    self->SetPathPosition(p);
}

void F_PathSpeed(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) self->SetPathSpeed(VTGF(a, 0) + (Relative() ? self->path_speed : 0.0f));
}

// ---- Instances ------------------------------------------------------------------------

CInstance* NewInstance(CInstance* self, int32_t object, float x, float y)
{
    if (!Object_Exists(object)) {
        char text[96];
        std::snprintf(text, sizeof text, "Creating instance for non-existing object: %d", object);
        Error_ReportRuntime(text, false);
        return nullptr;
    }
    At(self, &x, &y);
    return ActiveRoom ? ActiveRoom->CreateInstance(x, y, object) : nullptr;
}

void Started(CInstance* instance)
{
    Instance_PerformEvent(instance, instance, EVENT_TYPE_CREATE, 0);
    instance->created = 1;
}

void F_CreateObject(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (CInstance* i = NewInstance(self, VTGI32(a, 0), VTGF(a, 1), VTGF(a, 2))) Started(i);
}

void F_CreateObjectMotion(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    CInstance* i = NewInstance(self, VTGI32(a, 0), VTGF(a, 1), VTGF(a, 2));
    if (!i) return;
    i->SetSpeed(VTGF(a, 3));
    i->SetDirection(VTGF(a, 4));
    Started(i);
}

void F_CreateObjectRandom(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t objects[4] = {VTGI32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3)};
    bool any = false;
    for (int32_t o : objects) any = any || Object_Exists(o);
    if (!any) return;
    int32_t pick;
    do pick = objects[Random_Int(4)];
    while (!Object_Exists(pick));
    if (CInstance* i = NewInstance(self, pick, VTGF(a, 4), VTGF(a, 5))) Started(i);
}

void F_ChangeObject(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) RunCmd_ChangeInstance(self, VTGI32(a, 0), VTGB(a, 1));
}

void F_KillObject(RValue&, CInstance* self, CInstance*, int, RValue*) { Action_KillObject(self); }

void F_KillPosition(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    At(self, &x, &y);
    RunCmd_DestroyAtPosition(x, y);
}

// ---- Sprites --------------------------------------------------------------------------

void F_SetSprite(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t sprite = VTGI32(a, 0);
    const float scale = VTGF(a, 1);
    if (!self) return;
    RunCmd_SetSprite(self, sprite);
    if (scale > 0.0f) {
        self->SetImageXScale(scale);
        self->SetImageYScale(scale);
    }
}

void F_SpriteSet(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t sprite = VTGI32(a, 0);
    const float subimage = VTGF(a, 1), speed = VTGF(a, 2);
    if (!self) return;
    RunCmd_SetSprite(self, sprite);
    if (subimage >= 0.0f) self->image_index = subimage;
    self->image_speed = speed;
}

void F_SpriteTransform(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float xs = VTGF(a, 0), ys = VTGF(a, 1);
    const float angle = VTGF(a, 2);
    const int32_t mirror = VTGI32(a, 3);
    if (!self) return;
    if (mirror == 1 || mirror == 3) xs = -xs;
    if (mirror == 2 || mirror == 3) ys = -ys;
    self->SetImageXScale(xs);
    self->SetImageYScale(ys);
    self->SetImageAngle(angle);
}

void F_SpriteColour(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const uint32_t colour = uint32_t(VTGI32(a, 0));
    const float alpha = VTGF(a, 1);
    if (!self) return;
    self->image_blend = colour;
    self->image_alpha = alpha;
}

// ---- Sounds ---------------------------------------------------------------------------
// The legacy sound system here plays through its own sound_* entries; the
// actions use them by index.

void F_Sound(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t sound = VTGI32(a, 0);
    const bool loop = VTGB(a, 1);
    if (Audio_SystemIsNew()) {
        Audio_PlaySoundSimple(sound, 1.0, loop ? 1 : 0);
        return;
    }
    if (!LegacySound_Play(sound, loop)) Error_ReportRuntime("Trying to play non-existing sound.", false);
}

void F_EndSound(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t sound = VTGI32(a, 0);
    if (Audio_SystemIsNew()) {
        Audio_StopSound(sound);
        return;
    }
    if (!LegacySound_Stop(sound)) Error_ReportRuntime("Trying to stop non-existing sound.", false);
}

void F_IfSound(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t sound = VTGI32(a, 0);
    const bool playing = Audio_SystemIsNew() ? Audio_IsPlaying(sound) : LegacySound_IsPlaying(sound);
    r = Value_Real(playing ? 1.0 : 0.0);
}

// ---- Rooms, alarms, time lines and the game -------------------------------------------

void F_AnotherRoom(RValue&, CInstance*, CInstance*, int, RValue* a) { RunCmd_GotoRoom(VTGI32(a, 0)); }
void F_CurrentRoom(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_RestartRoom(); }
void F_PreviousRoom(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_GotoPreviousRoom(); }
void F_NextRoom(RValue&, CInstance*, CInstance*, int, RValue*) { RunCmd_GotoNextRoom(); }
void F_IfPreviousRoom(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    r = Value_Real(ActiveRoomIndex != Room_First() ? 1.0 : 0.0);
}
void F_IfNextRoom(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    r = Value_Real(ActiveRoomIndex != Room_Last() ? 1.0 : 0.0);
}

void F_SetAlarm(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t steps = VTGI32(a, 0);
    const int32_t alarm = VTGI32(a, 1);
    if (!self || alarm < 0 || alarm > 11) return;
    if (Relative() && self->GetAlarm(alarm) >= 0) steps += self->GetAlarm(alarm);
    self->SetAlarm(alarm, steps);
}

void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const double milliseconds = VTGR(a, 0);
    if (VTGB(a, 1)) {
        Render_DrawFrame();
        Frame_End(true);
        Frame_Begin();
    }
    Device_CompletePresent();  // the last frame shows while the game sleeps
    if (milliseconds > 0) Timing_SleepMicros(int64_t(std::llround(milliseconds * 1000.0)));
}

void F_SetTimeline(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (!self) return;
    self->timeline_index = VTGI32(a, 0);
    self->timeline_position = VTGF(a, 1);
    self->timeline_running = 1;
}

void F_SetTimelinePosition(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) self->timeline_position = VTGF(a, 0) + (Relative() ? self->timeline_position : 0.0f);
}

void F_SetTimelineSpeed(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (self) self->timeline_speed = VTGF(a, 0) + (Relative() ? self->timeline_speed : 0.0f);
}

void F_TimelineSet(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (!self) return;
    self->timeline_index = VTGI32(a, 0);
    self->timeline_position = VTGF(a, 1);
    self->timeline_running = VTGI32(a, 2) == 0;
    self->timeline_loop = VTGI32(a, 3) == 1;
}

void F_TimelineStart(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->timeline_running = 1;
}
void F_TimelinePause(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (self) self->timeline_running = 0;
}
void F_TimelineStop(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (!self) return;
    self->timeline_running = 0;
    self->timeline_position = 0;
}

void F_Message(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Message_ShowBox(Action_MessageText(&a[0]).c_str());
    IO_Clear();
}

void F_ShowInfo(RValue&, CInstance*, CInstance*, int, RValue*) { IO_Clear(); }

// There is no video player on this platform: the action says so.
void F_ShowVideo(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    // Windowed plays in the main window; otherwise full screen.
    Splash.main = VTGB(a, 1);
    Splash.fullscreen = !Splash.main;
    if (!Video_Show()) Error_ReportRuntime("Video file not found (or name too long).", false);
    IO_Clear();
}

void F_EndGame(RValue&, CInstance*, CInstance*, int, RValue*) { PendingRoomCode = -100; }
void F_RestartGame(RValue&, CInstance*, CInstance*, int, RValue*) { PendingRoomCode = -200; }

// ---- Resource replacement -------------------------------------------------------------

bool FileExists(const char* name)
{
    return name && (File_ExistsInSaveArea(name) || File_ExistsInProgramDir(name) || File_CanOpen(name));
}

void F_ReplaceSprite(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const char* file = VTGS(a, 1);
    const int32_t frames = VTGI32(a, 2);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) {
        Error_ReportRuntime("Trying to replace non-existing resource.", false);
        return;
    }
    if (!FileExists(file)) {
        Error_ReportRuntime("File does not exist.", false);
        return;
    }
    Sprite_ReplaceFromFile(index, file, frames, s->precise, s->transparent, s->smooth, s->preload, s->xorigin,
                           s->yorigin);
    // The new image may have another size: instances showing the sprite would
    // otherwise keep the old box (and their place in the collision tree) until
    // they next move, as after the sprite setters.
    Sprite_RefreshInstances(index);
}

void F_ReplaceSound(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const char* file = VTGS(a, 1);
    if (!Sound_Exists(index)) {
        Error_ReportRuntime("Trying to replace non-existing resource.", false);
        return;
    }
    if (!FileExists(file)) {
        Error_ReportRuntime("File does not exist.", false);
        return;
    }
    Sound_Replace(index, file, LegacySound_GetKind(index), LegacySound_GetPreload(index));
}

void F_ReplaceBackground(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const char* file = VTGS(a, 1);
    CBackgroundImage* b = Background_FromIndex(index);
    if (!b) {
        Error_ReportRuntime("Trying to replace non-existing resource.", false);
        return;
    }
    if (!FileExists(file)) {
        Error_ReportRuntime("File does not exist.", false);
        return;
    }
    Background_ReplaceFromFile(index, file, b->transparent, b->smooth, b->preload);
}

const BuiltinRow kRows[] = {
    {"action_path_old", F_Nothing, 3, 0},
    {"action_set_sprite", F_SetSprite, 2, 0},
    {"action_draw_font", F_Nothing, 1, 0},
    {"action_draw_font_old", F_Nothing, 6, 0},
    {"action_fill_color", F_Nothing, 1, 0},
    {"action_fill_colour", F_Nothing, 1, 0},
    {"action_line_color", F_Nothing, 1, 0},
    {"action_line_colour", F_Nothing, 1, 0},
    {"action_highscore", F_Nothing, 0, 0},
    {"action_set_relative", F_SetRelative, 1, 0},
    {"action_move", F_Move, 2, 0},
    {"action_set_motion", F_SetMotion, 2, 0},
    {"action_set_hspeed", F_SetHSpeed, 1, 0},
    {"action_set_vspeed", F_SetVSpeed, 1, 0},
    {"action_set_gravity", F_SetGravity, 2, 0},
    {"action_set_friction", F_SetFriction, 1, 0},
    {"action_move_point", F_MovePoint, 3, 0},
    {"action_move_to", F_MoveTo, 2, 0},
    {"action_move_start", F_MoveStart, 0, 0},
    {"action_move_random", F_MoveRandom, 2, 0},
    {"action_snap", F_Snap, 2, 0},
    {"action_wrap", F_Wrap, 1, 0},
    {"action_reverse_xdir", F_ReverseX, 0, 0},
    {"action_reverse_ydir", F_ReverseY, 0, 0},
    {"action_move_contact", F_MoveContact, 3, 0},
    {"action_bounce", F_Bounce, 2, 0},
    {"action_path", F_Path, 4, 0},
    {"action_path_end", F_PathEnd, 0, 0},
    {"action_path_position", F_PathPosition, 1, 0},
    {"action_path_speed", F_PathSpeed, 1, 0},
    {"action_linear_step", F_LinearStep, 4, 0},
    {"action_potential_step", F_PotentialStep, 4, 0},
    {"action_kill_object", F_KillObject, 0, 0},
    {"action_create_object", F_CreateObject, 3, 0},
    {"action_create_object_motion", F_CreateObjectMotion, 5, 0},
    {"action_create_object_random", F_CreateObjectRandom, 6, 0},
    {"action_change_object", F_ChangeObject, 2, 0},
    {"action_kill_position", F_KillPosition, 2, 0},
    {"action_sprite_set", F_SpriteSet, 3, 0},
    {"action_sprite_transform", F_SpriteTransform, 4, 1},
    {"action_sprite_color", F_SpriteColour, 2, 1},
    {"action_sprite_colour", F_SpriteColour, 2, 1},
    {"action_sound", F_Sound, 2, 0},
    {"action_end_sound", F_EndSound, 1, 0},
    {"action_if_sound", F_IfSound, 1, 0},
    {"action_another_room", F_AnotherRoom, 1, 0},
    {"action_current_room", F_CurrentRoom, 0, 0},
    {"action_previous_room", F_PreviousRoom, 0, 0},
    {"action_next_room", F_NextRoom, 0, 0},
    {"action_if_previous_room", F_IfPreviousRoom, 0, 0},
    {"action_if_next_room", F_IfNextRoom, 0, 0},
    {"action_set_alarm", F_SetAlarm, 2, 0},
    {"action_sleep", F_Sleep, 2, 0},
    {"action_set_timeline", F_SetTimeline, 2, 0},
    {"action_set_timeline_position", F_SetTimelinePosition, 1, 0},
    {"action_set_timeline_speed", F_SetTimelineSpeed, 1, 0},
    {"action_timeline_set", F_TimelineSet, 4, 0},
    {"action_timeline_start", F_TimelineStart, 0, 0},
    {"action_timeline_pause", F_TimelinePause, 0, 0},
    {"action_timeline_stop", F_TimelineStop, 0, 0},
    {"action_message", F_Message, 1, 0},
    {"action_show_info", F_ShowInfo, 0, 0},
    {"action_show_video", F_ShowVideo, 3, 1},
    {"action_end_game", F_EndGame, 0, 0},
    {"action_restart_game", F_RestartGame, 0, 0},
    {"action_replace_sprite", F_ReplaceSprite, 3, 1},
    {"action_replace_sound", F_ReplaceSound, 2, 1},
    {"action_replace_background", F_ReplaceBackground, 2, 1},
};

}  // namespace

void Action_KillObject(CInstance* instance) { RunCmd_DestroyInstance(instance); }

BuiltinRowSet ActionMotionBuiltins_Rows() { return BuiltinRows_Of(kRows); }
