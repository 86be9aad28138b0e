// ds_grid_* built-ins (main thread, no lock). Each reads all its arguments
// before it tests the grid id.
#include "engine/base/console.h"
#include "engine/runtime/error_report.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_grid.h"

namespace {

struct Rect {
    int32_t x1, y1, x2, y2;
};

Rect RectArgs(RValue* args, int first)
{
    return {VTGI32(args, first), VTGI32(args, first + 1), VTGI32(args, first + 2), VTGI32(args, first + 3)};
}

struct Disk {
    double xm, ym, r;
};

Disk DiskArgs(RValue* args, int first) { return {VTGR(args, first), VTGR(args, first + 1), VTGR(args, first + 2)}; }

void PrintOutOfBounds(int32_t id, int32_t x, int32_t y, const CDS_CellGrid* g)
{
    GameConsole->Print("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y, g->Width(),
                       g->Height());
}

void F_DsGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t w = VTGI32(args, 0), h = VTGI32(args, 1);
    Ds_SetResultReal(result, DsGrid_NewIndex(w, h));
}

void F_DsGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    CDS_CellGrid* g = DS_Grids.Get(id);
    if (!g) {
        Ds_ReportMissing();
        return;
    }
    delete g;
    DS_Grids.slots[id] = nullptr;
}

void F_DsGridCopy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_CellGrid* dst = Ds_FindArg(DS_Grids, args, 0);
    if (!dst) return;
    if (CDS_CellGrid* src = Ds_FindArg(DS_Grids, args, 1)) dst->CopyFrom(src);
}

void F_DsGridResize(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t w = VTGI32(args, 1), h = VTGI32(args, 2);
    CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0);
    if (!g) return;
    if (w <= 0 || h <= 0) {
        Error_ReportRuntime("Error: Can not resize a grid with a dimension of <=0\n", true);
        return;
    }
    g->ResizeKeep(w, h);
}

void F_DsGridWidth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Ds_SetResultReal(result, 0.0);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) Ds_SetResultReal(result, g->Width());
}

void F_DsGridHeight(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Ds_SetResultReal(result, 0.0);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) Ds_SetResultReal(result, g->Height());
}

void F_DsGridClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) g->Fill(&args[1]);
}

// The checked cell of (id, x, y), or null after the report or the console line.
CDS_CellGrid* CheckedCell(RValue* args, int32_t* x, int32_t* y, RValue** cell)
{
    *x = VTGI32(args, 1);
    *y = VTGI32(args, 2);
    CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0);
    if (!g) return nullptr;
    if (!g->Contains(*x, *y)) {
        PrintOutOfBounds(VTGI32(args, 0), *x, *y, g);
        return nullptr;
    }
    *cell = g->Cell(*x, *y);
    return g;
}

void F_DsGridSetSafe(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x, y;
    RValue* cell;
    if (CheckedCell(args, &x, &y, &cell)) Value_Assign(cell, &args[3]);
}

void F_DsGridGetSafe(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x = VTGI32(args, 1), y = VTGI32(args, 2);
    CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0);
    if (!g) return;
    if (!g->Contains(x, y)) {
        Value_Clear(&result);
        PrintOutOfBounds(VTGI32(args, 0), x, y, g);
        return;
    }
    Ds_SetResultCopy(result, g->Cell(x, y));
}

// Release mode: no report, no console line; a bad id or position does nothing.
void F_DsGridSetFast(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x = VTGI32(args, 1), y = VTGI32(args, 2);
    CDS_CellGrid* g = DS_Grids.Get(VTGI32(args, 0));
    if (g && g->Contains(x, y)) Value_Assign(g->Cell(x, y), &args[3]);
}

void F_DsGridGetFast(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x = VTGI32(args, 1), y = VTGI32(args, 2);
    CDS_CellGrid* g = DS_Grids.Get(VTGI32(args, 0));
    if (g && g->Contains(x, y)) Ds_SetResultCopy(result, g->Cell(x, y));
}

void F_DsGridSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x, y;
    RValue* cell;
    if (!CheckedCell(args, &x, &y, &cell)) return;
    Value_Assign(cell, &args[3]);
    Ds_SetResultCopy(result, cell);
}

void F_DsGridSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x, y;
    RValue* cell;
    if (!CheckedCell(args, &x, &y, &cell)) return;
    Ds_SetResultCopy(result, cell);
    Value_Assign(cell, &args[3]);
}

void CellOp(RValue* args, int32_t op)
{
    int32_t x = VTGI32(args, 1), y = VTGI32(args, 2);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) g->ApplyChecked(VTGI32(args, 0), op, x, y, &args[3]);
}

void F_DsGridAdd(RValue&, CInstance*, CInstance*, int, RValue* args) { CellOp(args, GRID_OP_ADD); }
void F_DsGridMultiply(RValue&, CInstance*, CInstance*, int, RValue* args) { CellOp(args, GRID_OP_MULTIPLY); }

