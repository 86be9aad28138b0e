#include "engine/runner/builtin_groups.h"

#include "engine/assets/layer_services.h"
#include "engine/assets/shader.h"
#include "engine/audio/audio_builtins.h"
#include "engine/base/console.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/vertex_format.h"
#include "engine/input/gamepad_builtins.h"
#include "engine/input/gestures.h"
#include "engine/input/interaction_builtins.h"
#include "engine/net/network.h"
#include "engine/net/store.h"
#include "engine/physics/particle_builtins.h"
#include "engine/physics/physics_builtins.h"
#include "engine/runner/command_line.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/file_builtins.h"
#include "engine/services/high_score.h"
#include "engine/services/platform_builtins.h"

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
    {"HighScore..", {HighScore_Load}},
    {"Game..", {Game_RegisterBuiltins}},
    {"Math..", {Math_RegisterBuiltins}},
    {"Graphic..", {Graphic_RegisterBuiltins}},
    {"Action..", {Action_RegisterBuiltins}},
    {"File..", {File_RegisterBuiltins}},
    {"Resource..", {Resource_RegisterBuiltins}},
    // The dialog rows, then the input rows and the gesture settings.
    {"Interaction..", {Interaction_RegisterBuiltins, Input_RegisterInteractionBuiltins, Gesture_RegisterFunctions}},
    {"3D..", {D3D_RegisterBuiltins}},
    {"Particle..", {Particle_RegisterBuiltins}},
    {"Misc..", {Misc_RegisterBuiltins}},
    {"DS..", {Function_Data_Structures_Register}},
    {"Sound..", {Sound_RegisterBuiltins}},
    {"Physics..", {Physics_RegisterBuiltins}},
    {"Gamepad..", {Gamepad_RegisterFunctions}},
    {"Buffers..", {Buffer_Manager_Register, VertexBuilder_RegisterBuiltins}},
    {"Networking..", {Network_RegisterBuiltins}},
    {"Shaders..", {Shaders_RegisterBuiltins, VertexLayout_RegisterBuiltins, Steam_RegisterBuiltins, Push_RegisterBuiltins}},
    // Vantoo_Functions_Register, then Win8_RegisterBuiltins and Layers_RegisterBuiltins
    {"Vantoo..", {Vantoo_Functions_Register, Win8_RegisterBuiltins, Layers_RegisterBuiltins}},
};

}  // namespace

void InitKWLFunctions()
{
    FileBuiltins_SetCommandLine(CommandLine_ParameterCount, CommandLine_ParameterAt);
    for (const BuiltinGroup& group : Groups) {
        TraceConsole->Print("%s", group.label);
        for (GroupRegistration registration : group.registrations)
            if (registration) registration();
    }
    TraceConsole->Print("Fini\n");
}
