// A compiled game of generic handlers for tests and benchmarks of the run
// loop: code index N calls the handler installed in slot N and records the
// call with the event context; an archive built with the writer binds object
// events, instance creation codes and room creation codes to those indices.
// Header only, so benchmarks can use it without the test support library.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/messages.h"
#include "engine/physics/particle_systems.h"
#include "engine/runner/run_loop.h"
#include "engine/runtime/error.h"
#include "engine/runtime/event_context.h"
#include "engine/world/archive.h"
#include "engine/world/collision_tree.h"
#include "engine/world/descriptor.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_data.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/room_upkeep.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/step_dispatch.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tests/support/loaded_game.h"
#include "tests/support/world_reset.h"
#include "tools/lib/archive_writer.h"

// One handler call: the code index, ids of self and other (-1 none) and the
// event context while it ran.
struct RunGameCall {
    int32_t code;
    int32_t self;
    int32_t other;
    int32_t type;
    int32_t subtype;
    int32_t object;
};

class RunGame {
public:
    // Event codes 0..SCRIPT_FIRST-1; script codes from SCRIPT_FIRST on.
    static constexpr int32_t CODE_COUNT = 64;
    static constexpr int32_t SCRIPT_FIRST = 56;

    using Handler = std::function<void(CInstance* self, CInstance* other)>;

    static std::array<Handler, CODE_COUNT>& Handlers()
    {
        static std::array<Handler, CODE_COUNT> handlers;
        return handlers;
    }
    static std::vector<RunGameCall>& Calls()
    {
        static std::vector<RunGameCall> calls;
        return calls;
    }
    // Recording can be switched off (benchmarks).
    static bool& Recording()
    {
        static bool recording = true;
        return recording;
    }

    // The calls of one code, in order.
    static std::vector<RunGameCall> CallsOf(int32_t code)
    {
        std::vector<RunGameCall> out;
        for (const RunGameCall& c : Calls())
            if (c.code == code) out.push_back(c);
        return out;
    }

    // The descriptor filler of this compiled game (for CompiledGame_SetFill
    // when the program entry loads the game itself).
    static void Fill(CompiledGameDescriptor* d)
    {
        static VariableNameRecord* noVariables[] = {nullptr};
        static BuiltinNameRecord* noBuiltins[] = {nullptr};
        static CallStackRecord* callStackHead = nullptr;
        d->archive = nullptr;
        d->archiveLength = 0;
        d->globalCount = 0;
        d->instanceCount = 0;
        d->scriptCount = CODE_COUNT;
        d->variableNames = noVariables;
        d->builtinNames = noBuiltins;
        d->scriptTable = Table(std::make_index_sequence<CODE_COUNT>());
        d->callStackHead = &callStackHead;
    }

    // Loads the description and prepares scripts and objects as the start-up
    // does; the game is not started. Installed handlers stay. `patch` may
    // change the built archive's bytes before they are read.
    static bool Load(const ArchiveDescription& description,
                     const std::function<void(std::vector<uint8_t>&)>& patch = {})
    {
        Free();
        Bytes() = ArchiveWriter_Build(description);
        if (patch) patch(Bytes());
        GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
        Fill(GameDescriptor);
        ArchiveFileName = "run_game.win";
        if (!Archive_ReadHeader(Bytes().data(), uint32_t(Bytes().size()))) return false;
        if (!LoadGameData()) return false;
        return Runner_PrepareSteps();
    }

    // Forgets the handlers and frees the game.
    static void Unload()
    {
        for (Handler& h : Handlers()) h = nullptr;
        Free();
    }

    // Ends whatever runs (no event runs) and frees the game.
    static void Free()
    {
        const bool recording = Recording();
        Recording() = false;
        World_FreeRunning();
        // The particle systems and types the game made, as a new run starts
        // without them: left, they would take the next game's first indices
        // and, at exit, be memory nothing holds.
        Particle_Reset();
        Recording() = recording;
        Calls().clear();
        PerformEventDepth = 0;
        DestroyedCount = 0;
        RunServices_Reset();
        Joystick_Reset();
        GameOptions.flags = 0;
        AsyncLoadMap = -1;
        LoadedGame_Free();
        Sprite_ResetAll();
        // A fatal report posts a quit for the loop; the runner clears it before
        // each game it starts, and so does a test's new game.
        Message_ClearQuit();
        PendingRoomCode = -1;
    }

