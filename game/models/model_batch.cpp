#include "game/models/model_batch.h"

#include <string>

#include "game/session/builtin_variable.h"

namespace kwl::load {

namespace {

// Argument counts after the model, by shape.
int ShapeArgs(Op op)
{
    switch (op) {
    case Op::Ellipsoid: return 9;
    case Op::Cone:
    case Op::Cylinder: return 10;
    default: return 8;
    }
}

Builtin& ShapeBuiltin(Op op)
{
    static Builtin block("d3d_model_block"), floor("d3d_model_floor"), wall("d3d_model_wall"),
        ellipsoid("d3d_model_ellipsoid"), cone("d3d_model_cone"), cylinder("d3d_model_cylinder");
    switch (op) {
    case Op::Block: return block;
    case Op::Floor: return floor;
    case Op::Wall: return wall;
    case Op::Ellipsoid: return ellipsoid;
    case Op::Cone: return cone;
    default: return cylinder;
    }
}

}  // namespace

void Stmt_Run(Ctx& c, const Stmt& s)
{
    if (s.line) c.At(s.line);
    switch (s.op) {
    case Op::Batch: break;
    case Op::Print: CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val(s.text)}); break;
    case Op::File: {
        Set(c, s.var, CallBuiltin(c, KWL_BUILTIN("d3d_model_create"), {}));
        // The folder's text when it is one; a value of another kind adds nothing.
        const Val folder = GetB(c, KWL_BVAR("working_directory"));
        const Val path((std::string(folder.isString() ? folder.text() : "") + s.text).c_str());
        if (s.line) c.At(s.line + 1);
        CallBuiltin(c, KWL_BUILTIN("d3d_model_load"), {Get(c, s.var), path});
        break;
    }
    case Op::Create: Set(c, s.var, CallBuiltin(c, KWL_BUILTIN("d3d_model_create"), {})); break;
    case Op::Block:
    case Op::Floor:
    case Op::Wall:
    case Op::Ellipsoid:
    case Op::Cone:
    case Op::Cylinder: {
        Builtin& b = ShapeBuiltin(s.op);
        const double* n = s.n;
        if (ShapeArgs(s.op) == 8)
            CallBuiltin(c, b, {Get(c, s.var), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]});
        else if (ShapeArgs(s.op) == 9)
            CallBuiltin(c, b, {Get(c, s.var), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]});
        else
            CallBuiltin(c, b, {Get(c, s.var), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]});
        break;
    }
    case Op::Texture: Set(c, s.var, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {s.k})); break;
    case Op::Element: Set(c, s.var, s.k, Get(c, s.from)); break;
    case Op::Count: CallScript(c, Scr::scr_d3dloadprogress_game, {}); break;
    case Op::CountMenu: CallScript(c, Scr::scr_d3dloadprogress, {}); break;
    case Op::AddProgress: AddConstant(c, V::progress, 1); break;
    case Op::AddStep: AddConstant(c, V::prog_step, 1); break;
    case Op::AssignMenu: CallScript(c, Scr::scr_mm_plyrmdls_assign, {}); break;
    }
}

void Table_Run(Ctx& c, const Table& table)
{
    for (const Stmt* s = table.begin; s != table.end; ++s) Stmt_Run(c, *s);
}

}  // namespace kwl::load
