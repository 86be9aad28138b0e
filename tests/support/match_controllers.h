// The match controller (obj_ctrl at 640, 640) and the session controller
// (obj_ctrlp) made for every test, with the play room's physics world, in a
// suite that loads the game once: where the tests of the game's enemies,
// weapons and projectiles start. After each test every instance is removed
// and every runtime error it caused is a failure. With the small reads,
// writes and steps those tests share, and the emitters, models and textures
// their set-ups make. A derived SetUp calls this one first and stops when it
// failed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/runtime/variable_table.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/variable_access.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness_suite.h"

class MatchControllersTest : public GameHarnessSuite {
protected:
    void SetUp() override
    {
        GameHarnessSuite::SetUp();
        if (HasFatalFailure()) return;
        MakeControllers();
    }
    // The two controllers and the physics world; a test that has removed
    // every instance makes them again with this.
    void MakeControllers()
    {
        ctrl = harness->Create(Obj::obj_ctrl, 640, 640);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        kwl::Ctx c(ctrl, ctrl, "test");
        kwl::CallBuiltin(c, KWL_BUILTIN("physics_world_create"), {0.1});
        // The suite keeps one world: one an earlier test paused (a choice
        // screen removed without its events) steps again.
        kwl::CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {false});
    }
    void TearDown() override
    {
        Room_DeleteAllInstances(ActiveRoom);
        for (const ErrorCapture::Report& r : errors.All()) ADD_FAILURE() << r.message;
    }

    // A user variable by its name, else a built-in one.
    static VariableId IdOf(const char* name)
    {
        const VariableId id = GameHarness::VariableIdOf(name);
        return id < 0 ? BuiltinVariable_Find(name) : id;
    }
    // A variable of the instance as a number.
    static double Num(CInstance* i, VariableId id, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        kwl::Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), id, index, v.raw());
        return v.real();
    }
    static double Num(CInstance* i, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        return Num(i, IdOf(name), index);
    }
    static void Put(CInstance* i, const char* name, double value, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        kwl::Val v(value);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), IdOf(name), index, v.raw());
    }
    // The live instances of exactly this object (not of its children).
    static std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (!i->destroyed && i->object_index == object) out.push_back(i);
        return out;
    }
    static int Count(int32_t object) { return int(All(object).size()); }
    // The count as the game reads it: instance_number, children included.
    int InstanceNumber(int32_t object)
    {
        kwl::Ctx c(ctrl, ctrl, "test");
        return kwl::CallBuiltin(c, KWL_BUILTIN("instance_number"), {object}).i32();
    }
    // instance_create with its Create event, from the controller.
    CInstance* Spawn(int32_t object, double x, double y)
    {
        kwl::Ctx c(ctrl, ctrl, "test");
        const kwl::Val id = kwl::CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
        return InstanceIdMap_Get().Find(id.i32());
    }
    static void Step(CInstance* i, int steps = 1)
    {
        for (int n = 0; n < steps; ++n) Instance_PerformEvent(i, i, EVENT_STEP, 0);
    }
    // Step events until the instance is destroyed: the step that destroyed
    // it (1-based), or 0 when it still lives after `limit` steps.
    static int StepsToEnd(CInstance* i, int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n) {
            Step(i);
            if (i->destroyed) return n;
        }
        return 0;
    }

    // The match controller's sound emitters, made in this order.
    void MakeEmitters(std::initializer_list<VariableId> emitters)
    {
        kwl::Ctx c(ctrl, ctrl, "test");
        for (VariableId e : emitters) kwl::Set(c, e, kwl::CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
    // The session controller's models as its loader leaves them, one empty
    // model standing for all of them.
    void ShareModel(std::initializer_list<VariableId> models)
    {
        kwl::Ctx p(ctrlp, ctrlp, "test");
        const kwl::Val model = kwl::CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {});
        for (VariableId m : models) kwl::Set(p, m, model);
    }
    // Its textures likewise: the texture of one background for all of them.
    void ShareTexture(int32_t background, std::initializer_list<VariableId> textures)
    {
        kwl::Ctx p(ctrlp, ctrlp, "test");
        const kwl::Val texture = kwl::CallBuiltin(p, KWL_BUILTIN("background_get_texture"), {background});
        for (VariableId t : textures) kwl::Set(p, t, texture);
    }

    ErrorCapture errors;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};
