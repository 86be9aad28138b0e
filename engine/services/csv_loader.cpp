#include "engine/services/csv_loader.h"

#include <cstring>
#include <string>

#include "engine/services/ds_grid.h"
#include "engine/services/ds_neighbour_services.h"
#include "engine/services/ds_table.h"

int32_t Csv_CountLines(const char* text)
{
    int32_t n = 0;
    for (const char* p = text; *p; ++p)
        if (*p == '\r' || (*p == '\n' && (p == text || p[-1] != '\r'))) ++n;
    return n;
}

char** Csv_SplitLines(char* text, int32_t n)
{
    if (!text || !*text || n <= 0) return nullptr;
    char** lines = static_cast<char**>(Mem_Alloc(size_t(n) * sizeof(char*)));
    for (int32_t i = 0; i < n; ++i) lines[i] = nullptr;
    int32_t slot = 0;
    bool lineStart = true, afterCR = false;
    for (char* p = text; *p; ++p) {
        if (*p == '\r') {
            *p = 0;
            ++slot;
            lineStart = true;
            afterCR = true;
            continue;
        }
        if (*p == '\n') {
            *p = 0;
            if (!afterCR) ++slot;
            lineStart = true;
            afterCR = false;
            continue;
        }
        if (lineStart && slot < n) lines[slot] = p;
        lineStart = false;
        afterCR = false;
    }
    return lines;
}

int32_t Csv_CountColumns(const char* line)
{
    if (!line) return 1;
    int32_t columns = 1;
    bool quoted = false;
    for (const char* p = line; *p; ++p) {
        if (*p == ',' && !quoted) {
            ++columns;
        } else if (*p == '"') {
            if (!quoted && (p == line || p[-1] == ',')) quoted = true;
            else if (quoted && (p[1] == ',' || p[1] == 0)) quoted = false;
        }
    }
    return columns;
}

void Csv_SetCellString(CDS_CellGrid* grid, int32_t x, int32_t y, const char* text)
{
    if (!grid || !text || !grid->Contains(x, y)) return;
    RValue v = Value_Undefined();
    Value_MakeString(&v, text);
    grid->SetCell(x, y, &v);
    Value_Clear(&v);
}

bool Csv_FillGrid(char** lines, int32_t lineCount, int32_t, int32_t gridId)
{
    CDS_CellGrid* grid = DS_Grids.Get(gridId);
    if (!grid) return false;
    std::string field;
    for (int32_t row = 0; row < lineCount; ++row) {
        // An empty line is a row of one empty field.
        const char* line = lines[row] ? lines[row] : "";
        bool quoted = false, afterSeparator = false, pending = false;
        int32_t column = 0;
        field.clear();
        for (const char* p = line; *p; ++p) {
            char c = *p;
            if (c == ',' && !quoted) {
                Csv_SetCellString(grid, column++, row, field.c_str());
                field.clear();
                afterSeparator = true;
                continue;
            }
            if (c != '"') {
                field += c;
            } else if (quoted && (p[1] == ',' || p[1] == 0)) {
                quoted = false;
            } else if (p == line || afterSeparator) {
                quoted = true;
            } else if (pending) {
                field += '"';
                pending = false;
            } else {
                pending = true;
            }
            afterSeparator = false;
        }
        Csv_SetCellString(grid, column, row, field.c_str());
    }
    return true;
}

int32_t Csv_LoadToGrid(const char* name)
{
    uint32_t size = 0;
    char* text = nullptr;
    if (File_ExistsInSaveArea(name)) text = File_ReadFromSaveArea(name, &size);
    else if (File_ExistsInProgramDir(name)) text = File_ReadFromProgramDir(name, &size);
    if (!text) return -1;
    int32_t n = Csv_CountLines(text);
    char** lines = Csv_SplitLines(text, n);
    if (!lines) {
        Mem_Free(text);
        return -1;
    }
    int32_t columns = Csv_CountColumns(lines[0]);
    int32_t id = DsGrid_NewIndex(columns, n);
    if (!Csv_FillGrid(lines, n, columns, id)) {
        delete DS_Grids.slots[id];
        DS_Grids.slots[id] = nullptr;
        id = -1;
    }
    Mem_Free(lines);
    Mem_Free(text);
    return id;
}
