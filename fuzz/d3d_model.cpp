// libFuzzer target over the .d3d model text: any bytes parse without reading
// past the data; what was read saves as text that reads back to the same
// commands; small models are replayed through the primitive builder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/d3d_primitives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The primitive builder and the batch start empty: a model that adds
    // vertices without a begin must not build on an earlier input's primitive.
    static const PrimitiveBuilder freshBuilder = Prim;
    Prim = freshBuilder;
    GeometryRecorder = nullptr;
    Batch_FreeAll();
    // A copy of exactly the input's size, so that reading past it is caught.
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    Model3D* model = Model3D_New();
    if (Model3D_LoadText(model, copy, uint32_t(size))) {
        uint32_t length = 0;
        char* text = Model3D_SaveText(model, &length);
        Model3D* again = Model3D_New();
        if (!Model3D_LoadText(again, text, length) || again->count != model->count) std::abort();
        for (int32_t i = 0; i < model->count; ++i)
            if (again->commands[i]->kind != model->commands[i]->kind) std::abort();
        KW_FREE(text);
        Model3D_Destroy(again);
        if (model->count <= 64) Model3D_Draw(model, 0, 0, 0, -1);
    }
    Model3D_Destroy(model);
    std::free(copy);
    return 0;
}
