// Texture values as scripts hand them to the built-ins: ids, texture-page
// entries and numbers that are neither. An entry is read only where it lies
// in the archive or in a block of the engine's allocator, so a stray number
// answers as no texture on every path that takes an entry instead of being
// followed as an address; and the UV array of an entry on a loaded page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/shader.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/vertex_format.h"
#include "engine/runtime/builtin_registry.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

class TextureValues : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        if (Code_Function_Find("texture_get_uvs") < 0) Graphic_RegisterBuiltins();
        if (Code_Function_Find("texture_set_stage") < 0) Shaders_RegisterBuiltins();
        if (Code_Function_Find("d3d_model_draw") < 0) D3D_RegisterBuiltins();
        if (Code_Function_Find("vertex_submit") < 0) {
            VertexLayout_RegisterBuiltins();
            VertexBuilder_RegisterBuiltins();
        }
    }

    static std::vector<double> Uvs(RValue value)
    {
        RValue result = Call("texture_get_uvs", {value});
        std::vector<double> out;
        for (int i = 0; i < 8; ++i) {
            RValue* e = Value_ArrayElementOrNull(&result, ArrayIndex_Make(0, i));
            out.push_back(e ? e->real : -999);
        }
        Value_Clear(&result);
        return out;
    }
    static double Real(const char* name, std::vector<RValue> args)
    {
        RValue r = Call(name, args);
        const double d = Value_Kind(&r) == VALUE_REAL ? r.real : -12345.0;
        Value_Clear(&r);
        return d;
    }
    static RValue Pointer(intptr_t value) { return Value_Pointer(reinterpret_cast<void*>(value)); }
};

// 20000 names no entry (nothing of the engine lies there): as a number or as
// a pointer it reads as no texture, as does an entry the engine did not make.
TEST_F(TextureValues, NumbersThatNameNoEntryAreNeverFollowed)
{
    TPageEntry onStack{256, 0, 64, 32, 0, 0, 64, 32, 64, 32, 0};
    const std::vector<double> none = {0, 0, 1, 1, 0, 0, 1, 1};
    for (double id : {-1.0, 0.0}) EXPECT_EQ(Uvs(Value_Real(id)), none) << id;
    const RValue values[] = {Value_Real(20000), Pointer(20000), Value_Pointer(&onStack)};
    for (const RValue& v : values) {
        EXPECT_EQ(Uvs(v), none);
        EXPECT_EQ(Real("texture_get_width", {v}), 1.0);
        EXPECT_EQ(Real("texture_get_height", {v}), 1.0);
        EXPECT_EQ(Real("texture_exists", {v}), 0.0);
        EXPECT_EQ(Real("texture_get_texel_width", {v}), 1.0);
        EXPECT_EQ(Real("texture_get_texel_height", {v}), 1.0);
        Call("texture_preload", {v});
        Call("texture_set_priority", {v, Value_Real(1)});
        Call("texture_set_stage", {Value_Real(1), v});
    }
    // The drawing paths that take an entry: untextured, or refused as a bad id is.
    ErrorCapture errors;
    for (const RValue& v : {Pointer(20000), Value_Pointer(&onStack)}) {
        const size_t before = errors.Count();
        Call("draw_primitive_begin_texture", {Value_Real(4), v});
        EXPECT_EQ(errors.Count(), before + 1);
        EXPECT_EQ(errors.Last(), "Illegal texture supplied.");
        Call("d3d_primitive_begin_texture", {Value_Real(4), v});
        Call("d3d_vertex_texture", {Value_Real(0), Value_Real(0), Value_Real(0), Value_Real(1), Value_Real(1)});
        Call("d3d_primitive_end");
        const int32_t model = Model_Create();
        Model_Block(model, 0, 0, 0, 1, 1, 1, 1, 1);
        Call("d3d_model_draw", {Value_Real(model), Value_Real(0), Value_Real(0), Value_Real(0), v});
        Model_Destroy(model);
    }
}

