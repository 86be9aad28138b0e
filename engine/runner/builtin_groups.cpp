#include "engine/runner/builtin_groups.h"

#include "engine/audio/audio_builtins.h"
#include "engine/base/console.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/graphics/vertex_format.h"
#include "engine/input/gamepad_builtins.h"
#include "engine/input/gestures.h"
#include "engine/input/interaction_builtins.h"
#include "engine/physics/particle_builtins.h"
#include "engine/physics/physics_builtins.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_builtins.h"

namespace {

using GroupRegistration = void (*)();

// One label on the trace console, then the group's registrations. A null
// registration marks a group whose module is not built yet: its label is
// still printed so the trace keeps its shape, and the module's registration
// takes the null's place when it lands.
struct BuiltinGroup {
    const char* label;
    GroupRegistration registrations[4];
};

const BuiltinGroup Groups[] = {
    {"HighScore..", {nullptr}},  // reads the high-score table (HighScore_Load)
    {"Game..", {Game_RegisterBuiltins}},
    {"Math..", {Math_RegisterBuiltins}},
    {"Graphic..", {nullptr}},      // Graphic_RegisterBuiltins
    {"Action..", {nullptr}},       // Action_RegisterBuiltins
    {"File..", {nullptr}},         // File_RegisterBuiltins
    {"Resource..", {nullptr}},     // Resource_RegisterBuiltins
    // Interaction_RegisterBuiltins: the dialog rows, then the input rows and the gesture settings
    {"Interaction..", {nullptr, Input_RegisterInteractionBuiltins, Gesture_RegisterFunctions}},
    {"3D..", {nullptr}},           // D3D_RegisterBuiltins
    {"Particle..", {Particle_RegisterBuiltins}},
    {"Misc..", {Misc_RegisterBuiltins}},
    {"DS..", {Function_Data_Structures_Register}},
    {"Sound..", {Sound_RegisterBuiltins}},
    {"Physics..", {Physics_RegisterBuiltins}},
    {"Gamepad..", {Gamepad_RegisterFunctions}},
    {"Buffers..", {Buffer_Manager_Register}},  // then VertexBuilder_RegisterBuiltins
    {"Networking..", {nullptr}},   // Network_RegisterBuiltins
    // Shaders_RegisterBuiltins, then VertexLayout_RegisterBuiltins, then
    // Steam_RegisterBuiltins and Push_RegisterBuiltins
    {"Shaders..", {nullptr, VertexLayout_RegisterBuiltins, nullptr, nullptr}},
    // Vantoo_Functions_Register, Win8_RegisterBuiltins, Layers_RegisterBuiltins
    {"Vantoo..", {nullptr}},
};

}  // namespace

void InitKWLFunctions()
{
    for (const BuiltinGroup& group : Groups) {
        TraceConsole->Print("%s", group.label);
        for (GroupRegistration registration : group.registrations)
            if (registration) registration();
    }
    TraceConsole->Print("Fini\n");
}