void RegionOp(RValue* args, int32_t op)
{
    Rect r = RectArgs(args, 1);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) g->ApplyRegion(op, r.x1, r.y1, r.x2, r.y2, &args[5]);
}

void F_DsGridSetRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { RegionOp(args, GRID_OP_SET); }
void F_DsGridAddRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { RegionOp(args, GRID_OP_ADD); }
void F_DsGridMultiplyRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { RegionOp(args, GRID_OP_MULTIPLY); }

void DiskOp(RValue* args, int32_t op)
{
    Disk d = DiskArgs(args, 1);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) g->ApplyDisk(op, d.xm, d.ym, d.r, &args[4]);
}

void F_DsGridSetDisk(RValue&, CInstance*, CInstance*, int, RValue* args) { DiskOp(args, GRID_OP_SET); }
void F_DsGridAddDisk(RValue&, CInstance*, CInstance*, int, RValue* args) { DiskOp(args, GRID_OP_ADD); }
void F_DsGridMultiplyDisk(RValue&, CInstance*, CInstance*, int, RValue* args) { DiskOp(args, GRID_OP_MULTIPLY); }

void GridRegionOp(RValue* args, int32_t op)
{
    Rect r = RectArgs(args, 2);
    int32_t xpos = VTGI32(args, 6), ypos = VTGI32(args, 7);
    CDS_CellGrid* dst = Ds_FindArg(DS_Grids, args, 0);
    if (!dst) return;
    if (CDS_CellGrid* src = Ds_FindArg(DS_Grids, args, 1)) dst->ApplyGridRegion(op, src, r.x1, r.y1, r.x2, r.y2, xpos, ypos);
}

void F_DsGridSetGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { GridRegionOp(args, GRID_OP_SET); }
void F_DsGridAddGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) { GridRegionOp(args, GRID_OP_ADD); }
void F_DsGridMultiplyGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    GridRegionOp(args, GRID_OP_MULTIPLY);
}

using RectQuery = void (CDS_CellGrid::*)(RValue*, int32_t, int32_t, int32_t, int32_t) const;
using DiskQuery = void (CDS_CellGrid::*)(RValue*, double, double, double) const;
using RectSearch = void (CDS_CellGrid::*)(RValue*, int32_t, int32_t, int32_t, int32_t, const RValue*) const;
using DiskSearch = void (CDS_CellGrid::*)(RValue*, double, double, double, const RValue*) const;

void QueryRect(RValue& result, RValue* args, RectQuery query)
{
    Rect r = RectArgs(args, 1);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) (g->*query)(&result, r.x1, r.y1, r.x2, r.y2);
}

void QueryDisk(RValue& result, RValue* args, DiskQuery query)
{
    Disk d = DiskArgs(args, 1);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) (g->*query)(&result, d.xm, d.ym, d.r);
}

void SearchRect(RValue& result, RValue* args, RectSearch search)
{
    Rect r = RectArgs(args, 1);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) (g->*search)(&result, r.x1, r.y1, r.x2, r.y2, &args[5]);
}

void SearchDisk(RValue& result, RValue* args, DiskSearch search)
{
    Disk d = DiskArgs(args, 1);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) (g->*search)(&result, d.xm, d.ym, d.r, &args[4]);
}

void F_DsGridGetSum(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryRect(r, a, &CDS_CellGrid::GetSum); }
void F_DsGridGetMax(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryRect(r, a, &CDS_CellGrid::GetMax); }
void F_DsGridGetMin(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryRect(r, a, &CDS_CellGrid::GetMin); }
void F_DsGridGetMean(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryRect(r, a, &CDS_CellGrid::GetMean); }
void F_DsGridGetDiskSum(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryDisk(r, a, &CDS_CellGrid::GetDiskSum); }
void F_DsGridGetDiskMax(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryDisk(r, a, &CDS_CellGrid::GetDiskMax); }
void F_DsGridGetDiskMin(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryDisk(r, a, &CDS_CellGrid::GetDiskMin); }
void F_DsGridGetDiskMean(RValue& r, CInstance*, CInstance*, int, RValue* a) { QueryDisk(r, a, &CDS_CellGrid::GetDiskMean); }
void F_DsGridValueExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SearchRect(r, a, &CDS_CellGrid::ValueExists); }
void F_DsGridValueX(RValue& r, CInstance*, CInstance*, int, RValue* a) { SearchRect(r, a, &CDS_CellGrid::ValueX); }
void F_DsGridValueY(RValue& r, CInstance*, CInstance*, int, RValue* a) { SearchRect(r, a, &CDS_CellGrid::ValueY); }
void F_DsGridValueDiskExists(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SearchDisk(r, a, &CDS_CellGrid::ValueDiskExists);
}
void F_DsGridValueDiskX(RValue& r, CInstance*, CInstance*, int, RValue* a) { SearchDisk(r, a, &CDS_CellGrid::ValueDiskX); }
void F_DsGridValueDiskY(RValue& r, CInstance*, CInstance*, int, RValue* a) { SearchDisk(r, a, &CDS_CellGrid::ValueDiskY); }

