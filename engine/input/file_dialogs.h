// The open and save file dialogs of get_open_filename and friends. Filters
// are '|'-separated pairs of description and patterns (patterns within a pair
// separated by ';'). Texts may be null. The answer is the chosen path, valid
// until the next dialog, or null when cancelled (or no dialog can be shown).
#pragma once

#include <string>

const char* Dialog_GetOpenFileName(const char* filter, const char* defaultName, const char* directory,
                                   const char* caption);
const char* Dialog_GetSaveFileName(const char* filter, const char* defaultName, const char* directory,
                                   const char* caption);

// The save dialog's default extension taken from a filter ("txt" for
// "Text|*.txt|All|*.*"); empty when there is none.
std::string Dialog_DefaultExtension(const char* filter);
