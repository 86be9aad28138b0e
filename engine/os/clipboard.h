// The system clipboard as UTF-8 text.
#pragma once

#include <string>

// Replaces the clipboard's text; false when there is no clipboard to write
// (no display) or the system refused. An empty text leaves it empty.
bool OS_ClipboardSetText(const char* text);
// True when the clipboard holds text that is not empty.
bool OS_ClipboardHasText();
// The clipboard's text; empty when there is none or no clipboard.
std::string OS_ClipboardGetText();
