#include "engine/graphics/message_box.h"

#include <cstdio>

#include "engine/graphics/display.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/message_box.h"

int Message_ShowBox(const char* text)
{
    // A box behind an exclusive full-screen window could never be answered.
    Display_ExitFullscreenForDialog();
    const char* caption = Window_GetCaption();
    return OS_ShowMessageBox(caption ? caption : "", text);
}

int Message_ShowStartFailure(const char* text)
{
    if (!text) text = "";
    if (!OS_HasDisplay()) return Message_ShowBox(text);  // the box's own fallback is standard error
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    return Message_ShowBox(text);
}