// The 1024 x 1024 page example: the entry at (256, 0), 64 x 32, uncropped;
// an entry of the engine's own allocator on a page that is loaded.
TEST_F(TextureValues, AnEntryOnALoadedPageGivesItsRectangleInPageUnits)
{
    const int32_t page = Texture_CreateBlank(1024, 1024, false, false, 0);
    ASSERT_NE(Texture_GetHandle(page), nullptr);
    auto* entry = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
    *entry = TPageEntry{256, 0, 64, 32, 0, 0, 64, 32, 64, 32, int16_t(page)};
    const RValue value = Value_Pointer(entry);
    EXPECT_EQ(Uvs(value), (std::vector<double>{0.25, 0, 0.3125, 0.03125, 0, 0, 1, 1}));
    // The right and bottom edges follow the target size; the crop and its share.
    *entry = TPageEntry{256, 0, 48, 16, 3, 4, 128, 64, 64, 32, int16_t(page)};
    EXPECT_EQ(Uvs(value), (std::vector<double>{0.25, 0, 0.375, 0.0625, 3, 4, 0.75, 0.5}));
    // The same entry names its page on the paths that bind it.
    EXPECT_EQ(Real("texture_get_texel_width", {value}), 1.0 / 1024);
    EXPECT_EQ(Real("texture_get_texel_height", {value}), 1.0 / 1024);
    EXPECT_EQ(Real("texture_exists", {value}), 0.0);
    Call("texture_preload", {value});
    MemoryManager_FreeBlock(entry);
    Texture_Free(page);
}

// A texture id past the 16384th is an id on every 3D path that takes a
// texture value, as a smaller one is (it was read as no texture, being above
// the least entry value, and drawn untextured).
TEST_F(TextureValues, AnIdPast16384TexturesIsAnIdOnEveryPathThatTakesOne)
{
    std::vector<int32_t> ids;
    while (ids.size() < 0x4000) ids.push_back(Texture_WrapHandle(nullptr, 1, 1));
    uint32_t pixel = 0xFFFFFFFFu;
    const int32_t large = Texture_CreateFromPixels(1, 1, &pixel, 4);
    ASSERT_GT(large, 0x4000);
    const RValue t = Value_Real(large);
    const int32_t model = Model_Create();
    Model_Block(model, 0, 0, 0, 1, 1, 1, 1, 1);
    Call("vertex_format_begin");
    Call("vertex_format_add_position_3d");
    const RValue format = Call("vertex_format_end");
    const RValue buffer = Call("vertex_create_buffer");
    Call("vertex_begin", {buffer, format});
    for (int i = 0; i < 3; ++i) Call("vertex_position_3d", {buffer, Value_Real(i), Value_Real(0), Value_Real(0)});
    Call("vertex_end", {buffer});
    const auto r = [](double d) { return Value_Real(d); };
    const std::vector<RValue> box = {r(0), r(0), r(0), r(1), r(1), r(1)};
    const auto shape = [&](std::vector<RValue> tail) {
        std::vector<RValue> args = box;
        args.push_back(t);
        args.insert(args.end(), tail.begin(), tail.end());
        return args;
    };
    struct Row {
        const char* name;
        std::vector<RValue> args;
    };
    const Row rows[] = {
        {"d3d_draw_block", shape({r(1), r(1)})},
        {"d3d_draw_cylinder", shape({r(1), r(1), r(1), r(8)})},
        {"d3d_draw_cone", shape({r(1), r(1), r(1), r(8)})},
        {"d3d_draw_ellipsoid", shape({r(1), r(1), r(8)})},
        {"d3d_draw_wall", shape({r(1), r(1)})},
        {"d3d_draw_floor", shape({r(1), r(1)})},
        {"d3d_model_draw", {r(model), r(0), r(0), r(0), t}},
        {"vertex_submit", {buffer, r(4), t}},
        {"d3d_primitive_begin_texture", {r(4), t}},
    };
    const void* handle = Texture_GetHandle(large)->texture;
    for (const Row& row : rows) {
        Batch_Submit();
        device->ClearLog();
        Call(row.name, row.args);
        if (std::string(row.name) == "d3d_primitive_begin_texture") {
            for (int i = 0; i < 3; ++i)
                Call("d3d_vertex_texture", {r(i), r(0), r(0), r(0), r(0)});
            Call("d3d_primitive_end");
        }
        Batch_Submit();
        EXPECT_GT(Draws(), 0) << row.name;
        for (const NullCall& c : device->calls) {
            if (c.kind != NULLCALL_DRAW) continue;
            EXPECT_EQ(c.texture, handle) << row.name;
        }
    }
    Call("vertex_delete_buffer", {buffer});
    Model_Destroy(model);
    Texture_Free(large);
    for (int32_t id : ids) Texture_Free(id);
}

}  // namespace
