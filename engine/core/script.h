// Scripts of the archive (SCPT), bound to compiled functions.
#pragma once

// The highest script index with exactly this name, or -1.
int Script_FindByName(const char* name);
