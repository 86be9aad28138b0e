// load_csv: a comma-separated file read into a new ds_grid of strings, one
// row per line, one column per field of the first line.
#pragma once

#include <cstdint>

class CDS_CellGrid;

// The id of a new grid holding the file's fields (read from the save area,
// else the program directory), or -1.
int32_t Csv_LoadToGrid(const char* name);

// The steps of the loader.
// Line ends: each CR, and each LF not right after a CR.
int32_t Csv_CountLines(const char* text);
// Cuts the text at its line ends; a new memory-manager array of n line
// starts (null for a line with no character), or null for an empty text or
// n = 0. Text after the last line end is not part of any line.
char** Csv_SplitLines(char* text, int32_t n);
// 1 + the separating commas outside quotes (1 for a null line).
int32_t Csv_CountColumns(const char* line);
// Parses line i into row i of the grid; false when the id names no grid.
bool Csv_FillGrid(char** lines, int32_t lineCount, int32_t columnCount, int32_t gridId);
void Csv_SetCellString(CDS_CellGrid* grid, int32_t x, int32_t y, const char* text);
