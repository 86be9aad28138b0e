// The system clipboard as UTF-8 text.
#pragma once

// Replaces the clipboard's text; false when there is no clipboard to write
// (no display) or the system refused.
bool OS_ClipboardSetText(const char* text);