void F_DsGridShuffle(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) g->Shuffle();
}

void F_DsGridWrite(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) Ds_SetResultText(result, g->WriteToString());
}

void F_DsGridRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    const char* text = VTGS(args, 1);
    bool legacy = argc == 3 && VTGI32(args, 2) > 0;
    CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0);
    if (g && text) g->ReadFromString(text, legacy);
}

void F_DsGridSort(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t column = VTGI32(args, 1);
    bool ascending = VTGB(args, 2);
    if (CDS_CellGrid* g = Ds_FindArg(DS_Grids, args, 0)) g->Sort(column, ascending ? 1 : -1);
}

}  // namespace

void Function_Data_Structures_RegisterGridAccessors(bool safe)
{
    DsGrid_ChecksEnabled = safe;
    Code_Function_Replace("ds_grid_set", safe ? F_DsGridSetSafe : F_DsGridSetFast);
    Code_Function_Replace("ds_grid_get", safe ? F_DsGridGetSafe : F_DsGridGetFast);
}

void DsBuiltins_RegisterGrid()
{
    Code_Function_Register("ds_grid_create", F_DsGridCreate, 2, 1);
    Code_Function_Register("ds_grid_destroy", F_DsGridDestroy, 1, 1);
    Code_Function_Register("ds_grid_copy", F_DsGridCopy, 2, 1);
    Code_Function_Register("ds_grid_resize", F_DsGridResize, 3, 1);
    Code_Function_Register("ds_grid_width", F_DsGridWidth, 1, 1);
    Code_Function_Register("ds_grid_height", F_DsGridHeight, 1, 1);
    Code_Function_Register("ds_grid_clear", F_DsGridClear, 2, 1);
    Code_Function_Register("ds_grid_set", F_DsGridSetSafe, 4, 1);
    Code_Function_Register("ds_grid_set_pre", F_DsGridSetPre, 4, 1);
    Code_Function_Register("ds_grid_set_post", F_DsGridSetPost, 4, 1);
    Code_Function_Register("ds_grid_add", F_DsGridAdd, 4, 1);
    Code_Function_Register("ds_grid_multiply", F_DsGridMultiply, 4, 1);
    Code_Function_Register("ds_grid_set_region", F_DsGridSetRegion, 6, 1);
    Code_Function_Register("ds_grid_add_region", F_DsGridAddRegion, 6, 1);
    Code_Function_Register("ds_grid_multiply_region", F_DsGridMultiplyRegion, 6, 1);
    Code_Function_Register("ds_grid_set_disk", F_DsGridSetDisk, 5, 1);
    Code_Function_Register("ds_grid_add_disk", F_DsGridAddDisk, 5, 1);
    Code_Function_Register("ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5, 1);
    Code_Function_Register("ds_grid_set_grid_region", F_DsGridSetGridRegion, 8, 1);
    Code_Function_Register("ds_grid_add_grid_region", F_DsGridAddGridRegion, 8, 1);
    Code_Function_Register("ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8, 1);
    Code_Function_Register("ds_grid_get", F_DsGridGetSafe, 3, 1);
    Code_Function_Register("ds_grid_get_sum", F_DsGridGetSum, 5, 1);
    Code_Function_Register("ds_grid_get_max", F_DsGridGetMax, 5, 1);
    Code_Function_Register("ds_grid_get_min", F_DsGridGetMin, 5, 1);
    Code_Function_Register("ds_grid_get_mean", F_DsGridGetMean, 5, 1);
    Code_Function_Register("ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4, 1);
    Code_Function_Register("ds_grid_get_disk_max", F_DsGridGetDiskMax, 4, 1);
    Code_Function_Register("ds_grid_get_disk_min", F_DsGridGetDiskMin, 4, 1);
    Code_Function_Register("ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4, 1);
    Code_Function_Register("ds_grid_value_exists", F_DsGridValueExists, 6, 1);
    Code_Function_Register("ds_grid_value_x", F_DsGridValueX, 6, 1);
    Code_Function_Register("ds_grid_value_y", F_DsGridValueY, 6, 1);
    Code_Function_Register("ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5, 1);
    Code_Function_Register("ds_grid_value_disk_x", F_DsGridValueDiskX, 5, 1);
    Code_Function_Register("ds_grid_value_disk_y", F_DsGridValueDiskY, 5, 1);
    Code_Function_Register("ds_grid_shuffle", F_DsGridShuffle, 1, 1);
    Code_Function_Register("ds_grid_write", F_DsGridWrite, 1, 1);
    Code_Function_Register("ds_grid_read", F_DsGridRead, 2, 1);
    Code_Function_Register("ds_grid_sort", F_DsGridSort, 3, 1);
}
