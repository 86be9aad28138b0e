#include "engine/core/message_box.h"

#include "engine/os/message_box.h"

// The display and window modules are not linked into every program (tools,
// most tests). Without them there is no full screen to leave and no caption.
void Display_ExitFullscreenForDialog() __attribute__((weak));
const char* Window_GetCaption() __attribute__((weak));

int Message_ShowBox(const char* text)
{
    // A box behind an exclusive full-screen window could never be answered.
    if (Display_ExitFullscreenForDialog) Display_ExitFullscreenForDialog();
    const char* caption = Window_GetCaption ? Window_GetCaption() : nullptr;
    return OS_ShowMessageBox(caption ? caption : "", text);
}
