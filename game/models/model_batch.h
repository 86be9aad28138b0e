// The model loaders are data: tables of statements (create, load a file,
// add a shape, fetch a texture, count) walked by one routine in table order.
// The current stepwise loader and the older all-at-once and menu loaders
// share the statements and the routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "game/kwl/kwl.h"

namespace kwl::load {

enum class Op : uint8_t {
    Batch,        // starts batch k of a table that runs a batch per call
    Print,        // show_debug_message(text)
    File,         // var = d3d_model_create(); d3d_model_load(var, working_directory + text)
    Create,       // var = d3d_model_create()  (the shapes follow)
    Block,        // d3d_model_block(var, n0..n7)
    Floor,        // d3d_model_floor(var, n0..n7)
    Wall,         // d3d_model_wall(var, n0..n7)
    Ellipsoid,    // d3d_model_ellipsoid(var, n0..n8)
    Cone,         // d3d_model_cone(var, n0..n9)
    Cylinder,     // d3d_model_cylinder(var, n0..n9)
    Texture,      // var = background_get_texture(k)
    Element,      // var[k] = from  (row 0)
    Count,        // scr_d3dloadprogress_game()
    CountMenu,    // scr_d3dloadprogress()
    AddProgress,  // progress += 1
    AddStep,      // prog_step += 1
    AssignMenu,   // scr_mm_plyrmdls_assign()
};

struct Stmt {
    Op op;
    int32_t k = 0;
    VariableId var = 0;
    const char* text = nullptr;
    double n[10] = {};
    VariableId from = 0;
    // The statement number posted before it runs (a file's load posts the
    // next one); 0 keeps the number posted last.
    int32_t line = 0;
};

inline Stmt B(int32_t k) { return {Op::Batch, k}; }
inline Stmt P(const char* text) { return {Op::Print, 0, 0, text}; }
inline Stmt F(VariableId v, const char* path) { return {Op::File, 0, v, path}; }
inline Stmt N(VariableId v) { return {Op::Create, 0, v}; }
inline Stmt T(VariableId v, int32_t background) { return {Op::Texture, background, v}; }
inline Stmt E(VariableId array, int32_t index, VariableId from)
{
    Stmt s{Op::Element, index, array};
    s.from = from;
    return s;
}
inline Stmt Shape(Op op, VariableId v, std::initializer_list<double> n)
{
    Stmt s{op, 0, v};
    int i = 0;
    for (double d : n) s.n[i++] = d;
    return s;
}
// The statement with its number, for the statements whose number is known.
inline Stmt L(int32_t line, Stmt s)
{
    s.line = line;
    return s;
}
inline const Stmt C{Op::Count};
inline const Stmt CountMenu{Op::CountMenu};
inline const Stmt AddProgress{Op::AddProgress};
inline const Stmt AddStep{Op::AddStep};
inline const Stmt AssignMenu{Op::AssignMenu};

struct Table {
    const Stmt* begin;
    const Stmt* end;
};
template <size_t Count>
Table TableOf(const Stmt (&table)[Count])
{
    return {table, table + Count};
}

// Runs one statement with self and other of c.
void Stmt_Run(Ctx& c, const Stmt& s);
// Runs every statement of the table in order (batch marks are skipped).
void Table_Run(Ctx& c, const Table& table);
// Runs the statements of the first batch whose number passes `matches`;
// answers whether one did.
template <typename Matches>
bool Table_RunBatch(Ctx& c, const Table& table, Matches matches)
{
    for (const Stmt* s = table.begin; s != table.end; ++s) {
        if (s->op != Op::Batch || !matches(s->k)) continue;
        for (const Stmt* t = s + 1; t != table.end && t->op != Op::Batch; ++t) Stmt_Run(c, *t);
        return true;
    }
    return false;
}

}  // namespace kwl::load
