// The built-ins that draw solids, caught for tests that read back what a
// Draw event drew: each runs as it does in the game, and what it drew is
// handed on as the engine tessellated it. A model keeps its triangles from
// its first draw on and is moved by the call's position; a shape (block,
// cylinder, cone, ellipsoid, wall, floor) is recorded as a model's shapes are.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "tests/support/replaced_builtin.h"

inline constexpr const char* SolidBuiltins[] = {"d3d_model_draw",     "d3d_draw_block", "d3d_draw_cylinder",
                                                "d3d_draw_cone",      "d3d_draw_ellipsoid", "d3d_draw_wall",
                                                "d3d_draw_floor"};
enum SolidBuiltin : size_t { SOLID_MODEL, SOLID_BLOCK, SOLID_CYLINDER, SOLID_CONE, SOLID_ELLIPSOID, SOLID_WALL,
                             SOLID_FLOOR };

// One solid drawn: its built-in and arguments, and the triangles it drew,
// each corner first moved by `at` (a model's position, else nothing) and then
// by the world matrix of the moment into the room. A model with nothing loaded
// draws no triangles.
struct SolidDraw {
    SolidBuiltin solid;
    int argc;
    RValue* args;
    const RecordedList* triangles;
    double at[3];
    int32_t model;  // the model drawn, or -1 for a shape
};

// Where the world matrix of the moment puts `v`, moved by `at`, in the room.
inline std::array<double, 3> PlacedInRoom(const VertexPNCT& v, const double (&at)[3])
{
    const Matrix44& w = DeviceMatrices[MATRIX_WORLD];
    const double p[3] = {v.x + at[0], v.y + at[1], v.z + at[2]};
    return {p[0] * w.m[0][0] + p[1] * w.m[1][0] + p[2] * w.m[2][0] + w.m[3][0],
            p[0] * w.m[0][1] + p[1] * w.m[1][1] + p[2] * w.m[2][1] + w.m[3][1],
            p[0] * w.m[0][2] + p[1] * w.m[1][2] + p[2] * w.m[2][2] + w.m[3][2]};
}

// For its lifetime the solids' built-ins are caught: what they draw inside
// Take goes to its taker, after the built-in ran; outside it they only draw.
class CaughtSolids {
public:
    using Taker = std::function<void(const SolidDraw&)>;

    CaughtSolids() { Catch(std::make_index_sequence<std::size(SolidBuiltins)>()); }
    ~CaughtSolids()
    {
        Taking = nullptr;
        for (size_t n = 0; n < std::size(SolidBuiltins); ++n) Code_Function_Replace(SolidBuiltins[n], Originals[n]);
    }
    CaughtSolids(const CaughtSolids&) = delete;
    CaughtSolids& operator=(const CaughtSolids&) = delete;

    // Runs `draw`, every solid it draws handed to `take`.
    template <class Draw>
    void Take(const Taker& take, Draw draw)
    {
        Taking = &take;
        draw();
        Taking = nullptr;
    }

private:
    template <size_t N>
    static void Caught(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        const Taker* take = Taking;
        if (!take) return Originals[N](result, self, other, argc, args);
        SolidDraw drawn{SolidBuiltin(N), argc, args, nullptr, {0, 0, 0}, -1};
        if (N == SOLID_MODEL) {
            Originals[N](result, self, other, argc, args);
            drawn.model = int32_t(Value_ToReal(&args[0]));
            for (int k = 0; k < 3; ++k) drawn.at[k] = Value_ToReal(&args[1 + k]);
            const Model3D* model = Model_Get(drawn.model);
            if (model && model->head) drawn.triangles = &model->head->triangles;
            (*take)(drawn);
            return;
        }
        RecordedGeometry* record = RecordedGeometry_New();
        RecordedGeometry* outer = GeometryRecorder;
        GeometryRecorder = record;
        Originals[N](result, self, other, argc, args);
        GeometryRecorder = outer;
        drawn.triangles = &record->triangles;
        (*take)(drawn);
        RecordedGeometry_Delete(record);
    }

    template <size_t... I>
    static void Catch(std::index_sequence<I...>)
    {
        const BuiltinFunction hooks[] = {Caught<I>...};
        for (size_t n = 0; n < std::size(SolidBuiltins); ++n) {
            Originals[n] = ReplaceBuiltin(SolidBuiltins[n], hooks[n]);
        }
    }

    static inline BuiltinFunction Originals[std::size(SolidBuiltins)] = {};
    static inline const Taker* Taking = nullptr;
};
