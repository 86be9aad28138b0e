// Motion-planning grids: a rectangle of the room cut into cells, each free
// (0) or blocked (-1), and a breadth-first search that writes a route into
// a path resource. Grids live in one global table whose slot is the id the
// scripts hold; they belong to no room.
#pragma once

#include <cstdint>

struct CInstance;

class CGrid {
public:
    CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    void ClearAll();
    // value 0 or -1 into the cell; outside the grid nothing happens.
    void SetCell(int32_t h, int32_t v, int32_t value);
    int32_t GetCell(int32_t h, int32_t v) const;
    void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    void AddInstance(CInstance* instance, bool precise);
    bool FindPath(int32_t path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);

    int32_t left, top;
    int32_t cellWidth, cellHeight;
    int32_t columns, rows;
    int32_t* cells;   // cell (h, v) at v + h * rows
    int32_t cellCount;

private:
    bool Inside(int32_t h, int32_t v) const { return h >= 0 && h < columns && v >= 0 && v < rows; }
    int32_t& At(int32_t h, int32_t v) { return cells[v + h * rows]; }
    // Column and row ranges a rectangle covers, clamped to the grid; false when empty.
    bool Range(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* h1, int32_t* v1, int32_t* h2, int32_t* v2) const;
};

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);
void MPGrid_Destroy(int32_t grid);
void MPGrid_DestroyAll();
// The grid in a slot, or null.
CGrid* MPGrid_Get(int32_t grid);
void MPGrid_ClearAll(int32_t grid);
void MPGrid_ClearCell(int32_t grid, int32_t h, int32_t v);
void MPGrid_AddCell(int32_t grid, int32_t h, int32_t v);
int32_t MPGrid_GetCell(int32_t grid, int32_t h, int32_t v);
void MPGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_AddInstances(int32_t grid, CInstance* instance, bool precise);
bool MPGrid_Path(int32_t grid, int32_t path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
// Every cell as a filled rectangle: red when blocked, dark green when free.
void MPGrid_Draw(int32_t grid);
void MPGrid_ToDsGrid(int32_t grid, int32_t dsGrid);