    // A sprite whose bounding box is the whole image (origin top left).
    static int32_t AddSprite(int32_t width, int32_t height, int32_t frames = 1)
    {
        auto* sprite = new CSprite();
        sprite->width = width;
        sprite->height = height;
        sprite->bboxRight = width - 1;
        sprite->bboxBottom = height - 1;
        sprite->frameCount = frames;
        return Sprite_Append(sprite);
    }

    static ObjectDescription Object(const std::string& name, std::vector<EventDescription> events,
                                    int32_t parent = -1, int32_t sprite = -1)
    {
        ObjectDescription o;
        o.name = name;
        o.events = std::move(events);
        o.parent = parent;
        if (sprite >= 0) o.spriteWord = uint32_t(sprite);
        return o;
    }

    static RoomDescription Room(const std::string& name, std::vector<PlacedInstanceDescription> instances = {},
                                int32_t creationCode = -1)
    {
        RoomDescription r;
        r.name = name;
        r.instances = std::move(instances);
        r.creationCode = creationCode;
        return r;
    }

    static PlacedInstanceDescription Placed(int32_t object, int32_t id, int32_t x = 0, int32_t y = 0,
                                            int32_t creationCode = -1)
    {
        PlacedInstanceDescription p;
        p.objectIndex = object;
        p.id = id;
        p.x = x;
        p.y = y;
        p.creationCode = creationCode;
        return p;
    }

    // Objects and rooms in that order; rooms in order of their index.
    static ArchiveDescription Game(std::vector<ObjectDescription> objects, std::vector<RoomDescription> rooms,
                                   std::vector<std::string> scripts = {})
    {
        ArchiveDescription d;
        d.header.gameName = "RunGame";
        for (size_t i = 0; i < rooms.size(); ++i) d.header.roomOrder.push_back(int32_t(i));
        for (ObjectDescription& o : objects) d.objects.emplace_back(std::move(o));
        for (RoomDescription& r : rooms) d.rooms.emplace_back(std::move(r));
        for (size_t i = 0; i < scripts.size(); ++i) {
            ScriptDescription s;
            s.name = scripts[i];
            s.codeIndex = SCRIPT_FIRST + int32_t(i);
            d.scripts.emplace_back(s);
        }
        return d;
    }

private:
    static std::vector<uint8_t>& Bytes()
    {
        static std::vector<uint8_t> bytes;
        return bytes;
    }

    static void Record(int32_t code, CInstance* self, CInstance* other)
    {
        if (Recording())
            Calls().push_back({code, self ? self->id : -1, other ? other->id : -1, EventType, EventNumber, EventObject});
        if (Handlers()[size_t(code)]) Handlers()[size_t(code)](self, other);
    }

    template <int N>
    static void EventEntry(CInstance* self, CInstance* other)
    {
        Record(N, self, other);
    }

    template <int N>
    static RValue& ScriptEntry(CInstance* self, CInstance* other, RValue& result, int, RValue**)
    {
        Record(N, self, other);
        result = Value_Real(0);
        return result;
    }

    template <int N>
    static void* EntryAddress()
    {
        if constexpr (N < SCRIPT_FIRST)
            return reinterpret_cast<void*>(&EventEntry<N>);
        else
            return reinterpret_cast<void*>(&ScriptEntry<N>);
    }

    template <size_t... N>
    static const CompiledFunctionEntry* Table(std::index_sequence<N...>)
    {
        static std::array<std::string, CODE_COUNT> names;
        static CompiledFunctionEntry table[CODE_COUNT];
        for (int32_t i = 0; i < CODE_COUNT; ++i) names[size_t(i)] = "kwl_run_game_" + std::to_string(i);
        ((table[N] = {names[N].c_str(), EntryAddress<int(N)>()}), ...);
        return table;
    }
};
